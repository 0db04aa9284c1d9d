#include "readers/OFXParser.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "model/AmountHelper.h"
#include "model/DateHelper.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Numbers.h"
#include "platform/rtl/Strings.h"

namespace {

// ---------------------------------------------------------------------------------------------------------
// Cutting the text into tag/value pairs.
//
// Lines are trimmed and joined without a separator, starting after the root element. Every tag is paired with
// the text that follows it up to the next "<", which serves SGML leaves (no closing tag) and XML alike; a
// CDATA section in a value gives the text inside it, whatever it holds. The text is walked by offset:
// consumed text is dropped only in large blocks, so a file on one line reads in linear time.

constexpr QStringView kCDataOpen = u"<![CDATA[";
constexpr QStringView kCDataClose = u"]]>";

class PairCutter {
public:
  explicit PairCutter(const QStringList &lines) : lines_(lines), linesRemain_(!lines.isEmpty()) {}

  bool HasText() const { return linesRemain_ || pos_ < buffer_.size(); }
  bool PairReady() const { return tagHeld_ && valueHeld_; }
  const QString &Tag() const { return tag_; }
  const QString &Value() const { return value_; }
  void ReleasePair() {
    tagHeld_ = false;
    valueHeld_ = false;
  }
  // At the end of the text, a tag with nothing after it pairs with an empty value, so that a file cut off
  // right after a closing tag keeps what that tag closes.
  bool PairLastTag() {
    if (HasText() || !tagHeld_ || valueHeld_)
      return false;
    value_.clear();
    valueHeld_ = true;
    return true;
  }

  // Takes lines while one is needed: before the root is found, at the start and when the text ran out.
  void TakeLines() {
    while (linesRemain_ && (lineNeeded_ || !rootFound_)) {
      const QString &line = lines_[nextLine_++];
      linesRemain_ = nextLine_ < lines_.size();
      if (rootFound_) {
        AppendTrimmed(QStringView(line));
      } else {
        qsizetype marker = line.indexOf(QLatin1String("<OFX"));
        if (marker < 0)
          marker = line.indexOf(QLatin1String("<OFC"));
        if (marker < 0)
          continue;
        rootFound_ = true;
        const qsizetype close = line.indexOf(QLatin1Char('>'), marker + 4);
        AppendTrimmed(QStringView(line).mid(close >= 0 ? close + 1 : marker + 4));
      }
    }
  }

  // Cuts at most one tag or one value from the text.
  void Cut() {
    const qsizetype size = buffer_.size();
    if (pos_ >= size) {
      lineNeeded_ = true;
      return;
    }
    if (tagHeld_) {
      const qsizetype end = ValueEnd();
      if (end < 0)
        return;
      value_ = ValueText(QStringView(buffer_).mid(pos_, end - pos_));
      valueHeld_ = true;
      valueSearched_ = 0;
      inCData_ = false;
      Advance(end);
      return;
    }
    const qsizetype p = FindFrom(QLatin1Char('<'), ltSearched_);
    const qsizetype q = FindFrom(QLatin1Char('>'), gtSearched_);
    if (p < 0 || q < 0)
      return;
    if (q > p) {
      tag_ = rtl::UpperCase(buffer_.mid(p, std::min(q, size - 1) - p + 1));
      tagHeld_ = true;
      Advance(q + 1);
    } else if (q < p) {
      Advance(q + 1);
    } else {
      // Neither "<" nor ">" is left and no line remains: the rest is text outside any tag.
      Advance(size);
    }
  }

private:
  void AppendTrimmed(QStringView text) {
    const QStringView trimmed = TrimView(text);
    if (trimmed.isEmpty())
      return;
    buffer_.append(trimmed);
    lineNeeded_ = false;
  }

  static QStringView TrimView(QStringView s) {
    qsizetype first = 0, last = s.size();
    while (first < last && s[first].unicode() <= 0x20)
      ++first;
    while (last > first && s[last - 1].unicode() <= 0x20)
      --last;
    return s.mid(first, last - first);
  }

