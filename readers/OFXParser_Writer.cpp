// Writing OFX 1.02 (SGML): the writer's settings and lists, the header, message-set, account and
// transaction blocks, and the file in the encoding its header names.
#include <QRegularExpression>
#include <QStringBuilder>
#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "model/utils.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Numbers.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/UnitState.h"
#include "readers/OFXParser.h"

namespace {

// Target programs, in the order of the list a settings screen shows; a target's identifier is its position
// once the list has been filled.
enum OFXTargetIndex {
  // The position in this enum does three jobs: it indexes kOFXTargetNames and TargetIds, and it is
  // the identifier FillOFXVersions hands out. A new target needs its name at the same place in the
  // names array, and inserting one in the middle shifts the numbers callers pass to SetOFXVersion.
  kRegularOFX,
  kQBOnline,
  kXero,
  kSage,
  kYNAB,
  kIBank,
  kAriett,
  kMSMoney99,
  kGoDaddyOutright,
  kPeachTree,
  kDominioContabil,
  kSimplyAccounting,
  kOFXTargetCount
};
// Must stay in the order of OFXTargetIndex. The array's size comes from kOFXTargetCount, so a name
// too many fails to compile, but a missing one compiles and leaves an empty last entry.
constexpr std::array<std::u16string_view, kOFXTargetCount> kOFXTargetNames{
    u"Regular OFX",
    u"QB Online",
    u"Xero",
    u"Sage",
    u"YNAB",
    u"iBank",
    u"Ariett",
    u"MS Money 99",
    u"GoDaddy Outright",
    u"PeachTree",
    u"Dom\u00EDnio Cont\u00E1bil",
    u"Simply Accounting",
};

// Works like the target list: the position indexes kQFXVersionNames and QFXIds and becomes the
// identifier once FillQFXVersions has run.
enum QFXVersionIndex { kQuicken2018, kQuicken2017, kQuicken2016, kQFXYNAB, kAsRegularQFX, kQFXVersionCount };
constexpr std::array<std::u16string_view, kQFXVersionCount> kQFXVersionNames{
    u"Quicken 2018+", u"Quicken 2017", u"Quicken 2016", u"YNAB", u"As regular QFX",
};

// Encoding settings are compared by these spellings in CodePageOf, TextsOf and NormalizeASCII, so
// a name changed here must change there too.
constexpr std::array<std::u16string_view, 5> kEncodingNames{u"Western", u"UTF8", u"Polish", u"Hebrew",
                                                            u"Japanese"};
constexpr std::array<std::u16string_view, 5> kAccountTypeNames{u"CHECKING", u"SAVINGS", u"CREDITCARD",
                                                               u"CREDITLINE", u"INVESTMENT"};

// Account kinds (TParsedAccount::GetAccountType) the writer tells apart.
constexpr quint8 kCreditCardKind = kAccountCreditCard;
constexpr quint8 kInvestmentKind = kAccountInvestment;
constexpr quint8 kCreditLineKind = kAccountCreditLine;
constexpr quint8 kSavingKind = kAccountSaving;

// Negative on purpose: IsTarget and IsQFXVersion accept an identifier only from 0 up, so an entry
// still holding this value matches nothing.
constexpr int kNotFilled = -2;

// The clock's now and the zone suffix of its offset from UTC.
struct ClockReading {
  // Both members come from the same reading, so a time and the zone written after it belong
  // together.
  rtl::TDateTime now = 0;
  QString zone;
};

struct WriterSettings {
  // Read once for the file being written (reading the local zone costs a look-up in the file system).
  std::optional<ClockReading> FileClock;
  // The defaults from here on stand in when an account lacks its own value. SetDefaultBankID and
  // SetDefaultAccountID also build a fresh WriterSettings to get back the values given here.
  QString DefaultCurrency = QStringLiteral("USD");
  QString DefaultBankID = QStringLiteral("122000661");
  QString DefaultAccountID = QStringLiteral("10000001");
  QString DefaultAccountType = QStringLiteral("CHECKING");
  QString Encoding = QStringLiteral("Western");
  QString BranchID;
  // When set, TextsOf joins the memo to the payee before the name is cut to length.
  bool AddDescriptionToPayee = false;
  int MemoLength = 255;
  // Makes OFXOut::Tag close each value it writes; otherwise a value ends with its line, as SGML
  // allows.
  bool CloseAllTags = false;
  // Overrides a transaction's own reference, so FITID is made up even where the source supplied
  // one.
  bool GenerateUniqueReference = false;
  // Splits are written as separate transactions; when off, the parent is written once with its
  // full amount.
  bool SplitSeparate = true;
  // Lets BankIdOf use the account's own bank id instead of the default one.
  bool KeepAsInSource = false;
  bool ForceCurrency = false;
  // Only matters when FitIdOf has to make an id: it then hashes the transaction's contents instead
  // of using the clock and the counter.
  bool DeterministicReference = false;
  bool NonNumericChecks = true;
  int OFXTarget = 0;
  // Differs from kNotFilled and from the list positions, so no QFX version is chosen until
  // SetQFXVersion is called.
  int QFXVersion = -3;
  // Runs on across files and starts again only when the settings are reset. Made-up references
  // depend on it, because the time in them is the same for a whole file.
  int ReferenceCounter = 0;
  // Regular OFX has its identifier from the start, matching the default OFXTarget of 0. The other
  // targets are recognised only after FillOFXVersions: SetOFXVersion(4) alone does not yet make
  // IsTarget(kYNAB) true.
  std::array<int, kOFXTargetCount> TargetIds = [] {
    std::array<int, kOFXTargetCount> ids{};
    ids.fill(kNotFilled);
    ids[kRegularOFX] = 0;
    return ids;
  }();
  std::array<int, kQFXVersionCount> QFXIds = [] {
    std::array<int, kQFXVersionCount> ids{};
    ids.fill(kNotFilled);
    return ids;
  }();
};

// One copy shared by all writing in the process, built on first use. The writer reads it line by
// line, so a setting changed halfway through a file affects the rest of that file.
WriterSettings &Settings() {
  static WriterSettings settings;
  return settings;
}
// Also forgets the filled target and version lists and the reference counter, so the lists must be
// filled again before a target other than regular OFX is recognised.
void ResetOFXWriter() { Settings() = WriterSettings(); }
FERNWISE_UNIT_RESET(ResetOFXWriter);

// Gives the file's stored reading while a ClockForOneFile exists, and otherwise reads the clock
// anew on each call, as happens when blocks are added singly to a caller's list.
ClockReading ReadClock() {
  if (Settings().FileClock)
    return *Settings().FileClock;
  const QDateTime now = rtl::CurrentDateTime();
  // Whole hours, capped at 12: an offset of -18000 seconds gives -5 and the suffix "[-5]", while
  // 46800 seconds is 13 hours and is written as "[12]".
  const int hours = std::min(now.offsetFromUtc() / 3600, 12);
  return {rtl::FromQDateTime(now), u'[' + QString::number(hours) + u']'};
}

// Reads the clock once for one file, and lets it go on every way out.
class ClockForOneFile {
public:
  // ReadClock runs while FileClock is still empty, so this takes a fresh reading. Objects of this
  // class must not be nested: the inner one would reuse the outer reading and clear it on leaving.
  ClockForOneFile() { Settings().FileClock = ReadClock(); }
  ~ClockForOneFile() { Settings().FileClock.reset(); }
  ClockForOneFile(const ClockForOneFile &) = delete;
  ClockForOneFile &operator=(const ClockForOneFile &) = delete;
};

// A target counts as chosen only once its list gave it an identifier.
bool IsTarget(OFXTargetIndex target) {
  // Without the check for 0 and up, an OFXTarget of -2 would match every target whose list has not
  // been filled.
  const int id = Settings().TargetIds[target];
  return id >= 0 && Settings().OFXTarget == id;
}
bool IsQFXVersion(QFXVersionIndex version) {
  const int id = Settings().QFXIds[version];
  return id >= 0 && Settings().QFXVersion == id;
}

// The quoted part is literal text, so noon on 15 March 2024 gives 20240315120000.000 before
// OFXDateToStr adds the zone.
const QString kDefaultDateFormat = QStringLiteral("yyyyMMDDHHNNSS\".000\"");
// The part after the semicolon is the form for negative values: 12.5 gives 12.50 and -12.5 gives
// -12.50, with no thousands separators.
const QString kAmountFormat = QStringLiteral("0.00;-0.00");
const QString kSharesFormat = QStringLiteral("0.0000;-0.0000");

QString Amount(double value) { return rtl::FormatFloat(kAmountFormat, value); }

// Replaces what the list held, so positions in it start at 0 and agree with the identifiers given
// by FillOFXVersions and FillQFXVersions.
void FillFrom(rtl::TStringList &list, const auto &names) {
  list.Clear();
  for (std::u16string_view name : names)
    list.Add(QString::fromUtf16(name.data(), qsizetype(name.size())));
}

// Counts spaces and control characters as blank. An empty string is blank too, since all_of holds
// for an empty range, and Tag relies on that to drop missing values.
bool IsBlank(QStringView s) {
  return std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() <= 0x20; });
}

