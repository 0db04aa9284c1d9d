// The page walk: every page's texts in reading order, repaired as the walk goes, cut into statement tables.
// Page 1 names the bank and the statement type; the period (or a year printed near the top) gives the year
// of dates printed without one; section titles open and close tables; header lines and the rows below them
// are collected into CurrentTable.
//
// The walk reads t, tn and tnn from page.Texts at every use and never keeps CurrentTable across a call
// that may flush it. Each step answers what the walk does next: go on with the next step for the same
// position, examine the same position again, or move on n positions.
#include <QFileInfo>
#include <QRegularExpression>
#include <limits>

#include "model/DateHelper.h"
#include "model/MatchHelper.h"
#include "model/applog.h"
#include "pdf/PDFStatementMatches.h"
#include "pdf/PDFStatementParser.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Strings.h"

namespace {

bool Match(const TTextElement *t, const QString &list, bool exact, bool start) {
  return t && TMatchHelper::Match(t->Value(), list, exact, start);
}

bool SameLine(const TTextElement *a, const TTextElement *b) { return a && b && a->Top == b->Top; }

bool IsKind(const TTextElement *t, TTextElementType kind) { return t && t->ElementType == kind; }

bool HasDigit(const QString &s) {
  return std::any_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Words of the period and year rules.
constexpr std::u16string_view kFromWords[] = {u"FROM", u"DU"};
constexpr std::u16string_view kToWords[] = {u"TO", u"AU"};
constexpr std::u16string_view kYearWords[] = {u"as of", u"year", u"TO", u"THROUGH", u"TOTAL"};
constexpr std::u16string_view kSerialWords[] = {u"SERIAL SEQUENCE"};

// A year a statement may date its period in: this century, and not in the future.
bool PlausibleYear(int y) { return y >= 2001 && y <= 2099 && y <= TDateHelper::CurrentYear(); }

// The boiler-plate phrases that never start a row under a header: all of the not-a-header phrases but the
// last three, which are column words in some statements.
const QString &NotRowMatches() {
  return KeywordText(TKeywordItems(keyword_items::NotHeaderMatches).first(40));
}

// The three forms of the period rule: a date range met in the page pass, a "from ... to ..." text before
// the header, a date (or two) before the header.
enum class TPeriodForm { PagePass, FromTo, Dates };

class TPageWalk {
public:
  explicit TPageWalk(TPDFStatementParser &parser) : p_(parser) {}

  void Run(const TPageList &pages);

private:
  TPDFStatementParser &p_;
  // The working state of one file.
  bool headersOnlyInChecks_ = false;
  bool periodFound_ = false;
  bool dateLabelSeen_ = false;
  int dateCount_ = 0;

  TCompleteTable &Table() const { return *p_.CurrentTable; }

  void FirstPagePass(TPage &page, const TPageList &pages);
  void DetectBank(const TTextElement *t, const TPage &page);
  void DetectType(const TTextElement *t);
  void LastPages(const TPageList &pages);

  void PagePass(TPage &page);
  void DateLabelYear(const TTextElement *t);
  bool PeriodRule(rtl::TDateTime d1, rtl::TDateTime d2, TPeriodForm form);
  bool PeriodYear(rtl::TDateTime d1, rtl::TDateTime d2, TPeriodForm form);

  // The Top of the first line of the page's table matter (pages 2 on); the texts above it are the page's
  // own top lines. The least int when there is no such line.
  int pageTopEnd_ = std::numeric_limits<int>::min();

  void HandOver(TPage &page);
  bool PageTop(const TPage &page, int i) const;
  void MainLoop(TPage &page);
  int Iteration(TPage &page, int i);
  void PageStartUnderHeader(TPage &page, int i);
  bool YearLeftOfTable(const TTextElement *t, int &year) const;
  TRepairStep PeriodSearch(TPage &page, int i);
  bool YearRule(const TTextElement *t);
  int RowsUnderHeader(TPage &page, int i);
  int HeaderOrRow(TPage &page, int i);
  int HeaderHere(TPage &page, int i);
  int RowWithoutHeader(TPage &page, int i);
  void Register(TLine *line, bool underHeader);
};

void TPageWalk::Run(const TPageList &pages) {
  TDateHelper::ConsiderDotAsSeparator(true);
  SetBankOption(0);
  SetStatementType(kStatementTypeNone);
  for (const std::unique_ptr<TPage> &owned : pages) {
    TPage &page = *owned;
    Log(QStringLiteral("walk page %1").arg(page.Number));
    dateLabelSeen_ = false;
    p_.SkipRestOfPage = false;
    if (page.Number == 1)
      FirstPagePass(page, pages);
    if (page.Number >= 2 && RepairLaterPage(page))
      p_.WebPrinted = true;
    PagePass(page);
    HandOver(page);
    MainLoop(page);
  }
}

// --- Page 1: the bank and the statement type ---

void TPageWalk::FirstPagePass(TPage &page, const TPageList &pages) {
  // The file's own name, never the folders above it: a user or folder name must not pick a bank.
  SetBankOption(TPDFStatementParser::DetermineBank(QFileInfo(page.Filename).fileName(), BankOption()));
  int i = 0;
  while (i < page.Texts.Count()) {
    if (RepairFirstPageDates(page, i).kind == TRepairStep::Again)
      continue;
    const TTextElement *t = page.Texts[i];
    if (t->isDate())
      ++dateCount_;
    if (i == 0 && t->Value().startsWith(u"https://"))
      p_.WebPrinted = true;
    if (RepairFirstPageCodes(page, i).kind == TRepairStep::Again)
      continue;
    t = page.Texts[i];
    DetectBank(t, page);
    DetectType(t);
    ++i;
  }
  if (StatementType() == kStatementTypeNone)
    LastPages(pages);
}

void TPageWalk::DetectBank(const TTextElement *t, const TPage &page) {
  if (dateCount_ >= 10 || t->Top >= page.Height / 2 || BankOption() > 2)
    return;
  SetBankOption(TPDFStatementParser::DetermineBank(t->Value(), BankOption()));
  switch (BankOption()) {
  case 6:
    headersOnlyInChecks_ = true;
    [[fallthrough]];
  case 13:
  case 16:
    p_.KeepHeaderDefault = false;
    break;
  case 3:
  case 15:
    SetStatementType(kStatementTypeCreditCard);
    break;
  case 20:
    SetStatementType(kStatementTypeBankAccount);
    break;
  default:
    break;
  }
}

void TPageWalk::DetectType(const TTextElement *t) {
  if (BankOption() == 5) {
    // Every text of this bank's first page is looked at: one with a marker sets the type, one without
    // keeps the type found so far.
    if (const int type = TPDFStatementParser::DetermineType(t->Value(), kStatementTypeNone))
      SetStatementType(type);
  } else if (StatementType() == kStatementTypeNone) {
    SetStatementType(TPDFStatementParser::DetermineType(t->Value(), StatementType()));
  }
}

// The bank's name may stand only in the small print of the last pages.
void TPageWalk::LastPages(const TPageList &pages) {
  const int count = static_cast<int>(pages.size());
  for (int k = count - 1; k >= std::max(1, count - 3); --k)
    for (const TTextElement *t : pages[static_cast<size_t>(k)]->Texts)
      if (t->isText())
        SetBankOption(TPDFStatementParser::DetermineBank(t->Value(), BankOption()));
}

// --- Every page: repairs, date ranges, the year under a date label ---

void TPageWalk::PagePass(TPage &page) {
  int i = 0;
  while (i < page.Texts.Count() - 2) {
    if (RepairPageBlanks(page, i).kind == TRepairStep::Again)
      continue;
    RepairPageHeaderWords(page, i);
    TTextElement *t = page.Texts[i];
    if (t->isText() && (t->StartsWithDate() || t->DateRangePattern())) {
      rtl::TDateTime d1 = 0, d2 = 0;
      if (TDateHelper::FindDateRange(t->Value(), d1, d2)) {
        if (d1 > 0 && d2 > 0)
          PeriodRule(d1, d2, TPeriodForm::PagePass);
      } else {
        TTextElement::BreakIt(t, i, page);
      }
    }
    DateLabelYear(page.Texts[i]);
    if (RepairPageTwoDates(page, i).kind == TRepairStep::Again)
      continue;
    RepairPageLines(page, i);
    ++i;
  }
}

// A date printed under a "Date" label, while no period is known, names the statement's year when it lies
// in the last five years.
void TPageWalk::DateLabelYear(const TTextElement *t) {
  if (!t)
    return;
  if (!periodFound_ && !dateLabelSeen_ && Match(t, DateColumnMatches, false, true))
    dateLabelSeen_ = true;
  if (!dateLabelSeen_ || !t->isDate())
    return;
  const int y = rtl::YearOf(t->DateValue());
  const int now = rtl::CurrentYear();
  if (y != TDateHelper::DefaultYear() && now - 5 < y && y <= now) {
    Log(QStringLiteral("year from a date label: %1").arg(y));
    TDateHelper::SetDefaultYear(y);
    dateLabelSeen_ = false;
  }
}

// d1 and d2 from a date range. A period across New Year is kept with the table (its rows are dated from
// it); otherwise its first year becomes the default year. True when the last step set the default year.
bool TPageWalk::PeriodRule(rtl::TDateTime d1, rtl::TDateTime d2, TPeriodForm form) {
  if (d1 > 0 && d2 > 0) {
    if (form == TPeriodForm::PagePass && !p_.CurrentTable)
      p_.FlushTable(false, QString(), false);
    const int y1 = rtl::YearOf(d1);
    Log(QStringLiteral("period from %1 to %2").arg(y1).arg(rtl::YearOf(d2)));
    if (rtl::YearOf(d2) == y1 + 1) {
      Table().fromdate = d1;
      Table().todate = d2;
    } else if (PlausibleYear(y1)) {
      TDateHelper::SetDefaultYear(y1);
    }
  }
  return PeriodYear(d1, d2, form);
}

// The earlier date's year becomes the default year when it is plausible and new.
bool TPageWalk::PeriodYear(rtl::TDateTime d1, rtl::TDateTime d2, TPeriodForm form) {
  if (d1 <= 0)
    d1 = d2;
  if (d2 <= 0)
    d2 = d1;
  d1 = std::min(d1, d2);
  const int y = rtl::YearOf(d1);
  const bool changes = TDateHelper::DefaultYear() != y || (form == TPeriodForm::PagePass && !periodFound_);
  if (d1 <= 0 || !PlausibleYear(y) || !changes)
    return false;
  Log(QStringLiteral("year from the period: %1").arg(y));
  TDateHelper::SetDefaultYear(y);
  periodFound_ = true;
  return true;
}

// --- Where the old table ends as a new page starts ---

// The header line at position first of the page is header again: its printed titles, letters alone
// counting. Titles a table made up are no page's, also in a table that took the header over from the one
// that made them (past a gap, at a page's foot).
bool RepeatsHeader(const TLine &header, const TPage &page, int first) {
  const QSet<QString> line = TPDFStatementParser::LineTitles(page, first);
  return !line.isEmpty() && line == TPDFStatementParser::PrintedTitles(header);
}

bool HeaderLineAt(const TPage &page, int i) {
  return i + 1 < page.Texts.Count() &&
         TPDFStatementParser::HeaderMatchSure(page.Texts[i], page.Texts[i + 1], BankOption(), QString()) &&
         TTextElement::TextOnlyOnLine(page.Texts[i], i, page);
}

// A section title starts at position i: its text, or its text and the next one or two on its line (a
// title the PDF cut into pieces, "Other" "Debits"), without a leading item count.
bool TitleAt(const TPage &page, int i) {
  static const QString kTitles = SectionTitleMatches + u',' + CardholderSummaryMatches;
  const TTextElement *t = page.Texts[i];
  QString title = t->Value();
  for (int j = i; j <= i + 2 && j < page.Texts.Count(); ++j) {
    if (j > i) {
      if (std::abs(page.Texts[j]->Top - t->Top) >= 2)
        break;
      title += u' ' + page.Texts[j]->Value();
    }
    if (TMatchHelper::Match(TPDFStatementParser::SectionCleanUp(title), kTitles, false, true))
      return true;
  }
  return false;
}

// A table row starts at position i, the first text of its line: the line holds an amount of money; or it
// begins with a date and goes on with a text, with no second date (a period) and no time of day (the
// stamp of a browser's print) on it.
bool RowAt(const TPage &page, int i) {
  static const QRegularExpression kClock(QStringLiteral("\\b\\d{1,2}:\\d{2}\\b"));
  const TTextElement *t = page.Texts[i];
  if (i > 0 && t->Top - page.Texts[i - 1]->Top < t->Height / 2)
    return false;
  const bool dated = t->isDate() || t->StartsWithDate();
  bool text = false, dates = false, clock = t->Value().contains(kClock);
  for (int j = i; j < page.Texts.Count() && page.Texts[j]->Top <= t->Top + t->Height / 2; ++j) {
    const TTextElement *e = page.Texts[j];
    if (e->isAmount() && !e->isWholeNumber() && !e->isDate())
      return true;
    if (j > i) {
      text = text || e->isText();
      dates = dates || e->isDate();
      clock = clock || e->Value().contains(kClock);
    }
  }
  return dated && text && !dates && !clock;
}

// Where the page's table matter begins: its first header line, section title or row; -1 when it holds
// none.
int TableStart(const TPage &page) {
  for (int i = 0; i + 1 < page.Texts.Count(); ++i)
    if (HeaderLineAt(page, i) || TitleAt(page, i) || RowAt(page, i))
      return i;
  return -1;
}

void TPageWalk::HandOver(TPage &page) {
  pageTopEnd_ = std::numeric_limits<int>::min();
  if (!p_.CurrentTable) {
    p_.FlushTable(false, QString(), false);
    return;
  }
  if (page.Number < 2)
    return;
  // What a page prints above its table matter (account number, statement date, page number, the bank's
  // name and address, a browser's address line) is no part of any table: the walk passes it unseen, and
  // the section of the page before goes on below it.
  if (const int start = TableStart(page); start >= 0)
    pageTopEnd_ = page.Texts[start]->Top;
  // A header repeated at the top of the page ends the table; a browser print (and one bank) keeps the
  // old header line for the rows that follow. A skipped section goes on skipped under its own header
  // repeated; another header starts a table of its own. Rows before any header are the section's going
  // on; a section title before any header is where a skipped section ends: the header below it is that
  // section's.
  const bool skipped = Table().skip && !Table().HeaderText.isEmpty();
  for (int i = 0; i + 2 < page.Texts.Count(); ++i) {
    if (HeaderLineAt(page, i)) {
      const TLine *own = Table().OwnSectionHeader();
      const bool inSection = own && RepeatsHeader(*own, page, i);
      if (p_.WebPrinted || BankOption() == 31) {
        if (inSection)
          p_.FlushInSection(true, Table().HeaderText);
        else
          p_.FlushTable(true, Table().HeaderText, false);
      } else if (inSection) {
        p_.FlushInSection(false, QString());
      } else {
        p_.FlushTable(false, QString(), false);
      }
      return;
    }
    if (RowAt(page, i) || (skipped && TitleAt(page, i)))
      return;
  }
}

// A text above the page's table matter.
bool TPageWalk::PageTop(const TPage &page, int i) const {
  const TTextElement *t = page.Texts[i];
  return page.Number >= 2 && t->Top + t->Height / 2 <= pageTopEnd_;
}

// --- The main loop ---

void TPageWalk::MainLoop(TPage &page) {
  int i = 0;
  while (i < page.Texts.Count() - 1 && !p_.SkipRestOfPage)
    i = Iteration(page, i);
}

// One visit of position i; gives the position examined next.
int TPageWalk::Iteration(TPage &page, int i) {
  if (PageTop(page, i)) {
    // Neither repaired nor read as a title, header or row: only a period or year it prints counts.
    if (Table().HeaderFound()) {
      PageStartUnderHeader(page, i);
    } else if (const TRepairStep period = PeriodSearch(page, i); period.kind == TRepairStep::Advance) {
      return i + period.n;
    }
    return i + 1;
  }
  TParserRepairTables tables(p_);
  const TRepairStep repair = RepairTexts(page, i, tables);
  if (repair.kind == TRepairStep::Again)
    return i;
  if (repair.kind == TRepairStep::Advance)
    return i + repair.n;
  TTextElement *t = page.Texts[i];
  if (!t)
    return i + 1;
  if (Table().HeaderFound()) {
    PageStartUnderHeader(page, i);
    int year = 0;
    if (YearLeftOfTable(t, year)) {
      Log(QStringLiteral("year left of the table: %1").arg(year));
      TDateHelper::SetDefaultYear(year);
    }
  } else {
    const TRepairStep period = PeriodSearch(page, i);
    if (period.kind == TRepairStep::Advance)
      return i + period.n;
  }
  t = page.Texts[i];
  if (!t || t->Value().isEmpty())
    return i + 1;
  if (!page.Texts[i + 1])
    return i + 1;
  const TRepairStep title = p_.SectionTitles(page, i);
  if (title.kind == TRepairStep::Advance)
    return i + title.n;
  if (p_.SkipRestOfPage)
    return i + 1;
  if (Table().HeaderFound())
    return RowsUnderHeader(page, i);
  return HeaderOrRow(page, i);
}

// A page that goes on under the header of the page before starts a table of its own: with that header
// when the page holds dates.
void TPageWalk::PageStartUnderHeader(TPage &page, int i) {
  if (page.Number < 2 || i != 0 || Table().skip)
    return;
  bool dates = false;
  for (int k = 0; k < page.Texts.Count() - 1 && !dates; ++k)
    dates = page.Texts[k]->isDate();
  if (dates)
    p_.FlushTable(true, Table().HeaderText, false);
  else
    p_.FlushTable(false, QString(), false);
}

// A year printed left of the table's first column. Not in a check-number column, where a check numbered
// 2057 is no year, and never a year still to come.
bool TPageWalk::YearLeftOfTable(const TTextElement *t, int &year) const {
  const TLine &header = Table().Header;
  if (!IsKind(t, TTextElementType::tenumber) || header.Texts.Count() < 2)
    return false;
  const TTextElement *first = header.Texts.First();
  const int y = rtl::StrToIntDef(t->Value(), 0);
  if (t->Left >= first->Right() || y < 2000 || y > 2100 || y > TDateHelper::CurrentYear() ||
      Match(first, CheckColumnMatches, false, false))
    return false;
  year = y;
  return true;
}

// Before the table's header: the statement period, or a year printed in the preamble.
TRepairStep TPageWalk::PeriodSearch(TPage &page, int i) {
  static const QString kFrom = KeywordText(kFromWords);
  static const QString kTo = KeywordText(kToWords);
  TTextElement *t = page.Texts[i];
  const auto fromTo = [&] { return Match(t, kFrom, false, false) && Match(t, kTo, false, false); };
  rtl::TDateTime d1 = 0, d2 = 0;
  if (TTextElement *tn = page.Texts[i + 1]; tn && tn->isDate() && fromTo()) {
    t->SetValue(t->Value() + u' ' + tn->Value());
    page.Texts.Delete(i + 1);
  }
  if (t->isText() && fromTo() && TDateHelper::FindDateRange(t->Value(), d1, d2))
    PeriodRule(d1, d2, TPeriodForm::FromTo);

  if (t->isDate() && !periodFound_) {
    // The period's end may follow, as the next text or the one after it.
    QString period = t->Value();
    const auto ends = [&](const TTextElement *e) {
      return e && e->isDate() && e->DateValue() - t->DateValue() > 20;
    };
    if (ends(page.Texts[i + 1]))
      period += QStringLiteral(" - ") + page.Texts[i + 1]->Value();
    else if (ends(page.Texts[i + 2]))
      period += QStringLiteral(" - ") + page.Texts[i + 2]->Value();
    if (TDateHelper::FindDateRange(period, d1, d2))
      PeriodRule(d1, d2, TPeriodForm::Dates);
    if (!periodFound_)
      YearRule(t);
    return TRepairStep::go();
  }

  if (int year = 0; YearLeftOfTable(t, year)) {
    TDateHelper::SetDefaultYear(year);
    return TRepairStep::go();
  }
  if (IsKind(t, TTextElementType::tetext) && TDateHelper::FindDateRange(t->Value(), d1, d2) && d1 > 0 &&
      d2 > 0) {
    if (rtl::YearOf(d2) != rtl::YearOf(d1) + 1) {
      if (const int y = rtl::YearOf(d1); PlausibleYear(y)) {
        Log(QStringLiteral("year from a period text: %1").arg(y));
        TDateHelper::SetDefaultYear(y);
        periodFound_ = true;
        return TRepairStep::advance(1);
      }
    } else {
      Table().fromdate = d1;
      Table().todate = d2;
    }
    if (PeriodYear(d1, d2, TPeriodForm::Dates))
      return TRepairStep::advance(1);
  }
  if (!periodFound_)
    YearRule(t);
  return TRepairStep::go();
}

// "Statement year 2019", "01/01 TO 01/31 2019": a year in a text that speaks of a period.
bool TPageWalk::YearRule(const TTextElement *t) {
  static const QString kPeriodWords = KeywordText(kYearWords);
  const qsizetype p = t->Value().indexOf(QStringLiteral("20"));
  int y = 0;
  if (p < 0 || !Match(t, kPeriodWords, false, false) || !rtl::TryStrToInt(t->Value().mid(p, 4), y) ||
      !PlausibleYear(y) || TDateHelper::DefaultYear() == y)
    return false;
  Log(QStringLiteral("year from a text: %1").arg(y));
  TDateHelper::SetDefaultYear(y);
  periodFound_ = true;
  return true;
}

// --- Rows under the header ---

int TPageWalk::RowsUnderHeader(TPage &page, int i) {
  TTextElement *t = page.Texts[i];
  TLine &header = Table().Header;
  TTextElement *first = header.Texts.First();
  const bool dateFirst = first && Match(first, DateWordMatches, false, false);
  // Dates printed left of the date column's title widen the column to them.
  if (t->isDate() && first && t->Right() < header.Left && dateFirst) {
    first->Left = t->Left;
    header.Left = t->Left;
  }
  // "01" "/15" ... a day and a month printed apart under a date column.
  if (TTextElement *tn = page.Texts[i + 1]; tn && t->isWholeNumber() && dateFirst) {
    const QString joined = t->Value() + u'/' + tn->Value();
    if (TDateHelper::IsDate(joined)) {
      t->SetValue(joined);
      t->Width = tn->Right() - t->Left;
      page.Texts.Delete(i + 1);
    }
  }
  if (!t->UnderLine(header) || Table().InLines(t))
    return i + 1;
  if (t->isDate())
    Table().LastDate = t->Value();
  if (BankOption() == 3 && !t->isDate())
    return i + 1;
  if (Match(t, NotRowMatches(), false, true))
    return i + 1;
  int next = i;
  Register(Table().FindLine(page, t, next), true);
  return std::max(next, i + 1);
}

// --- No header yet: a header line, or rows without one ---

int TPageWalk::HeaderOrRow(TPage &page, int i) {
  static const QString kSerial = KeywordText(kSerialWords);
  TTextElement *t = page.Texts[i];
  const TTextElement *tn = page.Texts[i + 1];
  const bool amountBeside = tn && tn->isAmount() && SameLine(t, tn);
  // A skipped section's balances printed without a header of its own.
  if (Table().skip && t->isAmount() && !t->isWholeNumber() && !t->isDate())
    Table().SectionRows = true;
  if (!Match(t, kSerial, false, false) && !amountBeside) {
    // "DATE.DESCRIPTION.AMOUNT": header words joined by dots.
    if (t->Value().contains(u'.') && !HasDigit(t->Value()) && !Match(t, SectionTitleMatches, false, true) &&
        !Match(t, NotHeaderMatches, false, true) && Match(t, HeaderPartMatches, false, false))
      t->SetValue(QString(t->Value()).replace(u'.', u' '));
    if (!(tn && tn->isAmount()))
      TTextElement::BreakHeader(t, i, page);
  }
  t = page.Texts[i];
  if ((!headersOnlyInChecks_ || Table().checks) && page.Texts[i + 1] &&
      TPDFStatementParser::HeaderMatchSure(t, page.Texts[i + 1], BankOption(), Table().HeaderText) &&
      BankOption() != 32)
    return HeaderHere(page, i);
  return RowWithoutHeader(page, i);
}

int TPageWalk::HeaderHere(TPage &page, int i) {
  static const QString kBalance = QStringLiteral("Balance");
  int next = i;
  p_.FindHeader(page, page.Texts[i], next);
  TCompleteTable &table = Table();
  if (!table.HeaderFound())
    return i + 1;
  // A skipped section goes on under its own header only; another table's header starts a table that is
  // read.
  if (TPDFStatementParser::EndsSkippedSection(table, table.SectionHeader,
                                              TPDFStatementParser::PrintedTitles(table.Header)))
    table.skip = table.debits = table.credits = table.checks = false;
  table.PastInfoLine = false;
  const bool balance = table.Header.HasText(kBalance, -1);
  if (!table.alltransactions && !table.checks && StatementType() != kStatementTypeCreditCard && balance)
    table.alltransactions = true;
  if (!(StatementType() == kStatementTypeCreditCard || table.alltransactions || balance) &&
      p_.RegisterHoldsRows(true))
    table.skip = true;
  return std::max(next, i + 1);
}

int TPageWalk::RowWithoutHeader(TPage &page, int i) {
  TTextElement *t = page.Texts[i];
  const TTextElement *tn = page.Texts[i + 1];
  TCompleteTable &table = Table();
  TLine *line = nullptr;
  int next = i;
  const bool wholeThenDate = tn && t->isWholeNumber() && tn->isDate();
  if (t->isDate() || t->StartsWithDate() || table.checks || wholeThenDate) {
    const bool continuesRow = !table.Lines.IsEmpty() && (table.InLines(t) || !table.FirstInLine(page, t, i));
    const bool periodStart = tn && tn->isDate() && tn->DateValue() - t->DateValue() > 20;
    if (!continuesRow && !periodStart)
      line = table.FindLine(page, t, next);
  }
  tn = page.Texts[i + 1];
  if (!line && t->isWholeNumber() && !table.InLines(t) && table.FirstInLine(page, t, i) && tn &&
      (tn->isDate() || tn->StartsWithDate()))
    line = table.FindLine(page, t, next);
  if (!line)
    return i + 1;
  Register(line, false);
  if (Table().skip)
    Table().SectionRows = true;
  Table().ArtificialHeader(*line);
  if (StatementType() != kStatementTypeCreditCard && p_.RegisterHoldsRows(true))
    Table().skip = true;
  InsertionSort(line->Texts, TextElementColumnComparer);
  Table().AdjustLineToHeader(*line);
  // A row without a header is a table of its own.
  p_.FlushTable(false, Table().HeaderText, true);
  return std::max(next, i + 1);
}

// A row line joins the current table, which then becomes the table that later header-less rows borrow
// their title and flags from; a table without a title borrows them itself.
void TPageWalk::Register(TLine *line, bool underHeader) {
  TCompleteTable &table = Table();
  table.Lines.Add(line);
  if (underHeader && table.skip)
    return;
  if (!table.HeaderText.isEmpty()) {
    p_.LastGoodTable = &table;
    return;
  }
  const TCompleteTable *good = p_.LastGoodTable;
  if (!good || (!underHeader && good->skip))
    return;
  table.HeaderText = good->HeaderText;
  table.debits = good->debits;
  table.credits = good->credits;
  table.checks = good->checks;
}

} // namespace

void TPDFStatementParser::WalkPages(const TPageList &pages) { TPageWalk(*this).Run(pages); }

void TPDFStatementParser::Run(const TPageList &pages, TParsedTransactionList &transactions) {
  WalkPages(pages);
  TablesToTransactions(CompleteTables, transactions);
}