  // The end of the value that starts at the offset: the first "<" that opens no CDATA section. -1 means: wait
  // for the next line; with no line left, an unfinished value runs to the end of the text.
  qsizetype ValueEnd() {
    qsizetype from = std::max(pos_, valueSearched_);
    for (;;) {
      if (inCData_) {
        const qsizetype close = buffer_.indexOf(kCDataClose, from);
        if (close < 0)
          return WaitForLine(std::max(from, buffer_.size() - kCDataClose.size() + 1));
        inCData_ = false;
        from = close + kCDataClose.size();
        continue;
      }
      const qsizetype p = buffer_.indexOf(QLatin1Char('<'), from);
      if (p < 0)
        return WaitForLine(buffer_.size());
      const QStringView rest = QStringView(buffer_).sliced(p);
      if (rest.startsWith(kCDataOpen)) {
        inCData_ = true;
        from = p + kCDataOpen.size();
        continue;
      }
      if (linesRemain_ && rest.size() < kCDataOpen.size() && kCDataOpen.startsWith(rest))
        return WaitForLine(p); // the line may end inside "<![CDATA["
      return p;
    }
  }

  qsizetype WaitForLine(qsizetype resumeAt) {
    valueSearched_ = resumeAt;
    lineNeeded_ = true;
    return linesRemain_ ? -1 : buffer_.size();
  }

  // A value with each CDATA section replaced by the text inside it, trimmed.
  static QString ValueText(QStringView text) {
    if (!text.contains(kCDataOpen))
      return TrimView(text).toString();
    QString value;
    for (qsizetype open = text.indexOf(kCDataOpen); open >= 0; open = text.indexOf(kCDataOpen)) {
      value += text.first(open);
      text = text.sliced(open + kCDataOpen.size());
      const qsizetype close = text.indexOf(kCDataClose);
      value += close < 0 ? text : text.first(close);
      text = close < 0 ? QStringView() : text.sliced(close + kCDataClose.size());
    }
    value += text;
    return TrimView(value).toString();
  }

  // Position of c at or after the current offset. When it is absent, a line is needed; with no line left the
  // position is one past the end. -1 means: wait for the next line. searched remembers how far a failed
  // search went, so text waiting for more lines is not searched again.
  qsizetype FindFrom(QLatin1Char c, qsizetype &searched) {
    const qsizetype found = buffer_.indexOf(c, std::max(pos_, searched));
    if (found >= 0)
      return found;
    searched = buffer_.size();
    lineNeeded_ = true;
    return linesRemain_ ? -1 : buffer_.size();
  }

  void Advance(qsizetype to) {
    pos_ = to;
    if (pos_ >= buffer_.size()) {
      buffer_.clear();
      pos_ = ltSearched_ = gtSearched_ = valueSearched_ = 0;
    } else if (pos_ > (1 << 16) && pos_ * 2 > buffer_.size()) {
      buffer_.remove(0, pos_);
      ltSearched_ = std::max<qsizetype>(0, ltSearched_ - pos_);
      valueSearched_ = std::max<qsizetype>(0, valueSearched_ - pos_);
      gtSearched_ = std::max<qsizetype>(0, gtSearched_ - pos_);
      pos_ = 0;
    }
  }