// Where the writer's lines go: a caller's list, or the text of a whole file (one buffer, as a file holds a
// dozen lines for every transaction).
class OFXOut {
public:
  // Exactly one of the two pointers is set, and it chooses the path in Add. The object only
  // borrows the list or the text, which must outlive it.
  explicit OFXOut(rtl::TStringList &list) : list_(&list) {}
  explicit OFXOut(QString &text) : text_(&text) {}

  // Takes a line in up to four pieces so that text output can append them straight to the buffer
  // without building a temporary string.
  void Add(QStringView a, QStringView b = {}, QStringView c = {}, QStringView d = {}) {
    if (text_) {
      // Every line ends with a line feed, the last one too, which is why CreateOFXFile removes one
      // character before saving.
      text_->append(a).append(b).append(c).append(d).append(u'\n');
      return;
    }
    QString line;
    line.reserve(a.size() + b.size() + c.size() + d.size());
    list_->Add(line.append(a).append(b).append(c).append(d));
  }

  // The tag and the value (and the closing tag with close all tags or close); nothing for a blank value.
  void Tag(QStringView tag, const QString &value, bool close = false) {
    // Callers lean on this for optional fields: they pass BranchID or Reference2 unchecked, and an
    // empty one leaves no line.
    if (IsBlank(value))
      return;
    // The tag arrives with its angle brackets. Dropping the first character leaves the name and
    // the closing bracket, which complete the end tag after the slash.
    if (Settings().CloseAllTags || close)
      Add(tag, value, u"</", tag.mid(1));
    else
      Add(tag, value);
  }

  // A transaction's value: trimmed, without "<" and ">".
  void Item(QStringView tag, const QString &value) {
    // Trimming comes before the brackets are removed, so a value made only of brackets becomes
    // empty and Tag then skips it.
    QString text = rtl::Trim(value);
    if (text.contains(u'<') || text.contains(u'>')) {
      text.remove(u'>');
      text.remove(u'<');
    }
    Tag(tag, text);
  }

private:
  rtl::TStringList *list_ = nullptr;
  QString *text_ = nullptr;
};

// ---------------------------------------------------------------------------------------------------------
// Message sets.

enum class MessageSet { Bank, CreditCard, Investment };

// Element names without brackets, which Open and Close add. They point at string literals, so
// copies of this struct stay valid for the whole run.
struct MessageSetNames {
  const char16_t *set, *response, *statement, *accountFrom, *transactionList;
};

// The bank set is returned after the switch, so every path returns a value. Bank and card
// statements share the name of their transaction list; investment statements have their own.
MessageSetNames NamesOf(MessageSet set) {
  switch (set) {
  case MessageSet::CreditCard:
    return {u"CREDITCARDMSGSRSV1", u"CCSTMTTRNRS", u"CCSTMTRS", u"CCACCTFROM", u"BANKTRANLIST"};
  case MessageSet::Investment:
    return {u"INVSTMTMSGSRSV1", u"INVSTMTTRNRS", u"INVSTMTRS", u"INVACCTFROM", u"INVTRANLIST"};
  case MessageSet::Bank:
    break;
  }
  return {u"BANKMSGSRSV1", u"STMTTRNRS", u"STMTRS", u"BANKACCTFROM", u"BANKTRANLIST"};
}

QString Open(const char16_t *name) { return QStringLiteral("<") + QString::fromUtf16(name) + u'>'; }
QString Close(const char16_t *name) { return QStringLiteral("</") + QString::fromUtf16(name) + u'>'; }

// The account's kind, or the default account type's when the account has none.
quint8 KindOf(const TParsedAccount *A) {
  // A null account counts as unknown and so takes the default type. Headers and footers each call
  // this anew, so the default type must not change between them or the closing tags would not
  // match the opening ones.
  const quint8 kind = A ? A->FinalAccountType() : kAccountUnknown;
  return kind != kAccountUnknown ? kind : TParsedAccount::GetAccountType(Settings().DefaultAccountType);
}

MessageSet MessageSetOf(quint8 kind) {
  if (kind == kCreditCardKind)
    return MessageSet::CreditCard;
  if (kind == kInvestmentKind)
    return MessageSet::Investment;
  // Checking, savings, credit line and unknown accounts all go to the bank set; AccountTypeText
  // then tells them apart in ACCTTYPE.
  return MessageSet::Bank;
}

