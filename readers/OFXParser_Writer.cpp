// Writing OFX 1.02 (SGML): the writer's settings and lists, the header, message-set, account and
// transaction blocks, and the file in the encoding its header names.
#include <QRegularExpression>
#include <algorithm>
#include <array>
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

enum QFXVersionIndex { kQuicken2018, kQuicken2017, kQuicken2016, kQFXYNAB, kAsRegularQFX, kQFXVersionCount };
constexpr std::array<std::u16string_view, kQFXVersionCount> kQFXVersionNames{
    u"Quicken 2018+", u"Quicken 2017", u"Quicken 2016", u"YNAB", u"As regular QFX",
};

constexpr std::array<std::u16string_view, 5> kEncodingNames{u"Western", u"UTF8", u"Polish", u"Hebrew",
                                                            u"Japanese"};
constexpr std::array<std::u16string_view, 5> kAccountTypeNames{u"CHECKING", u"SAVINGS", u"CREDITCARD",
                                                               u"CREDITLINE", u"INVESTMENT"};

// Account kinds (TParsedAccount::GetAccountType) the writer tells apart.
constexpr quint8 kCreditCardKind = 2;
constexpr quint8 kInvestmentKind = 4;
constexpr quint8 kCreditLineKind = 7;
constexpr quint8 kSavingKind = 8;

constexpr int kNotFilled = -2;

struct WriterSettings {
  QString DefaultCurrency = QStringLiteral("USD");
  QString DefaultBankID = QStringLiteral("122000661");
  QString DefaultAccountID = QStringLiteral("10000001");
  QString DefaultAccountType = QStringLiteral("CHECKING");
  QString Encoding = QStringLiteral("Western");
  QString BranchID;
  bool AddDescriptionToPayee = false;
  int MemoLength = 255;
  bool CloseAllTags = false;
  bool GenerateUniqueReference = false;
  bool SplitSeparate = true;
  bool KeepAsInSource = false;
  bool ForceCurrency = false;
  bool DeterministicReference = false;
  bool NonNumericChecks = true;
  int OFXTarget = 0;
  int QFXVersion = -3;
  int ReferenceCounter = 0;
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

WriterSettings &Settings() {
  static WriterSettings settings;
  return settings;
}
void ResetOFXWriter() { Settings() = WriterSettings(); }
FERNWISE_UNIT_RESET(ResetOFXWriter);

// A target counts as chosen only once its list gave it an identifier.
bool IsTarget(OFXTargetIndex target) {
  const int id = Settings().TargetIds[target];
  return id >= 0 && Settings().OFXTarget == id;
}
bool IsQFXVersion(QFXVersionIndex version) {
  const int id = Settings().QFXIds[version];
  return id >= 0 && Settings().QFXVersion == id;
}

const QString kDefaultDateFormat = QStringLiteral("yyyyMMDDHHNNSS\".000\"");
const QString kAmountFormat = QStringLiteral("0.00;-0.00");
const QString kSharesFormat = QStringLiteral("0.0000;-0.0000");

QString Amount(double value) { return rtl::FormatFloat(kAmountFormat, value); }

void FillFrom(rtl::TStringList &list, const auto &names) {
  list.Clear();
  for (std::u16string_view name : names)
    list.Add(QString::fromUtf16(name.data(), qsizetype(name.size())));
}

// ---------------------------------------------------------------------------------------------------------
// Message sets.

enum class MessageSet { Bank, CreditCard, Investment };

struct MessageSetNames {
  const char16_t *set, *response, *statement, *accountFrom, *transactionList;
};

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
  const quint8 kind = A ? A->FinalAccountType() : 0;
  return kind != 0 ? kind : TParsedAccount::GetAccountType(Settings().DefaultAccountType);
}

MessageSet MessageSetOf(quint8 kind) {
  if (kind == kCreditCardKind)
    return MessageSet::CreditCard;
  if (kind == kInvestmentKind)
    return MessageSet::Investment;
  return MessageSet::Bank;
}

void AddStatus(rtl::TStringList &lines) {
  lines.Add(QStringLiteral("<STATUS>"));
  TOFXParser::AddOFXTag(lines, QStringLiteral("<CODE>"), QStringLiteral("0"), false);
  TOFXParser::AddOFXTag(lines, QStringLiteral("<SEVERITY>"), QStringLiteral("INFO"), false);
  if (!IsTarget(kDominioContabil))
    TOFXParser::AddOFXTag(lines, QStringLiteral("<MESSAGE>"), QStringLiteral("OK"), false);
  lines.Add(QStringLiteral("</STATUS>"));
}