  const QStringList &lines_;
  qsizetype nextLine_ = 0;
  bool linesRemain_;
  bool rootFound_ = false;
  bool lineNeeded_ = true;
  QString buffer_;
  qsizetype pos_ = 0;
  qsizetype ltSearched_ = 0;
  qsizetype gtSearched_ = 0;
  qsizetype valueSearched_ = 0; // where the search for the end of a value goes on
  bool inCData_ = false;        // valueSearched_ stands inside a CDATA section
  QString tag_, value_;
  bool tagHeld_ = false;
  bool valueHeld_ = false;
};

// ---------------------------------------------------------------------------------------------------------
// Tags.

// The collected values of one transaction, one per field tag.
enum Field {
  fTrnType,
  fDtPosted,
  fDtSettle,
  fDtUser,
  fDtTrade,
  fTrnAmt,
  fFitId,
  fName,
  fMemo,
  fCheckNum,
  fRefNum,
  fCurRate,
  fCurSym,
  fUniqueId,
  fUniqueIdType,
  fUnits,
  fUnitPrice,
  fMarkup,
  fCommission,
  fOptSellType,
  fOptBuyType,
  fFees,
  FieldCount
};

// Field tags of a transaction; "<TOTAL>" shares the amount field, the later of the two wins.
const QHash<QString, Field> &FieldTags() {
  static const QHash<QString, Field> tags = {
      {QStringLiteral("<TRNTYPE>"), fTrnType},
      {QStringLiteral("<DTPOSTED>"), fDtPosted},
      {QStringLiteral("<DTSETTLE>"), fDtSettle},
      {QStringLiteral("<DTUSER>"), fDtUser},
      {QStringLiteral("<DTTRADE>"), fDtTrade},
      {QStringLiteral("<TRNAMT>"), fTrnAmt},
      {QStringLiteral("<TOTAL>"), fTrnAmt},
      {QStringLiteral("<FITID>"), fFitId},
      {QStringLiteral("<NAME>"), fName},
      {QStringLiteral("<MEMO>"), fMemo},
      {QStringLiteral("<CHECKNUM>"), fCheckNum},
      {QStringLiteral("<REFNUM>"), fRefNum},
      {QStringLiteral("<CURRATE>"), fCurRate},
      {QStringLiteral("<CURSYM>"), fCurSym},
      {QStringLiteral("<UNIQUEID>"), fUniqueId},
      {QStringLiteral("<UNIQUEIDTYPE>"), fUniqueIdType},
      {QStringLiteral("<UNITS>"), fUnits},
      {QStringLiteral("<UNITPRICE>"), fUnitPrice},
      {QStringLiteral("<MARKUP>"), fMarkup},
      {QStringLiteral("<COMMISSION>"), fCommission},
      {QStringLiteral("<OPTSELLTYPE>"), fOptSellType},
      {QStringLiteral("<OPTBUYTYPE>"), fOptBuyType},
      {QStringLiteral("<FEES>"), fFees},
  };
  return tags;
}

// Tags that steer the statement state machine.
enum Rule {
  rNone,
  // security list
  rSecListOpen,
  rSecInfoClose,
  rSecListClose,
  rSecUniqueId,
  rSecUniqueIdType,
  rSecName,
  rSecTicker,
  // statement aggregates
  rStatementBank,
  rStatementCard,
  rStatementInvestment,
  rBankTranList,
  rStatementClose,
  // inside a statement
  rAcctId,
  rCardTargetOpen,
  rCardTargetClose,
  rBankTargetOpen,
  rBankTargetClose,
  rBankId,
  rBranchId,
  rIntuBid,
  rOrg,
  rFid,
  rAcctType,
  rCurDef,
  rLedgerBalOpen,
  rLedgerBalEnd,
  rBalAmt,
  rBankTrnOpen,
  rBankTrnClose,
  rInvestmentTrnOpen, // "<BUYSTOCK>", "<INCOME>", ...: the name is the transaction's kind
  rInvestmentTrnClose
};

// Investment transaction aggregates; a tag names one only with the whole name.
constexpr std::array<std::u16string_view, 20> kInvestmentTransactionNames = {
    u"BUYDEBT",    u"BUYMF",    u"BUYOPT",    u"BUYOTHER",       u"BUYSTOCK", u"CLOSUREOPT", u"INCOME",
    u"INVEXPENSE", u"JRNLFUND", u"JRNLSEC",   u"MARGININTEREST", u"REINVEST", u"RETOFCAP",   u"SELLDEBT",
    u"SELLMF",     u"SELLOPT",  u"SELLOTHER", u"SELLSTOCK",      u"SPLIT",    u"TRANSFER",
};

const QHash<QString, Rule> &RuleTags() {
  static const QHash<QString, Rule> tags = [] {
    QHash<QString, Rule> t = {
        {QStringLiteral("<SECLIST>"), rSecListOpen},
        {QStringLiteral("</SECINFO>"), rSecInfoClose},
        {QStringLiteral("</SECLIST>"), rSecListClose},
        {QStringLiteral("<UNIQUEID>"), rSecUniqueId},
        {QStringLiteral("<UNIQUEIDTYPE>"), rSecUniqueIdType},
        {QStringLiteral("<SECNAME>"), rSecName},
        {QStringLiteral("<TICKER>"), rSecTicker},
        {QStringLiteral("<STMTRS>"), rStatementBank},
        {QStringLiteral("<CCSTMTRS>"), rStatementCard},
        {QStringLiteral("<INVSTMTRS>"), rStatementInvestment},
        {QStringLiteral("<BANKTRANLIST>"), rBankTranList},
        {QStringLiteral("</STMTRS>"), rStatementClose},
        {QStringLiteral("</CCSTMTRS>"), rStatementClose},
        {QStringLiteral("</INVSTMTRS>"), rStatementClose},
        {QStringLiteral("<ACCTID>"), rAcctId},
        {QStringLiteral("<CCACCTTO>"), rCardTargetOpen},
        {QStringLiteral("</CCACCTTO>"), rCardTargetClose},
        {QStringLiteral("<BANKACCTTO>"), rBankTargetOpen},
        {QStringLiteral("</BANKACCTTO>"), rBankTargetClose},
        {QStringLiteral("<BANKID>"), rBankId},
        {QStringLiteral("<BRANCHID>"), rBranchId},
        {QStringLiteral("<INTU.BID>"), rIntuBid},
        {QStringLiteral("<ORG>"), rOrg},
        {QStringLiteral("<FID>"), rFid},
        {QStringLiteral("<ACCTTYPE>"), rAcctType},
        {QStringLiteral("<CURDEF>"), rCurDef},
        {QStringLiteral("<LEDGERBAL>"), rLedgerBalOpen},
        {QStringLiteral("<AVAILBAL>"), rLedgerBalEnd},
        {QStringLiteral("</LEDGERBAL>"), rLedgerBalEnd},
        {QStringLiteral("<BALAMT>"), rBalAmt},
        {QStringLiteral("<STMTTRN>"), rBankTrnOpen},
        {QStringLiteral("</STMTTRN>"), rBankTrnClose},
    };
    for (const std::u16string_view name : kInvestmentTransactionNames) {
      const QString text = QString::fromUtf16(name.data(), qsizetype(name.size()));
      t.insert(u'<' + text + u'>', rInvestmentTrnOpen);
      t.insert(QStringLiteral("</") + text + u'>', rInvestmentTrnClose);
    }
    return t;
  }();
  return tags;
}

QString DecodeAmpersands(const QString &s) {
  if (!s.contains(QLatin1Char('&')))
    return s;
  return rtl::StringReplace(s, QStringLiteral("&amp;"), QStringLiteral("&"),
                            rtl::rfReplaceAll | rtl::rfIgnoreCase);
}

// ---------------------------------------------------------------------------------------------------------
// The statement state machine.

class StatementReader {
public:
  explicit StatementReader(const TLoadCallback &callback) : callback_(callback) {}