// Code 0 with severity INFO is how OFX reports success. It is written for the sign-on and again
// for each statement.
void AddStatus(OFXOut &lines) {
  lines.Add(QStringLiteral("<STATUS>"));
  lines.Tag(QStringLiteral("<CODE>"), QStringLiteral("0"), false);
  lines.Tag(QStringLiteral("<SEVERITY>"), QStringLiteral("INFO"), false);
  if (!IsTarget(kDominioContabil))
    lines.Tag(QStringLiteral("<MESSAGE>"), QStringLiteral("OK"), false);
  lines.Add(QStringLiteral("</STATUS>"));
}

QString CurrencyOf(const TParsedAccount *A) {
  const QString own = A ? A->Currency() : QString();
  // The condition covers the whole "empty or forced" test: the default wins when the account names
  // no currency or when ForceCurrency is on. Upper case is applied to either choice, so a default
  // of "eur" is written as EUR.
  return rtl::UpperCase(own.isEmpty() || Settings().ForceCurrency ? Settings().DefaultCurrency : own);
}

// Takes the first that is not blank of the target account id, the source account id and the
// default id. Dashes are removed at the end from whichever was chosen, so 12-345 becomes 12345.
QString AccountIdOf(const TParsedAccount *A) {
  QString id = A ? rtl::Trim(A->TargetAccountID()) : QString();
  if (id.isEmpty())
    id = A ? rtl::Trim(A->AccountID()) : QString();
  if (id.isEmpty())
    id = Settings().DefaultAccountID;
  return id.remove(u'-');
}

QString BankIdOf(const TParsedAccount *A) {
  const QString own = A ? rtl::Trim(A->BankID()) : QString();
  // The account's own bank id needs both the KeepAsInSource setting and a value that is not blank;
  // in other cases the default is written even if the source had an id.
  return Settings().KeepAsInSource && !own.isEmpty() ? own : Settings().DefaultBankID;
}

QString AccountTypeText(quint8 kind) {
  if (kind == kCreditLineKind)
    return QStringLiteral("CREDITLINE");
  if (kind == kSavingKind)
    return QStringLiteral("SAVINGS");
  // Kind 0 takes the default type's text just as it was set. Kinds not named here read as
  // CHECKING.
  if (kind == 0)
    return Settings().DefaultAccountType;
  return QStringLiteral("CHECKING");
}

void AddAccountFrom(OFXOut &lines, const TParsedAccount *A, quint8 kind) {
  const MessageSetNames names = NamesOf(MessageSetOf(kind));
  lines.Add(Open(names.accountFrom));
  // Investment accounts carry a broker id, and bank accounts a bank id, an optional branch and an
  // account type. A card account is identified by ACCTID alone, as OFX defines CCACCTFROM.
  if (kind == kInvestmentKind) {
    lines.Tag(QStringLiteral("<BROKERID>"), QStringLiteral("1"), false);
  } else if (kind != kCreditCardKind) {
    lines.Tag(QStringLiteral("<BANKID>"), BankIdOf(A), false);
    lines.Tag(QStringLiteral("<BRANCHID>"), Settings().BranchID, false);
  }
  lines.Tag(QStringLiteral("<ACCTID>"), AccountIdOf(A), false);
  if (kind != kCreditCardKind && kind != kInvestmentKind)
    lines.Tag(QStringLiteral("<ACCTTYPE>"), AccountTypeText(kind), false);
  lines.Add(Close(names.accountFrom));
}

// The statement period: the earliest and latest dates of the account's transactions. Transactions without
// a date take no part (the account's own MinDate falls to 0, or to the last date set, when one of its
// transactions had no date when it joined).
struct Period {
  rtl::TDateTime first = 0, last = 0;
};

Period PeriodOf(const TParsedAccount *A) {
  Period period;
  if (!A)
    return period;
  for (const TParsedTransaction *T : A->Transactions()) {
    const rtl::TDateTime date = T->Date();
    if (date == 0)
      continue;
    // A first date of 0 means none found yet; without that test no real date would be earlier than
    // 0 and the start would never be set. With no dated transactions both ends stay 0, which
    // OFXDateToStr handles.
    if (period.first == 0 || date < period.first)
      period.first = date;
    period.last = std::max(period.last, date);
  }
  return period;
}

// ---------------------------------------------------------------------------------------------------------
// Transactions.

QString WithoutMarkup(const QString &s) {
  static const QRegularExpression br(QStringLiteral("<br>"), QRegularExpression::CaseInsensitiveOption);
  QString text = s;
  if (text.contains(u'<') || text.contains(u'>')) {
    // Line-break tags go first and whole. If the brackets went first, "Rent<br>May" would become
    // "RentbrMay" instead of "RentMay".
    text.remove(br);
    text.remove(u'<');
    text.remove(u'>');
  }
  return text;
}

// A check: a check number outside a card account that, unless any text counts, reads as a whole number
// other than 0.
bool IsCheck(const TParsedTransaction &T) {
  const QString number = T.CheckNum();
  if (number.isEmpty() || T.FinalAccountType() == kCreditCardKind)
    return false;
  if (Settings().NonNumericChecks)
    return true;
  qint64 value = 0;
  // Both tests are needed: "A12" fails to convert, and "0" converts but does not count as a check
  // number.
  return rtl::TryStrToInt64(number, value) && value != 0;
}

QString TransactionType(const TParsedTransaction &T) {
  // Only the sign decides between credit and debit, so an amount of 0 falls to the second line. A
  // check is reported only for amounts that are not positive, and for the Xero target it stays a
  // plain DEBIT.
  if (T.Amount() > 0)
    return QStringLiteral("CREDIT");
  return IsCheck(T) && !IsTarget(kXero) ? QStringLiteral("CHECK") : QStringLiteral("DEBIT");
}

struct NameAndMemo {
  QString name, memo;
};

