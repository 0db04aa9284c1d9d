// Data rows to transactions: dates, debit/credit markers, amounts, payee, memo, accounts, splits and
// investment fields; balance lines dropped; signs of credit-only files repaired; dates read again when the
// file proved another day/month order.
#include <QHash>
#include <algorithm>
#include <memory>
#include <vector>

#include "model/AmountHelper.h"
#include "model/DateHelper.h"
#include "model/MatchHelper.h"
#include "model/ParserCommons.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Strings.h"
#include "readers/CSVParser.h"
#include "readers/StatementColumnMatches.h"

namespace {

// Markers of a type column, each searched as "," + value + ",".
const QString kDebitWords =
    QStringLiteral(",DIRECT DEBIT,DEBIT,DR,DB,D,0,AF,DŽBITO,D_BITO,DBITO,DÉBITO,CHK,CHECK,POS,");
const QString kCreditWords = QStringLiteral(",CREDIT,CR,KREDIT,C,1,BIJ,CRŽDITO,CR_DITO,CRDITO,CRÉDITO,DEP,");
const QString kInvestmentActions = QStringLiteral("BUY,SELL,PURCHASE,SALE,");

constexpr int kDebitType = 1;
constexpr int kCreditType = 2;

// The columns of one header, found by name without regard to letter case (the first one wins).
class TRowColumns {
public:
  explicit TRowColumns(const QStringList &header) {
    for (qsizetype k = 0; k < header.size(); ++k) {
      const QString key = header[k].toCaseFolded();
      if (!byName_.contains(key))
        byName_.insert(key, k);
    }
  }
  // The position of name; -1 when the header has no such name.
  qsizetype Find(const QString &name) const {
    const auto cached = cache_.constFind(name);
    if (cached != cache_.cend())
      return *cached;
    const qsizetype at = byName_.value(name.toCaseFolded(), -1);
    cache_.insert(name, at);
    return at;
  }
  bool Has(const QString &name) const { return Find(name) >= 0; }
  // The trimmed field under name; empty when the header has no such name or the row is too short.
  QString Value(const QString &name, const QStringList &row) const {
    const qsizetype at = Find(name);
    return at >= 0 && at < row.size() ? rtl::Trim(row[at]) : QString();
  }

private:
  QHash<QString, qsizetype> byName_;
  mutable QHash<QString, qsizetype> cache_; // by the exact name asked for
};

// The date conversions of each column of a file, remembered (TDateConversionMemo); by column.
using TColumnMemos = std::vector<TDateConversionMemo>;

// Converts s through the memo of column at when there is one.
bool ConvertDateIn(TColumnMemos *memos, qsizetype at, const QString &s, rtl::TDateTime &date,
                   const QString &format) {
  if (memos && at >= 0) {
    if (std::size_t(at) >= memos->size())
      memos->resize(std::size_t(at) + 1);
    return (*memos)[std::size_t(at)].ConvertDate(s, date, format, 0);
  }
  return TDateHelper::ConvertDate(s, date, format, 0);
}

// What the amount column of a row wrote beside its number.
struct TAmountMarking {
  TAmountMarker marker = TAmountMarker::None;
  bool ownSign = false; // the number carries a sign of its own: "-12.00", "(12.00)", "+12.00"
};

// One row being converted.
struct TRowInput {
  const TRowColumns &columns;
  const QStringList &row;
  const TCSVConfig &config;
  TColumnMemos *memos = nullptr;     // null: dates are read without a memo
  TAmountMarking *marking = nullptr; // null: not asked for
  // The value of the column a config field names; empty for an unmapped field.
  QString operator()(const QString &field) const {
    return field.isEmpty() ? QString() : columns.Value(field, row);
  }
};

bool TryAmount(const QString &text, double &value) {
  return TAmountHelper::TryConvertAmount(text, value, false);
}

// An amount with a debit or credit marker beside it read for the marker's meaning: "3,400.00 CR" is money
// in, "12.35 Dr" money out, whatever sign the number has. marking, when given, tells what was written.
bool TryMarkedAmount(const QString &text, double &value, TAmountMarking *marking = nullptr) {
  QString number = text;
  const TAmountMarker marker = TAmountHelper::TakeMarker(number);
  if (!TryAmount(number, value))
    return false;
  if (marking)
    *marking = {marker, value < 0 || number.contains(u'+')};
  if (marker == TAmountMarker::Credit)
    value = qAbs(value);
  else if (marker == TAmountMarker::Debit)
    value = -qAbs(value);
  return true;
}

void SetSignedAmount(TParsedTransaction &t, double x) {
  if (x >= 0)
    t.SetAmountIn(x);
  else
    t.SetAmountOut(-x);
}

void ReadDateAndType(const TRowInput &in, TParsedTransaction &t) {
  const TCSVConfig &c = in.config;
  if (!c.DateField.isEmpty()) {
    t.SetRawDate(in(c.DateField));
    rtl::TDateTime date = 0;
    if (ConvertDateIn(in.memos, in.columns.Find(c.DateField), t.RawDate(), date, c.CDateFormat))
      t.SetDate(date);
  } else {
    t.SetDate(rtl::Today());
  }
  const QString v = in(c.ColumnTypeField);
  if (v.isEmpty())
    return;
  t.SetTransType(v);
  const QString u = rtl::UpperCase(v);
  const QString word = u',' + u + u',';
  if (kDebitWords.contains(word) || rtl::StrToIntDef(u, 0) >= 400)
    t.SetTransactionType(kDebitType);
  else if (kCreditWords.contains(word))
    t.SetTransactionType(kCreditType);
}

void ReadCheckAndReferences(const TRowInput &in, TParsedTransaction &t) {
  const TCSVConfig &c = in.config;
  QString v = in(c.CheckField);
  if (!v.isEmpty() && v != u"0") {
    v.remove(u'\'').remove(u'"');
    const QString number = ExtractCheckNumber(v);
    t.SetCheckNum(number.isEmpty() ? v : number);
  }
  if (const QString r = in(c.ReferenceField); !r.isEmpty())
    t.SetReference(r);
  if (const QString r = in(c.Reference2Field); !r.isEmpty())
    t.SetReference2(r);
}

void ReadAmounts(const TRowInput &in, TParsedTransaction &t) {
  const TCSVConfig &c = in.config;
  double x = 0;
  if (c.AmountField.isEmpty() && !(c.AmountInField.isEmpty() && c.AmountOutField.isEmpty()) &&
      c.AmountInField != c.AmountOutField) {
    if (!c.AmountInField.isEmpty() && TryAmount(in(c.AmountInField), x))
      t.SetAmountIn(qAbs(x));
    if (!c.AmountOutField.isEmpty() && TryAmount(in(c.AmountOutField), x))
      t.SetAmountOut(qAbs(x));
  } else if (!c.AmountField.isEmpty()) {
    if (!TryMarkedAmount(in(c.AmountField), x, in.marking))
      return;
    if (t.TransactionType() == kDebitType)
      x = -qAbs(x);
    else if (t.TransactionType() == kCreditType)
      x = qAbs(x);
    SetSignedAmount(t, x);
  } else if (!c.AmountInField.isEmpty()) { // the same column for deposits and withdrawals
    if (!TryMarkedAmount(in(c.AmountInField), x, in.marking))
      return;
    if (t.TransactionType() == kDebitType)
      x = -qAbs(x);
    SetSignedAmount(t, x);
  }
}

void ReadPayeeAndMemo(const TRowInput &in, TParsedTransaction &t) {
  const TCSVConfig &c = in.config;
  if (!c.NameField.isEmpty()) {
    const QString v = in(c.NameField);
    if (!v.isEmpty())
      t.SetRawName(v);
    if (t.CheckNum().isEmpty() || rtl::UpperCase(t.CheckNum()) == u"N/A")
      t.SetCheckNum(ExtractCheckNumber(v));
  }
  if (c.MemoField.isEmpty())
    return;
  const QString v = in(c.MemoField);
  if (!v.isEmpty()) {
    // The raw memo first: the memo then takes its cleaned text without cleaning it again.
    t.SetRawMemo(v);
    t.SetMemo(v);
  }
  if (c.MemoField.endsWith(u'1') && !c.MemoField.startsWith(QStringLiteral("Field"))) {
    // "Description1", "Description2", ...: the numbered columns after it joined by blanks.
    const QString stem = c.MemoField.chopped(1);
    QString memo = t.RawMemo();
    for (int n = 2; in.columns.Has(stem + QString::number(n)); ++n)
      memo += u' ' + in(stem + QString::number(n));
    t.SetRawMemo(memo);
    t.SetMemo(t.RawMemo());
  }
  if (t.CheckNum().isEmpty())
    t.SetCheckNum(ExtractCheckNumber(v));
}

void ReadPlainTexts(const TRowInput &in, TParsedTransaction &t) {
  const TCSVConfig &c = in.config;
  using TSetter = void (TParsedTransaction::*)(const QString &);
  const std::pair<QString TCSVConfig::*, TSetter> texts[] = {
      {&TCSVConfig::CategoryField, &TParsedTransaction::SetRawCategory},
      {&TCSVConfig::TagField, &TParsedTransaction::SetRawTag},
      {&TCSVConfig::ParentClassField, &TParsedTransaction::SetParentClass},
      {&TCSVConfig::ClassField, &TParsedTransaction::SetRawClass},
      {&TCSVConfig::IIFTypeField, &TParsedTransaction::SetIIFType},
      {&TCSVConfig::InvItemFIeld, &TParsedTransaction::SetInvItem},
      {&TCSVConfig::AddressField, &TParsedTransaction::SetAddress},
      {&TCSVConfig::ClearedField, &TParsedTransaction::SetCleared},
      {&TCSVConfig::ReimbursedField, &TParsedTransaction::SetReimbursed},
      {&TCSVConfig::InvestmentActionField, &TParsedTransaction::SetInvestmentAction},
  };
  for (const auto &[field, setter] : texts)
    if (const QString v = in(c.*field); !v.isEmpty())
      (t.*setter)(v);
  if (const QString v = in(c.SecurityNameField); !v.isEmpty()) {
    t.SetSecurityName(v);
    t.SetSecurityType(QStringLiteral("INTERNAL"));
    t.RegisterSecurityByName();
  }
  if (const QString v = in(c.TickerField); !v.isEmpty()) {
    t.SetTicker(v);
    t.RegisterSecurityByName();
  }
}

void ReadNumbers(const TRowInput &in, TParsedTransaction &t) {
  const TCSVConfig &c = in.config;
  const auto number = [&in](const QString &field) { return TAmountHelper::ConvertAmount(in(field)); };
  if (!c.PriceField.isEmpty())
    t.SetPrice(number(c.PriceField));
  if (!c.QuantityField.isEmpty())
    t.SetQuantity(number(c.QuantityField));
  if (!c.CommissionField.isEmpty())
    t.SetCommission(qAbs(number(c.CommissionField)));
  if (!c.AmountTransferredField.isEmpty())
    t.SetAmountTransferred(number(c.AmountTransferredField));
  if (!c.BalanceField.isEmpty()) {
    double balance = 0; // stays 0 for an empty or unreadable value
    TryMarkedAmount(in(c.BalanceField), balance);
    t.SetBalance(balance);
  }
}

void ReadAccount(const TRowInput &in, const QString &label, TParsedTransaction &t) {
  const TCSVConfig &c = in.config;
  const QString bankId = in(c.BankIDField);
  const QString name = in(c.AccountField);
  const QString number = in(c.AccountIDField);
  QString currency = in(c.CurrencyField);
  int ignored = 0;
  if (currency.size() != 3 || rtl::TryStrToInt(currency, ignored))
    currency.clear();
  const QString type = in(c.AccountTypeField);
  if (bankId.isEmpty() && name.isEmpty() && number.isEmpty() && currency.isEmpty() && type.isEmpty()) {
    t.AssignAccount(TParsedAccount::GetAccountLabel(QString(), QString(), QString()), label);
    return;
  }
  TParsedAccount *account = t.AssignAccount(TParsedAccount::GetAccountLabel(name, number, type), label);
  account->SetAccountName(name);
  account->SetAccountRawType(type);
  if (!type.isEmpty())
    account->SetAccountType(TParsedAccount::GetAccountType(type));
  if (account->AccountType() == 0)
    account->SetAccountType(TParsedAccount::GetAccountType(name));
  account->SetBankID(bankId);
  account->SetAccountID(number);
  account->SetCurrency(currency);
}

void ReadSplits(const TRowInput &in, TParsedTransaction &t) {
  const TCSVConfig &c = in.config;
  for (int n = 1; n <= 8; ++n) {
    const QString &column = c.*SplitFieldMember(n);
    if (column.isEmpty())
      continue;
    auto split = std::make_unique<TParsedTransaction>();
    split->SetRawCategory(column);
    split->SetRawName(t.RawName());
    double x = 0;
    if (TryMarkedAmount(in(column), x))
      split->SetAmount(x);
    if (const QString &category = c.*SplitCategoryFieldMember(n); !category.isEmpty())
      split->SetRawCategory(in(category));
    if (n == 1)
      split->SetDate(t.Date());
    t.AddSplitTransaction(std::move(split));
  }
}

void CompleteInvestment(TParsedTransaction &t) {
  if (t.Price() == 0 && t.Quantity() == 0)
    return;
  if (t.SecurityName().isEmpty() && !t.RawMemo().isEmpty()) {
    QString m = rtl::UpperCase(t.RawMemo());
    for (const QStringView mark : {u" WASH SALE ", u" SPONS ADR ", u" CL A "}) {
      const qsizetype at = m.indexOf(mark);
      if (at >= 0)
        m.replace(at, mark.size(), u'@');
    }
    if (const qsizetype at = m.indexOf(u'@'); at >= 0)
      t.SetSecurityName(rtl::Trim(m.left(at)));
  }
  if (t.InvestmentAction().isEmpty() && kInvestmentActions.contains(rtl::UpperCase(t.TransType()) + u','))
    t.SetInvestmentAction(t.TransType());
  const QString action = rtl::UpperCase(t.InvestmentAction());
  if (action == u"SALE" || action == u"SOLD")
    t.SetInvestmentAction(QStringLiteral("SELL"));
  else if (action == u"PURCHASE" || action == u"BOUGHT")
    t.SetInvestmentAction(QStringLiteral("BUY"));
  if (!t.SecurityName().isEmpty() && t.InvestmentAction().isEmpty() && t.Amount() != 0)
    t.SetInvestmentAction(t.Amount() > 0 ? QStringLiteral("BUY") : QStringLiteral("SELL"));
  t.SetQuantity(qAbs(t.Quantity()));
  t.SetPrice(qAbs(t.Price()));
}

bool ConvertRow(const TRowInput &in, const QString &label, TParsedTransaction &t) {
  ReadDateAndType(in, t);
  ReadCheckAndReferences(in, t);
  ReadAmounts(in, t);
  ReadPayeeAndMemo(in, t);
  ReadPlainTexts(in, t);
  ReadNumbers(in, t);
  ReadAccount(in, label, t);
  ReadSplits(in, t);
  CompleteInvestment(t);
  return t.isTouched() && (t.Date() != 0 || t.Amount() != 0 || t.Quantity() != 0);
}

// The date tests of the row's signature (RowTypeSignature), made only for the day/month votes they cast; its
// amount tests cast none, so they are left out.
void CastDateVotes(const QStringList &row, TColumnMemos &memos) {
  const QString format = TDateHelper::GetCurrentDateFormat();
  for (qsizetype k = 0; k < row.size(); ++k) {
    const QString t = rtl::Trim(row[k]);
    rtl::TDateTime date = 0;
    if (!t.isEmpty())
      ConvertDateIn(&memos, k, t, date, format);
  }
}

bool AllEmpty(const QStringList &row) {
  for (const QString &field : row)
    if (!field.isEmpty())
      return false;
  return true;
}

// The first line read as a row: past the header line, and past the template line's offset.
qint64 FirstRowLine(const TCSVConfig &config) {
  qint64 first = config.CHasHeader ? 1 : 0;
  if (config.StartLine >= 2)
    first += qint64(config.StartLine) - 1;
  return first;
}

// A last line "TOTAL: ..." below a header that is not on the first line ends reading.
bool IsClosingTotal(const QStringList &row) { return rtl::UpperCase(row.join(u'\n')).contains(u"TOTAL:"); }

// The markers of the rows read, in a type column or beside the amounts: a file that labels only its
// credits.
struct TMarkers {
  QString debit;  // the first debit text of the type column
  QString credit; // the first credit text of the type column
  bool debitBeside = false;
  bool creditBeside = false;
  std::vector<TAmountMarking> amounts; // by row kept