  int Count() const { return count_; }

  // Processes one pair; true asks for the same pair again.
  bool Process(const QString &tag, const QString &value) {
    const auto found = RuleTags().constFind(tag);
    const Rule rule = found == RuleTags().constEnd() ? rNone : *found;
    ProcessSecurityList(rule, value);
    if (IsStatementOpening(rule) || (rule == rBankTranList && !inStatement_))
      return OpenStatement(rule);
    if (rule == rStatementClose)
      CloseStatement();
    if (!inStatement_) {
      DropEmptyCurrentAccount();
      return false;
    }
    return ProcessInStatement(rule, tag, value);
  }

  // End phase: balances, security names, payee improvement, then the transactions go to the caller's list.
  void Finish(TParsedTransactionList &transactions) {
    for (TParsedAccount *account : accounts_) {
      const auto &listed = account->Transactions();
      const bool newestFirst = listed.size() >= 2 && listed.front()->Date() > listed.back()->Date();
      account->ApplyBalance(newestFirst, newestFirst);
      account->PopulateSecurities();
      const std::vector<TParsedTransaction *> own(listed.begin(), listed.end());
      for (std::size_t i = 0; i < own.size(); ++i) {
        own[i]->EnhanceMemo();
        transactions.Add(std::unique_ptr<TParsedTransaction>(own[i]));
        if (!Call(kLoadProgress, int(i)))
          break;
      }
    }
    DropEmptyCurrentAccount();
  }

  // What still runs when a called operation fails in the middle: the current account's end steps only.
  void FinishAfterFailure() {
    if (current_ == nullptr)
      return;
    if (!current_->HasTransactions()) {
      DropEmptyCurrentAccount();
      return;
    }
    const auto &listed = current_->Transactions();
    const bool newestFirst = listed.size() >= 2 && listed.front()->Date() > listed.back()->Date();
    current_->ApplyBalance(newestFirst, newestFirst);
    current_->PopulateSecurities();
  }