// Builds the final payee and memo. The order matters: markup goes first, then the payee and memo
// are joined, then each is cut to its limit, so the limit applies to the joined text. "ACME" with
// memo "Invoice 12" gives the name "ACME Invoice 12" when descriptions are added to payees.
NameAndMemo TextsOf(const TParsedTransaction &T) {
  const bool western = Settings().Encoding == u"Western";
  NameAndMemo t{WithoutMarkup(T.MappedPayee()), WithoutMarkup(T.Memo())};
  if (western) {
    t.name = TOFXParser::NormalizeASCII(CutText(rtl::Trim(t.name), 255));
    t.memo = TOFXParser::NormalizeASCII(CutText(rtl::Trim(t.memo), 255));
  }
  if (Settings().AddDescriptionToPayee)
    t.name = t.name + u' ' + t.memo;
  // Names get 32 characters, the length OFX gives NAME, except for YNAB, whether chosen as a
  // target or as a QFX version, which gets 255.
  const int nameLength = IsTarget(kYNAB) || IsQFXVersion(kQFXYNAB) ? 255 : 32;
  t.name = TOFXParser::NormalizeASCII(CutText(rtl::Trim(t.name), nameLength));
  t.memo = TOFXParser::NormalizeASCII(CutText(rtl::Trim(t.memo), Settings().MemoLength));
  // An ampersand would start an entity in SGML. It becomes a space instead of an escape, so the
  // text keeps the length it was just cut to: "AT&T" is written as "AT T".
  for (QString *text : {&t.name, &t.memo})
    if (text->contains(u'&'))
      text->replace(u'&', u' ');
  // Applied after MemoLength, so the smaller of the two limits decides the memo's length for this
  // target.
  if (IsTarget(kSage))
    t.memo = CutText(t.memo, 99);
  return t;
}

// Increments before use, so the first reference after a reset ends in 1.
QString NextCounterText() { return QString::number(++Settings().ReferenceCounter); }

QString FitIdOf(const TParsedTransaction &T, const QString &name) {
  // The source's own reference is preferred, so the id a transaction came with is kept, unless
  // unique references are asked for.
  if (!T.Reference().isEmpty() && !Settings().GenerateUniqueReference)
    return T.Reference();
  // The hash covers the date text, the amount and the first 30 characters of the upper-cased name,
  // and no counter, so writing the same data again under the same settings and zone hashes the
  // same text. The date text follows the chosen target's format.
  if (Settings().DeterministicReference)
    return QStringLiteral("R") + StringHash(TOFXParser::OFXDateToStr(T.Date(), QString()) +
                                            Amount(T.Amount()) + rtl::UpperCase(CutText(name, 30)));
  // Inside one file the stored time is the same for each transaction, so the counter appended here
  // is what keeps these ids apart.
  return QStringLiteral("R") + rtl::FormatDateTime(QStringLiteral("YYYYMMDDHHNNSSZZZ"), ReadClock().now) +
         NextCounterText();
}

void AddOneTransaction(OFXOut &lines, TParsedTransaction &T) {
  lines.Add(QStringLiteral("<STMTTRN>"));
  lines.Item(QStringLiteral("<TRNTYPE>"), TransactionType(T));
  lines.Item(QStringLiteral("<DTPOSTED>"), TOFXParser::OFXDateToStr(T.Date(), QString()));
  lines.Item(QStringLiteral("<TRNAMT>"), Amount(T.Amount()));
  const NameAndMemo texts = TextsOf(T);
  // Cleans the check number in the transaction itself, so the caller's object is changed. The
  // IsCheck call and the CHECKNUM line below then see the cleaned text.
  if (T.CheckNum() != WithoutMarkup(T.CheckNum()))
    T.SetCheckNum(WithoutMarkup(T.CheckNum()));
  lines.Item(QStringLiteral("<FITID>"), FitIdOf(T, texts.name));
  // This target gets a number made from the date and the row for every transaction, check or not:
  // row 7 on 15 March 2024 gives 202403157.
  if (IsTarget(kDominioContabil))
    lines.Item(QStringLiteral("<CHECKNUM>"),
               rtl::FormatDateTime(QStringLiteral("yyyyMMDD"), T.Date()) + QString::number(T.Row()));
  else if (IsCheck(T))
    lines.Item(QStringLiteral("<CHECKNUM>"), CutText(T.CheckNum(), 12));
  lines.Item(QStringLiteral("<REFNUM>"), T.Reference2());
  // For kDominioContabil the name is left out when the memo already begins with it; other targets
  // get both.
  if (!IsTarget(kDominioContabil) || !texts.memo.startsWith(texts.name))
    lines.Item(QStringLiteral("<NAME>"), texts.name);
  lines.Item(QStringLiteral("<MEMO>"), texts.memo);
  lines.Add(QStringLiteral("</STMTTRN>"));
}

// A split parent written as its split lines: each takes the parent's date, and a payee and memo that name
// its category.
template <typename WriteOne> void ForEachWrittenPart(TParsedTransaction &T, WriteOne writeOne) {
  // An ordinary transaction, or a split parent when splitting is off, goes through unchanged.
  // Otherwise the parent itself is not written, since its parts carry the amounts.
  if (!T.SplitParent() || !Settings().SplitSeparate) {
    writeOne(T);
    return;
  }
  for (const auto &split : T.Splits()) {
    TParsedTransaction &S = *split;
    const QString category = S.RawCategory();
    // The changes below stay in the split objects after writing. Payee and date are rebuilt from
    // the parent each time, so writing a second time does not pile up prefixes.
    S.SetDate(T.Date());
    // A category "Food" and a parent payee "ACME" give "Food- ACME".
    S.SetMappedPayee(category + QStringLiteral("- ") + T.MappedPayee());
    // A split's own memo is kept. One filled in here, such as "Food - lunch", is stored as the raw
    // memo, so a later write finds it and does not add the category again.
    if (S.RawMemo().isEmpty())
      S.SetRawMemo(category.isEmpty() ? T.RawMemo() : category + QStringLiteral(" - ") + T.RawMemo());
    S.SetMemo(S.RawMemo());
    // Parts with an amount of 0 are updated like the others but not written.
    if (S.Amount() != 0)
      writeOne(S);
  }
}

// Decides both what the header declares and how CreateOFXFile encodes the bytes, so the two agree.
// Names not listed here, "Western" among them, fall to 1252.
int CodePageOf(const QString &encoding) {
  if (encoding == u"UTF8" || encoding == u"Unicode" || encoding == u"Polish")
    return rtl::CP_UTF8;
  if (encoding == u"Hebrew")
    return 1255;
  if (encoding == u"Japanese")
    return 932;
  return 1252;
}

// ---------------------------------------------------------------------------------------------------------
// The blocks of a file.