  void Note(const TParsedTransaction &t, const TAmountMarking &amount) {
    if (t.TransactionType() == kDebitType && !t.TransType().isEmpty() && debit.isEmpty())
      debit = t.TransType();
    else if (t.TransactionType() == kCreditType && !t.TransType().isEmpty() && credit.isEmpty())
      credit = t.TransType();
    debitBeside = debitBeside || amount.marker == TAmountMarker::Debit;
    creditBeside = creditBeside || amount.marker == TAmountMarker::Credit;
    amounts.push_back(amount);
  }
  bool CreditsOnly() const { return debit.isEmpty() && !debitBeside && (!credit.isEmpty() || creditBeside); }
  // The kept row k of a file that marks only its credits is a debit: it has no type and no marker beside
  // its amount. A number written with a sign of its own ("-12.35") already says which way it goes.
  bool UnmarkedDebit(const TParsedTransaction &t, std::size_t k) const {
    return t.TransType().isEmpty() && amounts[k].marker == TAmountMarker::None && !amounts[k].ownSign;
  }
};

// Unmarked rows of a file that marks only its credits are debits; dates are read again when the file
// proved another day/month order. Only the transactions from `from` on are touched.
void FinishRows(const TParsedTransactionList &transactions, int from, const TMarkers &markers) {
  if (markers.CreditsOnly())
    for (int k = from; k < transactions.Count(); ++k)
      if (markers.UnmarkedDebit(*transactions[k], std::size_t(k - from)))
        transactions[k]->SetAmount(-transactions[k]->Amount());
  if (!TDateHelper::RescanNeeded())
    return;
  TDateHelper::SetConfirmedAsPreferredDateFormat();
  const QString format = TDateHelper::GetCurrentDateFormat();
  TDateConversionMemo memo;
  for (int k = from; k < transactions.Count(); ++k) {
    rtl::TDateTime date = 0;
    if (memo.ConvertDate(transactions[k]->RawDate(), date, format, 0))
      transactions[k]->CorrectDate(date);
  }
}

// Adds t to the list unless it is a balance or total line; true when added.
bool KeepRow(std::unique_ptr<TParsedTransaction> t, TParsedTransactionList &transactions) {
  if (t->Date() == 0 && t->Amount() == 0 &&
      TMatchHelper::Match(t->RawMemo(), BalanceLineMatches, false, true))
    return false;
  TParsedTransaction &kept = *t;
  kept.SetRow(transactions.Add(std::move(t)) + 1);
  if (kept.Date() == 0) {
    rtl::TDateTime vote = 0; // read only for the votes it casts
    TDateHelper::ConvertDate(kept.RawDate(), vote, TDateHelper::GetCurrentDateFormat(), 0);
  }
  return true;
}

} // namespace

