// Writing QIF: the writer's settings and lists, one record per transaction with its split lines, and the
// account headers and account list a file starts with.
#include <array>
#include <string_view>

#include "model/AmountHelper.h"
#include "model/utils.h"
#include "platform/rtl/Dates.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Numbers.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/UnitState.h"
#include "readers/QIFParser.h"

namespace {

// Target programs; a target's identifier is its position.
enum QIFTargetIndex : quint8 {
  // The order is shared with kQIFTargetNames, and callers pass these positions as numbers. Adding
  // or moving an entry means doing the same in the names, and it shifts the number of every later
  // target.
  kQuicken2018Win,
  kQuicken2005To2017Win,
  kQuicken2014OrEarlier,
  kBanktivity,
  kMSMoneyOrOther,
  kNetSuite,
  kMYOB,
  kReckon,
  kYNAB,
  kQuicken2007Mac,
  kQuickenUK,
  kAccountEdge,
  kOldMSMoneyNonUS,
  kQuicken4,
  kQuickenFrench2015,
  kQuickenFrenchBefore2015,
  // Sizes kQIFTargetNames. One name too many does not compile, but a forgotten one leaves an empty
  // name at the end of the list.
  kQIFTargetCount
};
constexpr std::array<std::u16string_view, kQIFTargetCount> kQIFTargetNames{
    u"Quicken 2018+ Win",
    u"Quicken 2005-2017 Win",
    u"Quicken 2014 or earlier",
    u"Banktivity",
    u"MS Money or other",
    u"NetSuite",
    u"MYOB",
    u"Reckon",
    u"YNAB",
    u"Quicken 2007 for Mac",
    u"Quicken UK",
    u"AccountEdge",
    u"old MS Money non US",
    u"Quicken 4",
    u"Quicken French 2015-16",
    u"Quicken French before 2015-16",
};

// The choices offered by FillAccountTypes. QIFAccountType can also give "Oth A", "Oth L" and
// "Bill", which are not offered here.
constexpr std::array<std::u16string_view, 5> kQIFAccountTypeNames{u"Bank", u"CCard", u"Cash", u"Invst",
                                                                  u"Invoice"};

// Account kinds (TParsedAccount::GetAccountType) by QIF type name; other kinds are "Bank".
constexpr std::array<std::u16string_view, 11> kQIFTypeOfKind{
    u"Bank", u"Bank", u"CCard", u"Cash", u"Invst", u"Oth A", u"Oth L", u"Bank", u"Bank", u"Invoice", u"Bill",
};
constexpr quint8 kInvoiceKind = kAccountInvoice;

// DateFormat counts only for targets where OutputDateFormatForTarget gives an empty text. The
// limits are off at first, which still cuts memo, payee and category at 255.
struct WriterSettings {
  QString DateFormat = QStringLiteral("MM/DD'YYYY");
  bool LimitMemo = false;
  bool LimitCategory = false;
  bool PassTransactionID = false;
};

// The one instance is built on first use, so it is ready even when called during static
// initialization.
WriterSettings &Settings() {
  static WriterSettings settings;
  return settings;
}
void ResetQIFWriter() { Settings() = WriterSettings(); }
FERNWISE_UNIT_RESET(ResetQIFWriter);

QString Text(std::u16string_view s) { return QString::fromUtf16(s.data(), qsizetype(s.size())); }

// Sets the process-wide decimal separator for one record and gives the previous one back on every way out.
class DecimalSeparatorForRecord {
public:
  // The old separator is saved in the initializer, before the body overwrites it.
  explicit DecimalSeparatorForRecord(bool comma) : saved_(rtl::FormatSettings().DecimalSeparator) {
    rtl::FormatSettings().DecimalSeparator = comma ? u',' : u'.';
  }
  ~DecimalSeparatorForRecord() { rtl::FormatSettings().DecimalSeparator = saved_; }
  // A copy would put the saved separator back a second time, at the end of its own life.
  DecimalSeparatorForRecord(const DecimalSeparatorForRecord &) = delete;
  DecimalSeparatorForRecord &operator=(const DecimalSeparatorForRecord &) = delete;

private:
  QChar saved_;
};

QString NumberFormat(int decimals) {
  // The clamp comes before the narrowing to quint8, where -1 would otherwise turn into 255.
  return TAmountHelper::PrepareAmountFormat(quint8(std::clamp(decimals, 0, 13)));
}

// The target's date format with its separators quoted, so they are written as they stand.
QString DateFormatOf(quint8 target) {
  QString format = TQIFParser::OutputDateFormatForTarget(target);
  if (format.isEmpty())
    format = Settings().DateFormat;
  // Quotes already in the format are dropped, as they would pair up wrongly with those added
  // below. MM/DD'YYYY becomes MM"/"DD"'"YYYY.
  format.remove(u'"');
  QString quoted;
  for (QChar c : format) {
    if (c == u'-' || c == u'.' || c == u'/' || c == u'\'')
      quoted += u'"' + QString(c) + u'"';
    else
      quoted += c;
  }
  return quoted;
}

// A check number wins over the reference, which stands in only when PassTransactionID is set. The
// reference is changed in the caller's transaction even when the check number is the one used.
QString NumberOf(TParsedTransaction &T, quint8 target) {
  QString n = T.CheckNum();
  if (T.Reference().contains(u'+'))
    T.SetReference(QString(T.Reference()).remove(u'+'));
  if (n.isEmpty() && Settings().PassTransactionID && !T.Reference().isEmpty())
    n = T.Reference();
  // Keeps the last four characters, so "100234" is written as "0234".
  if (target == kQuicken4 && n.size() > 4)
    n = n.right(4);
  return n;
}

// Needs both a security and a quantity. For such a record the "N" line carries the investment
// action, so the number is left out.
bool IsHolding(const TParsedTransaction &T) { return !T.SecurityName().isEmpty() && T.Quantity() != 0; }

// The transaction's category, or its first split line's when it has none.
QString CategoryOf(const TParsedTransaction &T) {
  const QString own = T.MappedCategory();
  if (!own.isEmpty() || T.Splits().IsEmpty())
    return own;
  return T.Splits()[0]->MappedCategory();
}

// " /Trip /Work" for the tag text "Trip, Work"; empty without a tag.
QString TagText(const TParsedTransaction &T) {
  if (T.RawTag().isEmpty())
    return QString();
  QString tag = rtl::Trim(T.RawTag());
  if (!tag.startsWith(u'/'))
    tag.prepend(u'/');
  // The comma with its blank must be replaced first; replacing the bare comma first would turn
  // "Trip, Work" into "/Trip / Work".
  tag.replace(QStringLiteral(", "), QStringLiteral(" /"));
  tag.replace(QStringLiteral(","), QStringLiteral(" /"));
  return u' ' + tag;
}

// The account a transfer names in its payee, after "TRANSFER FROM " or "TRANSFER TO ".
QString TransferAccount(const QString &payee) {
  // The search runs on the upper-cased copy and the cut on the original, so the account keeps its
  // case: "Transfer to Savings" is found at 0, cut after 12 characters and gives "Savings". This
  // relies on both texts having the same positions.
  const QString upper = rtl::UpperCase(payee);
  for (const QString &phrase : {QStringLiteral("TRANSFER FROM "), QStringLiteral("TRANSFER TO ")}) {
    const qsizetype at = upper.indexOf(phrase);
    if (at >= 0)
      return payee.mid(at + phrase.size());
  }
  return QString();
}

// The category and the tag text are cut separately, so a long category does not push the tag out.
// For the category "TRANSFER" the account named in the payee replaces both; when the payee names
// none, the value is empty and no "L" line is written.
void AddCategoryLine(rtl::TStringList &lines, const TParsedTransaction &T, const QString &payee) {
  const QString category = CutText(CategoryOf(T), Settings().LimitCategory ? 32 : 255);
  if (rtl::UpperCase(category) != u"TRANSFER")
    TQIFParser::TransactionItemToQIF(lines, QStringLiteral("L"), category + CutText(TagText(T), 32));
  else
    TQIFParser::TransactionItemToQIF(lines, QStringLiteral("L"), TransferAccount(payee));
}

// These four targets get no "C" line, even with AlwaysMarkCleared.
bool WritesCleared(quint8 target) {
  return target != kOldMSMoneyNonUS && target != kNetSuite && target != kMYOB && target != kAccountEdge;
}

// Expects the action as GetInvestmentAction leaves it, so the test for "BUY" also covers longer
// actions that start with it. The market value test reads the transaction's own memo, not the
// shortened one passed in.
void AddInvestmentLines(rtl::TStringList &lines, const TParsedTransaction &T, QString action,
                        const QString &payee, const QString &memo, const QString &sharesFormat) {
  if (action == u"BUY" && rtl::UpperCase(T.Memo()) == u"CHANGE IN MARKET VALUE")
    action = QStringLiteral("ReinvDiv");
  else if (rtl::UpperCase(action) == u"INTEREST INCOME")
    action = QStringLiteral("INTINC");
  TQIFParser::TransactionItemToQIF(lines, QStringLiteral("Y"), rtl::Trim(T.SecurityName()));
  TQIFParser::TransactionItemToQIF(lines, QStringLiteral("N"), action);
  // Price, quantity and commission all use the shares format; only amounts use the amount format.
  TQIFParser::TransactionItemToQIF(lines, QStringLiteral("I"), rtl::FormatFloat(sharesFormat, T.Price()));
  TQIFParser::TransactionItemToQIF(lines, QStringLiteral("Q"), rtl::FormatFloat(sharesFormat, T.Quantity()));
  if (T.Commission() != 0)
    TQIFParser::TransactionItemToQIF(lines, QStringLiteral("O"),
                                     rtl::FormatFloat(sharesFormat, T.Commission()));
  // Both texts are already cleaned and cut, so two that differ only past the length limit count as
  // equal and the memo is left out.
  if (memo != payee)
    TQIFParser::TransactionItemToQIF(lines, QStringLiteral("M"), memo);
  TQIFParser::TransactionItemToQIF(lines, QStringLiteral("P"), payee);
}

// Split lines, each started by its "S" line (written also for a split line without category, so that
// readers keep every split line apart), when more than one of them carries an amount.
void AddSplitLines(rtl::TStringList &lines, const TParsedTransaction &T, const QString &amountFormat) {
  // Amounts of -30 and 0 count as one, so no split lines follow and the record's own category line
  // has to do. With -30, 0 and -20 the count is two, and all three are written, the zero one
  // included.
  int withAmount = 0;
  for (const auto &split : T.Splits())
    withAmount += split->Amount() != 0 ? 1 : 0;
  if (withAmount < 2)
    return;
  for (const auto &split : T.Splits()) {
    // Added directly because TransactionItemToQIF would drop an "S" without a value. The limit of
    // 40 holds whatever LimitCategory says.
    lines.Add(QStringLiteral("S") + TQIFParser::Cleanup(CutText(split->MappedCategory(), 40)));
    TQIFParser::TransactionItemToQIF(lines, QStringLiteral("E"),
                                     TQIFParser::Cleanup(CutText(split->Memo(), 64)));
    TQIFParser::TransactionItemToQIF(lines, QStringLiteral("$"),
                                     rtl::FormatFloat(amountFormat, split->Amount()));
  }
}

} // namespace

