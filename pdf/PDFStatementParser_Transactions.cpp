// Transactions from statement tables: which header text names which field, one account per table, one
// transaction per accepted row (up to three when a statement prints transactions side by side), signs,
// memo continuation lines, check numbers, dates moved into the statement period, balance and total rows
// dropped.
#include <QStringList>
#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <memory>

#include "model/AmountHelper.h"
#include "model/DateHelper.h"
#include "model/MatchHelper.h"
#include "model/ParsedTransaction.h"
#include "model/ParserCommons.h"
#include "pdf/PDFStatementMatches.h"
#include "pdf/PDFStatementParser.h"
#include "platform/rtl/Dates.h"
#include "platform/rtl/Strings.h"

namespace {

// clang-format off
constexpr std::u16string_view kClaimedOnlyWords[] = {u"Debit Card No.", u"vreemde valuta", u"in euros"};
constexpr std::u16string_view kPostDateWords[] = {u"POST", u"EFF DATE"};
constexpr std::u16string_view kRowWords[] = {u"ROW"};
constexpr std::u16string_view kDebitTypeWords[] = {
    u"DIRECT DEBIT", u"DEBIT", u"DR", u"DB", u"D", u"0", u"AF", u"DŽBITO", u"D_BITO", u"DBITO", u"DÉBITO"};
constexpr std::u16string_view kCreditTypeWords[] = {
    u"CREDIT", u"CR", u"KREDIT", u"C", u"1", u"BIJ", u"CRŽDITO", u"CR_DITO", u"CRDITO", u"CRÉDITO"};
constexpr std::u16string_view kBalanceKeptWords[] = {u"CREDIT BALANCE", u"DEBIT BALANCE", u"SERVICE"};
constexpr std::u16string_view kTotalWords[] = {u"NIL", u"TOTAL", u"LESSTHAN"};
// clang-format on

// The three column passes, from the strictest matching to the loosest, each with its date words.
struct TColumnPass {
  bool exact, start;
  const QString &dateWords;
};

// Names the columns of one header line: each header text is claimed by one column at most.
class TColumnFinder {
public:
  // A title the header repeats (made-up headers of checks printed side by side repeat "Check") is told
  // apart by its position, as printed headers number theirs, so that each repeat can still be claimed.
  explicit TColumnFinder(const TCompleteTable &table) : checksTable_(table.checks) {
    for (const TTextElement *e : table.Header.Texts) {
      const QString &title = e->Value();
      const bool repeated = std::any_of(texts_.begin(), texts_.end(), [&title](const QString &earlier) {
        return earlier.compare(title, Qt::CaseInsensitive) == 0;
      });
      texts_ << (repeated ? title + QStringLiteral(" #") + QString::number(texts_.size()) : title);
    }
  }

  TTableColumns Find() {
    const std::array<TColumnPass, 3> passes = {TColumnPass{true, true, DateColumnMatches},
                                               TColumnPass{false, true, DateWordMatches},
                                               TColumnPass{false, false, DateHeaderMatches}};
    for (const TColumnPass &pass : passes)
      RunPass(pass);
    return c_;
  }

private:
  // The first unclaimed header text matching words, claimed; -1 when none.
  int Claim(const QString &words, bool exact, bool start) {
    return TMatchHelper::MatchList(texts_, words, exact, start, QString(), &claimed_);
  }
  void Seek(int &position, const QString &words, bool exact, bool start) {
    if (position < 0)
      position = Claim(words, exact, start);
  }

  void RunPass(const TColumnPass &p) {
    Claim(KeywordText(kClaimedOnlyWords), p.exact, p.start);
    Seek(c_.date, p.dateWords, p.exact, p.start);
    SeekPostDate(p);
    Seek(c_.credit, CreditColumnMatches, p.exact, p.start);
    Seek(c_.debit, DebitColumnMatches, p.exact, p.start);
    if (c_.credit < 0 && c_.debit < 0)
      Seek(c_.amount, AmountColumnMatches, p.exact, p.start);
    Seek(c_.check, CheckColumnMatches, p.exact, p.start);
    if (checksTable_)
      Seek(c_.check, KeywordText(kRowWords), p.exact, p.start);
    Seek(c_.description, MemoColumnMatches, p.exact, p.start);
    Seek(c_.type, TypeColumnMatches, p.exact, p.start);
    Seek(c_.balance, BalanceColumnMatches, p.exact, p.start);
    Seek(c_.reference, ReferenceColumnMatches, p.exact, p.start);
    Seek(c_.currency, CurrencyColumnMatches, p.exact, p.start);
    if (c_.date >= 0 &&
        (c_.description >= 0 || c_.type >= 0 || c_.check >= 0 || c_.amount >= 0 || c_.reference >= 0)) {
      using G = TGroupColumns;
      SeekGroup(c_.second,
                {&G::date, &G::check, &G::reference, &G::description, &G::type, &G::amount, &G::balance}, p);
      SeekGroup(c_.third, {&G::date, &G::check, &G::description, &G::type, &G::amount, &G::reference}, p);
    }
  }

