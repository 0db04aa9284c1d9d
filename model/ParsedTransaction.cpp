/*
 * Keeps imported transactions, the accounts they belong to and the securities they mention in
 * memory. Creating an account enters it in the shared unit state, where it is found by label; a
 * transaction points to at most one account and at most one owning list, and its destructor leaves
 * both. Account details asked of a transaction are read through that pointer. Each account works
 * out its date range lazily, so code that moves transactions or changes dates must go through the
 * methods here. Securities are registered first and copied into transactions afterwards by
 * identifier or by name.
 */
#include "model/ParsedTransaction.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "model/MatchHelper.h"
#include "model/ParserCommons.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Numbers.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/UnitState.h"

namespace {

// Keyword lists of the account-type texts.
const QString BankAccountMatches = QStringLiteral(R"("BANK","CHECKING","CHEQUING","CREDITUNION")");
const QString InvestmentAccountMatches = QStringLiteral(R"("INVST","INVESTMENT","401k")");
const QString CreditCardAccountMatches =
    QStringLiteral(R"("CREDITCARD","CCARD","VISA","MASTER","AMERICANEXPRESS")");

// Payees that only say a card purchase or a payment happened; the memo then names the merchant.
const QString GeneralPurchasePayees = QStringLiteral(R"("DEBIT PURCHASE",)"
                                                     R"("DEBIT CARD PURCHASE",)"
                                                     R"("Mobile Purchase Sign Based",)"
                                                     R"("DEBIT PIN PURCHASE",)"
                                                     R"("POS PURCHASE",)"
                                                     R"("BILL PAYMENT",)"
                                                     R"("ACH ELECTRONIC CREDIT",)"
                                                     R"("OTHER DECREASE",)"
                                                     R"("INCOMING WIRE TRANSFER")");

// Type given to securities that come without one or are known by name only. It also becomes the
// key prefix when RegisterSecurity gets an empty type.
const QString InternalSecurityType = QStringLiteral("INTERNAL");

// State of the unit: the account list, its accounts by label and the securities list. The destructor is the
// unit's finalisation.
struct ParsedTransactionUnit {
  // Kept in creation order, which is also ascending serial order. RemoveInSerialOrder does a
  // binary search on it, so nothing may be inserted or sorted differently.
  QList<TParsedAccount *> accounts;
  // The accounts of each current label, in list order; an account moves when its name, id or raw type is set.
  QHash<QString, QList<TParsedAccount *>> accountsByLabel;
  // Last serial handed out. It only counts up and Reset leaves it alone, so a later account sorts
  // behind the earlier ones.
  quint64 lastSerial = 0;
  // Stays null until GetSecurities is first called; Securities returns that null to its callers.
  std::unique_ptr<TSecurityList> securities;
  ~ParsedTransactionUnit() { Reset(); }
  // Also run by the destructor body, while the members still exist. That matters because each
  // account's destructor reaches back into the account list and the label index.
  void Reset() {
    securities.reset();
    // The loop ends because an account's destructor takes the account out of this list.
    while (!accounts.isEmpty())
      delete accounts.last();
  }
};

// Built on first use, so it does not depend on the order in which static objects of different
// units are initialised.
ParsedTransactionUnit &Unit() {
  static ParsedTransactionUnit unit;
  return unit;
}

void ResetParsedTransactionUnit() { Unit().Reset(); }
FERNWISE_UNIT_RESET(ResetParsedTransactionUnit);

// Only the low 32 bits of the tick count are kept, so the number starts again from 0 after
// 4294967295. It serves as the tail of list ids.
QString TickText() { return QString::number(quint32(rtl::GetTickCount64())); }

// Both registering and looking up by name go through this key, so " Acme Corp " and "ACME CORP"
// meet at the same entry.
QString SecurityNameKey(const QString &name) { return rtl::Trim(rtl::UpperCase(name)); }

// CleanupText of value, where cleaned is a text CleanupText gave: when value is that very text (the raw
// memo set again as the memo), it is clean already and comes back as it is.
QString CleanupTextOnce(const QString &value, const QString &cleaned) {
  // Strings share their buffer until one is written to, so the same address and length mean the
  // same text without comparing characters.
  if (value.constData() == cleaned.constData() && value.size() == cleaned.size())
    return value;
  return CleanupText(value);
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// TParsedTransactionList

TParsedTransactionList::~TParsedTransactionList() { Clear(); }

// Searches from the end, which finds recently added items quickly. Returns -1 for a transaction
// that is not in the list.
int TParsedTransactionList::IndexOf(const TParsedTransaction *T) const {
  for (int i = Count() - 1; i >= 0; --i)
    if (FItems[size_t(i)].get() == T)
      return i;
  return -1;
}

// The former list must let go of the transaction before this one stores it, otherwise two owners
// would delete the same object.
void TParsedTransactionList::Adopt(TParsedTransaction *T) {
  if (T->FOwnerList)
    T->FOwnerList->Forget(T);
  T->FOwnerList = this;
}

// Takes ownership and returns the new index, or -1 when given nothing.
int TParsedTransactionList::Add(std::unique_ptr<TParsedTransaction> T) {
  if (!T)
    return -1;
  Adopt(T.get());
  FItems.push_back(std::move(T));
  return Count() - 1;
}

void TParsedTransactionList::Insert(int index, std::unique_ptr<TParsedTransaction> T) {
  if (!T)
    return;
  Adopt(T.get());
  // The index is clamped after Adopt, because Adopt can shorten this very list when the
  // transaction was already in it. With 3 items left, 9 becomes 3 and appends, and -2 becomes 0.
  index = std::clamp(index, 0, Count());
  FItems.insert(FItems.begin() + index, std::move(T));
}

// Hands ownership to the caller, or returns null for an index out of range. The transaction stays
// in its account; only the link to this list is cleared, so its destructor will not look for
// itself here.
std::unique_ptr<TParsedTransaction> TParsedTransactionList::Extract(int index) {
  if (index < 0 || index >= Count())
    return nullptr;
  std::unique_ptr<TParsedTransaction> T = std::move(FItems[size_t(index)]);
  FItems.erase(FItems.begin() + index);
  T->FOwnerList = nullptr;
  return T;
}

std::unique_ptr<TParsedTransaction> TParsedTransactionList::Extract(TParsedTransaction *T) {
  return Extract(IndexOf(T));
}

// An index out of range does nothing, since Extract then returns null.
void TParsedTransactionList::Delete(int index) { Extract(index).reset(); }

// Both indexes must lie between 0 and Count() - 1, as they are not checked here. The owner links
// need no change because both items stay in this list.
void TParsedTransactionList::Exchange(int index1, int index2) {
  std::swap(FItems[size_t(index1)], FItems[size_t(index2)]);
}

// Each item leaves the list and loses its owner link before it is destroyed at the end of the loop
// body. Its destructor therefore does not call Forget on a list that is being emptied.
void TParsedTransactionList::Clear() {
  while (!FItems.empty()) {
    std::unique_ptr<TParsedTransaction> T = std::move(FItems.back());
    FItems.pop_back();
    T->FOwnerList = nullptr;
  }
}

void TParsedTransactionList::Forget(TParsedTransaction *T) {
  const int index = IndexOf(T);
  if (index < 0)
    return;
  // Ownership is given up without deleting, because this runs from the transaction's own
  // destructor or while another owner takes over. Erasing the entry without the release would
  // delete the object a second time.
  FItems[size_t(index)].release();
  FItems.erase(FItems.begin() + index);
  T->FOwnerList = nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// TParsedTransaction

TParsedTransaction::TParsedTransaction(TParsedAccount *AOwner) {
  if (AOwner)
    AOwner->AddTransaction(this);
}

// Transactions without rare fields all read one shared empty record, so reading never allocates.
// Fetch the reference again after a call to Writable, because the first write creates a separate
// record.
const TParsedTransaction::TRareFields &TParsedTransaction::Rare() const {
  static const TRareFields none;
  return FRare ? *FRare : none;
}

// Creates the rare fields on the first write and returns the same record from then on.
TParsedTransaction::TRareFields &TParsedTransaction::Writable() {
  if (!FRare)
    FRare = std::make_unique<TRareFields>();
  return *FRare;
}

// The splits go first, and each detaches from its own account as it dies. The transaction then
// leaves its account and its list, so neither keeps a pointer to it. An owner link already cleared
// by Extract or Clear skips the last step.
TParsedTransaction::~TParsedTransaction() {
  FSplits.Clear();
  if (FAccount)
    FAccount->RemoveTransaction(this);
  if (FOwnerList)
    FOwnerList->Forget(this);
}

void TParsedTransaction::SetRow(int value) {
  FRow = value;
  Touch();
}
void TParsedTransaction::SetTransactionId(int value) {
  FTransactionId = value;
  Touch();
}
void TParsedTransaction::SetRawDate(const QString &value) {
  FRawDate = value;
  Touch();
}

void TParsedTransaction::SetDate(rtl::TDateTime value) {
  // A pending rebuild of the range runs while the old date is still set, and the new date then
  // only widens the result. With dates 10 and 20, changing 20 to 15 leaves the maximum at 20 until
  // the range is next rebuilt.
  if (FAccount)
    FAccount->SettleDateRange();
  FDate = value;
  // Zero means not set. The first date doubles as the initiated date, and the flag remembers that
  // it was copied so that CorrectDate may move it along.
  if (FInitiatedDate == 0) {
    FInitiatedDate = value;
    FInitiatedFromDate = true;
  }
  if (FAccount)
    FAccount->UpdateMinMaxDateForTransaction(this);
  Touch();
}

void TParsedTransaction::SetSettleDate(rtl::TDateTime value) {
  FSettleDate = value;
  Touch();
}
void TParsedTransaction::SetTradeDate(rtl::TDateTime value) {
  FTradeDate = value;
  Touch();
}
// Replaces a date already set, together with whatever was derived from it. The initiated date
// follows only if it was copied from the date and still equals it, and a split follows only if it
// had the same date. Splits are corrected by the same method, so nested splits follow too.
void TParsedTransaction::CorrectDate(rtl::TDateTime value) {
  const rtl::TDateTime first = FDate;
  if (FInitiatedFromDate && FInitiatedDate == first)
    FInitiatedDate = value;
  for (const auto &split : FSplits)
    if (split->Date() == first)
      split->CorrectDate(value);
  SetDate(value);
}

void TParsedTransaction::SetInitiatedDate(rtl::TDateTime value) {
  FInitiatedDate = value;
  // A date given explicitly is no longer tied to the main date, so CorrectDate leaves it alone.
  FInitiatedFromDate = false;
  Touch();
}
void TParsedTransaction::SetTransactionType(int value) {
  FTransactionType = value;
  Touch();
}

void TParsedTransaction::SetAmountIn(double value) {
  FAmountIn = value;
  // Only one side may hold an amount, so a value other than zero clears the other. Zero leaves it
  // as it is: an amount out of 25 followed by an amount in of 0 keeps the 25, whichever column is
  // read first.
  if (value != 0)
    FAmountOut = 0;
  Touch();
}

void TParsedTransaction::SetAmountOut(double value) {
  FAmountOut = value;
  if (value != 0)
    FAmountIn = 0;
  Touch();
}

void TParsedTransaction::SetRate(double value) {
  FRate = value;
  Touch();
}

// Splits a signed amount into the two sides, both stored without the sign: 40 becomes an amount in
// of 40, and -12.5 an amount out of 12.5.
void TParsedTransaction::SetAmount(double value) {
  FAmountIn = 0;
  FAmountOut = 0;
  if (value > 0)
    FAmountIn = value;
  else
    FAmountOut = -value;
  Touch();
}

void TParsedTransaction::SetCategory(int value) {
  FCategory = value;
  Touch();
}

// Joins category and tag with " /". Category "Food" with tag "trip" gives "Food /trip", a category
// alone gives "Food /", and with both empty the result is empty rather than a lone separator.
QString TParsedTransaction::RawCategory() const {
  const TRareFields &rare = Rare();
  const QString tag = rtl::Trim(rare.FRawTag);
  if (rare.FRawJustCategory.isEmpty() && tag.isEmpty())
    return QString();
  return rare.FRawJustCategory + QStringLiteral(" /") + tag;
}

void TParsedTransaction::SetRawCategory(const QString &value) {
  // The mapped category is overwritten as well, so SetMappedCategory has to be called after this
  // to have an effect.
  FMappedCategory = Writable().FRawJustCategory = CleanupText(value);
  FHasCategory = true;
  Touch();
}

void TParsedTransaction::SetRawClass(const QString &value) {
  Writable().FRawClass = value;
  Touch();
}
void TParsedTransaction::SetParentClass(const QString &value) {
  Writable().FParentClass = value;
  Touch();
}
void TParsedTransaction::SetIIFType(const QString &value) {
  Writable().FIIFType = value;
  Touch();
}

// Blanks around commas are dropped first, then each comma becomes the separator RawCategory uses.
// "a , b, c" turns into "a,b,c" and is stored as "a /b /c".
void TParsedTransaction::SetRawTag(const QString &value) {
  QString tag = CleanupText(value);
  tag.replace(QStringLiteral(" , "), QStringLiteral(","));
  tag.replace(QStringLiteral(", "), QStringLiteral(","));
  tag.replace(QStringLiteral(" ,"), QStringLiteral(","));
  tag.replace(QStringLiteral(","), QStringLiteral(" /"));
  Writable().FRawTag = tag;
  Touch();
}

// Trimming removes the joining blank when either part is empty.
QString TParsedTransaction::Notes() const { return rtl::Trim(FMemo + QStringLiteral(" ") + FReference2); }

void TParsedTransaction::SetInvItem(const QString &value) {
  Writable().FInvItem = value;
  Touch();
}

// Gives "payee: memo" when both are present, otherwise whichever one has text, and an empty string
// when neither has.
QString TParsedTransaction::NotesWithoutCategory() const {
  if (!FPayee.isEmpty() && !FMemo.isEmpty())
    return FPayee + QStringLiteral(": ") + FMemo;
  return FPayee.isEmpty() ? FMemo : FPayee;
}

void TParsedTransaction::SetPayee(const QString &value) {
  FPayee = CleanupTextOnce(value, FRawName);
  // Setting the payee discards an earlier mapping, so SetMappedPayee must come after it.
  FMappedPayee = FPayee;
  Touch();
}

void TParsedTransaction::SetRawName(const QString &value) {
  FRawName = CleanupText(value);
  Touch();
}
void TParsedTransaction::SetMappedPayee(const QString &value) {
  FMappedPayee = CleanupText(value);
  Touch();
}
void TParsedTransaction::SetMappedCategory(const QString &value) {
  FMappedCategory = value;
  Touch();
}
void TParsedTransaction::SetNameType(const QString &value) {
  Writable().FNameType = CleanupText(value);
  Touch();
}

void TParsedTransaction::SetMemo(const QString &value) {
  FMemo = CleanupTextOnce(value, FRawMemo);
  // Set even for an empty memo: the flag tells that a memo was given, not that it has text.
  FHasMemo = true;
  Touch();
}

void TParsedTransaction::SetRawMemo(const QString &value) {
  FRawMemo = CleanupText(value);
  Touch();
}
void TParsedTransaction::SetReference(const QString &value) {
  FReference = CleanupText(value);
  Touch();
}
void TParsedTransaction::SetReference2(const QString &value) {
  FReference2 = CleanupText(value);
  Touch();
}
void TParsedTransaction::SetAlreadyAdded(int value) {
  FAlreadyAdded = value;
  Touch();
}
void TParsedTransaction::SetCheckNum(const QString &value) {
  FCheckNum = CleanupText(value);
  Touch();
}
void TParsedTransaction::SetTransType(const QString &value) {
  FTransType = value;
  Touch();
}
void TParsedTransaction::SetOptionSellType(const QString &value) {
  Writable().FOptionSellType = value;
  Touch();
}
void TParsedTransaction::SetOptionBuyType(const QString &value) {
  Writable().FOptionBuyType = value;
  Touch();
}

QString TParsedTransaction::FileName() const { return FAccount ? FAccount->FileName() : QString(); }
QString TParsedTransaction::AccountName() const { return FAccount ? FAccount->AccountName() : QString(); }
int TParsedTransaction::AccountOrderId() const { return FAccount ? FAccount->OrderID() : 0; }
// Uses the combined id, which includes the sub-account id when there is one; ParentAccountID below
// returns the plain account id.
QString TParsedTransaction::AccountID() const { return FAccount ? FAccount->GetAccountID() : QString(); }
QString TParsedTransaction::BankID() const { return FAccount ? FAccount->BankID() : QString(); }
QString TParsedTransaction::BranchID() const { return FAccount ? FAccount->BranchID() : QString(); }
QString TParsedTransaction::AccountRawType() const {
  return FAccount ? FAccount->AccountRawType() : QString();
}
quint8 TParsedTransaction::AccountType() const {
  return FAccount ? FAccount->AccountType() : kAccountUnknown;
}
quint8 TParsedTransaction::FinalAccountType() const {
  return FAccount ? FAccount->FinalAccountType() : kAccountUnknown;
}

// The transaction's own currency wins. The account's currency is used only when the transaction
// has none, and without an account the empty text is returned.
QString TParsedTransaction::Currency() const {
  const QString &own = Rare().FCurrency;
  if (!own.isEmpty() || !FAccount)
    return own;
  return FAccount->Currency();
}

void TParsedTransaction::SetCurrency(const QString &value) {
  Writable().FCurrency = CleanupText(value);
  Touch();
}

QString TParsedTransaction::IntuBID() const { return FAccount ? FAccount->IntuBID() : QString(); }

QString TParsedTransaction::FinancialOrganization() const {
  return FAccount ? FAccount->FinancialOrganization() : QString();
}

QString TParsedTransaction::FinancialOrganizationID() const {
  return FAccount ? FAccount->FinancialOrganizationID() : QString();
}

void TParsedTransaction::SetEntry(const QString &value) {
  Writable().FEntry = value;
  Touch();
}
void TParsedTransaction::SetIsAdjustment(bool value) {
  FIsAdjustment = value;
  Touch();
}
void TParsedTransaction::SetBillable(bool value) {
  FBillable = value;
  Touch();
}
double TParsedTransaction::AccountBalance() const { return FAccount ? FAccount->Balance() : 0; }
void TParsedTransaction::SetAddress(const QString &value) {
  Writable().FAddress = CleanupText(value);
  Touch();
}
void TParsedTransaction::SetAddress2(const QString &value) {
  Writable().FAddress2 = CleanupText(value);
  Touch();
}
// Cleaning the new line alone gives what cleaning the whole joined text would: the one replaced sequence
// that holds blanks, " &amp; ", reads as its "&amp;" alone does, so nothing reaches across the joining blank.
// Only the new line is cleaned and the end trimmed, so many lines append in linear time.
namespace {
void AppendLine(QString &field, const QString &line) {
  const QString cleaned = CleanupText(line);
  // Trimming the whole field costs time in proportion to its length, so it is done only when the
  // text really starts with a blank or control character. The end is handled separately below.
  if (!field.isEmpty() && field[0].unicode() <= u' ')
    field = rtl::Trim(field);
  // The first line is stored without a joining blank in front.
  if (field.isEmpty()) {
    field = rtl::Trim(cleaned);
    return;
  }
  field += u' ';
  field += cleaned;
  // Cuts blanks and control characters from the end only. An empty line thus leaves the field
  // unchanged, because the joining blank just added is removed again.
  qsizetype end = field.size();
  while (end > 0 && field[end - 1].unicode() <= u' ')
    --end;
  field.truncate(end);
}
} // namespace

void TParsedTransaction::AppendAddress(const QString &line) {
  AppendLine(Writable().FAddress, line);
  Touch();
}
void TParsedTransaction::AppendAddress2(const QString &line) {
  AppendLine(Writable().FAddress2, line);
  Touch();
}
void TParsedTransaction::SetCleared(const QString &value) {
  Writable().FCleared = value;
  Touch();
}
void TParsedTransaction::SetReimbursed(const QString &value) {
  Writable().FReimbursed = value;
  Touch();
}
void TParsedTransaction::SetInvestmentAction(const QString &value) {
  Writable().FInvestmentAction = value;
  Touch();
}
void TParsedTransaction::SetSecurityName(const QString &value) {
  Writable().FSecurityName = value;
  Touch();
}
void TParsedTransaction::SetSecurityID(const QString &value) {
  Writable().FSecurityID = value;
  Touch();
}
void TParsedTransaction::SetTicker(const QString &value) {
  Writable().FTicker = value;
  Touch();
}
void TParsedTransaction::SetSecurityType(const QString &value) {
  Writable().FSecurityType = value;
  Touch();
}

// Returns the stored price unless it is zero; then it is worked out from amount, commission and
// quantity, ignoring their signs. An amount of -1009.99 with commission 9.99 and quantity 3 gives
// 1000 / 3, rounded to 333.3333. Without a quantity or an amount the result is 0, and that test
// also prevents a division by zero.
double TParsedTransaction::Price() const {
  const double amount = Amount();
  const TRareFields &rare = Rare();
  if (rare.FPrice != 0 || rare.FQuantity == 0 || amount == 0)
    return rare.FPrice;
  const double price = (std::fabs(amount) - std::fabs(rare.FCommission)) / std::fabs(rare.FQuantity);
  // Scaling by 10000 keeps four decimals. If the scaled value cannot be rounded to an integer, the
  // unrounded price is returned.
  const std::optional<qint64> scaled = rtl::TryRound(price * 10000);
  return scaled ? double(*scaled) / 10000 : price;
}

void TParsedTransaction::SetPrice(double value) {
  Writable().FPrice = value;
  Touch();
}
void TParsedTransaction::SetQuantity(double value) {
  Writable().FQuantity = value;
  Touch();
}
void TParsedTransaction::SetCommission(double value) {
  Writable().FCommission = value;
  Touch();
}
void TParsedTransaction::SetAmountTransferred(double value) {
  Writable().FAmountTransferred = value;
  Touch();
}
void TParsedTransaction::SetSplitPart(bool value) {
  FSplitPart = value;
  Touch();
}
void TParsedTransaction::SetSplitParent(bool value) {
  FSplitParent = value;
  Touch();
}
void TParsedTransaction::SetFees(double value) {
  Writable().FFees = value;
  Touch();
}
void TParsedTransaction::SetMarkup(double value) {
  Writable().FMarkup = value;
  Touch();
}

QString TParsedTransaction::ParentAccountType() const {
  return FAccount && FAccount->ParentAccount() ? FAccount->ParentAccount()->AccountRawType() : QString();
}

QString TParsedTransaction::ParentAccountName() const {
  return FAccount && FAccount->ParentAccount() ? FAccount->ParentAccount()->AccountName() : QString();
}

QString TParsedTransaction::ParentAccountID() const {
  return FAccount && FAccount->ParentAccount() ? FAccount->ParentAccount()->AccountID() : QString();
}

void TParsedTransaction::SetBalance(double value) {
  FBalance = value;
  Touch();
}

// Parts count from 0. A part that does not exist gives 0 here and an empty text in
// GetSplitCategory.
double TParsedTransaction::GetSplitAmounts(int part) const {
  return part >= 0 && part < FSplits.Count() ? FSplits[part]->Amount() : 0;
}

QString TParsedTransaction::GetSplitCategory(int part) const {
  return part >= 0 && part < FSplits.Count() ? FSplits[part]->MappedCategory() : QString();
}

// Marks both sides of the relation and takes ownership of the split, returning its index among the
// splits, or -1 for a null pointer. The split keeps whatever account it already had.
int TParsedTransaction::AddSplitTransaction(std::unique_ptr<TParsedTransaction> T) {
  if (!T || T.get() == this)
    return -1;
  SetSplitParent(true);
  T->SetSplitPart(true);
  return FSplits.Add(std::move(T));
}

TParsedAccount *TParsedTransaction::AssignAccount(const QString &anAccountLabel, const QString &AFileName) {
  // The first account of the label in list order, without building every account's label.
  const auto found = Unit().accountsByLabel.constFind(anAccountLabel);
  // Taking the first entry needs no check, because UnindexLabel erases a label as soon as its list
  // is empty.
  TParsedAccount *target = found == Unit().accountsByLabel.cend() ? nullptr : found->first();
  if (!target) {
    // The constructor enters the account in the unit's list, so the caller must not treat the
    // result as its own. Only the file name is set here. Until the caller sets name, id or raw
    // type, the account is not indexed under the requested label, and a second call with that
    // label would create another account.
    target = new TParsedAccount();
    target->SetFileName(AFileName);
  }
  if (target != FAccount)
    target->AddTransaction(this);
  Touch();
  return target;
}

// Moves the transaction to the given account and returns it. Null changes nothing, so the
// transaction stays where it was.
TParsedAccount *TParsedTransaction::SwitchAccount(TParsedAccount *A) {
  if (!A)
    return nullptr;
  if (A != FAccount)
    A->AddTransaction(this);
  Touch();
  return A;
}

void TParsedTransaction::PopulateSecurityById() {
  const TSecurityList *list = Securities();
  if (!list || Rare().FSecurityID.isEmpty())
    return;
  // The key has the same "type:id" form that RegisterSecurity builds. Upper or lower case does not
  // matter, because the list folds keys before comparing.
  if (const TSecurity *security =
          list->Find(Rare().FSecurityType + QStringLiteral(":") + Rare().FSecurityID)) {
    TRareFields &rare = Writable();
    rare.FSecurityName = security->Name;
    rare.FTicker = security->Ticker;
  }
}

void TParsedTransaction::PopulateSecurityByName() {
  const TSecurityList *list = Securities();
  // Without a name there is nothing to look up; the identifier the file gave stays.
  if (!list || Rare().FSecurityName.isEmpty())
    return;
  if (const TSecurity *security = list->Find(SecurityNameKey(Rare().FSecurityName))) {
    TRareFields &rare = Writable();
    rare.FSecurityID = security->ID;
    rare.FSecurityType = security->TypeID;
    rare.FTicker = security->Ticker;
  }
}

// Finds or creates the entry for the security name, then copies its id and type back to the
// transaction. The ticker flows either way: one on the transaction updates the entry, otherwise an
// existing entry supplies its own. A blank name registers nothing.
void TParsedTransaction::RegisterSecurityByName() {
  const QString key = SecurityNameKey(Rare().FSecurityName);
  if (key.isEmpty())
    return;
  TSecurityList &list = GetSecurities();
  TSecurity *security = list.Find(key);
  if (!security) {
    security = list.Add(key);
    // Add has already counted the new entry, so the first security in the list gets id "1".
    security->ID = QString::number(list.Count());
    security->TypeID = InternalSecurityType;
    security->Name = Rare().FSecurityName;
    if (!Rare().FTicker.isEmpty())
      security->Ticker = Rare().FTicker;
  } else if (!Rare().FTicker.isEmpty()) {
    security->Ticker = Rare().FTicker;
  } else {
    SetTicker(security->Ticker);
  }
  SetSecurityID(security->ID);
  SetSecurityType(security->TypeID);
}

namespace {

// False only when the compared form of the text cannot begin with a general purchase payee: its first
// character other than a blank is an ASCII letter or digit that begins none of them. Anything else is left
// to the matcher.
bool MayStartWithAGeneralPurchasePayee(const QString &text) {
  // Collected from the keyword list once, on the first call, so a new payee in that list is
  // covered without a change here.
  static const QString firstLetters = [] {
    QString letters;
    for (const QString &item : TMatchHelper::KeywordItems(GeneralPurchasePayees))
      if (!item.isEmpty() && !letters.contains(item[0]))
        letters += item[0];
    return letters;
  }();
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u == u' ')
      continue;
    const bool letterOrDigit =
        (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
    // Decides on the first character that is not a blank, raised to upper case for the comparison.
    // "  walmart" gives false because no listed payee begins with W, while "debit ..." gives true.
    return !letterOrDigit || firstLetters.contains(QChar(u >= u'a' ? char16_t(u - 32) : u));
  }
  // Empty or blank text is not ruled out and goes on to the matcher.
  return true;
}

} // namespace

// Moves the merchant's text into the payee when the payee only says that a purchase or payment
// happened. It writes the fields directly, so the mapped payee, the raw name and the raw memo keep
// their values.
void TParsedTransaction::EnhanceMemo() {
  // Skips the costly matching when neither text can match. Both have to be ruled out, since the
  // memo is tested as well as the payee. Double blanks are collapsed here too, so the result is
  // the same as by the long way.
  if (!MayStartWithAGeneralPurchasePayee(FPayee) && !MayStartWithAGeneralPurchasePayee(FMemo)) {
    FPayee = CollapseDoubleBlanks(FPayee);
    FMemo = CollapseDoubleBlanks(FMemo);
    return;
  }
  // Normalised once because up to two matches are made against it.
  const QString payee = TMatchHelper::NormalizeText(FPayee);
  if (TMatchHelper::MatchNormalized(payee, GeneralPurchasePayees, true, false)) {
    FPayee = FMemo;
  } else if (TMatchHelper::MatchNormalized(payee, GeneralPurchasePayees, false, true) && !FMemo.isEmpty() &&
             FPayee != FMemo) {
    // Saved before the payee is overwritten, so that its wording survives in the memo. A matching
    // payee "BILL PAYMENT 77" with memo "CITY WATER" becomes payee "CITY WATER" and memo "CITY
    // WATER BILL PAYMENT 77".
    const QString oldPayee = FPayee;
    FPayee = FMemo;
    FMemo = FMemo + QStringLiteral(" ") + oldPayee;
  } else if (FPayee != FMemo && TMatchHelper::Match(FMemo, GeneralPurchasePayees, false, true, QString())) {
    // Here the memo is the general text and the payee already names the merchant, so the payee
    // stays and is put in front: "CORNER SHOP" with "POS PURCHASE" gives the memo "CORNER SHOP POS
    // PURCHASE".
    FMemo = FPayee + QStringLiteral(" ") + FMemo;
  }
  FPayee = CollapseDoubleBlanks(FPayee);
  FMemo = CollapseDoubleBlanks(FMemo);
}

// ---------------------------------------------------------------------------------------------------------
// TParsedAccount

const QList<TParsedAccount *> &Accounts() { return Unit().accounts; }

// Deletes every account but keeps the registered securities, unlike the unit's Reset. Going from
// the end means no remaining entries have to be shifted.
void FreeAccounts() {
  QList<TParsedAccount *> &accounts = Unit().accounts;
  while (!accounts.isEmpty())
    delete accounts.last();
}

// Returns true when the account was deleted; the caller's pointer must not be used after that.
bool FreeAccountIfEmpty(TParsedAccount *account) {
  if (account == nullptr || account->HasTransactions())
    return false;
  delete account;
  return true;
}

// The serial is taken before the account is appended and indexed, because both lists are ordered
// by it.
TParsedAccount::TParsedAccount() : FSerial(++Unit().lastSerial) {
  QList<TParsedAccount *> &accounts = Unit().accounts;
  accounts.append(this);
  IndexLabel(AccountLabel());
  // The new account is already counted, so the first one gets 10000001 and the tick text. The
  // count can repeat after an account has been deleted; the tick text is the part that then tells
  // the ids apart.
  FListID = QString::number(qint64(accounts.size()) + 10000000) + QStringLiteral("-") + TickText();
}

// Either branch of the loop shortens the transaction list, so it ends. The notifiers run last,
// when the account has left the shared list and the index; they receive an object in the middle of
// its destruction and must only drop their references to it.
TParsedAccount::~TParsedAccount() {
  while (!FTransactions.isEmpty()) {
    TParsedTransaction *T = FTransactions.last();
    if (T->FOwnerList)
      RemoveTransaction(T); // a list owns it: it only leaves this account
    else
      delete T; // its destructor detaches it
  }
  UnindexLabel(AccountLabel());
  RemoveInSerialOrder(Unit().accounts, this);
  for (const TNotifyEvent &notify : FNotifiers)
    if (notify)
      notify(this);
}

void TParsedAccount::SetAccountName(const QString &value) {
  // The old label has to be read before the field changes, since Relabel needs it to find the
  // entry to remove. The two setters below follow the same order.
  const QString before = AccountLabel();
  FAccountName = value;
  Relabel(before);
}

void TParsedAccount::SetAccountID(const QString &value) {
  const QString before = AccountLabel();
  FAccountID = value;
  Relabel(before);
}

void TParsedAccount::SetAccountRawType(const QString &value) {
  const QString before = AccountLabel();
  FAccountRawType = rtl::Trim(value);
  FAccountType = GetAccountType(FAccountRawType);
  Relabel(before);
}

// Keeps the label index in step with the account's fields. Any new method that changes name, id or
// raw type must call it, or AssignAccount would go on finding the account under its old label.
void TParsedAccount::Relabel(const QString &before) {
  const QString after = AccountLabel();
  if (after == before)
    return;
  UnindexLabel(before);
  IndexLabel(after);
}

// Inserts by serial instead of appending, so the oldest account stays first even if it took the
// label later. If serials 1 and 4 share a label and account 3 is renamed to it, the order becomes
// 1, 3, 4.
void TParsedAccount::IndexLabel(const QString &label) {
  QList<TParsedAccount *> &same = Unit().accountsByLabel[label];
  const auto at =
      std::upper_bound(same.begin(), same.end(), FSerial,
                       [](quint64 serial, const TParsedAccount *a) { return serial < a->FSerial; });
  same.insert(at, this);
}

// Works for the unit's list and for the lists of one label, as both are sorted by serial. The
// search may stop at a different account when this one is absent, hence the comparison before
// erasing.
void TParsedAccount::RemoveInSerialOrder(QList<TParsedAccount *> &list, const TParsedAccount *account) {
  const auto at =
      std::lower_bound(list.begin(), list.end(), account->FSerial,
                       [](const TParsedAccount *a, quint64 serial) { return a->FSerial < serial; });
  if (at != list.end() && *at == account)
    list.erase(at);
}

void TParsedAccount::UnindexLabel(const QString &label) {
  QHash<QString, QList<TParsedAccount *>> &byLabel = Unit().accountsByLabel;
  const auto found = byLabel.find(label);
  if (found == byLabel.end())
    return;
  RemoveInSerialOrder(*found, this);
  // An empty list must not stay behind, because AssignAccount takes the first element of any list
  // it finds.
  if (found->isEmpty())
    byLabel.erase(found);
}

void TParsedAccount::SetTargetAccountRawType(const QString &value) {
  FTargetAccountRawType = rtl::Trim(value);
  FTargetAccountType = GetAccountType(FTargetAccountRawType);
}

rtl::TDateTime TParsedAccount::MinDate() const {
  SettleDateRange();
  return FMinDate;
}

rtl::TDateTime TParsedAccount::MaxDate() const {
  SettleDateRange();
  return FMaxDate;
}

// Moves the transaction from its former account, if any; adding it to the same account again does
// nothing, so it is never listed twice. Unless some list owns it, the account deletes it in its
// own destructor.
void TParsedAccount::AddTransaction(TParsedTransaction *T) {
  if (!T || T->FAccount == this)
    return;
  if (T->FAccount)
    T->FAccount->RemoveTransaction(T);
  SettleDateRange();
  FTransactions.append(T);
  // Has to follow the removal above, which sets this pointer to null.
  T->FAccount = this;
  UpdateMinMaxDateForTransaction(T);
}

void TParsedAccount::RemoveTransaction(TParsedTransaction *T) {
  if (!T || T->FAccount != this)
    return;
  // Searching from the end is quick for the destructor, which removes the last transaction each
  // time.
  const qsizetype index = FTransactions.lastIndexOf(T);
  if (index < 0)
    return;
  if (FTransactions.size() == 1)
    SettleDateRange(); // the range of the last one stays once none remain
  FTransactions.removeAt(index);
  T->FAccount = nullptr;
  // Only marks the range as outdated, so removing many transactions costs one rebuild at the next
  // use instead of one for each removal.
  if (!FTransactions.isEmpty())
    FRangeStale = true;
}

// Forces a rebuild from the present transactions. On an empty account this sets both dates to 0
// and so drops the range that RemoveTransaction had kept.
void TParsedAccount::RefreshMinMaxDate() {
  FRangeStale = true;
  SettleDateRange();
}

// Rebuilds the range from all transactions if it is marked outdated, otherwise returns at once. It
// is const so that MinDate and MaxDate can call it when they are read.
void TParsedAccount::SettleDateRange() const {
  if (!FRangeStale)
    return;
  FRangeStale = false;
  FMinDate = 0;
  FMaxDate = 0;
  for (const TParsedTransaction *T : FTransactions)
    WidenDateRange(T->Date());
}

void TParsedAccount::WidenDateRange(rtl::TDateTime date) const {
  // A minimum of 0 means no date yet, so the first date replaces it. The maximum needs no such
  // test because a positive date is already greater than 0.
  if (FMinDate > date || FMinDate == 0)
    FMinDate = date;
  if (date > FMaxDate)
    FMaxDate = date;
}

void TParsedAccount::UpdateMinMaxDateForTransaction(const TParsedTransaction *T) {
  if (!T)
    return;
  SettleDateRange();
  WidenDateRange(T->Date());
}

// Joins account and sub-account id: "123" and "77" give "123-77". Equal ids are not repeated, and
// if one is missing the other is returned alone.
QString TParsedAccount::GetAccountID() const {
  if (FAccountID.isEmpty())
    return FSubAccountID;
  if (!FSubAccountID.isEmpty() && FSubAccountID != FAccountID)
    return FAccountID + QStringLiteral("-") + FSubAccountID;
  return FAccountID;
}

QString TParsedAccount::AccountLabel() const {
  return GetAccountLabel(FAccountName, FAccountID, FAccountRawType);
}

// This text is the key of the label index. Name and id together give "Savings:123"; otherwise the
// id, then the name, then the raw type is used. The raw type therefore matters only for an account
// without name and id.
QString TParsedAccount::GetAccountLabel(const QString &AName, const QString &AId, const QString &ARawType) {
  if (!AName.isEmpty() && !AId.isEmpty())
    return AName + QStringLiteral(":") + AId;
  if (!AId.isEmpty())
    return AId;
  if (!AName.isEmpty())
    return AName;
  if (!ARawType.isEmpty())
    return ARawType;
  return QStringLiteral("Default");
}

QString TParsedAccount::FinalAccountName() const {
  return FTargetAccountName.isEmpty() ? FAccountName : FTargetAccountName;
}

QString TParsedAccount::FinalAccountRawType() const {
  return FTargetAccountRawType.isEmpty() ? FAccountRawType : FTargetAccountRawType;
}

// Tests the raw type text, just as FinalAccountRawType does, so text and type come from the same
// source even when the target text is not recognised.
quint8 TParsedAccount::FinalAccountType() const {
  return FTargetAccountRawType.isEmpty() ? FAccountType : FTargetAccountType;
}

// Gives each transaction a running balance, starting from the account's balance at one end of the
// list. A raw balance that can be read as a number replaces the stored one; otherwise the stored
// one is used.
void TParsedAccount::ApplyBalance(bool FromBeginning, bool Backwards) {
  double parsed = 0;
  if (rtl::TryStrToFloat(FRawBalance, parsed))
    FBalance = parsed;
  double running = FBalance;
  if (FromBeginning) {
    for (TParsedTransaction *T : FTransactions) {
      // The balance is stored before the transaction's own amount is applied. From 100, with
      // amounts 30 and -10 at rate 1, the two get 100 and 130, or 100 and 70 when Backwards is
      // set.
      T->SetBalance(running);
      const double step = T->Amount() * T->Rate();
      running = Backwards ? running - step : running + step;
    }
  } else {
    for (qsizetype i = FTransactions.size() - 1; i >= 0; --i) {
      TParsedTransaction *T = FTransactions[i];
      // Same order of steps from the last entry up: starting at 100 with a last amount out of 10,
      // the entry before it gets 110, or 90 when Backwards is set.
      T->SetBalance(running);
      running =
          Backwards ? running + T->AmountIn() - T->AmountOut() : running - T->AmountIn() + T->AmountOut();
    }
  }
}

void TParsedAccount::PopulateSecurities() {
  if (!Securities())
    return;
  for (TParsedTransaction *T : FTransactions)
    T->PopulateSecurityById();
}

// The first match wins, so the order of the tests is part of the result: "cash savings" is a cash
// account because CASH is tested before SAVING. The text is put in upper case first, since the
// plain searches depend on case.
quint8 TParsedAccount::GetAccountType(const QString &s) {
  const QString u = rtl::UpperCase(s);
  if (TMatchHelper::Match(u, BankAccountMatches, false, true, QString()))
    return kAccountBank;
  if (u.contains(QStringLiteral("CASH")))
    return kAccountCash;
  if (u.contains(QStringLiteral("INVOICE")))
    return kAccountInvoice;
  if (u.contains(QStringLiteral("BILL")))
    return kAccountBill;
  if (u.contains(QStringLiteral("CREDITLINE")))
    return kAccountCreditLine;
  if (u.contains(QStringLiteral("SAVING")))
    return kAccountSaving;
  if (TMatchHelper::Match(u, InvestmentAccountMatches, false, true, QString()))
    return kAccountInvestment;
  if (TMatchHelper::Match(u, CreditCardAccountMatches, false, true, QString()))
    return kAccountCreditCard;
  return kAccountUnknown;
}

// Not a full reverse of GetAccountType. Bill and invoice accounts come out as "UNKNOWN", and the
// texts for asset and liability are not recognised by that method.
QString TParsedAccount::GetAccountRawType(quint8 a) {
  switch (a) {
  case kAccountBank:
    return QStringLiteral("CHECKING");
  case kAccountCreditCard:
    return QStringLiteral("CREDITCARD");
  case kAccountCash:
    return QStringLiteral("CASH");
  case kAccountInvestment:
    return QStringLiteral("INVESTMENT");
  case kAccountAsset:
    return QStringLiteral("ASSET");
  case kAccountLiability:
    return QStringLiteral("LIABILITY");
  case kAccountCreditLine:
    return QStringLiteral("CREDITLINE");
  case kAccountSaving:
    return QStringLiteral("SAVING");
  default:
    return QStringLiteral("UNKNOWN");
  }
}

// The notifier is called once, from the account's destructor. Empty ones may be added, as they are
// skipped there.
void TParsedAccount::AddViewNotify(const TNotifyEvent &NotifyProc) { FNotifiers.push_back(NotifyProc); }

// ---------------------------------------------------------------------------------------------------------
// TParsedName

TParsedName::TParsedName(int Prefix, const rtl::TStringList *ListOwner) : FPrefix(Prefix) {
  const qint64 count = ListOwner ? ListOwner->Count() : 0;
  FListID = QString::number(qint64(Prefix) * 1000000 + count + 1) + QStringLiteral("-") + TickText();
}

void TParsedName::SetName(const QString &value) {
  FName = rtl::Trim(value);
  // Splits at the first blank only, so "One Two Three" gives the first name "One" and the last
  // name "Two Three".
  const qsizetype blank = FName.indexOf(QLatin1Char(' '));
  if (blank >= 0) {
    FFirstName = FName.left(blank);
    FLastName = FName.mid(blank + 1);
  } else {
    FFirstName = value;
    FLastName.clear();
  }
}

// ---------------------------------------------------------------------------------------------------------
// Securities

int TSecurityList::IndexOf(const QString &key) const { return FIndex.value(key.toCaseFolded(), -1); }

// The list keeps ownership of the result. Each security is allocated on its own, so the pointer
// stays valid while further entries are added.
TSecurity *TSecurityList::Find(const QString &key) const {
  const int index = IndexOf(key);
  return index < 0 ? nullptr : FItems[size_t(index)].security.get();
}

// Always appends, even for a key already present, so callers use Find first.
TSecurity *TSecurityList::Add(const QString &key) {
  FItems.push_back(Entry{key, std::make_unique<TSecurity>()});
  const QString folded = key.toCaseFolded();
  if (!FIndex.contains(folded))
    FIndex.insert(folded, Count() - 1); // look-ups find the first entry of a key

  return FItems.back().security.get();
}

// Null as long as nothing has been registered. Code that only reads uses this and tests for null;
// code that registers uses GetSecurities, which creates the list.
TSecurityList *Securities() { return Unit().securities.get(); }

TSecurityList &GetSecurities() {
  std::unique_ptr<TSecurityList> &list = Unit().securities;
  if (!list)
    list = std::make_unique<TSecurityList>();
  return *list;
}

// Creates the entry on the first call for a type and id. Later calls keep both and replace name
// and ticker, even with empty text. An id "55" without a type is filed under "INTERNAL:55".
void RegisterSecurity(const QString &ID, const QString &TypeID, const QString &Name, const QString &Ticker) {
  const QString type = TypeID.isEmpty() ? InternalSecurityType : TypeID;
  const QString key = rtl::UpperCase(type) + QStringLiteral(":") + ID;
  TSecurityList &list = GetSecurities();
  TSecurity *security = list.Find(key);
  if (!security) {
    security = list.Add(key);
    security->TypeID = type;
    security->ID = ID;
  }
  security->Name = Name;
  security->Ticker = Ticker;
}

// Uses the same key as RegisterSecurityByName, so both share one entry per name. An empty ticker
// does not erase a known one, whereas the type is replaced on each call.
void RegisterSecurityName(const QString &Name, const QString &Ticker, const QString &TypeID) {
  const QString key = SecurityNameKey(Name);
  TSecurityList &list = GetSecurities();
  TSecurity *security = list.Find(key);
  if (!security) {
    security = list.Add(key);
    // Numbered by the list's size after adding, and only for a new entry, so a security keeps its
    // id when it is registered again.
    security->ID = QString::number(list.Count());
  }
  security->Name = Name;
  if (!Ticker.isEmpty())
    security->Ticker = Ticker;
  security->TypeID = TypeID;
}