rtl::TStringList &TQIFParser::TransactionToQIF(TParsedTransaction &T, rtl::TStringList &QIFLines,
                                               bool QIFDecimalComma, int AmountDecimals, int SharesDecimals,
                                               bool AlwaysMarkCleared, quint8 QIFTarget) {
  // Must stand before the first FormatFloat call and keep its name: an unnamed temporary would
  // restore the separator at once.
  const DecimalSeparatorForRecord separator(QIFDecimalComma);
  const QString amountFormat = NumberFormat(AmountDecimals);
  const QString sharesFormat = NumberFormat(SharesDecimals);
  QIFLines.Clear();
  // A zero date counts as no date, and the record then has no "D" line.
  if (T.Date() != 0)
    TransactionItemToQIF(QIFLines, QStringLiteral("D"),
                         rtl::FormatDateTime(DateFormatOf(QIFTarget), T.Date()));
  // Called for holdings too, although they do not write the number, because it also cleans the
  // reference.
  const QString number = NumberOf(T, QIFTarget);
  if (!IsHolding(T))
    TransactionItemToQIF(QIFLines, QStringLiteral("N"), number);
  const QString action = rtl::UpperCase(GetInvestmentAction(T.InvestmentAction()));
  // The amount of a purchase loses its sign, so -500 is written as 500. "BUYX" is not reduced to
  // "BUY" and keeps its sign, as sales do.
  const bool absolute = IsHolding(T) && action == u"BUY";
  TransactionItemToQIF(QIFLines, QStringLiteral("T"),
                       rtl::FormatFloat(amountFormat, absolute ? std::abs(T.Amount()) : T.Amount()));
  TransactionItemToQIF(QIFLines, QStringLiteral("A"), T.Address());
  const int textLength = Settings().LimitMemo ? 64 : 255;
  const QString payee = CutText(Cleanup(T.MappedPayee()), textLength);
  const QString memo = CutText(Cleanup(T.Memo()), textLength);
  // Takes the cleaned and cut payee, so a transfer account read from it is cleaned and cut as
  // well.
  AddCategoryLine(QIFLines, T, payee);
  if (WritesCleared(QIFTarget))
    TransactionItemToQIF(QIFLines, QStringLiteral("C"),
                         AlwaysMarkCleared ? QStringLiteral("*") : T.Cleared());
  TransactionItemToQIF(QIFLines, QStringLiteral("F"), T.Reimbursed());
  // A security name or an action alone is enough here; unlike IsHolding, no quantity is needed.
  if (!rtl::Trim(T.SecurityName()).isEmpty() || !action.isEmpty()) {
    AddInvestmentLines(QIFLines, T, action, payee, memo, sharesFormat);
  } else {
    TransactionItemToQIF(QIFLines, QStringLiteral("M"), memo);
    TransactionItemToQIF(QIFLines, QStringLiteral("P"), payee);
  }
  // Split lines come after the record's own fields, because a reader gives every "$" that follows
  // an "S" to that split line.
  AddSplitLines(QIFLines, T, amountFormat);
  if (T.FinalAccountType() == kInvoiceKind)
    TransactionItemToQIF(QIFLines, QStringLiteral("XI"),
                         T.Amount() < 0 ? QStringLiteral("3") : QStringLiteral("1"));
  QIFLines.Add(QStringLiteral("^"));
  return QIFLines;
}

