// Where one statement table ends and the next begins. A statement lists its transactions in sections
// ("DEPOSITS AND ADDITIONS", "CHECKS PAID", "ACCOUNT ACTIVITY") between summaries, totals and notices;
// FlushTable ends the current table and starts the next, and the section-title rules decide when, and what
// kind of rows the new table holds (deposits, withdrawals, checks, a register, or rows to skip).
#include <algorithm>
#include <initializer_list>
#include <optional>
#include <span>

#include "model/MatchHelper.h"
#include "model/ParserCommons.h"
#include "pdf/PDFStatementMatches.h"
#include "pdf/PDFStatementParser.h"
#include "platform/rtl/Strings.h"

namespace {

template <size_t N> bool InBanks(const int (&banks)[N], int bank) {
  return std::find(std::begin(banks), std::end(banks), bank) != std::end(banks);
}

// Banks whose tables never carry a header over.
constexpr int kBanksNeverKeepingHeader[] = {17, 30, 32, 33};
// Banks whose tables carry a header over only into a titled table.
constexpr int kBanksKeepingHeaderWithTitle[] = {24, 25, 27};
// Banks whose carried-over header after rows starts a table of neither deposits nor withdrawals.
constexpr int kBanksUnsignedAfterRows[] = {15, 20, 21};
// Banks whose tables never carry the deposits, withdrawals or checks flags.
constexpr int kBanksWithoutSectionFlags[] = {24, 25, 26};
// Banks whose totals lines are not table ends.
constexpr int kBanksKeepingTotals[] = {6, 10};
// Banks whose statement-information lines are rows.
constexpr int kBanksWithInfoRows[] = {22};
// Banks whose withdrawal titles start no section, and whose own header follows each withdrawals title.
constexpr int kBanksWithoutWithdrawalSections[] = {3, 5, 10};
constexpr int kBanksWithdrawalsWithOwnHeader[] = {6, 10, 13, 17, 19, 23};
// Banks whose checks titles are followed by their own header.
constexpr int kBanksChecksWithOwnHeader[] = {2, 6, 10, 13, 17, 19, 21, 23};
// Banks whose deposit titles start no section, and whose own header follows each deposits title.
constexpr int kBanksWithoutDepositSections[] = {5, 10};
constexpr int kBanksDepositsWithOwnHeader[] = {2, 6, 13, 17, 19, 23};
// Banks whose headers never stand for a new bank's table.
constexpr int kBanksWithOneHeader[] = {1, 3, 15};
// The bank that moves a transfers section to the side of the table before it.
constexpr int kBankSidingTransfers = 16;

constexpr std::u16string_view kPayments[] = {u"PAYMENTS", u"CURRENTPAYMENTS"};
constexpr std::u16string_view kStatement[] = {u"STATEMENT"};
constexpr std::u16string_view kTransfers[] = {u"TRANSFERS"};
constexpr std::u16string_view kDebitCard[] = {u"DEBITCARD"};
constexpr std::u16string_view kContinued[] = {u"CONTINUED"};
constexpr std::u16string_view kEndingOrBalance[] = {u"ENDING", u"BALANCE"};
constexpr std::u16string_view kCheckImages[] = {u"IMAGES FOR YOUR PLATINUM BUSINESS CHECKING ACCOUNT"};

bool Match(const QString &s, const QString &list, bool exact, bool start) {
  return TMatchHelper::Match(s, list, exact, start);
}
bool Match(const TTextElement *t, const QString &list, bool exact, bool start) {
  return t && TMatchHelper::Match(t->Value(), list, exact, start);
}

// The phrases of boiler-plate that may stand on a title's line without joining it.
const QString &NotHeaderPhrases() {
  static const QString list =
      TMatchHelper::KeywordList({TKeywordItems(keyword_items::NotHeaderMatches).first(40)});
  return list;
}

// Every list the title rules look for in a title with Starts or Contains: a title that contains none of
// these words passes no such rule.
const QString &TitleRuleWords() {
  static const QString list = TMatchHelper::KeywordList(
      {keyword_items::TotalsMatches, keyword_items::TableStopMatches, keyword_items::NonTransactionSectionMatches,
       keyword_items::StatementInfoMatches, keyword_items::ActivitySectionMatches, kStatement, kTransfers,
       keyword_items::WithdrawalSectionMatches, kPayments, kDebitCard, keyword_items::CardholderSummaryMatches,
       keyword_items::CheckSectionMatches, kContinued, keyword_items::DepositSectionMatches});
  return list;
}

int Len(const QString &s) { return static_cast<int>(s.size()); }

bool SameLine(const TTextElement *a, const TTextElement *b) { return a && b && a->Top == b->Top; }

void ClearSectionFlags(TCompleteTable &table) {
  table.skip = table.debits = table.credits = table.checks = table.alltransactions = false;
}

// A titled register with a "Balance" column that holds rows; with moneyColumn, its header also names a
// debit, credit or amount column.
bool RegisterWithRows(const TCompleteTable &table, bool moneyColumn) {
  static const QString kMoneyColumns =
      DebitColumnMatches + u',' + CreditColumnMatches + u',' + AmountColumnMatches;
  return table.alltransactions && !table.HeaderText.isEmpty() && !table.skip &&
         table.Header.HasText(QStringLiteral("Balance"), -1) && !table.Lines.IsEmpty() &&
         (!moneyColumn || table.Header.HasTextMatch(kMoneyColumns, -1));
}

} // namespace

