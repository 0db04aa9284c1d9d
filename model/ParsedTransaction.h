#pragma once
// Accounts, transactions with their split lines, categories, memorized records and securities: the model
// every reader fills. Accounts register in a process-wide list that frees them at the end; a transaction
// owned by a list detaches itself when freed.
//
// Naming convention: a property P is a getter P() and, when writable, a setter SetP(value); read-only
// derived values are getters only. Plain records (TSecurity) keep public fields.
//
// Ownership:
//  - TParsedTransactionList owns its transactions (the main window's list, the split lines of a transaction).
//  - An account lists the transactions attached to it (plain pointers). Destroying an account frees the
//    attached transactions that no list owns and detaches the ones a list owns, last first.
//  - Destroying a transaction frees its split lines, detaches it from its account and takes it out of the
//    list that owns it, so accounts, transactions and split lines may be destroyed in any order.
//  - Accounts are created with new and register themselves in Accounts(); FreeAccounts() (run at the end of
//    the process and by the unit reset) deletes those still alive.
#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "platform/rtl/Dates.h"
#include "platform/rtl/StringList.h"

class TParsedAccount;
class TParsedCategory;
class TParsedTransaction;

// An ordered list that owns its transactions.
class TParsedTransactionList {
public:
  using Storage = std::vector<std::unique_ptr<TParsedTransaction>>;

  TParsedTransactionList() = default;
  ~TParsedTransactionList();
  TParsedTransactionList(const TParsedTransactionList &) = delete;
  TParsedTransactionList &operator=(const TParsedTransactionList &) = delete;

  int Count() const { return int(FItems.size()); }
  bool IsEmpty() const { return FItems.empty(); }
  TParsedTransaction *operator[](int index) const { return FItems[size_t(index)].get(); }
  TParsedTransaction *First() const { return FItems.empty() ? nullptr : FItems.front().get(); }
  TParsedTransaction *Last() const { return FItems.empty() ? nullptr : FItems.back().get(); }
  // 0-based position, -1 when not held.
  int IndexOf(const TParsedTransaction *T) const;

  // Takes T over (from another owning list too) and returns its position; a null T gives -1.
  int Add(std::unique_ptr<TParsedTransaction> T);
  void Insert(int index, std::unique_ptr<TParsedTransaction> T);
  // Frees the item at index.
  void Delete(int index);
  // Hands the item back to the caller without freeing it; null when out of range or not held.
  std::unique_ptr<TParsedTransaction> Extract(int index);
  std::unique_ptr<TParsedTransaction> Extract(TParsedTransaction *T);
  // Swaps two positions (sorting, moving rows).
  void Exchange(int index1, int index2);
  // Frees every item, last first.
  void Clear();

  Storage::const_iterator begin() const { return FItems.begin(); }
  Storage::const_iterator end() const { return FItems.end(); }

private:
  friend class TParsedTransaction;
  void Adopt(TParsedTransaction *T);
  // T is being destroyed by someone else: drop its slot without freeing it.
  void Forget(TParsedTransaction *T);

  Storage FItems;
};

// Account type codes: what TParsedAccount::AccountType holds and GetAccountType gives.
constexpr quint8 kAccountUnknown = 0;
constexpr quint8 kAccountBank = 1;
constexpr quint8 kAccountCreditCard = 2;
constexpr quint8 kAccountCash = 3;
constexpr quint8 kAccountInvestment = 4;
constexpr quint8 kAccountAsset = 5;     // QIF "Oth A"
constexpr quint8 kAccountLiability = 6; // QIF "Oth L"
constexpr quint8 kAccountCreditLine = 7;
constexpr quint8 kAccountSaving = 8;
constexpr quint8 kAccountInvoice = 9;
constexpr quint8 kAccountBill = 10;

// Callbacks the readers use to talk to their caller.
// Progress and cancel of the OFX and QIF readers: (kLoadStart, 0) before, (kLoadProgress, n) while reading
// (false stops), (kLoadEnd, n) at the end.
using TLoadCallback = std::function<bool(int loadmode, int progress)>;
constexpr int kLoadStart = 0;    // once, before anything is read; the result is ignored
constexpr int kLoadProgress = 1; // while reading; false stops
constexpr int kLoadEnd = 2;      // once, at the very end (also after a failure); the result is ignored
// A file's lines handed to a reader one at a time: true with the next line (a view valid until the next
// call), false when none is left.
using TLineSource = std::function<bool(QStringView &line)>;
using TImportItemCallback = std::function<void(TParsedTransaction *T)>;
using TImportCategoryItemCallback = std::function<void(TParsedCategory *C)>;
using TImportMemorizedItemCallback = std::function<void(TParsedTransaction *C)>;
using TProcessImportProc =
    std::function<int(TImportItemCallback ViewCallback, const QString &filename, int filetype)>;