  bool Call(int mode, int progress) const { return !callback_ || callback_(mode, progress); }

private:
  static bool IsStatementOpening(Rule rule) {
    return rule == rStatementBank || rule == rStatementCard || rule == rStatementInvestment;
  }

  void ProcessSecurityList(Rule rule, const QString &value) {
    switch (rule) {
    case rSecListOpen:
      inSecurityList_ = true;
      ClearSecurity();
      return;
    case rSecInfoClose:
      RegisterCurrentSecurity();
      return;
    case rSecListClose:
      inSecurityList_ = false;
      RegisterCurrentSecurity();
      return;
    default:
      break;
    }
    if (!inSecurityList_)
      return;
    switch (rule) {
    case rSecUniqueId:
      security_[0] = value;
      break;
    case rSecUniqueIdType:
      security_[1] = value;
      break;
    case rSecName:
      security_[2] = value;
      break;
    case rSecTicker:
      security_[3] = value;
      break;
    default:
      break;
    }
  }

  void RegisterCurrentSecurity() {
    if (!security_[0].isEmpty())
      RegisterSecurity(security_[0], security_[1], security_[2], security_[3]);
    ClearSecurity();
  }

  void ClearSecurity() {
    for (QString &s : security_)
      s.clear();
  }

  // "<STMTRS>", "<CCSTMTRS>", "<INVSTMTRS>", or "<BANKTRANLIST>" outside a statement. An opening tag inside
  // an open statement first ends it and asks for the same pair again.
  bool OpenStatement(Rule rule) {
    if (inStatement_) {
      CloseStatement();
      DropEmptyCurrentAccount();
      return true;
    }
    inStatement_ = true;
    current_ = new TParsedAccount();
    accounts_.push_back(current_);
    switch (rule) {
    case rStatementCard:
      current_->SetAccountRawType(QStringLiteral("CREDITCARD"));
      break;
    case rStatementInvestment:
      current_->SetAccountRawType(QStringLiteral("INVESTMENT"));
      break;
    default:
      current_->SetAccountRawType(QStringLiteral("CHECKING"));
      break;
    }
    inLedgerBalance_ = false;
    return false;
  }

  void CloseStatement() {
    if (inStatement_) {
      if (inTransaction_)
        FinishTransaction();
      inTransaction_ = false;
      inStatement_ = false;
    }
    inCardTarget_ = false;
    inBankTarget_ = false;
    inLedgerBalance_ = false;
  }

  // An account whose statement held no transaction leaves no trace in the file's accounts.
  void DropEmptyCurrentAccount() {
    if (current_ == nullptr || current_->HasTransactions())
      return;
    accounts_.erase(std::find(accounts_.begin(), accounts_.end(), current_));
    FreeAccountIfEmpty(std::exchange(current_, nullptr));
  }

  bool ProcessInStatement(Rule rule, const QString &tag, const QString &value) {
    switch (rule) {
    case rAcctId:
      if (inCardTarget_)
        SwitchToCardTarget(value);
      else if (!inBankTarget_)
        current_->SetAccountID(value);
      break;
    case rCardTargetOpen:
      inCardTarget_ = true;
      break;
    case rCardTargetClose:
      inCardTarget_ = false;
      break;
    case rBankTargetOpen:
      inBankTarget_ = true;
      break;
    case rBankTargetClose:
      inBankTarget_ = false;
      break;
    case rBankId:
      if (!inBankTarget_)
        current_->SetBankID(value);
      break;
    case rBranchId:
      if (!inBankTarget_)
        current_->SetBranchID(value);
      break;
    case rIntuBid:
      current_->SetIntuBID(value);
      break;
    case rOrg:
      current_->SetFinancialOrganization(value);
      break;
    case rFid:
      current_->SetFinancialOrganizationID(value);
      break;
    case rAcctType:
      if (!inBankTarget_)
        current_->SetAccountRawType(value);
      break;
    case rCurDef:
      current_->SetCurrency(value);
      break;
    case rLedgerBalOpen:
      inLedgerBalance_ = true;
      break;
    case rLedgerBalEnd:
      inLedgerBalance_ = false;
      break;
    case rBalAmt:
      if (inLedgerBalance_)
        current_->SetRawBalance(BalanceInLocaleForm(value));
      break;
    case rBankTrnOpen:
      return OpenTransaction(QString());
    case rBankTrnClose:
      CloseTransaction();
      break;
    case rInvestmentTrnOpen:
      return OpenTransaction(tag.mid(1, tag.size() - 2));
    case rInvestmentTrnClose:
      CloseTransaction();
      return false;
    default:
      break;
    }
    if (inTransaction_)
      CollectField(tag, value);
    return false;
  }