// --- FlushTable ---

void TPDFStatementParser::FlushTable(bool keepheader, const QString &NewHeaderText, bool keepskip) {
  const int bank = BankOption();
  TCompleteTable *old = CurrentTable;
  if ((old && old->skip && NewHeaderText.isEmpty()) || InBanks(kBanksNeverKeepingHeader, bank) ||
      (NewHeaderText.isEmpty() && InBanks(kBanksKeepingHeaderWithTitle, bank)))
    keepheader = false;
  if (old && old->alltransactions && old->Lines.IsEmpty())
    old->alltransactions = false;
  if (old && !old->Lines.IsEmpty() && !old->skip)
    LastGoodTable = old;

  auto made = std::make_unique<TCompleteTable>();
  TCompleteTable &table = *made;
  table.LastDate = LastDate;
  if (old) {
    table.debits = old->debits;
    table.credits = old->credits;
    table.checks = old->checks;
    table.alltransactions = old->alltransactions;
    table.fromdate = old->fromdate;
    table.todate = old->todate;
    table.skip = keepskip && old->skip;
    // The header texts are shared with the old table, not copied.
    if (keepheader && !table.IsHeaderArtificial)
      for (TTextElement *e : old->Header.Texts) {
        e->Top = 0;
        table.Header.AddText(e);
      }
    if (!old->Lines.IsEmpty() && keepheader && InBanks(kBanksUnsignedAfterRows, bank))
      table.debits = table.credits = false;
    if (!keepheader && NewHeaderText.isEmpty())
      table.debits = table.credits = table.alltransactions = table.checks = table.skip = false;
    if (InBanks(kBanksWithoutSectionFlags, bank))
      table.debits = table.credits = table.checks = false;
    // A table that starts untitled, after a last good table that had no title either, takes its kind.
    if (LastGoodTable && LastGoodTable->HeaderText == table.HeaderText) {
      table.debits = LastGoodTable->debits;
      table.credits = LastGoodTable->credits;
      table.checks = LastGoodTable->checks;
    }
    // A skipped section that goes on keeps the header it was printed under, and what it printed before.
    if (table.skip) {
      table.SectionHeader = old->OwnSectionHeader();
      table.PastInfoLine = old->PastInfoLine;
      table.SectionRows = old->SectionRows || !old->Lines.IsEmpty();
    }
  }
  table.HeaderText = NewHeaderText;
  CurrentTable = &table;
  if (!CompleteTables.empty() && RegisterWithRows(*CompleteTables.back(), false))
    FRegisters.push_back(CompleteTables.back().get());
  CompleteTables.push_back(std::move(made));
}