using TAddImportedTransactionProc = std::function<bool(TParsedTransaction *T)>;
using TImportResetCallback = std::function<void()>;

// One transaction of a statement, or one split line of one.
class TParsedTransaction {
public:
  // With an account, the transaction joins that account.
  explicit TParsedTransaction(TParsedAccount *AOwner = nullptr);
  virtual ~TParsedTransaction();
  TParsedTransaction(const TParsedTransaction &) = delete;
  TParsedTransaction &operator=(const TParsedTransaction &) = delete;

  bool Selected() const { return FSelected; }
  void SetSelected(bool value) { FSelected = value; } // the grid's check box: not a touch
  int Row() const { return FRow; }
  void SetRow(int value);
  int Id() const { return FId; }
  int TransactionId() const { return FTransactionId; }
  void SetTransactionId(int value);
  QString RawDate() const { return FRawDate; }
  void SetRawDate(const QString &value);
  rtl::TDateTime Date() const { return FDate; }
  // The first date set also fills an empty InitiatedDate; a later one leaves it alone.
  void SetDate(rtl::TDateTime value);
  // A reader reading its own date again (another day/month order, another year): Date becomes value, and
  // with it the InitiatedDate that the date being corrected filled and the split lines that took it from
  // this transaction. An InitiatedDate set on its own (SetInitiatedDate) stays.
  void CorrectDate(rtl::TDateTime value);
  rtl::TDateTime SettleDate() const { return FSettleDate; }
  void SetSettleDate(rtl::TDateTime value);
  rtl::TDateTime TradeDate() const { return FTradeDate; }
  void SetTradeDate(rtl::TDateTime value);
  rtl::TDateTime InitiatedDate() const { return FInitiatedDate; }
  void SetInitiatedDate(rtl::TDateTime value);
  int TransactionType() const { return FTransactionType; }
  void SetTransactionType(int value);
  double AmountIn() const { return FAmountIn; }
  void SetAmountIn(double value);
  double AmountOut() const { return FAmountOut; }
  void SetAmountOut(double value);
  double Rate() const { return FRate; }
  void SetRate(double value);
  double Amount() const { return FAmountIn - FAmountOut; }
  void SetAmount(double value);
  int Category() const { return FCategory; }
  void SetCategory(int value);
  // RawJustCategory, " /" and the trimmed RawTag; empty when both are empty.
  QString RawCategory() const;
  void SetRawCategory(const QString &value);
  QString RawClass() const { return Rare().FRawClass; }
  void SetRawClass(const QString &value);
  QString ParentClass() const { return Rare().FParentClass; }
  void SetParentClass(const QString &value);
  QString IIFType() const { return Rare().FIIFType; }
  void SetIIFType(const QString &value);
  QString RawJustCategory() const { return Rare().FRawJustCategory; }
  QString RawTag() const { return Rare().FRawTag; }
  void SetRawTag(const QString &value);
  QString ClassTag() const { return Rare().FRawClass.isEmpty() ? Rare().FRawTag : Rare().FRawClass; }
  QString Notes() const;
  QString InvItem() const { return Rare().FInvItem; }
  void SetInvItem(const QString &value);
  QString Description() const { return FPayee.isEmpty() ? FMemo : FPayee; }
  QString DescriptionOriginal() const { return Description(); }
  QString NotesWithoutCategory() const;
  QString Payee() const { return FPayee; }
  void SetPayee(const QString &value);
  QString RawName() const { return FRawName; }
  void SetRawName(const QString &value);
  QString MappedPayee() const { return FMappedPayee; }
  void SetMappedPayee(const QString &value);
  QString MappedCategory() const { return FMappedCategory; }
  void SetMappedCategory(const QString &value);
  QString NameType() const { return Rare().FNameType; }
  void SetNameType(const QString &value);
  QString Memo() const { return FMemo; }
  void SetMemo(const QString &value);
  QString RawMemo() const { return FRawMemo; }
  void SetRawMemo(const QString &value);
  QString Reference() const { return FReference; }
  void SetReference(const QString &value);
  QString Reference2() const { return FReference2; }
  void SetReference2(const QString &value);
  int AlreadyAdded() const { return FAlreadyAdded; }
  void SetAlreadyAdded(int value);
  QString FileName() const;
  QString CheckNum() const { return FCheckNum; }
  void SetCheckNum(const QString &value);
  QString TransType() const { return FTransType; }
  void SetTransType(const QString &value);
  QString OptionSellType() const { return Rare().FOptionSellType; }
  void SetOptionSellType(const QString &value);
  QString OptionBuyType() const { return Rare().FOptionBuyType; }
  void SetOptionBuyType(const QString &value);
  QString AccountName() const;
  int AccountOrderId() const;
  QString AccountID() const;
  QString BankID() const;
  QString BranchID() const;
  QString AccountRawType() const;
  quint8 AccountType() const;
  quint8 FinalAccountType() const;
  // The transaction's own currency, else the account's.
  QString Currency() const;
  void SetCurrency(const QString &value);
  double Balance() const { return FBalance; }
  QString IntuBID() const;
  QString FinancialOrganization() const;
  QString FinancialOrganizationID() const;
  TParsedAccount *Account() const { return FAccount; }
  QString Entry() const { return Rare().FEntry; }
  void SetEntry(const QString &value);
  bool IsAdjustment() const { return FIsAdjustment; }
  void SetIsAdjustment(bool value);
  bool Billable() const { return FBillable; }
  void SetBillable(bool value);
  double AccountBalance() const;
  QString Address() const { return Rare().FAddress; }
  void SetAddress(const QString &value);
  QString Address2() const { return Rare().FAddress2; }
  void SetAddress2(const QString &value);
  // One more address line: cleaned, after a blank; the result trimmed, as if the joined text were set.
  void AppendAddress(const QString &line);
  void AppendAddress2(const QString &line);
  QString Cleared() const { return Rare().FCleared; }
  void SetCleared(const QString &value);
  QString Reimbursed() const { return Rare().FReimbursed; }
  void SetReimbursed(const QString &value);
  QString InvestmentAction() const { return Rare().FInvestmentAction; }
  void SetInvestmentAction(const QString &value);
  QString RawInvestmentAction() const { return Rare().FRawInvestmentAction; }
  void SetRawInvestmentAction(const QString &value) {
    Writable().FRawInvestmentAction = value;
  } // not a touch
  QString SecurityName() const { return Rare().FSecurityName; }
  void SetSecurityName(const QString &value);
  QString SecurityID() const { return Rare().FSecurityID; }
  void SetSecurityID(const QString &value);
  QString Ticker() const { return Rare().FTicker; }
  void SetTicker(const QString &value);
  QString SecurityType() const { return Rare().FSecurityType; }
  void SetSecurityType(const QString &value);
  // The stored price, or (|Amount| - |Commission|) / |Quantity| to four decimals when it is 0.
  double Price() const;
  void SetPrice(double value);
  double Quantity() const { return Rare().FQuantity; }
  void SetQuantity(double value);
  double Commission() const { return Rare().FCommission; }
  void SetCommission(double value);
  double AmountTransferred() const { return Rare().FAmountTransferred; }
  void SetAmountTransferred(double value);
  bool isTouched() const { return FTouched; }
  bool SplitPart() const { return FSplitPart; }
  void SetSplitPart(bool value);
  bool SplitParent() const { return FSplitParent; }
  void SetSplitParent(bool value);
  double Fees() const { return Rare().FFees; }
  void SetFees(double value);
  double Markup() const { return Rare().FMarkup; }
  void SetMarkup(double value);
  QString ParentAccountType() const;
  QString ParentAccountName() const;
  QString ParentAccountID() const;
  const TParsedTransactionList &Splits() const { return FSplits; }
  TParsedTransactionList &Splits() { return FSplits; }