  // A date column titled as a posting date gives way to another date column when there is one.
  void SeekPostDate(const TColumnPass &p) {
    if (c_.date < 0 || c_.postdate >= 0)
      return;
    const QString &postWords = KeywordText(kPostDateWords);
    if (TMatchHelper::Match(texts_[c_.date], postWords, false, true)) {
      const int posted = c_.date;
      const int other = Claim(p.dateWords, p.exact, p.start);
      if (other >= 0) {
        c_.date = other;
        c_.postdate = posted;
      }
    } else {
      c_.postdate = Claim(postWords, false, true);
    }
  }

  // The columns of a side-by-side group, sought in the given order.
  void SeekGroup(TGroupColumns &g, std::initializer_list<int TGroupColumns::*> order, const TColumnPass &p) {
    for (int TGroupColumns::*column : order)
      Seek(g.*column, GroupWords(column, p), p.exact, p.start);
  }
  static const QString &GroupWords(int TGroupColumns::*column, const TColumnPass &p) {
    if (column == &TGroupColumns::date)
      return p.dateWords;
    if (column == &TGroupColumns::check)
      return CheckColumnMatches;
    if (column == &TGroupColumns::reference)
      return ReferenceColumnMatches;
    if (column == &TGroupColumns::description)
      return MemoColumnMatches;
    if (column == &TGroupColumns::type)
      return TypeColumnMatches;
    if (column == &TGroupColumns::amount)
      return AmountColumnMatches;
    return BalanceColumnMatches;
  }

  QStringList texts_;
  QStringList claimed_;
  bool checksTable_;
  TTableColumns c_;
};

// The element at a column position of a row; a row shorter than the position has none there.
const TTextElement *Cell(const TLine &row, int position) {
  return position < 0 ? nullptr : row.Texts[position];
}

// The date moved into the year of the statement period's start, then of its end, by its month; a 29
// February that lands in a year without one becomes 28 February. The time of day stays.
rtl::TDateTime MoveIntoPeriod(rtl::TDateTime date, rtl::TDateTime from, rtl::TDateTime to) {
  const auto inYear = [](rtl::TDateTime d, int year) {
    int y = 0, m = 0, day = 0;
    rtl::DecodeDate(d, y, m, day);
    const double time = d - std::floor(d);
    return rtl::EncodeDate(year, m, std::min(day, rtl::DaysInAMonth(year, m))) + time;
  };
  if (rtl::MonthOf(from) <= rtl::MonthOf(date))
    date = inYear(date, rtl::YearOf(from));
  if (rtl::MonthOf(to) >= rtl::MonthOf(date))
    date = inYear(date, rtl::YearOf(to));
  return date;
}

// The transactions of one file's tables, row by row.
class TTransactionMaker {
public:
  explicit TTransactionMaker(TParsedTransactionList &transactions) : transactions_(transactions) {}

  void Table(TCompleteTable &table);

private:
  void SetTableFlags(TCompleteTable &table);
  void Row(const TLine &row);
  void FirstGroupCell(TParsedTransaction &t, const TTextElement &e, int k);
  void GroupCell(std::unique_ptr<TParsedTransaction> &t, const TGroupColumns &g, const TTextElement &e,
                 int k);
  double Amount(const TTextElement &e) const;
  void CheckCell(TParsedTransaction &t, const TTextElement &e) const;
  bool Dropped(const TParsedTransaction &t) const;
  void Accept(std::unique_ptr<TParsedTransaction> t);
  void AcceptGroup(std::unique_ptr<TParsedTransaction> t);