void TPDFStatementParser::FlushInSection(bool keepheader, const QString &NewHeaderText) {
  const TCompleteTable *old = CurrentTable;
  if (old && old->skip && !old->HeaderText.isEmpty())
    FlushTable(keepheader, old->HeaderText, true);
  else
    FlushTable(keepheader, NewHeaderText, false);
}

QString TPDFStatementParser::SectionCleanUp(const QString &s) {
  const qsizetype p = s.indexOf(u' ');
  if (p > 0 && rtl::StrToIntDef(s.left(p), 0) > 0)
    return s.mid(p + 1);
  return s;
}

namespace {

// A title by its letters alone, in capitals.
QString TitleLetters(const QString &s) {
  QString out;
  out.reserve(s.size());
  for (const QChar c : s)
    if (c.isLetter())
      out.append(c.toUpper());
  return out;
}

} // namespace

QSet<QString> TPDFStatementParser::PrintedTitles(const TLine &header) {
  QSet<QString> titles;
  for (const TTextElement *e : header.Texts)
    if (!e->MadeUp())
      titles.insert(TitleLetters(e->Value()));
  titles.remove(QString());
  return titles;
}

QSet<QString> TPDFStatementParser::LineTitles(const TPage &page, int first) {
  QSet<QString> titles;
  const TTextElement *t = page.Texts[first];
  for (int j = first; j < page.Texts.Count() && page.Texts[j]->Top <= t->Top + t->Height / 2; ++j)
    titles.insert(TitleLetters(page.Texts[j]->Value()));
  titles.remove(QString());
  return titles;
}

bool TPDFStatementParser::EndsSkippedSection(const TCompleteTable &table, const TLine *own,
                                             const QSet<QString> &titles) {
  if (!table.skip)
    return false;
  if (own && !PrintedTitles(*own).isEmpty())
    return titles != PrintedTitles(*own);
  return table.SectionRows || !table.Lines.IsEmpty() || table.PastInfoLine;
}

// Only the last table takes headers, rows and flags; an earlier one is read as it was when the next one
// started (FRegisters), so that the question costs the registers of the file, not all of its tables.
bool TPDFStatementParser::RegisterHoldsRows(bool moneyColumn) const {
  const auto holds = [moneyColumn](const TCompleteTable *table) {
    return RegisterWithRows(*table, moneyColumn);
  };
  return (!CompleteTables.empty() && holds(CompleteTables.back().get())) ||
         std::any_of(FRegisters.begin(), FRegisters.end(), holds);
}

bool TPDFStatementParser::HeaderBelow(const TPage &page, int from, int bottom, const QString &title) {
  return FHeaderBelow.Find(page, from, bottom, BankOption(), title);
}

// Whether a text is header-sure depends on its own text, the bank and checkWords only. Tops are read afresh.
bool THeaderBelow::Find(const TPage &page, int from, int bottom, int bank, const QString &title) {
  const TTextList &T = page.Texts;
  const bool checkWords = TPDFStatementParser::CheckWordsHead(title);
  if (!Holds(page, from, bank, checkWords) || !TakeEdits(page, title)) {
    bank_ = bank;
    checkWords_ = checkWords;
    Read(page, from, title);
  }
  const int first = from - run_.begin + run_.cut;
  for (auto k = std::lower_bound(sure_.begin(), sure_.end(), first); k != sure_.end(); ++k) {
    const int j = Position(*k);
    if (j > T.Count() - 2)
      break;
    if (T[j]->Top > bottom)
      return true;
  }
  return false;
}

// The run read last still covers positions from to Count - 2 of the same page, under the same bank and
// check words.
bool THeaderBelow::Holds(const TPage &page, int from, int bank, bool checkWords) const {
  const TRefList<TTextElement>::TRun &run = page.Texts.Run();
  return page_ == &page && run.id != 0 && run.id == run_.id && bank == bank_ && checkWords == checkWords_ &&
         from >= run.begin && page.Texts.Count() - 2 < run.end;
}