void AddOFXHeader(OFXOut &OFXLines) {
  const QString &encoding = Settings().Encoding;
  OFXLines.Add(QStringLiteral("OFXHEADER:100"));
  OFXLines.Add(QStringLiteral("DATA:OFXSGML"));
  OFXLines.Add(QStringLiteral("VERSION:102"));
  OFXLines.Add(QStringLiteral("SECURITY:NONE"));
  const int codePage = CodePageOf(encoding);
  // The encoding and charset lines must be chosen together: UTF-8 goes with CSUNICODE, while a
  // single- or double-byte code page is declared as USASCII with its number, for example
  // CHARSET:1255 for Hebrew.
  OFXLines.Add(codePage == rtl::CP_UTF8 ? QStringLiteral("ENCODING:UTF-8")
                                        : QStringLiteral("ENCODING:USASCII"));
  OFXLines.Add(codePage == rtl::CP_UTF8 ? QStringLiteral("CHARSET:CSUNICODE")
                                        : QStringLiteral("CHARSET:") + QString::number(codePage));
  OFXLines.Add(QStringLiteral("COMPRESSION:NONE"));
  OFXLines.Add(QStringLiteral("OLDFILEUID:NONE"));
  OFXLines.Add(QStringLiteral("NEWFILEUID:NONE"));
  // The empty line separates the plain key and value header from the SGML body.
  OFXLines.Add(QString());
  OFXLines.Add(QStringLiteral("<OFX>"));
  OFXLines.Add(QStringLiteral("<SIGNONMSGSRSV1>"));
  OFXLines.Add(QStringLiteral("<SONRS>"));
  AddStatus(OFXLines);
  OFXLines.Tag(QStringLiteral("<DTSERVER>"), TOFXParser::OFXDateToStr(ReadClock().now, QString()), false);
  OFXLines.Tag(QStringLiteral("<LANGUAGE>"),
               IsTarget(kDominioContabil) ? QStringLiteral("POR") : QStringLiteral("ENG"), false);
  OFXLines.Add(QStringLiteral("</SONRS>"));
  OFXLines.Add(QStringLiteral("</SIGNONMSGSRSV1>"));
}

void AddOFXFooter(OFXOut &OFXLines) { OFXLines.Add(QStringLiteral("</OFX>")); }

// Opens the message set the account belongs to. AddAccountTypeFooter must be called with an
// account of the same kind, or with null under the same default type, to close the same element.
void AddAccountTypeHeader(OFXOut &OFXLines, const TParsedAccount *A) {
  OFXLines.Add(Open(NamesOf(MessageSetOf(KindOf(A))).set));
}

void AddAccountTypeFooter(OFXOut &OFXLines, const TParsedAccount *A) {
  OFXLines.Add(Close(NamesOf(MessageSetOf(KindOf(A))).set));
}

void AddAccountHeader(OFXOut &OFXLines, const TParsedAccount *A) {
  const quint8 kind = KindOf(A);
  const MessageSetNames names = NamesOf(MessageSetOf(kind));
  const Period period = PeriodOf(A);
  OFXLines.Add(Open(names.response));
  // Required by OFX in each response; 0 marks a statement that answers no particular request.
  OFXLines.Tag(QStringLiteral("<TRNUID>"), QStringLiteral("0"), false);
  AddStatus(OFXLines);
  OFXLines.Add(Open(names.statement));
  // An investment statement gives its date here, before the currency, whereas bank and card
  // statements give it with the ledger balance in the footer.
  if (kind == kInvestmentKind)
    OFXLines.Tag(QStringLiteral("<DTASOF>"), TOFXParser::OFXDateToStr(period.last, QString()), false);
  OFXLines.Tag(QStringLiteral("<CURDEF>"), CurrencyOf(A), false);
  AddAccountFrom(OFXLines, A, kind);
  OFXLines.Add(Open(names.transactionList));
  // The dates span the whole account, not just the run being written. For an account without dated
  // transactions OFXDateToStr puts the current time in both, except for targets written without a
  // zone.
  OFXLines.Tag(QStringLiteral("<DTSTART>"), TOFXParser::OFXDateToStr(period.first, QString()), false);
  OFXLines.Tag(QStringLiteral("<DTEND>"), TOFXParser::OFXDateToStr(period.last, QString()), false);
}

void AddAccountFooter(OFXOut &OFXLines, const TParsedAccount *A) {
  const quint8 kind = KindOf(A);
  const MessageSetNames names = NamesOf(MessageSetOf(kind));
  // Closes in the reverse order of AddAccountHeader, with the ledger balance between the
  // transaction list and the statement. A null account is written with a balance of 0.00.
  OFXLines.Add(Close(names.transactionList));
  if (kind != kInvestmentKind) {
    OFXLines.Add(QStringLiteral("<LEDGERBAL>"));
    OFXLines.Tag(QStringLiteral("<BALAMT>"), Amount(A ? A->Balance() : 0), false);
    OFXLines.Tag(QStringLiteral("<DTASOF>"), TOFXParser::OFXDateToStr(PeriodOf(A).last, QString()), false);
    OFXLines.Add(QStringLiteral("</LEDGERBAL>"));
  }
  OFXLines.Add(Close(names.statement));
  OFXLines.Add(Close(names.response));
}

// Does not drop an amount of 0 for an unsplit transaction; for whole files AccountRuns has already
// filtered those out.
void AddTransaction(OFXOut &OFXLines, TParsedTransaction &T) {
  ForEachWrittenPart(T, [&OFXLines](TParsedTransaction &part) { AddOneTransaction(OFXLines, part); });
}

void AddInvestmentBankTransaction(OFXOut &OFXLines, TParsedTransaction &T) {
  if (T.Amount() == 0)
    return;
  // The wrapper elements are added inside the callback so that each split part gets its own
  // INVBANKTRAN block.
  ForEachWrittenPart(T, [&OFXLines](TParsedTransaction &part) {
    OFXLines.Add(QStringLiteral("<INVBANKTRAN>"));
    AddOneTransaction(OFXLines, part);
    OFXLines.Add(QStringLiteral("<SUBACCTFUND>CASH</SUBACCTFUND>"));
    OFXLines.Add(QStringLiteral("</INVBANKTRAN>"));
  });
}