QString CurrencyOf(const TParsedAccount *A) {
  const QString own = A ? A->Currency() : QString();
  return rtl::UpperCase(own.isEmpty() || Settings().ForceCurrency ? Settings().DefaultCurrency : own);
}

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
  return Settings().KeepAsInSource && !own.isEmpty() ? own : Settings().DefaultBankID;
}

QString AccountTypeText(quint8 kind) {
  if (kind == kCreditLineKind)
    return QStringLiteral("CREDITLINE");
  if (kind == kSavingKind)
    return QStringLiteral("SAVINGS");
  if (kind == 0)
    return Settings().DefaultAccountType;
  return QStringLiteral("CHECKING");
}

void AddAccountFrom(rtl::TStringList &lines, const TParsedAccount *A, quint8 kind) {
  const MessageSetNames names = NamesOf(MessageSetOf(kind));
  lines.Add(Open(names.accountFrom));
  if (kind == kInvestmentKind) {
    TOFXParser::AddOFXTag(lines, QStringLiteral("<BROKERID>"), QStringLiteral("1"), false);
  } else if (kind != kCreditCardKind) {
    TOFXParser::AddOFXTag(lines, QStringLiteral("<BANKID>"), BankIdOf(A), false);
    TOFXParser::AddOFXTag(lines, QStringLiteral("<BRANCHID>"), Settings().BranchID, false);
  }
  TOFXParser::AddOFXTag(lines, QStringLiteral("<ACCTID>"), AccountIdOf(A), false);
  if (kind != kCreditCardKind && kind != kInvestmentKind)
    TOFXParser::AddOFXTag(lines, QStringLiteral("<ACCTTYPE>"), AccountTypeText(kind), false);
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
  return rtl::TryStrToInt64(number, value) && value != 0;
}

QString TransactionType(const TParsedTransaction &T) {
  if (T.Amount() > 0)
    return QStringLiteral("CREDIT");
  return IsCheck(T) && !IsTarget(kXero) ? QStringLiteral("CHECK") : QStringLiteral("DEBIT");
}

struct NameAndMemo {
  QString name, memo;
};

NameAndMemo TextsOf(const TParsedTransaction &T) {
  const bool western = Settings().Encoding == u"Western";
  NameAndMemo t{WithoutMarkup(T.MappedPayee()), WithoutMarkup(T.Memo())};
  if (western) {
    t.name = TOFXParser::NormalizeASCII(CutText(rtl::Trim(t.name), 255));
    t.memo = TOFXParser::NormalizeASCII(CutText(rtl::Trim(t.memo), 255));
  }
  if (Settings().AddDescriptionToPayee)
    t.name = t.name + u' ' + t.memo;
  const int nameLength = IsTarget(kYNAB) || IsQFXVersion(kQFXYNAB) ? 255 : 32;
  t.name = TOFXParser::NormalizeASCII(CutText(rtl::Trim(t.name), nameLength));
  t.memo = TOFXParser::NormalizeASCII(CutText(rtl::Trim(t.memo), Settings().MemoLength));
  t.name.replace(u'&', u' ');
  t.memo.replace(u'&', u' ');
  if (IsTarget(kSage))
    t.memo = CutText(t.memo, 99);
  return t;
}

QString NextCounterText() { return QString::number(++Settings().ReferenceCounter); }

QString FitIdOf(const TParsedTransaction &T, const QString &name) {
  if (!T.Reference().isEmpty() && !Settings().GenerateUniqueReference)
    return T.Reference();
  if (Settings().DeterministicReference)
    return QStringLiteral("R") + StringHash(TOFXParser::OFXDateToStr(T.Date(), QString()) +
                                            Amount(T.Amount()) + rtl::UpperCase(CutText(name, 30)));
  return QStringLiteral("R") + rtl::FormatDateTime(QStringLiteral("YYYYMMDDHHNNSSZZZ"), rtl::Now()) +
         NextCounterText();
}