// The run's texts that have a new text since are looked at again. False when that cannot be told.
bool THeaderBelow::TakeEdits(const TPage &page, const QString &title) {
  run_ = page.Texts.Run();
  std::span<const TTextElement *const> edited;
  if (!TTextElement::ValueEditsSince(valueEdits_, edited))
    return false;
  for (const TTextElement *e : edited) {
    const auto found = offsets_.constFind(e);
    if (found == offsets_.cend() || (*found >= 0 && *found < run_.cut))
      continue; // not in the run (any more)
    if (*found < 0 || page.Texts[Position(*found)] != e)
      return false;
    const bool sure = TPDFStatementParser::HeaderMatchSure(e, nullptr, bank_, title);
    const auto at = std::lower_bound(sure_.begin(), sure_.end(), *found);
    const bool was = at != sure_.end() && *at == *found;
    if (sure && !was)
      sure_.insert(at, *found);
    else if (!sure && was)
      sure_.erase(at);
  }
  valueEdits_ = TTextElement::ValueEdits();
  return true;
}

// Looks at every text from position from on, and follows them from now on.
void THeaderBelow::Read(const TPage &page, int from, const QString &title) {
  const TTextList &T = page.Texts;
  page_ = &page;
  run_ = T.FollowRun(from);
  offsets_.clear();
  offsets_.reserve(run_.end - run_.begin);
  sure_.clear();
  for (int j = run_.begin; j < run_.end; ++j) {
    TTextElement *e = T[j];
    e->WatchValue();
    const int offset = j - run_.begin;
    if (const auto at = offsets_.find(e); at != offsets_.end())
      *at = -1;
    else
      offsets_.insert(e, offset);
    if (TPDFStatementParser::HeaderMatchSure(e, nullptr, bank_, title))
      sure_.push_back(offset);
  }
  valueEdits_ = TTextElement::ValueEdits();
}

// --- Section titles ---

namespace {

// The title rules at one position of the main loop. U is the title in capitals without its item count.
class TTitleRules {
public:
  TTitleRules(TPDFStatementParser &parser, TPage &page, int i) : p_(parser), page_(page), i_(i) {}

  TRepairStep Run();

private:
  TTextElement *t() const { return page_.Texts[i_]; }
  TTextElement *tn() const { return page_.Texts[i_ + 1]; }
  TTextElement *tnn() const { return page_.Texts[i_ + 2]; }
  QString CurrentHeaderText() const { return p_.CurrentTable ? p_.CurrentTable->HeaderText : QString(); }
  bool HeaderSure(const TTextElement *a, const TTextElement *b, const QString &lastheader) const {
    return TPDFStatementParser::HeaderMatchSure(a, b, bank_, lastheader);
  }
  // A number, amount or date beside t on its line or above: the title is a summary row.
  bool ValueBeside() const { return tn() && !tn()->isText() && t()->Top >= tn()->Top; }
  bool Vetoed() const { return Match(U_, SectionVetoMatches, false, false); }
  // list is one of TitleRuleWords.
  bool Starts(const QString &list) const { return ruleWord_ && Match(U_, list, false, true); }
  bool Contains(const QString &list) const { return ruleWord_ && Match(U_, list, false, false); }
  bool Payments() const { return Starts(KeywordText(kPayments)); }
  // The title text carries an amount ("DEPOSITS 3 1,234.56"): a section's total line, not its start.
  bool HoldsAmount() const {
    const QStringList words = t()->Value().split(u' ', Qt::SkipEmptyParts);
    return std::any_of(words.begin(), words.end(),
                       [](const QString &w) { return TTextElement::CheckIfAmount(w); });
  }
  // t and the element after it, with a space; t reaches its right edge.
  void JoinNext() {
    TTextElement *a = t();
    TTextElement *b = tn();
    a->Width = b->Right() - a->Left;
    a->SetValue(a->Value() + u' ' + b->Value());
    page_.Texts.Delete(i_ + 1);
  }
  // Flushes and gives the new table its kind.
  TCompleteTable &Flush(bool keepheader, const QString &title) {
    p_.FlushTable(keepheader, title, false);
    return *p_.CurrentTable;
  }

