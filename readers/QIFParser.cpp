// QIF reading: a line cursor, a small state machine over the header lines, and the field tags of
// transaction records with their split lines.
#include "readers/QIFParser.h"

#include <array>
#include <memory>
#include <optional>
#include <utility>

#include "model/AmountHelper.h"
#include "model/DateHelper.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Strings.h"

namespace {

// The tag of a line: one character, two for the "K" and "X" families. One-character ASCII tags come from
// a shared table, so cutting a line allocates only its value.
QString TagOf(const QString &text, qsizetype length) {
  static const std::array<QString, 128> asciiTags = [] {
    std::array<QString, 128> tags;
    for (char16_t c = 0; c < 128; ++c)
      tags[c] = QString(QChar(c));
    return tags;
  }();
  if (length == 1 && text[0].unicode() < asciiTags.size())
    return asciiTags[text[0].unicode()];
  return text.left(length);
}

} // namespace

TagValue ParseQIFLine(const QString &s) {
  TagValue tv;
  QString text = rtl::Trim(s);
  if (text.isEmpty())
    return tv;
  if (text.size() > 1 && text.startsWith(u'"')) {
    text.remove(0, 1);
    if (text.endsWith(u'"'))
      text.chop(1);
    if (text.isEmpty())
      return tv;
  }
  const bool twoLetterTag = text[0] == u'K' || text[0] == u'X';
  const qsizetype tagLength = twoLetterTag ? std::min<qsizetype>(2, text.size()) : 1;
  tv.Tag = TagOf(text, tagLength);
  tv.FullValue = text.mid(tagLength);
  tv.Value = tv.FullValue;
  if ((tv.Tag == u"M" || tv.Tag == u"!") && tv.Value.contains(u':')) {
    const qsizetype colon = tv.Value.indexOf(u':');
    tv.SubTag = rtl::Trim(tv.Value.left(colon));
    tv.Value = rtl::Trim(tv.Value.mid(colon + 1));
  }
  return tv;
}

namespace {

enum class ListState { ReadPast, AccountList, TransactionList, MemorizedList, SecurityList };

// The lists that a "!Type:" header names besides transaction lists.
struct TypeHeader {
  const char16_t *name;
  ListState state;
};
constexpr std::array<TypeHeader, 9> kTypeHeaders{{
    {u"CAT", ListState::ReadPast},
    {u"MEMORIZED", ListState::MemorizedList},
    {u"CLASS", ListState::ReadPast},
    {u"TAG", ListState::ReadPast},
    {u"PRICES", ListState::ReadPast},
    {u"BUDGET", ListState::ReadPast},
    {u"INVITEM", ListState::ReadPast},
    {u"TEMPLATE", ListState::ReadPast},
    {u"SECURITY", ListState::SecurityList},
}};

// Account type codes of the QIF account type names; other names keep the code their text gives.
struct QIFAccountType {
  const char16_t *name;
  quint8 code;
};
constexpr std::array<QIFAccountType, 6> kQIFAccountTypes{{
    {u"BANK", kAccountBank},
    {u"CCARD", kAccountCreditCard},
    {u"CASH", kAccountCash},
    {u"INVST", kAccountInvestment},
    {u"OTH A", kAccountAsset},
    {u"OTH L", kAccountLiability},
}};

// Transaction-type words of the "K" tags.
struct TransTypeTag {
  const char16_t *tag;
  const char16_t *transType;
};
constexpr std::array<TransTypeTag, 5> kTransTypeTags{{
    {u"KC", u"Check transaction"},
    {u"KD", u"Deposit transaction"},
    {u"KP", u"Payment transaction"},
    {u"KI", u"Investment transaction"},
    {u"KE", u"Electronic payee transaction"},
}};

ListState StateOfTypeHeader(const QString &upperValue) {
  for (const TypeHeader &h : kTypeHeaders)
    if (upperValue == QStringView(h.name))
      return h.state;
  return ListState::TransactionList;
}

void ApplyQIFAccountType(TParsedAccount &account, const QString &upperValue) {
  for (const QIFAccountType &t : kQIFAccountTypes)
    if (upperValue == QStringView(t.name)) {
      account.SetAccountType(t.code);
      return;
    }
}

// Walks the lines once. A line "^text" is read as "^" followed by a line "text" without touching the
// list, so a file made of such lines still reads in linear time.
class LineCursor {
public:
  explicit LineCursor(const QStringList &list) : list_(list) {}