  void SetBalance(double value);
  // Amount / MappedCategory of the split line at a 0-based position; 0 / empty when out of range.
  double GetSplitAmounts(int part) const;
  QString GetSplitCategory(int part) const;
  // Takes the split line over and returns its position; -1 for null.
  int AddSplitTransaction(std::unique_ptr<TParsedTransaction> T);
  // Moves the transaction to the first account with that label, creating one (with only FileName set) when
  // none has it.
  TParsedAccount *AssignAccount(const QString &anAccountLabel, const QString &AFileName);
  TParsedAccount *SwitchAccount(TParsedAccount *A);
  void SetTouched() { FTouched = true; }
  void PopulateSecurityById();
  void PopulateSecurityByName();
  void RegisterSecurityByName();
  bool HasCategory() const { return FHasCategory; }
  bool HasMemo() const { return FHasMemo; }
  // Replaces a general card-purchase payee by the memo.
  void EnhanceMemo();

private:
  friend class TParsedAccount;
  friend class TParsedTransactionList;
  void Touch() { FTouched = true; }

  // Fields most statements leave empty, kept apart so that a transaction without them stays small.
  struct TRareFields {
    QString FRawClass;
    QString FParentClass;
    QString FIIFType;
    QString FRawJustCategory;
    QString FRawTag;
    QString FInvItem;
    QString FNameType;
    QString FOptionSellType;
    QString FOptionBuyType;
    QString FCurrency;
    QString FEntry;
    QString FAddress;
    QString FAddress2;
    QString FCleared;
    QString FReimbursed;
    QString FInvestmentAction;
    QString FRawInvestmentAction;
    QString FSecurityName;
    QString FSecurityID;
    QString FTicker;
    QString FSecurityType;
    double FPrice = 0;
    double FQuantity = 0;
    double FCommission = 0;
    double FAmountTransferred = 0;
    double FFees = 0;
    double FMarkup = 0;
  };
  // The rare fields; an empty record shared by every transaction that has none.
  const TRareFields &Rare() const;
  // The rare fields, made on first use.
  TRareFields &Writable();