// Writes a security trade as a mutual fund purchase or sale. WriteFile does not come here: it
// writes investment accounts as cash movements, and callers add trades through the public method
// of the same name.
void AddInvestmentTransaction(OFXOut &OFXLines, TParsedTransaction &T) {
  QString action = TOFXParser::GetInvestmentAction(T.InvestmentAction());
  // An action other than BUY or SELL, such as DIVIDEND, is judged by the sign of the quantity: 5
  // units count as a purchase, -5 as a sale, and 0 units write nothing.
  if (action != u"BUY" && action != u"SELL") {
    if (T.Quantity() == 0)
      return;
    action = T.Quantity() > 0 ? QStringLiteral("BUY") : QStringLiteral("SELL");
  }
  const bool buy = action == u"BUY";
  OFXLines.Add(buy ? QStringLiteral("<BUYMF>") : QStringLiteral("<SELLMF>"));
  OFXLines.Add(buy ? QStringLiteral("<INVBUY>") : QStringLiteral("<INVSELL>"));
  OFXLines.Add(QStringLiteral("<INVTRAN>"));
  // Uses the trade date and the counter, not the clock, and ignores DeterministicReference. Trades
  // on the same moment differ by the counter.
  const QString fitId = T.Reference().isEmpty() || Settings().GenerateUniqueReference
                            ? QStringLiteral("R") +
                                  rtl::FormatDateTime(QStringLiteral("YYYYMMDDHHNNSS"), T.Date()) +
                                  NextCounterText()
                            : T.Reference();
  OFXLines.Tag(QStringLiteral("<FITID>"), fitId, false);
  OFXLines.Tag(QStringLiteral("<REFNUM>"), T.Reference2(), false);
  OFXLines.Tag(QStringLiteral("<DTTRADE>"), TOFXParser::OFXDateToStr(T.Date(), QString()), false);
  OFXLines.Tag(QStringLiteral("<DTSETTLE>"), TOFXParser::OFXDateToStr(T.Date(), QString()), false);
  OFXLines.Add(QStringLiteral("</INVTRAN>"));
  OFXLines.Add(QStringLiteral("<SECID>"));
  OFXLines.Tag(QStringLiteral("<UNIQUEID>"), T.SecurityID(), false);
  OFXLines.Tag(QStringLiteral("<UNIQUEIDTYPE>"), T.SecurityType(), false);
  OFXLines.Add(QStringLiteral("</SECID>"));
  // Signs follow the direction, not the source: buying 10 units for 250 gives units 10.0000 and
  // total -250.00, and selling them gives -10.0000 and 250.00. Price and commission are written
  // without a sign.
  const double units = buy ? std::abs(T.Quantity()) : -std::abs(T.Quantity());
  OFXLines.Tag(QStringLiteral("<UNITS>"), rtl::FormatFloat(kSharesFormat, units), false);
  OFXLines.Tag(QStringLiteral("<UNITPRICE>"), rtl::FormatFloat(kSharesFormat, std::abs(T.Price())), false);
  OFXLines.Tag(QStringLiteral("<COMMISSION>"), Amount(std::abs(T.Commission())), false);
  OFXLines.Tag(QStringLiteral("<TOTAL>"), Amount(buy ? -std::abs(T.Amount()) : std::abs(T.Amount())), false);
  OFXLines.Tag(QStringLiteral("<SUBACCTSEC>"), QStringLiteral("CASH"), false);
  OFXLines.Tag(QStringLiteral("<SUBACCTFUND>"), QStringLiteral("CASH"), false);
  // INVBUY or INVSELL must close before the type element, which belongs to the outer BUYMF or
  // SELLMF.
  if (buy) {
    OFXLines.Add(QStringLiteral("</INVBUY>"));
    OFXLines.Add(QStringLiteral("<BUYTYPE>BUY</BUYTYPE>"));
    OFXLines.Add(QStringLiteral("</BUYMF>"));
  } else {
    OFXLines.Add(QStringLiteral("</INVSELL>"));
    OFXLines.Add(QStringLiteral("<SELLTYPE>SELL</SELLTYPE>"));
    OFXLines.Add(QStringLiteral("</SELLMF>"));
  }
}

void OFXSecurities(OFXOut &OFXLines, const TSecurityList &LSecurities) {
  OFXLines.Add(QStringLiteral("<SECLISTMSGSRSV1>"));
  OFXLines.Add(QStringLiteral("<SECLIST>"));
  for (int i = 0; i < LSecurities.Count(); ++i) {
    const TSecurity &s = *LSecurities.Security(i);
    QString name = CutText(s.Name, 255);
    // The ampersand must be replaced first; done later, it would also change the ampersands of the
    // bracket escapes. Cutting to 255 comes before escaping, so no escape is cut in half, though
    // the escaped name can be longer.
    name.replace(u'&', QStringLiteral("&amp;"))
        .replace(u'<', QStringLiteral("&lt;"))
        .replace(u'>', QStringLiteral("&gt;"));
    OFXLines.Add(QStringLiteral("<MFINFO>"));
    OFXLines.Add(QStringLiteral("<SECINFO>"));
    OFXLines.Add(QStringLiteral("<SECID>"));
    // Written with Add instead of Tag, so these lines appear even when the value is empty; only
    // the ticker is left out in that case.
    OFXLines.Add(QStringLiteral("<UNIQUEID>") + s.ID);
    OFXLines.Add(QStringLiteral("<UNIQUEIDTYPE>") + s.TypeID);
    OFXLines.Add(QStringLiteral("</SECID>"));
    OFXLines.Add(QStringLiteral("<SECNAME>") + name);
    if (!s.Ticker.isEmpty())
      OFXLines.Add(QStringLiteral("<TICKER>") + s.Ticker);
    OFXLines.Add(QStringLiteral("</SECINFO>"));
    OFXLines.Add(QStringLiteral("<MFTYPE>OTHER"));
    OFXLines.Add(QStringLiteral("</MFINFO>"));
  }
  OFXLines.Add(QStringLiteral("</SECLIST>"));
  OFXLines.Add(QStringLiteral("</SECLISTMSGSRSV1>"));
}

// ---------------------------------------------------------------------------------------------------------
// The file: runs of one account, grouped by message set in the order OFX requires.

struct AccountRun {
  // Both the account and the transactions are borrowed from the list, which must stay alive and
  // unchanged until the runs are written.
  const TParsedAccount *account;
  MessageSet set;
  std::vector<TParsedTransaction *> transactions;
};

std::vector<AccountRun> AccountRuns(const TParsedTransactionList &list) {
  std::vector<AccountRun> runs;
  for (const auto &T : list) {
    if (T->Amount() == 0)
      continue;
    // Starts a new run whenever the account changes, so the list's order decides the grouping:
    // transactions of accounts A, A, B, A give three runs, and A gets two statements. Sort by
    // account beforehand to get one statement each.
    if (runs.empty() || runs.back().account != T->Account())
      runs.push_back({T->Account(), MessageSetOf(KindOf(T->Account())), {}});
    runs.back().transactions.push_back(T.get());
  }
  return runs;
}

void AddRun(OFXOut &lines, const AccountRun &run) {
  AddAccountHeader(lines, run.account);
  for (TParsedTransaction *T : run.transactions) {
    // The set was worked out when the run was built, while the header and footer derive it again
    // from the account; both agree as long as the default account type stays the same.
    if (run.set == MessageSet::Investment)
      AddInvestmentBankTransaction(lines, *T);
    else
      AddTransaction(lines, *T);
  }
  AddAccountFooter(lines, run.account);
}