  TParsedTransactionList &transactions_;
  rtl::TDateTime lastRowDate_ = 0; // kept across rows and tables
  // The table being read.
  TCompleteTable *table_ = nullptr;
  TTableColumns c_;
  TParsedAccount *account_ = nullptr;
  TParsedTransaction *previous_ = nullptr; // the last transaction kept from this table
  bool artificialDate_ = false;            // the row's date is not its own
  // The table's amounts mark its credits and nothing else: its unmarked amounts are money out.
  bool marksCreditsOnly_ = false;
  // The last table read, when it marked only its credits: a table that goes on from it (the next page)
  // without a marker of its own reads the same way.
  const TCompleteTable *creditsOnlyTable_ = nullptr;
};

// b goes on from a table a of credits: the same section and column titles, the credits flag carried on.
bool GoesOn(const TCompleteTable &a, const TCompleteTable &b) {
  if (!b.credits || a.HeaderText != b.HeaderText || a.Header.Texts.Count() != b.Header.Texts.Count())
    return false;
  for (int k = 0; k < a.Header.Texts.Count(); ++k)
    if (a.Header.Texts[k]->Value() != b.Header.Texts[k]->Value())
      return false;
  return true;
}

void TTransactionMaker::Table(TCompleteTable &table) {
  if (table.skip) {
    if (!table.Lines.IsEmpty())
      creditsOnlyTable_ = nullptr;
    return;
  }
  table_ = &table;
  if (BankOption() == 20 && StatementType() == kStatementTypeBankAccount)
    table.reversed = true;
  if (BankOption() == 26 && StatementType() == kStatementTypeCreditCard)
    table.credits = false;
  c_ = FindTableColumns(table);
  SetTableFlags(table);
  account_ = new TParsedAccount();
  table.Account = account_;
  previous_ = nullptr;
  for (const TLine *row : table.Lines)
    Row(*row);
}

void TTransactionMaker::SetTableFlags(TCompleteTable &table) {
  table.HasNegatives = false;
  table.HasPositives = false;
  const bool creditCard = StatementType() == kStatementTypeCreditCard;
  bool creditMarks = false, debitMarks = false;
  for (const TLine *row : table.Lines) {
    const TTextElement *e = Cell(*row, c_.amount);
    if (!e || !e->isAmount())
      continue;
    double v = TAmountHelper::ConvertAmount(e->Value());
    const int marker = AmountMarker(e->Value());
    creditMarks = creditMarks || marker > 0;
    debitMarks = debitMarks || marker < 0 || e->Value().trimmed().endsWith(u'-');
    // A credit marker says money in: the minus the amount reader makes of it is no sign of the amount's
    // own. (A credit-card statement's rules below read the markers themselves.)
    if (marker > 0 && !creditCard)
      v = std::abs(v);
    table.HasPositives = table.HasPositives || v > 0;
    table.HasNegatives = table.HasNegatives || v < 0;
  }
  // A deposits section reads its amounts as money in, marked or not.
  const bool depositsSection = table.credits && !table.debits &&
                               TMatchHelper::Match(table.HeaderText, DepositSectionMatches, false, true);
  marksCreditsOnly_ = creditMarks && !debitMarks && !creditCard && !depositsSection;
  if (!creditMarks && !debitMarks && creditsOnlyTable_ && GoesOn(*creditsOnlyTable_, table))
    marksCreditsOnly_ = true;
  if (marksCreditsOnly_)
    creditsOnlyTable_ = &table;
  else if (!table.Lines.IsEmpty())
    creditsOnlyTable_ = nullptr;
  const bool bothSigns = table.HasNegatives && table.HasPositives;
  if (bothSigns) {
    table.credits = false;
    table.debits = false;
  }
  if (StatementType() == kStatementTypeCreditCard)
    table.reversed = true;
  if (c_.check >= 0) {
    if (table.credits) {
      c_.check = -1;
    } else {
      // Amounts that carry both signs keep them, also beside a check column.
      if (!bothSigns)
        table.debits = true;
      table.checks = true;
    }
  }
}

void TTransactionMaker::Row(const TLine &row) {
  auto t1 = std::make_unique<TParsedTransaction>(account_);
  std::unique_ptr<TParsedTransaction> t2, t3;
  artificialDate_ = false;
  const bool second = c_.second.Active(3), third = c_.third.Active(6);
  for (int k = 0; k < row.Texts.Count(); ++k) {
    const TTextElement &e = *row.Texts[k];
    FirstGroupCell(*t1, e, k);
    if (second)
      GroupCell(t2, c_.second, e, k);
    if (third)
      GroupCell(t3, c_.third, e, k);
  }
  const QString memo = t1->RawMemo();
  if (previous_ && t1->Amount() == 0 && t1->Date() > 0 && !memo.isEmpty() &&
      !TMatchHelper::Match(memo, BalanceLineMatches, false, true))
    previous_->SetRawMemo(previous_->RawMemo() + u' ' + memo);
  if (Dropped(*t1))
    previous_ = nullptr;
  else
    Accept(std::move(t1));
  AcceptGroup(std::move(t2));
  AcceptGroup(std::move(t3));
}

void TTransactionMaker::FirstGroupCell(TParsedTransaction &t, const TTextElement &e, int k) {
  if (k == c_.date || k == c_.postdate) {
    const rtl::TDateTime d = e.DateValue();
    if (d > 0) {
      t.SetDate(d);
      lastRowDate_ = d;
      artificialDate_ = e.IsArtificial();
    } else if (k == c_.date && t.Date() == 0) {
      t.SetDate(lastRowDate_);
      artificialDate_ = true;
    }
  } else if (k == c_.debit && e.isAmount()) {
    t.SetAmountOut(std::abs(TAmountHelper::ConvertAmount(e.Value())));
  } else if (k == c_.credit && e.isAmount()) {
    t.SetAmountIn(std::abs(TAmountHelper::ConvertAmount(e.Value())));
  } else if (k == c_.amount && e.isAmount()) {
    t.SetAmount(Amount(e));
  } else if (k == c_.check) {
    CheckCell(t, e);
  } else if (k == c_.description) {
    QString memo = t.RawMemo();
    if (!memo.isEmpty())
      memo += u' ';
    t.SetRawMemo(memo + RemoveBankPhrases(e.Value()));
    if (t.CheckNum().isEmpty())
      t.SetCheckNum(ExtractCheckNumber(t.RawMemo()));
  } else if (k == c_.reference) {
    t.SetReference2(e.Value());
    if (t.CheckNum().isEmpty())
      t.SetCheckNum(ExtractCheckNumber(t.RawMemo()));
  } else if (k == c_.type) {
    if (!e.Value().isEmpty()) {
      if (TMatchHelper::Match(e.Value(), KeywordText(kDebitTypeWords), true, true))
        t.SetTransactionType(1);
      else if (TMatchHelper::Match(e.Value(), KeywordText(kCreditTypeWords), true, true))
        t.SetTransactionType(2);
    }
    t.SetTransType(e.Value());
  } else if (k == c_.balance) {
    const double v = TAmountHelper::ConvertAmount(e.Value());
    t.SetBalance(table_->reversed ? -v : v);
  }
}

void TTransactionMaker::GroupCell(std::unique_ptr<TParsedTransaction> &t, const TGroupColumns &g,
                                  const TTextElement &e, int k) {
  if (k != g.date && k != g.amount && k != g.check && k != g.description && k != g.reference && k != g.type)
    return;
  if (!t)
    t = std::make_unique<TParsedTransaction>(account_);
  if (k == g.date) {
    rtl::TDateTime d = 0;
    if (TDateHelper::ConvertDate(e.Value(), d, 0))
      t->SetDate(d);
  } else if (k == g.amount) {
    const double v = TAmountHelper::ConvertAmount(e.Value());
    t->SetAmount(table_->debits ? -std::abs(v) : v);
  } else if (k == g.check) {
    t->SetCheckNum(RemoveMarks(e.Value()));
  } else if (k == g.description) {
    t->SetRawMemo(e.Value());
    if (t->CheckNum().isEmpty())
      t->SetCheckNum(ExtractCheckNumber(t->RawMemo()));
  } else if (k == g.reference) {
    t->SetReference2(e.Value());
  } else {
    t->SetTransType(e.Value());
  }
}

// The amount column's value with the sign the table's kind gives it.
double TTransactionMaker::Amount(const TTextElement &e) const {
  const double v = TAmountHelper::ConvertAmount(e.Value());
  const bool markedCredit = e.Value().toUpper().contains(u"CR");
  if (StatementType() == kStatementTypeCreditCard && table_->debits)
    return markedCredit ? std::abs(v) : -std::abs(v);
  if (StatementType() == kStatementTypeCreditCard && table_->credits)
    return std::abs(v);
  if (table_->reversed)
    return -v;
  // A marker beside the amount says which way the money went; in a table that marks only its credits, an
  // unmarked amount went out.
  if (const int marker = AmountMarker(e.Value()); marker != 0)
    return marker * std::abs(v);
  if (marksCreditsOnly_)
    return -std::abs(v);
  if (table_->debits && !markedCredit)
    return -std::abs(v);
  if (table_->credits && v < 0)
    return std::abs(v);
  return v;
}

// "1234^ATM FEE": the check number before the mark, the rest to the memo.
void TTransactionMaker::CheckCell(TParsedTransaction &t, const TTextElement &e) const {
  const QString &s = e.Value();
  qsizetype p = s.indexOf(u'^');
  const qsizetype star = s.indexOf(u'*');
  if (p >= 0 && star > p)
    p = star;
  if (p < 0) {
    t.SetCheckNum(RemoveMarks(s));
    return;
  }
  const QString rest = rtl::Trim(s.mid(p + 1));
  QString memo = t.RawMemo();
  if (!memo.isEmpty())
    memo += u' ';
  t.SetRawMemo(memo + rest);
  t.SetCheckNum(RemoveMarks(s.left(p)));
}

// Balance, total and empty rows are not transactions.
bool TTransactionMaker::Dropped(const TParsedTransaction &t) const {
  const QString s = t.RawMemo() + t.CheckNum();
  const QString &keep = KeywordText(kBalanceKeptWords);
  const bool balanceLine = TMatchHelper::Match(s, BalanceLineMatches, false, false);
  const bool moneyColumn = c_.amount >= 0 || c_.debit >= 0 || c_.credit >= 0;
  if (t.Amount() == 0)
    return true;
  if (balanceLine && !TMatchHelper::Match(s, keep, false, false) &&
      (artificialDate_ || TMatchHelper::Match(t.RawMemo(), BalanceLineMatches, false, true)) && moneyColumn)
    return true;
  if (TMatchHelper::Match(s, KeywordText(kTotalWords), true, true))
    return true;
  if (artificialDate_ && s.isEmpty())
    return true;
  if (t.Date() == 0)
    return true;
  return balanceLine && !TMatchHelper::Match(s + t.Reference() + t.Reference2(), keep, false, false) &&
         t.AmountIn() != 0 && t.AmountOut() != 0;
}

// A transaction type word decides the sign and joins the memo; a check without memo is named.
void AddTypeAndCheckToMemo(TParsedTransaction &t) {
  if (!t.TransType().isEmpty()) {
    t.SetRawMemo(rtl::Trim(t.RawMemo() + u' ' + t.TransType()));
    t.SetTransType(QString());
  }
  if (t.RawMemo().isEmpty() && !t.CheckNum().isEmpty())
    t.SetRawMemo(QStringLiteral("Check #") + t.CheckNum());
}

void TTransactionMaker::Accept(std::unique_ptr<TParsedTransaction> t) {
  if (t->TransactionType() == 1)
    t->SetAmount(-std::abs(t->Amount()));
  else if (t->TransactionType() == 2)
    t->SetAmount(std::abs(t->Amount()));
  AddTypeAndCheckToMemo(*t);
  if (table_->fromdate > 0 && table_->todate > 0)
    t->CorrectDate(MoveIntoPeriod(t->Date(), table_->fromdate, table_->todate));
  t->SetRawMemo(t->RawMemo()); // once more through the memo's clean-up
  previous_ = t.get();
  transactions_.Add(std::move(t));
}

void TTransactionMaker::AcceptGroup(std::unique_ptr<TParsedTransaction> t) {
  if (!t || t->Amount() == 0 || t->Date() == 0)
    return;
  AddTypeAndCheckToMemo(*t);
  transactions_.Add(std::move(t));
}

} // namespace

bool TGroupColumns::Active(int first) const {
  return date >= first && amount >= first &&
         (check >= first || description >= first || type >= first || reference >= first);
}

TTableColumns FindTableColumns(const TCompleteTable &table) { return TColumnFinder(table).Find(); }

void TablesToTransactions(const TCompleteTableList &tables, TParsedTransactionList &transactions) {
  if (TDateHelper::RescanNeeded())
    TDateHelper::SetConfirmedAsPreferredDateFormat();
  TTransactionMaker maker(transactions);
  for (const std::unique_ptr<TCompleteTable> &table : tables)
    maker.Table(*table);
}