void TQIFParser::TransactionItemToQIF(rtl::TStringList &QIFLines, const QString &QIFType,
                                      const QString &QIFValue) {
  if (!QIFValue.isEmpty())
    QIFLines.Add(QIFType + QIFValue);
}

rtl::TStringList &TQIFParser::QIFAccountInfo(const TParsedAccount &A, rtl::TStringList &QIFLines,
                                             rtl::TStringList &AccountLines, quint8 QIFTarget,
                                             int AccountCount) {
  // Only QIFLines is emptied. AccountLines keeps growing, so one list can gather the blocks of
  // several accounts.
  QIFLines.Clear();
  const QString name = A.FinalAccountName();
  const QString type = QIFAccountType(A.FinalAccountRawType());
  QString header;
  switch (QIFTarget) {
  case kQuicken2014OrEarlier:
  case kQuicken2005To2017Win:
  case kQuicken2007Mac:
  case kBanktivity:
    header = QStringLiteral("!ACCOUNT");
    break;
  case kQuicken2018Win:
    // With a single account this target gets only the "!Type:" line.
    if (AccountCount > 1)
      header = QStringLiteral("!ACCOUNT");
    break;
  case kQuickenFrench2015:
    if (type == u"Invst")
      header = QStringLiteral("!ACCOUNT");
    break;
  case kQuickenFrenchBefore2015:
    header = QStringLiteral("!COMPTE");
    break;
  default:
    break;
  }
  // A bank account named Checking gives "!ACCOUNT", "NChecking", "TBank" and "^", the same four
  // lines in both lists.
  if (!header.isEmpty()) {
    for (const QString &line :
         {header, QStringLiteral("N") + name, QStringLiteral("T") + type, QStringLiteral("^")}) {
      AccountLines.Add(line);
      QIFLines.Add(line);
    }
  }
  // Written for every target. QIFReader skips whatever follows the "^" of an account block until a
  // type header arrives.
  QIFLines.Add(QStringLiteral("!Type:") + type);
  return QIFLines;
}