  bool FTouched = false;
  bool FHasCategory = false;
  bool FHasMemo = false;
  TParsedAccount *FAccount = nullptr;
  TParsedTransactionList *FOwnerList = nullptr;
  TParsedTransactionList FSplits;

  bool FSelected = true;
  int FRow = 0;
  int FId = 0;
  int FTransactionId = 0;
  QString FRawDate;
  rtl::TDateTime FDate = 0;
  rtl::TDateTime FSettleDate = 0;
  rtl::TDateTime FTradeDate = 0;
  rtl::TDateTime FInitiatedDate = 0;
  bool FInitiatedFromDate = false; // FInitiatedDate was filled by SetDate, not set on its own
  int FTransactionType = 0;
  double FAmountIn = 0;
  double FAmountOut = 0;
  double FRate = 1.0;
  int FCategory = 0;
  QString FPayee;
  QString FRawName;
  QString FMappedPayee;
  QString FMappedCategory;
  QString FMemo;
  QString FRawMemo;
  QString FReference;
  QString FReference2;
  int FAlreadyAdded = 0;
  QString FCheckNum;
  QString FTransType;
  double FBalance = 0;
  bool FIsAdjustment = false;
  bool FBillable = false;
  bool FSplitPart = false;
  bool FSplitParent = false;
  std::unique_ptr<TRareFields> FRare;
};

// One account of a statement; lists its transactions and registers itself in Accounts().
class TParsedAccount {
public:
  using TNotifyEvent = std::function<void(TParsedAccount *Sender)>;

  // Appends itself to Accounts() and takes its ListID.
  TParsedAccount();
  ~TParsedAccount();
  TParsedAccount(const TParsedAccount &) = delete;
  TParsedAccount &operator=(const TParsedAccount &) = delete;