  void JoinTitle();
  void NewHeaderOfAnotherBank();
  bool SideBySide() const;
  std::optional<TRepairStep> EndingRules();
  std::optional<TRepairStep> SectionRules();
  TRepairStep Checks();
  int SwallowLine();

  TPDFStatementParser &p_;
  TPage &page_;
  const int i_;
  const int bank_ = BankOption();
  QString U_;
  // Whether U_ contains a word of TitleRuleWords.
  bool ruleWord_ = true;
};

// A title that the PDF cut into pieces on one line is put together.
void TTitleRules::JoinTitle() {
  const QString header = CurrentHeaderText();
  if (!tn() || !t()->isText() || !tn()->isText() || !SameLine(t(), tn()) || HeaderSure(t(), tn(), header) ||
      HeaderSure(tn(), nullptr, header) || Len(t()->Value() + tn()->Value()) >= 40)
    return;
  QString title = t()->Value() + tn()->Value();
  if (tnn() && tnn()->isText() && SameLine(t(), tnn()) && !HeaderSure(tnn(), nullptr, header) &&
      Len(title + tnn()->Value()) < 40)
    title += tnn()->Value();
  if (!Match(title, SectionTitleMatches, false, false) ||
      (Match(title, DepositSectionMatches, false, false) &&
       Match(title, WithdrawalSectionMatches, false, false)))
    return;
  JoinNext();
  if (tn() && tn()->isText() && SameLine(t(), tn()))
    JoinNext();
}

// A new header inside a skipped section keeps the section skipped when it is the section's own (daily
// balances under "ACCOUNT BALANCE SUMMARY", or their header repeated); the header of another table, below
// the section's own or below the rows it printed without one, starts a table that is read.
void TTitleRules::NewHeaderOfAnotherBank() {
  const QString header = CurrentHeaderText();
  if (InBanks(kBanksWithOneHeader, bank_) || !tn() || !HeaderSure(t(), tn(), header) ||
      !HeaderSure(tn(), nullptr, header))
    return;
  const TCompleteTable *table = p_.CurrentTable;
  if (table && TPDFStatementParser::EndsSkippedSection(*table, table->OwnSectionHeader(),
                                                       TPDFStatementParser::LineTitles(page_, i_)))
    ClearSectionFlags(Flush(false, header));
  else
    p_.FlushTable(false, header, true);
}

// "Deposits" "Withdrawals" side by side label the columns of a summary; they start no section.
bool TTitleRules::SideBySide() const {
  static const QString kOut = WithdrawalSectionMatches + u',' + CheckSectionMatches;
  if (i_ < 1 || !tn())
    return false;
  if (Match(tn(), kOut, false, true) && Match(t(), DepositSectionMatches, false, true))
    return true;
  const TTextElement *before = page_.Texts[i_ - 1];
  return Match(t(), kOut, false, true) && before && !before->Value().isEmpty() &&
         Match(before, DepositSectionMatches, false, true);
}

// Totals, stops, gaps and sections without transactions end the table.
std::optional<TRepairStep> TTitleRules::EndingRules() {
  TCompleteTable *table = p_.CurrentTable;
  if (Contains(TotalsMatches) && !InBanks(kBanksKeepingTotals, bank_) && !ValueBeside()) {
    Flush(false, U_);
    return TRepairStep::advance(1);
  }
  if (Contains(TableStopMatches) && !Vetoed() && table && !table->Lines.IsEmpty()) {
    Flush(false, U_);
    return TRepairStep::advance(1);
  }
  // A gap of more than two rows below the last row: the same header goes on in a new table.
  const TLine *last = table ? table->Lines.Last() : nullptr;
  if (last && !last->Texts.IsEmpty() && t()->Top - last->Bottom > 2 * last->Texts.Last()->Height)
    p_.FlushInSection(true, QString());
  if (Starts(NonTransactionSectionMatches) && !Vetoed()) {
    TCompleteTable &made = Flush(false, U_);
    made.skip = made.debits = made.credits = true;
    p_.LastGoodTable = nullptr;
    return TRepairStep::advance(1);
  }
  // An account number or statement date, as a page prints them above or below its table, starts a table,
  // but a skipped section goes on skipped in it: it is no section title. The header of another table
  // below it ends the section (see the page walk).
  if (Starts(StatementInfoMatches) && !InBanks(kBanksWithInfoRows, bank_) && !Vetoed()) {
    p_.FlushInSection(false, CurrentHeaderText());
    TCompleteTable &made = *p_.CurrentTable;
    made.PastInfoLine = made.skip;
    made.debits = made.credits = made.checks = false;
    return TRepairStep::advance(1);
  }
  return std::nullopt;
}

// Titles that open the table of their section.
std::optional<TRepairStep> TTitleRules::SectionRules() {
  if (Starts(ActivitySectionMatches) && Len(RemoveNumberChars(U_)) < 40 && !ValueBeside() && !Vetoed()) {
    ClearSectionFlags(Flush(Starts(KeywordText(kStatement)), t()->Value()));
    return TRepairStep::advance(1);
  }
  if (Match(U_, KeywordText(kTransfers), true, true) && !ValueBeside() && !Vetoed()) {
    const bool wasDebits = p_.CurrentTable && p_.CurrentTable->debits;
    TCompleteTable &made = Flush(p_.KeepHeaderDefault, U_);
    ClearSectionFlags(made);
    if (bank_ == kBankSidingTransfers)
      (wasDebits ? made.debits : made.credits) = true;
    return TRepairStep::advance(1);
  }
  if ((Starts(WithdrawalSectionMatches) || (Payments() && StatementType() != kStatementTypeCreditCard)) &&
      !InBanks(kBanksWithoutWithdrawalSections, bank_) && !ValueBeside() && !HoldsAmount() &&
      (!Vetoed() || Contains(KeywordText(kDebitCard)))) {
    const bool ownHeader = (tn() && tnn() && HeaderSure(tn(), tnn(), QString())) ||
                           InBanks(kBanksWithdrawalsWithOwnHeader, bank_);
    TCompleteTable &made = Flush(!ownHeader && p_.KeepHeaderDefault, U_);
    ClearSectionFlags(made);
    made.debits = true;
    if (StatementType() != kStatementTypeCreditCard && p_.RegisterHoldsRows(false))
      made.skip = true;
    return TRepairStep::advance(1);
  }
  if (Starts(CardholderSummaryMatches)) {
    ClearSectionFlags(Flush(false, t()->Value()));
    return TRepairStep::advance(1);
  }
  if (Starts(CheckSectionMatches) && (Len(U_) < 40 || Starts(KeywordText(kContinued))) &&
      !Match(t(), KeywordText(kEndingOrBalance), false, false) && !HoldsAmount())
    return Checks();
  if ((Starts(DepositSectionMatches) || (Payments() && StatementType() == kStatementTypeCreditCard)) &&
      !Contains(WithdrawalSectionMatches) && !Vetoed() && !InBanks(kBanksWithoutDepositSections, bank_) &&
      !ValueBeside() && !HoldsAmount()) {
    TCompleteTable &made = Flush(!InBanks(kBanksDepositsWithOwnHeader, bank_) && p_.KeepHeaderDefault, U_);
    ClearSectionFlags(made);
    made.credits = true;
    return TRepairStep::advance(1);
  }
  return std::nullopt;
}

// A checks title: the new table holds checks, and the rest of the title's line joins the title.
TRepairStep TTitleRules::Checks() {
  if (InBanks(kBanksChecksWithOwnHeader, bank_)) {
    p_.FlushTable(false, U_, false);
  } else {
    // A header under the title is the checks table's own; once seen, no section carries a header over.
    if (tn() && HeaderSure(tn(), tnn(), U_))
      p_.KeepHeaderDefault = false;
    if (p_.KeepHeaderDefault && p_.HeaderBelow(page_, i_ + 2, t()->Bottom(), U_))
      p_.KeepHeaderDefault = false;
    p_.FlushTable(p_.KeepHeaderDefault, U_, false);
  }
  TCompleteTable &made = *p_.CurrentTable;
  ClearSectionFlags(made);
  made.debits = made.checks = true;
  if (StatementType() != kStatementTypeCreditCard && p_.RegisterHoldsRows(false))
    made.skip = true;
  const int j = SwallowLine();
  return TRepairStep::advance(j - i_);
}

// The texts after t on its line join its text ("CHECKS PAID" "(continued)"); boiler-plate phrases are
// dropped. Returns where the walk goes on: the element that stopped the scan, or i + 1 when none did.
int TTitleRules::SwallowLine() {
  TTextElement *title = t();
  for (int j = i_ + 1; j < page_.Texts.Count() - 1;) {
    TTextElement *e = page_.Texts[j];
    if (e->Top > title->Bottom() && HeaderSure(e, nullptr, U_))
      return j;
    if (e->Top != title->Top) {
      if (e->Top > title->Bottom() || (e->Top > title->Top && HeaderSure(e, nullptr, QString())))
        return j;
      ++j;
      continue;
    }
    if (!Match(e, NotHeaderPhrases(), false, false)) {
      title->Width = e->Right() - title->Left;
      title->SetValue(title->Value() + u' ' + e->Value());
    }
    page_.Texts.Delete(j);
  }
  return i_ + 1;
}

TRepairStep TTitleRules::Run() {
  if (!t() || t()->Value().isEmpty())
    return TRepairStep::go();
  JoinTitle();
  NewHeaderOfAnotherBank();
  if (SideBySide())
    return TRepairStep::go();
  U_ = TPDFStatementParser::SectionCleanUp(t()->Value()).toUpper();
  ruleWord_ = Match(U_, TitleRuleWords(), false, false);
  if (auto step = EndingRules())
    return *step;
  if (auto step = SectionRules())
    return *step;
  // A section's total line ("DEPOSITS 3 1,234.56") ends the section and is read as a row.
  static const QString kAllSections =
      TMatchHelper::KeywordList({keyword_items::WithdrawalSectionMatches,
                                 keyword_items::DepositSectionMatches, keyword_items::CheckSectionMatches});
  if (Starts(kAllSections) &&
      std::any_of(t()->Value().begin(), t()->Value().end(), [](QChar ch) { return ch.isDigit(); })) {
    p_.FlushTable(false, QString(), false);
    return TRepairStep::go();
  }
  if (Match(t(), KeywordText(kCheckImages), false, true))
    p_.SkipRestOfPage = true;
  return TRepairStep::go();
}

} // namespace

TRepairStep TPDFStatementParser::SectionTitles(TPage &page, int i) {
  return TTitleRules(*this, page, i).Run();
}

// --- The repairs' view of the tables ---

int TParserRepairTables::BankOption() const { return ::BankOption(); }

QString TParserRepairTables::CurrentHeaderText() const {
  return parser_.CurrentTable ? parser_.CurrentTable->HeaderText : QString();
}

bool TParserRepairTables::CurrentTableHasLines() const {
  return parser_.CurrentTable && !parser_.CurrentTable->Lines.IsEmpty();
}

void TParserRepairTables::FlushTable(bool keepheader, const QString &NewHeaderText, bool keepskip) {
  parser_.FlushTable(keepheader, NewHeaderText, keepskip);
}

void TParserRepairTables::SetPlainSection(const QString &title) {
  TCompleteTable *table = parser_.CurrentTable;
  table->HeaderText = title;
  table->skip = table->credits = table->checks = false;
}