  bool HasLine() const { return rest_.has_value() || index_ < list_.size(); }

  QString Take() {
    QString line = rtl::Trim(rest_ ? *std::exchange(rest_, std::nullopt) : list_[index_++]);
    if (line.size() > 1 && line.startsWith(u'^')) {
      rest_ = line.mid(1);
      line = QStringLiteral("^");
    }
    return line;
  }

  // The tag of the line that Take would give next; empty when there is none.
  QString PeekTag() const {
    if (!HasLine())
      return {};
    return ParseQIFLine(rest_ ? *rest_ : list_[index_]).Tag;
  }

private:
  const QStringList &list_;
  qsizetype index_ = 0;
  std::optional<QString> rest_;
};

class QIFReader {
public:
  QIFReader(TParsedTransactionList &transactions, const QString &dateFormat, const QString &currency)
      : transactions_(transactions), dateFormat_(dateFormat), currency_(currency) {}

  int Read(const QStringList &list, const TLoadCallback &callback);

private:
  void ReadLine(const TagValue &tv);
  bool ReadHeader(const TagValue &tv);
  void ReadAccountLine(const TagValue &tv);
  void ReadSecurityLine(const TagValue &tv);
  void ReadRecordLine(const TagValue &tv);
  void ReadRecordField(const TagValue &tv);
  void ReadSplitField(const TagValue &tv);
  void ReadDate(const QString &value);
  TParsedTransaction *StartSplit();

  void EnterState(ListState state);
  void StartAccount();
  void EnsureAccount();
  void TypeAccountFromHeader(const QString &value);
  void CloseAccount();
  void FinishRecord();
  bool RecordInRegister() const { return state_ == ListState::TransactionList; }