  QString AccountID() const { return FAccountID; }
  void SetAccountID(const QString &value);
  QString SubAccountID() const { return FSubAccountID; }
  void SetSubAccountID(const QString &value) { FSubAccountID = value; }
  QString BankID() const { return FBankID; }
  void SetBankID(const QString &value) { FBankID = value; }
  QString BranchID() const { return FBranchID; }
  void SetBranchID(const QString &value) { FBranchID = value; }
  QString AccountName() const { return FAccountName; }
  void SetAccountName(const QString &value);
  QString AccountRawType() const { return FAccountRawType; }
  // Stores the trimmed text and sets AccountType from it.
  void SetAccountRawType(const QString &value);
  quint8 AccountType() const { return FAccountType; }
  void SetAccountType(quint8 value) { FAccountType = value; }
  QString Currency() const { return FCurrency; }
  void SetCurrency(const QString &value) { FCurrency = value; }
  QString RawBalance() const { return FRawBalance; }
  void SetRawBalance(const QString &value) { FRawBalance = value; }
  double Balance() const { return FBalance; }
  void SetBalance(double value) { FBalance = value; }
  // The attached transactions in attachment order (not owned).
  const QList<TParsedTransaction *> &Transactions() const { return FTransactions; }
  QString FileName() const { return FFileName; }
  void SetFileName(const QString &value) { FFileName = value; }
  QString IntuBID() const { return FIntuBID; }
  void SetIntuBID(const QString &value) { FIntuBID = value; }
  QString FinancialOrganization() const { return FFinancialOrganization; }
  void SetFinancialOrganization(const QString &value) { FFinancialOrganization = value; }
  QString FinancialOrganizationID() const { return FFinancialOrganizationID; }
  void SetFinancialOrganizationID(const QString &value) { FFinancialOrganizationID = value; }
  rtl::TDateTime MinDate() const;
  rtl::TDateTime MaxDate() const;
  QString TargetAccountRawType() const { return FTargetAccountRawType; }
  void SetTargetAccountRawType(const QString &value);
  QString TargetAccountID() const { return FTargetAccountID; }
  void SetTargetAccountID(const QString &value) { FTargetAccountID = value; }
  QString TargetAccountName() const { return FTargetAccountName; }
  void SetTargetAccountName(const QString &value) { FTargetAccountName = value; }
  QString ListID() const { return FListID; }
  TParsedAccount *ParentAccount() const { return FParentAccount; }
  int OrderID() const { return FOrderID; }
  void SetOrderID(int value) { FOrderID = value; }

  // Attaches T (detaching it from another account first); nothing when T is already listed.
  void AddTransaction(TParsedTransaction *T);
  // Detaches T without freeing it.
  void RemoveTransaction(TParsedTransaction *T);
  void RefreshMinMaxDate();
  void UpdateMinMaxDateForTransaction(const TParsedTransaction *T);
  bool HasTransactions() const { return !FTransactions.isEmpty(); }
  // AccountID; SubAccountID when that is empty; both joined by "-" when set and different.
  QString GetAccountID() const;
  QString AccountLabel() const;
  static QString GetAccountLabel(const QString &AName, const QString &AId, const QString &ARawType);
  QString FinalAccountName() const;
  QString FinalAccountRawType() const;
  quint8 FinalAccountType() const;
  // Parses RawBalance and gives every transaction its running balance.
  void ApplyBalance(bool FromBeginning, bool Backwards);
  void PopulateSecurities();
  // Account type code of a type text: kAccountBank, kAccountCash, kAccountInvoice, kAccountBill,
  // kAccountCreditLine, kAccountSaving, kAccountInvestment, kAccountCreditCard; else kAccountUnknown.
  static quint8 GetAccountType(const QString &s);
  static QString GetAccountRawType(quint8 a);
  void AddViewNotify(const TNotifyEvent &NotifyProc);

private:
  friend class TParsedTransaction;
  void SettleDateRange() const;
  void WidenDateRange(rtl::TDateTime date) const;
  // Moves this account from the accounts of label before to those of its current label.
  void Relabel(const QString &before);
  void IndexLabel(const QString &label);
  void UnindexLabel(const QString &label);
  // Takes account out of a list kept in the order accounts were made.
  static void RemoveInSerialOrder(QList<TParsedAccount *> &list, const TParsedAccount *account);

  mutable rtl::TDateTime FMinDate = 0;
  mutable rtl::TDateTime FMaxDate = 0;
  // The range must be recomputed from the listed transactions before it is next used.
  mutable bool FRangeStale = false;
  QString FAccountName;
  QString FBankID;
  QString FBranchID;
  QString FAccountID;
  QString FSubAccountID;
  QString FAccountRawType;
  quint8 FAccountType = 0;
  QString FCurrency;
  QString FRawBalance;
  double FBalance = 0;
  QList<TParsedTransaction *> FTransactions;
  QString FFileName;
  QString FIntuBID;
  QString FFinancialOrganization;
  QString FFinancialOrganizationID;
  QString FTargetAccountName;
  QString FTargetAccountID;
  QString FTargetAccountRawType;
  quint8 FTargetAccountType = 0;
  std::vector<TNotifyEvent> FNotifiers;
  QString FListID;
  int FOrderID = 0;
  TParsedAccount *FParentAccount = nullptr;
  // Rises with every account made: orders Accounts() and the accounts sharing a label.
  quint64 FSerial = 0;
};

// Frees an account to which no transaction is attached (a reader's account that got none) and returns true;
// null, or an account with transactions, is left alone.
bool FreeAccountIfEmpty(TParsedAccount *account);