void WriteFile(OFXOut &out, const TParsedTransactionList &list) {
  // Must exist before the header is written and until the footer, so DTSERVER, undated
  // transactions and made-up references all show the same time.
  const ClockForOneFile clock;
  AddOFXHeader(out);
  const std::vector<AccountRun> runs = AccountRuns(list);
  // Each set is opened at most once and left out when it has no runs. A list with no amounts other
  // than 0 therefore yields just the header and the footer.
  for (MessageSet set : {MessageSet::Bank, MessageSet::CreditCard, MessageSet::Investment}) {
    const auto inSet = [set](const AccountRun &run) { return run.set == set; };
    const auto first = std::find_if(runs.begin(), runs.end(), inSet);
    if (first == runs.end())
      continue;
    AddAccountTypeHeader(out, first->account);
    for (const AccountRun &run : runs)
      if (inSet(run))
        AddRun(out, run);
    AddAccountTypeFooter(out, first->account);
  }
  AddOFXFooter(out);
}

// Uses another encoding name for one file, then gives the setting back.
class EncodingForOneFile {
public:
  // saved_ is taken before the change, and an empty name leaves the current setting in force.
  explicit EncodingForOneFile(const QString &encoding) : saved_(Settings().Encoding) {
    if (!encoding.isEmpty())
      Settings().Encoding = encoding;
  }
  ~EncodingForOneFile() { Settings().Encoding = saved_; }
  EncodingForOneFile(const EncodingForOneFile &) = delete;
  EncodingForOneFile &operator=(const EncodingForOneFile &) = delete;

private:
  QString saved_;
};

} // namespace

// ---------------------------------------------------------------------------------------------------------

bool TOFXParser::CreateOFXFile(const QString &aFileName, const QString &encoding, quint8,
                               const TParsedTransactionList &Transactionlist, const QString &,
                               const QString &, const QString &) {
  // Must live until the file is saved: the header, the text clean-up and the code page below all
  // read this setting.
  const EncodingForOneFile scoped(encoding);
  QString text;
  // A guess at the size, 400 characters for each transaction plus room for the header, to limit
  // regrowth; a longer file still fits.
  text.reserve(qsizetype(Transactionlist.Count()) * 400 + 1024);
  OFXOut out(text);
  WriteFile(out, Transactionlist);
  text.chop(1); // saving ends every line, the last one too
  rtl::TStringList file;
  file.Add(text);
  // Read from the setting, not from the parameter, because an empty parameter means the setting
  // applies.
  const int codePage = CodePageOf(Settings().Encoding);
  return file.SaveToFile(aFileName, codePage, codePage == rtl::CP_UTF8);
}

void TOFXParser::CreateOFX(quint8, const TParsedTransactionList &Transactionlist, rtl::TStringList &lines,
                           const QString &, const QString &, const QString &) {
  // Adds to whatever the list already holds. The reserve counts about 16 lines for each
  // transaction and is only an estimate.
  lines.Items().reserve(lines.Count() + 16 * Transactionlist.Count() + 64);
  OFXOut out(lines);
  WriteFile(out, Transactionlist);
}

// ---------------------------------------------------------------------------------------------------------
// The blocks for a caller's list.

void TOFXParser::AddOFXHeader(rtl::TStringList &OFXLines, const QString &) {
  // The leading colons in the call choose the free function. Without them the name would find this
  // class's own member, which takes a string list. The same holds for the wrappers below.
  OFXOut out(OFXLines);
  ::AddOFXHeader(out);
}

void TOFXParser::AddOFXFooter(rtl::TStringList &OFXLines) {
  OFXOut out(OFXLines);
  ::AddOFXFooter(out);
}

// For a complete file the caller keeps the order WriteFile uses: file header, set header, then
// account header, transactions and account footer for each account, then set footer and file
// footer.
void TOFXParser::AddAccountTypeHeader(rtl::TStringList &OFXLines, const TParsedAccount *A) {
  OFXOut out(OFXLines);
  ::AddAccountTypeHeader(out, A);
}

void TOFXParser::AddAccountTypeFooter(rtl::TStringList &OFXLines, const TParsedAccount *A) {
  OFXOut out(OFXLines);
  ::AddAccountTypeFooter(out, A);
}

void TOFXParser::AddAccountHeader(rtl::TStringList &OFXLines, const TParsedAccount *A) {
  OFXOut out(OFXLines);
  ::AddAccountHeader(out, A);
}

void TOFXParser::AddAccountFooter(rtl::TStringList &OFXLines, const TParsedAccount *A) {
  OFXOut out(OFXLines);
  ::AddAccountFooter(out, A);
}

void TOFXParser::AddTransaction(rtl::TStringList &OFXLines, TParsedTransaction &T) {
  OFXOut out(OFXLines);
  ::AddTransaction(out, T);
}

void TOFXParser::AddInvestmentBankTransaction(rtl::TStringList &OFXLines, TParsedTransaction &T) {
  OFXOut out(OFXLines);
  ::AddInvestmentBankTransaction(out, T);
}

void TOFXParser::AddInvestmentTransaction(rtl::TStringList &OFXLines, TParsedTransaction &T) {
  OFXOut out(OFXLines);
  ::AddInvestmentTransaction(out, T);
}

void TOFXParser::OFXSecurities(rtl::TStringList &OFXLines, const TSecurityList &LSecurities) {
  OFXOut out(OFXLines);
  ::OFXSecurities(out, LSecurities);
}

// OFXTag must include its angle brackets, since the end tag is made from it. CloseThisTag can only
// add an end tag; with CloseAllTags on, passing false does not prevent one.
void TOFXParser::AddOFXTag(rtl::TStringList &OFXLines, const QString &OFXTag, const QString &value,
                           bool CloseThisTag) {
  OFXOut(OFXLines).Tag(OFXTag, value, CloseThisTag);
}

void TOFXParser::TransactionItemToOFX(rtl::TStringList &OFXLines, const QString &OFXType,
                                      const QString &OFXValue) {
  OFXOut(OFXLines).Item(OFXType, OFXValue);
}

// The chosen target outranks the format asked for: PeachTree gets only the date, and MSMoney99 and
// DominioContabil get date and time without the fraction.
QString TOFXParser::OFXDateToStr(rtl::TDateTime d, const QString &ADateFormat) {
  QString format = ADateFormat.isEmpty() ? kDefaultDateFormat : ADateFormat;
  const bool plain = IsTarget(kPeachTree) || IsTarget(kMSMoney99);
  if (IsTarget(kPeachTree))
    format = QStringLiteral("yyyyMMDD");
  else if (IsTarget(kMSMoney99) || IsTarget(kDominioContabil))
    format = QStringLiteral("YYYYMMDDHHNNSS");
  // These two targets get no zone suffix, and a date of 0 is formatted as it is instead of
  // becoming the current time.
  if (plain)
    return rtl::FormatDateTime(format, d);
  const ClockReading clock = ReadClock();
  // A date of 0 stands for now. The zone is the one in force at the time of reading, also for
  // older dates: 15 March 2024 at noon gives 20240315120000.000[-5] at five hours behind UTC.
  return rtl::FormatDateTime(format, d == 0 ? clock.now : d) + clock.zone;
}