qsizetype CountRowLines(const QStringList &Lines, const TCSVConfig &config) {
  const QChar separator = config.CFieldSeparator;
  const auto onlySeparators = [separator](const QString &line) {
    return std::all_of(line.cbegin(), line.cend(), [separator](QChar c) { return c == separator || c <= u' '; });
  };
  qsizetype count = 0;
  for (qsizetype i = qsizetype(qMin<qint64>(FirstRowLine(config), Lines.size())); i < Lines.size(); ++i)
    if (Lines[i].contains(separator) && !onlySeparators(Lines[i]))
      ++count;
  return count;
}

QString RowFieldValue(const QString &name, const QStringList &Header, const QStringList &Row) {
  QString value;
  TryRowFieldValue(name, Header, Row, value);
  return value;
}

bool TryRowFieldValue(const QString &name, const QStringList &Header, const QStringList &Row,
                      QString &value) {
  value.clear();
  qsizetype at = 0;
  while (at < Header.size() && Header[at].compare(name, Qt::CaseInsensitive) != 0)
    ++at;
  if (at == Header.size())
    return false;
  if (at < Row.size())
    value = rtl::Trim(Row[at]);
  return true;
}

bool RowToTransaction(int RowNumber, const QStringList &Header, const QStringList &Row,
                      const TCSVConfig &config, const QString &ALabel, TParsedTransaction &t) {
  Q_UNUSED(RowNumber);
  const TRowColumns columns(Header);
  return ConvertRow(TRowInput{columns, Row, config}, ALabel, t);
}