void AddOneTransaction(rtl::TStringList &lines, TParsedTransaction &T) {
  lines.Add(QStringLiteral("<STMTTRN>"));
  TOFXParser::TransactionItemToOFX(lines, QStringLiteral("<TRNTYPE>"), TransactionType(T));
  TOFXParser::TransactionItemToOFX(lines, QStringLiteral("<DTPOSTED>"),
                                   TOFXParser::OFXDateToStr(T.Date(), QString()));
  TOFXParser::TransactionItemToOFX(lines, QStringLiteral("<TRNAMT>"), Amount(T.Amount()));
  const NameAndMemo texts = TextsOf(T);
  if (T.CheckNum() != WithoutMarkup(T.CheckNum()))
    T.SetCheckNum(WithoutMarkup(T.CheckNum()));
  TOFXParser::TransactionItemToOFX(lines, QStringLiteral("<FITID>"), FitIdOf(T, texts.name));
  if (IsTarget(kDominioContabil))
    TOFXParser::TransactionItemToOFX(lines, QStringLiteral("<CHECKNUM>"),
                                     rtl::FormatDateTime(QStringLiteral("yyyyMMDD"), T.Date()) +
                                         QString::number(T.Row()));
  else if (IsCheck(T))
    TOFXParser::TransactionItemToOFX(lines, QStringLiteral("<CHECKNUM>"), CutText(T.CheckNum(), 12));
  TOFXParser::TransactionItemToOFX(lines, QStringLiteral("<REFNUM>"), T.Reference2());
  if (!IsTarget(kDominioContabil) || !texts.memo.startsWith(texts.name))
    TOFXParser::TransactionItemToOFX(lines, QStringLiteral("<NAME>"), texts.name);
  TOFXParser::TransactionItemToOFX(lines, QStringLiteral("<MEMO>"), texts.memo);
  lines.Add(QStringLiteral("</STMTTRN>"));
}

// A split parent written as its split lines: each takes the parent's date, and a payee and memo that name
// its category.
template <typename WriteOne> void ForEachWrittenPart(TParsedTransaction &T, WriteOne writeOne) {
  if (!T.SplitParent() || !Settings().SplitSeparate) {
    writeOne(T);
    return;
  }
  for (const auto &split : T.Splits()) {
    TParsedTransaction &S = *split;
    const QString category = S.RawCategory();
    S.SetDate(T.Date());
    S.SetMappedPayee(category + QStringLiteral("- ") + T.MappedPayee());
    if (S.RawMemo().isEmpty())
      S.SetRawMemo(category.isEmpty() ? T.RawMemo() : category + QStringLiteral(" - ") + T.RawMemo());
    S.SetMemo(S.RawMemo());
    if (S.Amount() != 0)
      writeOne(S);
  }
}

// ---------------------------------------------------------------------------------------------------------
// The file: runs of one account, grouped by message set in the order OFX requires.

struct AccountRun {
  const TParsedAccount *account;
  MessageSet set;
  std::vector<TParsedTransaction *> transactions;
};

std::vector<AccountRun> AccountRuns(const TParsedTransactionList &list) {
  std::vector<AccountRun> runs;
  for (const auto &T : list) {
    if (T->Amount() == 0)
      continue;
    if (runs.empty() || runs.back().account != T->Account())
      runs.push_back({T->Account(), MessageSetOf(KindOf(T->Account())), {}});
    runs.back().transactions.push_back(T.get());
  }
  return runs;
}

void AddRun(rtl::TStringList &lines, const AccountRun &run) {
  TOFXParser::AddAccountHeader(lines, run.account);
  for (TParsedTransaction *T : run.transactions) {
    if (run.set == MessageSet::Investment)
      TOFXParser::AddInvestmentBankTransaction(lines, *T);
    else
      TOFXParser::AddTransaction(lines, *T);
  }
  TOFXParser::AddAccountFooter(lines, run.account);
}

int CodePageOf(const QString &encoding) {
  if (encoding == u"UTF8" || encoding == u"Unicode" || encoding == u"Polish")
    return rtl::CP_UTF8;
  if (encoding == u"Hebrew")
    return 1255;
  if (encoding == u"Japanese")
    return 932;
  return 1252;
}