rtl::TStringList &TQIFParser::QIFAccountListInfo(const QList<TParsedAccount *> &AccList,
                                                 rtl::TStringList &QIFLines) {
  // The block is built apart and then put before the existing lines, so QIFLines may already hold
  // the accounts' records. An empty account list still writes the three switch lines.
  QStringList top{QStringLiteral("!OPTION:AUTOSWITCH")};
  for (const TParsedAccount *A : AccList) {
    if (!A)
      continue;
    top << QStringLiteral("N") + A->FinalAccountName()
        << QStringLiteral("T") + QIFAccountType(A->FinalAccountRawType()) << QStringLiteral("^");
  }
  top << QStringLiteral("!CLEAR:AUTOSWITCH") << QStringLiteral("!OPTION:AUTOSWITCH");
  QIFLines.Items() = top + QIFLines.Items();
  return QIFLines;
}

QString TQIFParser::QIFAccountType(const QString &RawAccountType) {
  const quint8 kind = TParsedAccount::GetAccountType(RawAccountType);
  // The bounds test keeps a kind past the end of the table from reading outside it and gives
  // "Bank" instead.
  return Text(kind < kQIFTypeOfKind.size() ? kQIFTypeOfKind[kind] : kQIFTypeOfKind[0]);
}

QString TQIFParser::GetInvestmentAction(const QString &RawAction) {
  // Trimming and upper-casing come first so that " buyx " is still recognized as the exception.
  // "Buy to open" becomes "BUY", and an action of neither kind comes back upper-cased.
  const QString action = rtl::UpperCase(rtl::Trim(RawAction));
  if (action.startsWith(u"BUY") && action != u"BUYX")
    return QStringLiteral("BUY");
  if (action.startsWith(u"SELL") && action != u"SELLX")
    return QStringLiteral("SELL");
  return action;
}