int ParseCSVLines(QStringList &Lines, const TCSVConfig &config, QStringList *Header,
                  TParsedTransactionList *transactions, const TCSVHeaderCallback &HeaderCallback,
                  const TCSVRowCallback &RowCallback, const QString &ALabel, bool ReleaseLines) {
  TDateHelper::ConsiderDotAsSeparator(true);
  DeleteLeadingEmptyLines(Lines);
  const qsizetype n = Lines.size();
  QStringList ownHeader;
  QStringList &h = Header ? *Header : ownHeader;
  BuildCSVHeader(Lines, h, config);
  if (HeaderCallback)
    HeaderCallback(h);
  const qint64 first = FirstRowLine(config);
  const TRowColumns columns(h);
  const int from = transactions ? transactions->Count() : 0;
  TMarkers markers;
  int count = 0;
  QStringList row;
  TColumnMemos memos(std::size_t(h.size()));
  for (qsizetype i = qsizetype(qMin<qint64>(first, n)); i < n; ++i) {
    if (!Lines[i].contains(config.CFieldSeparator))
      continue;
    SplitCSVLine(Lines[i], row, config.CFieldSeparator);
    if (ReleaseLines)
      Lines[i] = QString(); // its fields are read: the memory serves the transactions
    while (row.size() < h.size())
      row.append(QString());
    if (AllEmpty(row))
      continue;
    CastDateVotes(row, memos);
    if (i == n - 1 && first > 1 && IsClosingTotal(row))
      break;
    if (RowCallback)
      RowCallback(unsigned(i), h, row, config, ALabel);
    if (!transactions)
      continue;
    auto t = std::make_unique<TParsedTransaction>();
    TAmountMarking marking;
    if (!ConvertRow(TRowInput{columns, row, config, &memos, &marking}, ALabel, *t))
      continue;
    TParsedTransaction &added = *t;
    if (KeepRow(std::move(t), *transactions)) {
      ++count;
      markers.Note(added, marking);
    }
  }
  if (ReleaseLines)
    Lines.clear();
  if (transactions)
    FinishRows(*transactions, from, markers);
  return count;
}