// The process-wide account list, in creation order (not owning: accounts remove themselves).
const QList<TParsedAccount *> &Accounts();
// Deletes every account still alive, last first (end of the process, unit reset).
void FreeAccounts();

// A category of a category list.
class TParsedCategory {
public:
  int Row() const { return FRow; }
  void SetRow(int value) { FRow = value; }
  QString Name() const { return FName; }
  void SetName(const QString &value) { FName = value; }
  QString Description() const { return FDescription; }
  void SetDescription(const QString &value) { FDescription = value; }
  // "E" expense, "I" income.
  QString CategoryType() const { return FCategoryType; }
  void SetCategoryType(const QString &value) { FCategoryType = value; }
  double Budget() const { return FBudget; }
  void SetBudget(double value) { FBudget = value; }
  bool Tax() const { return FTax; }
  void SetTax(bool value) { FTax = value; }
  QString TaxSchedule() const { return FTaxSchedule; }
  void SetTaxSchedule(const QString &value) { FTaxSchedule = value; }

private:
  int FRow = 0;
  QString FName;
  QString FDescription;
  QString FCategoryType = QStringLiteral("E");
  double FBudget = 0;
  bool FTax = false;
  QString FTaxSchedule;
};

// A memorized transaction with its loan amortisation texts: first payment date, total years, payments
// made, periods per year, interest rate, current balance, original amount.
class TParsedMemorized : public TParsedTransaction {
public:
  using TParsedTransaction::TParsedTransaction;
  QString A1() const { return FA[0]; }
  void SetA1(const QString &value) { FA[0] = value; }
  QString A2() const { return FA[1]; }
  void SetA2(const QString &value) { FA[1] = value; }
  QString A3() const { return FA[2]; }
  void SetA3(const QString &value) { FA[2] = value; }
  QString A4() const { return FA[3]; }
  void SetA4(const QString &value) { FA[3] = value; }
  QString A5() const { return FA[4]; }
  void SetA5(const QString &value) { FA[4] = value; }
  QString A6() const { return FA[5]; }
  void SetA6(const QString &value) { FA[5] = value; }
  QString A7() const { return FA[6]; }
  void SetA7(const QString &value) { FA[6] = value; }

private:
  QString FA[7];
};

// A name-list entry.
class TParsedName {
public:
  // ListID: Prefix * 1000000 + items in ListOwner + 1, "-", the tick count. ListOwner is only counted.
  TParsedName(int Prefix, const rtl::TStringList *ListOwner);
  QString Name() const { return FName; }
  // Stores the trimmed text and splits it at its first blank into first and last name.
  void SetName(const QString &value);
  QString NameType() const { return FNameType; }
  void SetNameType(const QString &value) { FNameType = value; }
  QString ListID() const { return FListID; }
  void SetListID(const QString &value) { FListID = value; }
  QString FirstName() const { return FFirstName; }
  QString LastName() const { return FLastName; }

private:
  int FPrefix = 0;
  QString FName;
  QString FListID;
  QString FNameType;
  QString FFirstName;
  QString FLastName;
};

// A security: identifier, kind of identifier, name and ticker.
struct TSecurity {
  QString ID;
  QString TypeID;
  QString Name;
  QString Ticker;
};

// Securities under keys compared without regard to letter case, in the order they were added; owns them.
class TSecurityList {
public:
  int Count() const { return int(FItems.size()); }
  QString Key(int index) const { return FItems[size_t(index)].key; }
  TSecurity *Security(int index) const { return FItems[size_t(index)].security.get(); }
  int IndexOf(const QString &key) const;
  TSecurity *Find(const QString &key) const;
  // Appends a new empty security under key and returns it.
  TSecurity *Add(const QString &key);

private:
  struct Entry {
    QString key;
    std::unique_ptr<TSecurity> security;
  };
  std::vector<Entry> FItems;
  QHash<QString, int> FIndex;
};

// The process-wide securities list: null until first used.
TSecurityList *Securities();
// The securities list, created when unset.
TSecurityList &GetSecurities();
// Records a security under type ":" identifier (the type "INTERNAL" when empty).
void RegisterSecurity(const QString &ID, const QString &TypeID, const QString &Name, const QString &Ticker);
// Records a security under its upper-cased, trimmed name.
void RegisterSecurityName(const QString &Name, const QString &Ticker, const QString &TypeID);