  TParsedTransactionList &transactions_;
  QString dateFormat_;
  QString currency_;
  ListState state_ = ListState::TransactionList;
  TParsedAccount *account_ = nullptr;
  std::unique_ptr<TParsedTransaction> record_; // listed by its account from the start
  TParsedTransaction *split_ = nullptr;
  QString securityName_, securityTicker_, securityType_;
  int count_ = 0;
};

int QIFReader::Read(const QStringList &list, const TLoadCallback &callback) {
  TDateHelper::SetPreferredDateFormat(dateFormat_);
  if (callback)
    callback(kLoadStart, 0);
  try {
    LineCursor cursor(list);
    while (cursor.HasLine()) {
      if (callback && !callback(kLoadProgress, count_))
        break;
      QString line = cursor.Take();
      if (line.isEmpty()) {
        // A blank line before a cleared-status line ends a record that lacks its "^".
        const bool endsRecord =
            cursor.HasLine() && record_ && record_->isTouched() && cursor.PeekTag() == u"C";
        if (!endsRecord)
          continue;
        line = QStringLiteral("^");
      }
      ReadLine(ParseQIFLine(line));
    }
    FinishRecord();
  } catch (...) {
    // The open record is not finished: it stays with its account, which then frees it.
    record_.release();
    CloseAccount();
    if (callback)
      callback(kLoadEnd, count_);
    throw;
  }
  CloseAccount();
  if (callback)
    callback(kLoadEnd, count_);
  return count_;
}

void QIFReader::ReadLine(const TagValue &tv) {
  if (tv.Tag == u"!" && ReadHeader(tv))
    return;
  switch (state_) {
  case ListState::ReadPast:
    return;
  case ListState::AccountList:
    ReadAccountLine(tv);
    return;
  case ListState::SecurityList:
    ReadSecurityLine(tv);
    return;
  case ListState::TransactionList:
  case ListState::MemorizedList:
    ReadRecordLine(tv);
    return;
  }
}

bool QIFReader::ReadHeader(const TagValue &tv) {
  const QString c = rtl::UpperCase(tv.SubTag);
  const QString d = rtl::UpperCase(tv.Value);
  if ((c == u"OPTION" || c == u"CLEAR") && d == u"AUTOSWITCH") {
    EnterState(ListState::ReadPast);
    return true;
  }
  if (c.isEmpty() && d == u"ACCOUNT") {
    EnterState(ListState::AccountList);
    StartAccount();
    return true;
  }
  if (c != u"TYPE")
    return false;
  const ListState state = StateOfTypeHeader(d);
  EnterState(state);
  if (state == ListState::TransactionList)
    TypeAccountFromHeader(tv.Value);
  return true;
}

// Every header ends the record before it, so a record lacking its "^" never runs on into another
// list or account.
void QIFReader::EnterState(ListState state) {
  FinishRecord();
  state_ = state;
  if (state == ListState::SecurityList)
    securityName_.clear(), securityTicker_.clear(), securityType_.clear();
}

void QIFReader::StartAccount() {
  CloseAccount();
  account_ = new TParsedAccount();
  account_->SetCurrency(currency_);
}

void QIFReader::EnsureAccount() {
  if (!account_)
    StartAccount();
}

// A "!Type:" header names the account that has no type yet; an account that has one keeps its type
// and name, and a name taken from the account list is never replaced by the type's name.
void QIFReader::TypeAccountFromHeader(const QString &value) {
  EnsureAccount();
  if (account_->AccountType() != kAccountUnknown)
    return;
  account_->SetAccountRawType(value);
  ApplyQIFAccountType(*account_, rtl::UpperCase(value));
  if (account_->AccountName().isEmpty())
    account_->SetAccountName(account_->AccountRawType());
}

void QIFReader::CloseAccount() {
  FreeAccountIfEmpty(account_);
  account_ = nullptr;
}

void QIFReader::ReadAccountLine(const TagValue &tv) {
  if (tv.Tag == u"N") {
    account_->SetAccountName(tv.Value);
  } else if (tv.Tag == u"T") {
    account_->SetAccountRawType(tv.Value);
    ApplyQIFAccountType(*account_, rtl::UpperCase(tv.Value));
  } else if (tv.Tag == u"^") {
    state_ = ListState::ReadPast;
  }
}

void QIFReader::ReadSecurityLine(const TagValue &tv) {
  if (tv.Tag == u"N") {
    securityName_ = tv.Value;
  } else if (tv.Tag == u"S") {
    securityTicker_ = tv.Value;
  } else if (tv.Tag == u"T") {
    securityType_ = tv.Value;
  } else if (tv.Tag == u"^") {
    if (!securityName_.isEmpty() && !securityTicker_.isEmpty())
      RegisterSecurityName(securityName_, securityTicker_, securityType_);
    securityName_.clear(), securityTicker_.clear(), securityType_.clear();
  }
}

void QIFReader::ReadRecordLine(const TagValue &tv) {
  EnsureAccount();
  if (tv.Tag == u"^") {
    FinishRecord();
    return;
  }
  if (!record_) {
    record_ = std::make_unique<TParsedTransaction>(account_);
    split_ = nullptr;
  }
  ReadRecordField(tv);
}

void QIFReader::ReadDate(const QString &value) {
  record_->SetRawDate(value);
  QString compact = value;
  compact.remove(u' ');
  rtl::TDateTime date = 0;
  if (!TDateHelper::ConvertDate(compact, date, dateFormat_, 0))
    date = rtl::Today();
  record_->SetDate(date);
}

void QIFReader::ReadRecordField(const TagValue &tv) {
  TParsedTransaction &r = *record_;
  const QString &tag = tv.Tag;
  const QString &v = tv.Value;
  if (tag == u"D") {
    ReadDate(v);
  } else if (tag == u"M") {
    r.SetRawMemo(tv.FullValue);
    r.SetMemo(tv.FullValue);
  } else if (tag == u"P") {
    r.SetRawName(v);
    r.SetPayee(v);
  } else if (tag == u"N") {
    if (account_->AccountType() == kAccountInvestment) {
      r.SetInvestmentAction(v);
      r.SetRawInvestmentAction(v);
    } else {
      r.SetCheckNum(v == u"N/A" ? QString() : v);
    }
  } else if (tag == u"T") {
    r.SetAmount(TAmountHelper::ConvertAmount(v));
  } else if (tag == u"U") {
    if (r.Amount() == 0)
      r.SetAmount(TAmountHelper::ConvertAmount(v));
  } else if (tag == u"A") {
    r.AppendAddress(v);
  } else if (tag == u"XA") {
    r.AppendAddress2(v);
  } else if (tag == u"L") {
    r.SetRawCategory(v);
  } else if (tag == u"C") {
    r.SetCleared(v);
  } else if (tag == u"F") {
    r.SetReimbursed(v);
  } else if (tag == u"Y") {
    r.SetSecurityName(v);
  } else if (tag == u"I") {
    r.SetPrice(TAmountHelper::ConvertAmount(v));
  } else if (tag == u"Q") {
    r.SetQuantity(TAmountHelper::ConvertAmount(v));
  } else if (tag == u"O") {
    r.SetCommission(TAmountHelper::ConvertAmount(v));
  } else if (tag == u"S" || tag == u"$" || tag == u"E") {
    ReadSplitField(tv);
  } else {
    for (const TransTypeTag &k : kTransTypeTags)
      if (tag == QStringView(k.tag)) {
        r.SetTransType(QString::fromUtf16(k.transType));
        return;
      }
  }
}

// A split line starts at an "S" once the current one has its category, and at an "E" once it has
// its memo. A "$" outside split lines is the record's amount, or its transferred amount when the
// record already has one.
void QIFReader::ReadSplitField(const TagValue &tv) {
  const QString &tag = tv.Tag;
  const QString &v = tv.Value;
  if (tag == u"S") {
    if (!split_ || split_->HasCategory())
      split_ = StartSplit();
    split_->SetRawCategory(v);
    record_->SetTouched();
  } else if (tag == u"E") {
    if (!split_ || split_->HasMemo())
      split_ = StartSplit();
    split_->SetRawMemo(v);
    split_->SetMemo(v);
  } else {
    const double a = TAmountHelper::ConvertAmount(v);
    if (split_)
      split_->SetAmount(a);
    else if (record_->Amount() != 0)
      record_->SetAmountTransferred(a);
    else
      record_->SetAmount(a);
  }
}

TParsedTransaction *QIFReader::StartSplit() {
  auto split = std::make_unique<TParsedTransaction>(record_->Account());
  split->SetDate(record_->Date());
  split->SetRawDate(record_->RawDate());
  split->SetPayee(record_->Payee());
  TParsedTransaction *line = split.get();
  record_->AddSplitTransaction(std::move(split));
  return line;
}

// Counts a touched record, drops split lines that carry no amount, and hands register records to
// the caller. Memorized records are templates: counted, kept by their account, never in its balance.
void QIFReader::FinishRecord() {
  std::unique_ptr<TParsedTransaction> record = std::move(record_);
  split_ = nullptr;
  if (!record || !record->isTouched())
    return; // an untouched record is freed and leaves its account
  ++count_;
  record->SetRow(count_);
  if (record->SplitParent()) {
    bool anyAmount = false;
    for (const auto &split : record->Splits())
      anyAmount = anyAmount || split->Amount() != 0;
    if (!anyAmount) {
      record->SetSplitParent(false);
      record->Splits().Clear();
    }
  }
  if (!RecordInRegister()) {
    record.release(); // a memorized record is handed to its account, which frees it
    return;
  }
  TParsedAccount *account = record->Account();
  account->SetBalance(account->Balance() + record->AmountIn() - record->AmountOut());
  record->SetBalance(account->Balance());
  transactions_.Add(std::move(record));
}

} // namespace

int TQIFParser::ParseStrings(const QStringList &list, TParsedTransactionList &transactions,
                             const TLoadCallback &LoadCallback, const QString &aDateFormat,
                             const QString &aCurrency) {
  QIFReader reader(transactions, aDateFormat, aCurrency);
  return reader.Read(list, LoadCallback);
}

int TQIFParser::ParseStrings(const rtl::TStringList &list, TParsedTransactionList &transactions,
                             const TLoadCallback &LoadCallback, const QString &aDateFormat,
                             const QString &aCurrency) {
  return ParseStrings(list.Items(), transactions, LoadCallback, aDateFormat, aCurrency);
}