  // The balance text with its first "." turned into the locale's decimal separator.
  static QString BalanceInLocaleForm(const QString &value) {
    const QChar separator = rtl::FormatSettings().DecimalSeparator;
    if (separator == QLatin1Char('.'))
      return value;
    QString result = value;
    const qsizetype dot = result.indexOf(QLatin1Char('.'));
    if (dot >= 0)
      result[dot] = separator;
    return result;
  }

  // "<ACCTID>" inside "<CCACCTTO>": a change of target account starts a new account, a copy of the current
  // one.
  void SwitchToCardTarget(const QString &id) {
    if (current_->SubAccountID().isEmpty()) {
      current_->SetSubAccountID(id);
      return;
    }
    if (current_->SubAccountID() == id)
      return;
    TParsedAccount *previous = current_;
    current_ = new TParsedAccount();
    accounts_.push_back(current_);
    current_->SetAccountID(previous->AccountID());
    current_->SetAccountName(previous->AccountName());
    current_->SetAccountRawType(previous->AccountRawType());
    current_->SetAccountType(previous->AccountType());
    current_->SetCurrency(previous->Currency());
    current_->SetBankID(previous->BankID());
    current_->SetBranchID(previous->BranchID());
    current_->SetIntuBID(previous->IntuBID());
    current_->SetSubAccountID(id);
  }

  bool OpenTransaction(const QString &kind) {
    if (inTransaction_) {
      FinishTransaction();
      inTransaction_ = false;
      return true;
    }
    inTransaction_ = true;
    kind_ = kind;
    ClearFields();
    return false;
  }

  void CloseTransaction() {
    if (!inTransaction_)
      return;
    FinishTransaction();
    inTransaction_ = false;
  }

  void CollectField(const QString &tag, const QString &value) {
    const auto found = FieldTags().constFind(tag);
    if (found == FieldTags().constEnd())
      return;
    fields_[*found] = (*found == fName || *found == fMemo) ? DecodeAmpersands(value) : value;
  }

  void ClearFields() {
    for (QString &s : fields_)
      s.clear();
  }

  const QString &F(Field f) const { return fields_[f]; }

  static double AmountOf(const QString &s) { return s.isEmpty() ? 0.0 : TAmountHelper::ConvertAmount(s); }

  // The date of a field, or fallback when the field is empty.
  rtl::TDateTime DateOr(Field f, rtl::TDateTime fallback) const {
    return F(f).isEmpty() ? fallback : TOFXParser::OFXStrToDate(F(f));
  }

  void FinishTransaction() {
    auto t = std::make_unique<TParsedTransaction>(nullptr);
    for (Field f : {fDtPosted, fDtUser, fDtSettle, fDtTrade}) {
      if (!F(f).isEmpty()) {
        t->SetDate(TOFXParser::OFXStrToDate(F(f)));
        break;
      }
    }
    t->SetInitiatedDate(DateOr(fDtUser, t->Date()));
    t->SetSettleDate(DateOr(fDtSettle, t->Date()));
    t->SetTradeDate(DateOr(fDtTrade, t->Date()));
    if (!F(fOptSellType).isEmpty())
      t->SetOptionSellType(F(fOptSellType));
    if (!F(fOptBuyType).isEmpty())
      t->SetOptionBuyType(F(fOptBuyType));
    if (!F(fTrnAmt).isEmpty())
      t->SetAmount(AmountOf(F(fTrnAmt)));
    if (!F(fCurSym).isEmpty())
      t->SetCurrency(F(fCurSym));
    if (!F(fCurRate).isEmpty()) {
      const double rate = AmountOf(F(fCurRate));
      if (rate > 0)
        t->SetRate(rate);
    }
    if (!F(fMemo).isEmpty()) {
      t->SetRawMemo(F(fMemo));
      t->SetMemo(F(fMemo));
    }
    if (!F(fName).isEmpty()) {
      t->SetRawName(F(fName));
      t->SetPayee(F(fName));
    }
    if (!F(fCheckNum).isEmpty())
      t->SetCheckNum(F(fCheckNum));
    if (!F(fRefNum).isEmpty())
      t->SetReference2(F(fRefNum));
    if (!F(fFitId).isEmpty())
      t->SetReference(F(fFitId));
    if (!kind_.isEmpty())
      t->SetInvestmentAction(kind_);
    if (!F(fTrnType).isEmpty())
      t->SetTransType(F(fTrnType));
    if (!F(fUniqueId).isEmpty()) {
      t->SetSecurityID(F(fUniqueId));
      t->SetSecurityType(F(fUniqueIdType));
    }
    if (!F(fUnitPrice).isEmpty())
      t->SetPrice(AmountOf(F(fUnitPrice)));
    if (!F(fCommission).isEmpty())
      t->SetCommission(AmountOf(F(fCommission)));
    if (!F(fUnits).isEmpty())
      t->SetQuantity(AmountOf(F(fUnits)));
    if (!F(fFees).isEmpty())
      t->SetFees(AmountOf(F(fFees)));
    if (!F(fMarkup).isEmpty())
      t->SetMarkup(AmountOf(F(fMarkup)));
    ++count_;
    t->SetRow(count_);
    current_->AddTransaction(t.release()); // the account frees it unless a list takes it over
    ClearFields();
    inBankTarget_ = false;
  }