// Uses another encoding name for one file, then gives the setting back.
class EncodingForOneFile {
public:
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

bool TOFXParser::CreateOFXFile(const QString &aFileName, const QString &encoding, quint8 OFXTarget,
                               const TParsedTransactionList &Transactionlist, const QString &bankid,
                               const QString &branchid, const QString &intubid) {
  const EncodingForOneFile scoped(encoding);
  rtl::TStringList lines;
  CreateOFX(OFXTarget, Transactionlist, lines, bankid, branchid, intubid);
  const int codePage = CodePageOf(Settings().Encoding);
  return lines.SaveToFile(aFileName, codePage, codePage == rtl::CP_UTF8);
}

void TOFXParser::CreateOFX(quint8, const TParsedTransactionList &Transactionlist, rtl::TStringList &lines,
                           const QString &, const QString &, const QString &intubid) {
  AddOFXHeader(lines, intubid);
  const std::vector<AccountRun> runs = AccountRuns(Transactionlist);
  for (MessageSet set : {MessageSet::Bank, MessageSet::CreditCard, MessageSet::Investment}) {
    const auto inSet = [set](const AccountRun &run) { return run.set == set; };
    const auto first = std::find_if(runs.begin(), runs.end(), inSet);
    if (first == runs.end())
      continue;
    AddAccountTypeHeader(lines, first->account);
    for (const AccountRun &run : runs)
      if (inSet(run))
        AddRun(lines, run);
    AddAccountTypeFooter(lines, first->account);
  }
  AddOFXFooter(lines);
}

void TOFXParser::AddOFXHeader(rtl::TStringList &OFXLines, const QString &) {
  const QString &encoding = Settings().Encoding;
  OFXLines.Add(QStringLiteral("OFXHEADER:100"));
  OFXLines.Add(QStringLiteral("DATA:OFXSGML"));
  OFXLines.Add(QStringLiteral("VERSION:102"));
  OFXLines.Add(QStringLiteral("SECURITY:NONE"));
  const int codePage = CodePageOf(encoding);
  OFXLines.Add(codePage == rtl::CP_UTF8 ? QStringLiteral("ENCODING:UTF-8")
                                        : QStringLiteral("ENCODING:USASCII"));
  OFXLines.Add(codePage == rtl::CP_UTF8 ? QStringLiteral("CHARSET:CSUNICODE")
                                        : QStringLiteral("CHARSET:") + QString::number(codePage));
  OFXLines.Add(QStringLiteral("COMPRESSION:NONE"));
  OFXLines.Add(QStringLiteral("OLDFILEUID:NONE"));
  OFXLines.Add(QStringLiteral("NEWFILEUID:NONE"));
  OFXLines.Add(QString());
  OFXLines.Add(QStringLiteral("<OFX>"));
  OFXLines.Add(QStringLiteral("<SIGNONMSGSRSV1>"));
  OFXLines.Add(QStringLiteral("<SONRS>"));
  AddStatus(OFXLines);
  AddOFXTag(OFXLines, QStringLiteral("<DTSERVER>"), OFXDateToStr(rtl::Now(), QString()), false);
  AddOFXTag(OFXLines, QStringLiteral("<LANGUAGE>"),
            IsTarget(kDominioContabil) ? QStringLiteral("POR") : QStringLiteral("ENG"), false);
  OFXLines.Add(QStringLiteral("</SONRS>"));
  OFXLines.Add(QStringLiteral("</SIGNONMSGSRSV1>"));
}

void TOFXParser::AddOFXFooter(rtl::TStringList &OFXLines) { OFXLines.Add(QStringLiteral("</OFX>")); }

void TOFXParser::AddAccountTypeHeader(rtl::TStringList &OFXLines, const TParsedAccount *A) {
  OFXLines.Add(Open(NamesOf(MessageSetOf(KindOf(A))).set));
}

void TOFXParser::AddAccountTypeFooter(rtl::TStringList &OFXLines, const TParsedAccount *A) {
  OFXLines.Add(Close(NamesOf(MessageSetOf(KindOf(A))).set));
}

void TOFXParser::AddAccountHeader(rtl::TStringList &OFXLines, const TParsedAccount *A) {
  const quint8 kind = KindOf(A);
  const MessageSetNames names = NamesOf(MessageSetOf(kind));
  const Period period = PeriodOf(A);
  OFXLines.Add(Open(names.response));
  AddOFXTag(OFXLines, QStringLiteral("<TRNUID>"), QStringLiteral("0"), false);
  AddStatus(OFXLines);
  OFXLines.Add(Open(names.statement));
  if (kind == kInvestmentKind)
    AddOFXTag(OFXLines, QStringLiteral("<DTASOF>"), OFXDateToStr(period.last, QString()), false);
  AddOFXTag(OFXLines, QStringLiteral("<CURDEF>"), CurrencyOf(A), false);
  AddAccountFrom(OFXLines, A, kind);
  OFXLines.Add(Open(names.transactionList));
  AddOFXTag(OFXLines, QStringLiteral("<DTSTART>"), OFXDateToStr(period.first, QString()), false);
  AddOFXTag(OFXLines, QStringLiteral("<DTEND>"), OFXDateToStr(period.last, QString()), false);
}

void TOFXParser::AddAccountFooter(rtl::TStringList &OFXLines, const TParsedAccount *A) {
  const quint8 kind = KindOf(A);
  const MessageSetNames names = NamesOf(MessageSetOf(kind));
  OFXLines.Add(Close(names.transactionList));
  if (kind != kInvestmentKind) {
    OFXLines.Add(QStringLiteral("<LEDGERBAL>"));
    AddOFXTag(OFXLines, QStringLiteral("<BALAMT>"), Amount(A ? A->Balance() : 0), false);
    AddOFXTag(OFXLines, QStringLiteral("<DTASOF>"), OFXDateToStr(PeriodOf(A).last, QString()), false);
    OFXLines.Add(QStringLiteral("</LEDGERBAL>"));
  }
  OFXLines.Add(Close(names.statement));
  OFXLines.Add(Close(names.response));
}

void TOFXParser::AddTransaction(rtl::TStringList &OFXLines, TParsedTransaction &T) {
  ForEachWrittenPart(T, [&OFXLines](TParsedTransaction &part) { AddOneTransaction(OFXLines, part); });
}

void TOFXParser::AddInvestmentBankTransaction(rtl::TStringList &OFXLines, TParsedTransaction &T) {
  if (T.Amount() == 0)
    return;
  ForEachWrittenPart(T, [&OFXLines](TParsedTransaction &part) {
    OFXLines.Add(QStringLiteral("<INVBANKTRAN>"));
    AddOneTransaction(OFXLines, part);
    OFXLines.Add(QStringLiteral("<SUBACCTFUND>CASH</SUBACCTFUND>"));
    OFXLines.Add(QStringLiteral("</INVBANKTRAN>"));
  });
}

void TOFXParser::AddInvestmentTransaction(rtl::TStringList &OFXLines, TParsedTransaction &T) {
  QString action = GetInvestmentAction(T.InvestmentAction());
  if (action != u"BUY" && action != u"SELL") {
    if (T.Quantity() == 0)
      return;
    action = T.Quantity() > 0 ? QStringLiteral("BUY") : QStringLiteral("SELL");
  }
  const bool buy = action == u"BUY";
  OFXLines.Add(buy ? QStringLiteral("<BUYMF>") : QStringLiteral("<SELLMF>"));
  OFXLines.Add(buy ? QStringLiteral("<INVBUY>") : QStringLiteral("<INVSELL>"));
  OFXLines.Add(QStringLiteral("<INVTRAN>"));
  const QString fitId = T.Reference().isEmpty() || Settings().GenerateUniqueReference
                            ? QStringLiteral("R") +
                                  rtl::FormatDateTime(QStringLiteral("YYYYMMDDHHNNSS"), T.Date()) +
                                  NextCounterText()
                            : T.Reference();
  AddOFXTag(OFXLines, QStringLiteral("<FITID>"), fitId, false);
  AddOFXTag(OFXLines, QStringLiteral("<REFNUM>"), T.Reference2(), false);
  AddOFXTag(OFXLines, QStringLiteral("<DTTRADE>"), OFXDateToStr(T.Date(), QString()), false);
  AddOFXTag(OFXLines, QStringLiteral("<DTSETTLE>"), OFXDateToStr(T.Date(), QString()), false);
  OFXLines.Add(QStringLiteral("</INVTRAN>"));
  OFXLines.Add(QStringLiteral("<SECID>"));
  AddOFXTag(OFXLines, QStringLiteral("<UNIQUEID>"), T.SecurityID(), false);
  AddOFXTag(OFXLines, QStringLiteral("<UNIQUEIDTYPE>"), T.SecurityType(), false);
  OFXLines.Add(QStringLiteral("</SECID>"));
  const double units = buy ? std::abs(T.Quantity()) : -std::abs(T.Quantity());
  AddOFXTag(OFXLines, QStringLiteral("<UNITS>"), rtl::FormatFloat(kSharesFormat, units), false);
  AddOFXTag(OFXLines, QStringLiteral("<UNITPRICE>"), rtl::FormatFloat(kSharesFormat, std::abs(T.Price())),
            false);
  AddOFXTag(OFXLines, QStringLiteral("<COMMISSION>"), Amount(std::abs(T.Commission())), false);
  AddOFXTag(OFXLines, QStringLiteral("<TOTAL>"), Amount(buy ? -std::abs(T.Amount()) : std::abs(T.Amount())),
            false);
  AddOFXTag(OFXLines, QStringLiteral("<SUBACCTSEC>"), QStringLiteral("CASH"), false);
  AddOFXTag(OFXLines, QStringLiteral("<SUBACCTFUND>"), QStringLiteral("CASH"), false);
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

void TOFXParser::OFXSecurities(rtl::TStringList &OFXLines, const TSecurityList &LSecurities) {
  OFXLines.Add(QStringLiteral("<SECLISTMSGSRSV1>"));
  OFXLines.Add(QStringLiteral("<SECLIST>"));
  for (int i = 0; i < LSecurities.Count(); ++i) {
    const TSecurity &s = *LSecurities.Security(i);
    QString name = CutText(s.Name, 255);
    name.replace(u'&', QStringLiteral("&amp;"))
        .replace(u'<', QStringLiteral("&lt;"))
        .replace(u'>', QStringLiteral("&gt;"));
    OFXLines.Add(QStringLiteral("<MFINFO>"));
    OFXLines.Add(QStringLiteral("<SECINFO>"));
    OFXLines.Add(QStringLiteral("<SECID>"));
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

void TOFXParser::AddOFXTag(rtl::TStringList &OFXLines, const QString &OFXTag, const QString &value,
                           bool CloseThisTag) {
  if (rtl::Trim(value).isEmpty())
    return;
  QString line = OFXTag + value;
  if (Settings().CloseAllTags || CloseThisTag)
    line += QStringLiteral("</") + OFXTag.mid(1);
  OFXLines.Add(line);
}

void TOFXParser::TransactionItemToOFX(rtl::TStringList &OFXLines, const QString &OFXType,
                                      const QString &OFXValue) {
  QString value = rtl::Trim(OFXValue);
  value.remove(u'>');
  value.remove(u'<');
  AddOFXTag(OFXLines, OFXType, value, false);
}

QString TOFXParser::OFXDateToStr(rtl::TDateTime d, const QString &ADateFormat) {
  QString format = ADateFormat.isEmpty() ? kDefaultDateFormat : ADateFormat;
  const bool plain = IsTarget(kPeachTree) || IsTarget(kMSMoney99);
  if (IsTarget(kPeachTree))
    format = QStringLiteral("yyyyMMDD");
  else if (IsTarget(kMSMoney99) || IsTarget(kDominioContabil))
    format = QStringLiteral("YYYYMMDDHHNNSS");
  if (plain)
    return rtl::FormatDateTime(format, d);
  const QDateTime now = rtl::CurrentDateTime();
  if (d == 0)
    d = rtl::FromQDateTime(now);
  const int hours = std::min(now.offsetFromUtc() / 3600, 12);
  return rtl::FormatDateTime(format, d) + u'[' + QString::number(hours) + u']';
}

QString TOFXParser::OFXDateToStrShort(rtl::TDateTime d) {
  return OFXDateToStr(d, QStringLiteral("YYYYMMDD"));
}

QString TOFXParser::GetInvestmentAction(const QString &RawAction) {
  const QString action = rtl::UpperCase(rtl::Trim(RawAction));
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
  if (Settings().Encoding != u"Western")
    return s;
  QString result;
  result.reserve(s.size());
  for (qsizetype i = 0; i < s.size(); ++i) {
    const char16_t c = s[i].unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < s.size() && s[i + 1].isLowSurrogate())
      ++i; // one character, one "?"
    result += c < 32 ? u' ' : c < 128 ? QChar(c) : u'?';
  }
  return result;
}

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

void TOFXParser::SetDefaultBankID(const QString &s) {
  const QString id = rtl::Trim(s);
  if (id.isEmpty())
    Settings().DefaultBankID = WriterSettings().DefaultBankID;
  else if (IsPositiveWholeNumber(id))
    Settings().DefaultBankID = id;
}

void TOFXParser::SetBranchID(const QString &s) {
  const QString id = rtl::Trim(s);
  if (id.isEmpty())
    Settings().BranchID.clear();
  else if (IsPositiveWholeNumber(id))
    Settings().BranchID = id;
}

void TOFXParser::SetDefaultAccountID(const QString &s) {
  const QString id = rtl::Trim(s);
  Settings().DefaultAccountID = id.isEmpty() ? WriterSettings().DefaultAccountID : id;
}

void TOFXParser::SetEncoding(const QString &encoding) { Settings().Encoding = encoding; }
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
void TOFXParser::SetForceCurrency(bool Force, const QString &Currency) {
  Settings().ForceCurrency = Force;
  Settings().DefaultCurrency = Currency;
}