QString TQIFParser::Cleanup(const QString &s) {
  // Each replacement swaps one character for one, so the length stays the same: "Joe's *Deli*!"
  // becomes "Joe s -Deli-.".
  QString text = s;
  text.replace(u'*', u'-');
  text.replace(QChar(0x2026), u'.');
  text.replace(u'!', u'.');
  text.replace(u'\'', u' ');
  return text;
}

QString TQIFParser::OutputDateFormatForTarget(quint8 QIFTarget) {
  switch (QIFTarget) {
  case kQuicken2018Win:
  case kQuicken2005To2017Win:
  case kQuicken2014OrEarlier:
  case kQuicken2007Mac:
  case kQuickenFrench2015:
  case kQuickenFrenchBefore2015:
    return QStringLiteral("MM/DD'YYYY");
  case kOldMSMoneyNonUS:
  case kNetSuite:
  case kAccountEdge:
  case kReckon:
  case kQuickenUK:
    return QStringLiteral("DD/MM/YYYY");
  case kMYOB:
    return QStringLiteral("DD/MM/YY");
  case kQuicken4:
    return QStringLiteral("MM/DD/YY");
  // Reached by Banktivity, "MS Money or other", YNAB and numbers outside the list; DateFormatOf
  // then takes the format from the settings.
  default:
    return QString();
  }
}

void TQIFParser::FillAccountTypes(rtl::TStringList &items) {
  items.Clear();
  for (std::u16string_view name : kQIFAccountTypeNames)
    items.Add(Text(name));
}

// The setters act from the next record on, since the writer reads the settings anew for each one.
void TQIFParser::SetLimitMemo(bool value) { Settings().LimitMemo = value; }
void TQIFParser::SetLimitCategory(bool value) { Settings().LimitCategory = value; }
void TQIFParser::SetPassTransactionID(bool value) { Settings().PassTransactionID = value; }
void TQIFParser::SetDateFormat(const QString &s) { Settings().DateFormat = s; }

void FillQIFTargets(rtl::TStringList *list) {
  // A null list is accepted and nothing is done.
  if (!list)
    return;
  list->Clear();
  for (std::u16string_view name : kQIFTargetNames)
    list->Add(Text(name));
}