  const TLoadCallback &callback_;
  std::vector<TParsedAccount *> accounts_;
  TParsedAccount *current_ = nullptr;
  bool inStatement_ = false;
  bool inTransaction_ = false;
  bool inCardTarget_ = false;
  bool inBankTarget_ = false;
  bool inLedgerBalance_ = false;
  bool inSecurityList_ = false;
  QString kind_;
  std::array<QString, FieldCount> fields_;
  std::array<QString, 4> security_; // identifier, identifier type, name, ticker
  int count_ = 0;
};

} // namespace

int TOFXParser::ParseStrings(const QStringList &list, TParsedTransactionList &transactions,
                             const TLoadCallback &LoadCallback) {
  StatementReader reader(LoadCallback);
  PairCutter cutter(list);
  reader.Call(kLoadStart, 0);
  try {
    while (cutter.HasText() && reader.Call(kLoadProgress, reader.Count())) {
      cutter.TakeLines();
      if (!cutter.PairReady())
        cutter.Cut();
      if (cutter.PairReady() && !reader.Process(cutter.Tag(), cutter.Value()))
        cutter.ReleasePair();
    }
    if (cutter.PairLastTag())
      reader.Process(cutter.Tag(), cutter.Value());
    reader.Finish(transactions);
  } catch (...) {
    reader.FinishAfterFailure();
    reader.Call(kLoadEnd, 0);
    throw;
  }
  reader.Call(kLoadEnd, 0);
  return reader.Count();
}

rtl::TDateTime TOFXParser::OFXStrToDate(const QString &s) {
  QString text = s;
  const qsizetype zone = text.indexOf(QLatin1Char('['));
  if (zone >= 0)
    text.truncate(zone);
  qint64 msec = 0;
  const qsizetype dot = text.indexOf(QLatin1Char('.'));
  if (dot >= 0) {
    const double fraction = rtl::StrToFloatDef(text.mid(dot), 0.0, rtl::TFormatSettings::Invariant());
    msec = rtl::TryTrunc(fraction * 1000).value_or(-1);
    text.truncate(dot);
  }
  const auto part = [&text](int index, int count) {
    return rtl::StrToIntDef(rtl::Copy(text, index, count), 0);
  };
  const int year = part(1, 4), month = part(5, 2), day = part(7, 2);
  const int hour = part(9, 2), minute = part(11, 2), second = part(13, 2);
  rtl::TDateTime date = 0, time = 0;
  if (year >= 1 && year <= 9999 && rtl::TryEncodeDate(year, month, day, date) && hour >= 0 && hour <= 23 &&
      minute >= 0 && minute <= 59 && second >= 0 && second <= 59 && msec >= 0 && msec <= 999 &&
      rtl::TryEncodeTime(hour, minute, second, int(msec), time))
    return date + time;
  rtl::TDateTime converted = 0;
  return TDateHelper::ConvertDate(text, converted, 0) ? converted : 0;
}