QString TOFXParser::OFXDateToStrShort(rtl::TDateTime d) {
  return OFXDateToStr(d, QStringLiteral("YYYYMMDD"));
}

QString TOFXParser::GetInvestmentAction(const QString &RawAction) {
  const QString action = rtl::UpperCase(rtl::Trim(RawAction));
  // Matches by prefix after trimming and upper-casing, so " Buy to cover" becomes BUY. Other
  // actions come back in upper case for the caller to judge.
  if (action.startsWith(u"BUY"))
    return QStringLiteral("BUY");
  if (action.startsWith(u"SELL"))
    return QStringLiteral("SELL");
  return action;
}

QString TOFXParser::OFXAccountType(const QString &RawAccountType) {
  switch (TParsedAccount::GetAccountType(RawAccountType)) {
  case kCreditCardKind:
    return QStringLiteral("CREDITCARD");
  case kInvestmentKind:
    return QStringLiteral("INVESTMENT");
  case kCreditLineKind:
    return QStringLiteral("CREDITLINE");
  case kSavingKind:
    return QStringLiteral("SAVINGS");
  default:
    return QStringLiteral("CHECKING");
  }
}

QString TOFXParser::NormalizeASCII(const QString &s) {
  // Only Western output is reduced to ASCII. The other encodings keep their characters, and their
  // code page deals with them on saving.
  if (Settings().Encoding != u"Western")
    return s;
  QString result;
  result.reserve(s.size());
  for (qsizetype i = 0; i < s.size(); ++i) {
    const char16_t c = s[i].unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < s.size() && s[i + 1].isLowSurrogate())
      ++i; // one character, one "?"
    // Tabs and line breaks become spaces, so a value cannot spill onto a second line, and
    // characters from 128 up become question marks: "Café" gives "Caf?".
    result += c < 32 ? u' ' : c < 128 ? QChar(c) : u'?';
  }
  return result;
}

// Besides filling the list, this switches on recognition of the targets, so it has to run before a
// target's special rules can apply, even where no list is shown.
void TOFXParser::FillOFXVersions(rtl::TStringList &list) {
  FillFrom(list, kOFXTargetNames);
  for (int i = 0; i < kOFXTargetCount; ++i)
    Settings().TargetIds[size_t(i)] = i;
}

void TOFXParser::FillQFXVersions(rtl::TStringList &list) {
  FillFrom(list, kQFXVersionNames);
  for (int i = 0; i < kQFXVersionCount; ++i)
    Settings().QFXIds[size_t(i)] = i;
}

void TOFXParser::FillOFXEncoding(rtl::TStringList &list) { FillFrom(list, kEncodingNames); }
void TOFXParser::FillAccountTypes(rtl::TStringList &items) { FillFrom(items, kAccountTypeNames); }

QString TOFXParser::GetDefaultCurrency() { return Settings().DefaultCurrency; }
QString TOFXParser::GetDefaultBankID() { return Settings().DefaultBankID; }
QString TOFXParser::GetDefaultAccountID() { return Settings().DefaultAccountID; }
QString TOFXParser::GetDefaultAccountType() { return Settings().DefaultAccountType; }
void TOFXParser::SetDefaultCurrency(const QString &s) { Settings().DefaultCurrency = s; }
void TOFXParser::SetDefaultAccountType(const QString &s) { Settings().DefaultAccountType = s; }

namespace {
bool IsPositiveWholeNumber(const QString &s) {
  qint64 value = 0;
  return rtl::TryStrToInt64(s, value) && value > 0;
}
} // namespace

// Blank text restores the built-in id, a positive whole number replaces it, and other text such as
// "AB12" or "0" leaves the current value in place without telling the caller. The trimmed text is
// stored, not the converted number.
void TOFXParser::SetDefaultBankID(const QString &s) {
  const QString id = rtl::Trim(s);
  if (id.isEmpty())
    Settings().DefaultBankID = WriterSettings().DefaultBankID;
  else if (IsPositiveWholeNumber(id))
    Settings().DefaultBankID = id;
}

// Follows the rule of SetDefaultBankID, except that blank text clears the branch, and
// AddAccountFrom then writes no BRANCHID line.
void TOFXParser::SetBranchID(const QString &s) {
  const QString id = rtl::Trim(s);
  if (id.isEmpty())
    Settings().BranchID.clear();
  else if (IsPositiveWholeNumber(id))
    Settings().BranchID = id;
}

// Unlike the bank id, this may hold letters; blank text brings back the built-in id. Dashes are
// kept here and removed by AccountIdOf on writing.
void TOFXParser::SetDefaultAccountID(const QString &s) {
  const QString id = rtl::Trim(s);
  Settings().DefaultAccountID = id.isEmpty() ? WriterSettings().DefaultAccountID : id;
}

// Stored unchecked; a name CodePageOf does not know is written as 1252 without the ASCII clean-up,
// which only the exact name "Western" turns on.
void TOFXParser::SetEncoding(const QString &encoding) { Settings().Encoding = encoding; }
// Expects the position in the list from FillOFXVersions; a number outside that list matches no
// target, so the general rules apply.
void TOFXParser::SetOFXVersion(int OFXVersion) { Settings().OFXTarget = OFXVersion; }
void TOFXParser::SetQFXVersion(int QFXVersion) { Settings().QFXVersion = QFXVersion; }
void TOFXParser::SetAddDescriptionToPayee(bool value) { Settings().AddDescriptionToPayee = value; }
void TOFXParser::SetCloseAllTags(bool value) { Settings().CloseAllTags = value; }
void TOFXParser::SetGenerateUniqueReference(bool value) { Settings().GenerateUniqueReference = value; }
void TOFXParser::MakeSplitTransactionsSeparate(bool value) { Settings().SplitSeparate = value; }
void TOFXParser::SetKeepAsInSource(bool value) { Settings().KeepAsInSource = value; }
void TOFXParser::SetDeterministicReference(bool value) { Settings().DeterministicReference = value; }
void TOFXParser::SetNonNumericChecks(bool value) { Settings().NonNumericChecks = value; }
void TOFXParser::SetLimitMemo(bool, int limit) { Settings().MemoLength = limit; }
// Replaces the default currency even when Force is false. In that case the new one is used just
// for accounts that name no currency of their own.
void TOFXParser::SetForceCurrency(bool Force, const QString &Currency) {
  Settings().ForceCurrency = Force;
  Settings().DefaultCurrency = Currency;
}
