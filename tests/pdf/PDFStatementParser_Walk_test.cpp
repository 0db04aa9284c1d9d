// The page walk: the bank, the statement type and the year it learns from page texts, the decided mends
// of its year and bank rules, and a walk that ends on any page of random positioned text.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "model/DateHelper.h"
#include "model/ParsedTransaction.h"
#include "pdf/PDFStatementParser.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/StatementTestSettings.h"

namespace {

// The order is text, top, left, width; Walk gives the same height to every text.
struct E {
  const char *text;
  int top, left, width;
};

// The parser is declared last and so destroyed first, while the pages it has read still exist.
struct Walked {
  TPageList pages;
  TPDFStatementParser parser;
};

// Pages of texts 30 high on a 2550x3300 page; the first page carries the file name.
std::unique_ptr<Walked> Walk(const std::vector<std::vector<E>> &pages,
                             const QString &filename = QStringLiteral("/tmp/statement.pdf")) {
  // Returned by pointer, so the parser is neither moved nor copied after its run, and pointers it
  // holds to its own tables stay good.
  auto w = std::make_unique<Walked>();
  int number = 0;
  for (const std::vector<E> &texts : pages) {
    auto page = std::make_unique<TPage>();
    page->Number = ++number;
    page->Width = 2550;
    page->Height = 3300;
    if (number == 1)
      page->Filename = filename;
    for (const E &e : texts)
      page->Texts.Add(page->NewElement(QString::fromUtf8(e.text), e.top, e.left, 30, e.width));
    w->pages.push_back(std::move(page));
  }
  // The transactions end with this function. The tests look at the parser's tables and at the
  // global bank, statement type and default year that the run leaves behind.
  TParsedTransactionList transactions;
  w->parser.Run(w->pages, transactions);
  return w;
}

class WalkTest : public ::testing::Test {
protected:
  void SetUp() override {
    FixStatementReadingSettings();
    // Years are judged against this one. Fixed at 2024, it keeps cases such as 2030 and 2057 in
    // the future, whatever the clock says.
    TDateHelper::SetCurrentYear(2024);
    TDateHelper::SetDefaultYear(2024);
  }
};

// A date, description, amount, balance header with two rows, on one page from top.
std::vector<E> Register(int top) {
  // The amount at 3200 is there to be the page's last text, which the walk does not visit. Without
  // it that place would fall to 1,995.50, the balance of the second row.
  return {{"Date", top, 100, 80},
          {"Description", top, 400, 200},
          {"Amount", top, 1500, 150},
          {"Balance", top, 1900, 150},
          {"01/05", top + 50, 100, 100},
          {"Coffee Shop", top + 50, 400, 300},
          {"4.50", top + 50, 1500, 100},
          {"995.50", top + 50, 1900, 120},
          {"01/09", top + 100, 100, 100},
          {"Payroll", top + 100, 400, 300},
          {"1,000.00", top + 100, 1500, 120},
          {"1,995.50", top + 100, 1900, 150},
          {"12.00", 3200, 1500, 100}};
}

} // namespace

TEST_F(WalkTest, FindsTheBankFromTheFileNameNotItsFolders) {
  struct Case {
    const char *file;
    int bank;
  } cases[] = {
      {"/home/abmorris/statements/march.pdf", 0}, // "abmorris" holds BMO, but only the name counts
      {"/home/user/bmo-march.pdf", 26},
      {"C:/capitalone/march.pdf", 0},
      {"march-capitalone.pdf", 5},
  };
  for (const Case &c : cases) {
    // None of these texts names a bank, so the file name decides alone.
    const auto w = Walk({{{"Statement", 100, 100, 300}, {"of account", 100, 500, 300}, {"x", 200, 100, 10}}},
                        QString::fromUtf8(c.file));
    // The bank is a global setting. The third case expects 0 right after the second has left 26,
    // so a run must not start from the bank of the run before.
    EXPECT_EQ(BankOption(), c.bank) << c.file;
  }
}

TEST_F(WalkTest, KeepsTheStatementTypeOfBankFiveWhenLaterTextsNameNone) {
  // The bank's first page: a card marker, then texts without one, then (second case) a checking marker.
  const auto card = Walk({{{"Capital One", 100, 100, 300},
                           {"Credit Card Statement", 150, 100, 500},
                           {"Thank you for your business", 200, 100, 600},
                           {"x", 250, 100, 10}}});
  // The bank comes from the page text here, as the file name statement.pdf names none.
  EXPECT_EQ(BankOption(), 5);
  EXPECT_EQ(StatementType(), kStatementTypeCreditCard);
  // For bank 5 a later marker replaces an earlier one, so the card type lasts until 360 Checking
  // makes it a bank account. A text that names no type, like the thanks in the walk above, changes
  // nothing.
  const auto checking = Walk({{{"Capital One", 100, 100, 300},
                               {"Credit Card Statement", 150, 100, 500},
                               {"360 Checking", 200, 100, 600},
                               {"x", 250, 100, 10}}});
  EXPECT_EQ(StatementType(), kStatementTypeBankAccount);
  // Another bank keeps the first type found.
  const auto other = Walk(
      {{{"Credit Card Statement", 150, 100, 500}, {"360 Checking", 200, 100, 600}, {"x", 250, 100, 10}}});
  EXPECT_EQ(StatementType(), kStatementTypeCreditCard);
}

// The number stands under the first title. Under Date, 2022 is taken as the year; under Check No.
// in a checks section the same figure is a check number and leaves the year at 2024.
TEST_F(WalkTest, ReadsTheYearLeftOfTheTableButNotFromACheckNumber) {
  struct Case {
    const char *name;
    const char *title;
    const char *columns[3];
    const char *number;
    int year;
  } cases[] = {
      {"a year left of the date column", "ACCOUNT ACTIVITY", {"Date", "Description", "Amount"}, "2022", 2022},
      {"a year still to come", "ACCOUNT ACTIVITY", {"Date", "Description", "Amount"}, "2057", 2024},
      {"before 2000", "ACCOUNT ACTIVITY", {"Date", "Description", "Amount"}, "1999", 2024},
      {"a check number under Check No.", "CHECKS PAID", {"Check No.", "Date", "Amount"}, "2022", 2024},
      {"a check number under Number", "CHECKS PAID", {"Number", "Date", "Amount"}, "2021", 2024},
  };
  for (const Case &c : cases) {
    // A run changes this global year: the first case leaves 2022, which would spoil the later
    // cases that expect 2024.
    TDateHelper::SetDefaultYear(2024);
    // The text at 3200 takes the place of the page's last text, so that the amount of the row is
    // still visited.
    const auto w = Walk({{{c.title, 300, 100, 400},
                          {c.columns[0], 400, 100, 160},
                          {c.columns[1], 400, 400, 200},
                          {c.columns[2], 400, 1500, 150},
                          {c.number, 450, 100, 80},
                          {"03/07", 450, 400, 100},
                          {"4.50", 450, 1500, 100},
                          {"end", 3200, 100, 100}}});
    EXPECT_EQ(TDateHelper::DefaultYear(), c.year) << c.name;
    // Backs up the cases that expect 2024: an unchanged year would prove little if the walk had
    // not found the header at all.
    EXPECT_TRUE(w->parser.CurrentTable->HeaderFound()) << c.name;
  }
}

// Taking the year and storing the period are separate decisions. 01/01/2019 - 01/31/2019 gives the
// year but is not stored, as it stays within one year. 12/20/2030 - 01/19/2031 is stored, although
// its year lies after 2024 and is not taken. Of a period across New Year the first year counts:
// 12/20/2019 - 01/19/2020 gives 2019.
TEST_F(WalkTest, TakesTheYearOfAPeriodOnlyWhenItIsPlausible) {
  struct Case {
    const char *period;
    int year;
    bool stored; // the period crosses New Year and is kept with the table
  } cases[] = {
      {"12/20/2019 - 01/19/2020", 2019, true},
      {"01/01/2019 - 01/31/2019", 2019, false},
      {"01/01/2030 - 01/31/2030", 2024, false}, // after the current year
      {"01/01/1999 - 01/31/1999", 2024, false}, // before 2001
      {"12/20/2030 - 01/19/2031", 2024, true},
      // Dashes inside the dates; was: 2024, the first date's dash taken for the range's.
      {"01-07-2023 - 24-07-2023", 2023, false},
      {"2023-12-20 - 2024-01-19", 2023, true}, // was: 2024, not stored
      // Dates joined by a bare dash; was: 2024, not stored (no range).
      {"07/01/2023-07/31/2023", 2023, false},
      {"12/20/2023-01/19/2024", 2023, true},
      {"2023-12-20-2024-01-19", 2023, true},
  };
  for (const Case &c : cases) {
    TDateHelper::SetDefaultYear(2024);
    // The short texts below the period keep it from being the page's last text, which the walk
    // would not visit.
    const auto w =
        Walk({{{c.period, 100, 100, 600}, {"a", 200, 100, 10}, {"b", 300, 100, 10}, {"c", 400, 100, 10}}});
    EXPECT_EQ(TDateHelper::DefaultYear(), c.year) << c.period;
    // Calling front() on an empty list is undefined, so a failure here has to stop the test.
    ASSERT_FALSE(w->parser.CompleteTables.empty()) << c.period;
    // A fromdate of 0 means that no period was kept with the table.
    EXPECT_EQ(w->parser.CompleteTables.front()->fromdate > 0, c.stored) << c.period;
  }
}

TEST_F(WalkTest, AFileWithoutPagesStartsNoTableAndAnEmptyPageStartsOne) {
  // The outer braces list the pages: {} has none, while {{}} below is one page without texts.
  const auto none = Walk({});
  EXPECT_TRUE(none->parser.CompleteTables.empty());
  EXPECT_EQ(none->parser.CurrentTable, nullptr);
  const auto empty = Walk({{}});
  EXPECT_EQ(empty->parser.CompleteTables.size(), 1u);
}

TEST_F(WalkTest, ReadsRowsUnderAHeaderAndNeverVisitsThePagesLastText) {
  const auto w = Walk({Register(400)});
  ASSERT_FALSE(w->parser.CompleteTables.empty());
  // New tables go to the end of the list, so the back one is the table the walk was filling last.
  const TCompleteTable &t = *w->parser.CompleteTables.back();
  EXPECT_TRUE(t.HeaderFound());
  EXPECT_TRUE(t.alltransactions);
  // Two rows and not three: the 12.00 at the foot of the page is its last text and starts no row.
  // A wrong count stops the test before the lines are indexed.
  ASSERT_EQ(t.Lines.Count(), 2);
  EXPECT_EQ(t.Lines[0]->Texts.Count(), 4);
  EXPECT_EQ(t.Lines[1]->Texts[0]->Value(), u"01/09");
}

// The rows of the first table that has rows, under a Date, Description, Amount header (titles at 300, 500
// and 1500), each as its texts joined by "|".
std::vector<std::string> Rows(const std::vector<E> &rows, const QString &filename) {
  std::vector<E> page = {{"Date", 400, 300, 80}, {"Description", 400, 500, 200}, {"Amount", 400, 1500, 150}};
  page.insert(page.end(), rows.begin(), rows.end());
  // Stands far below the rows as the page's last text, so that all the rows passed in are visited.
  page.push_back({"9.99", 3200, 1500, 100});
  const auto w = Walk({page}, filename);
  std::vector<std::string> out;
  // The walk may start tables that get no rows, and these are passed over. The first one with rows
  // ends the search, so rows of a later table are not reported.
  for (const auto &table : w->parser.CompleteTables) {
    for (const TLine *line : table->Lines) {
      // Joining keeps empty cells visible: a row without a description reads 03/05||50.00.
      QStringList cells;
      for (const TTextElement *e : line->Texts)
        cells << e->Value();
      out.push_back(cells.join(u'|').toStdString());
    }
    if (!out.empty())
      break;
  }
  return out;
}

// The Date title stands at 300. In the first case the date at 100 still lands in that column. In
// the second, 03 ends at 330 and 05 starts at 340, and the two come out as the single date 03/05
// instead of two texts.
TEST_F(WalkTest, StartsRowsUnderTheHeaderOnlyWhereARowMayStart) {
  using Rows_ = std::vector<std::string>;
  // Coffee stands under the Date title but is no date. Where it may start a row, it goes to the
  // description and the date cell stays empty, as no dated row came before it. For bank 3 nothing
  // is read until 03/06.
  const std::vector<E> unsure = {{"Coffee", 450, 300, 100},
                                 {"4.50", 450, 1500, 100},
                                 {"03/06", 500, 300, 80},
                                 {"Tea", 500, 500, 300},
                                 {"2.00", 500, 1500, 100}};
  struct Case {
    const char *name;
    std::vector<E> rows;
    // The name chooses the bank. The unsure rows are walked once as emerald.pdf and once as s.pdf,
    // so the different results come from the bank alone.
    const char *file;
    Rows_ rows_read;
  } cases[] = {
      {"a date left of the date column widens the column to it",
       {{"03/05", 450, 100, 100}, {"Coffee Shop", 450, 500, 300}, {"4.50", 450, 1500, 100}},
       "s.pdf",
       {"03/05|Coffee Shop|4.50"}},
      {"a day and a month printed apart under the date column are one date",
       {{"03", 450, 300, 30}, {"05", 450, 340, 30}, {"Coffee Shop", 450, 500, 300}, {"4.50", 450, 1500, 100}},
       "s.pdf",
       {"03/05|Coffee Shop|4.50"}},
      {"a boilerplate word starts no row (the amount beside it does, dated by the last date)",
       {{"03/05", 450, 300, 80},
        {"Coffee", 450, 500, 300},
        {"4.50", 450, 1500, 100},
        {"Transfer", 500, 300, 200},
        {"50.00", 500, 1500, 100},
        {"03/06", 550, 300, 80},
        {"Tea", 550, 500, 300},
        {"2.00", 550, 1500, 100}},
       "s.pdf",
       {"03/05|Coffee|4.50", "03/05||50.00", "03/06|Tea|2.00"}},
      {"for bank 3 only a date starts a row", unsure, "emerald.pdf", {"03/06|Tea|2.00"}},
      {"for other banks a text may start one", unsure, "s.pdf", {"|Coffee|4.50", "03/06|Tea|2.00"}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Rows(c.rows, QString::fromUtf8(c.file)), c.rows_read) << c.name;
}

TEST_F(WalkTest, SeeksAHeaderOnlyInChecksSectionsForBankSix) {
  // The titles and the row are laid out as in Rows above, where they give a table with a row. The
  // bank's name at the top, and the lack of a checks heading, are what change the outcome.
  const std::vector<E> page = {{"Chase Bank", 100, 100, 300},  {"Date", 400, 300, 80},
                               {"Description", 400, 500, 200}, {"Amount", 400, 1500, 150},
                               {"03/05", 450, 300, 80},        {"Coffee Shop", 450, 500, 300},
                               {"4.50", 450, 1500, 100},       {"9.99", 3200, 1500, 100}};
  const auto w = Walk({page});
  EXPECT_EQ(BankOption(), 6);
  // A header made up from rows is allowed here; the check fails for a found header that is not
  // marked as artificial.
  for (const auto &table : w->parser.CompleteTables)
    EXPECT_FALSE(table->HeaderFound() && !table->IsHeaderArtificial);
  EXPECT_FALSE(w->parser.KeepHeaderDefault);
}

// Random positioned text: words a statement holds (dates, amounts, header and section words, dashes, dot
// leaders, links) at random places, mostly in reading order, in files of one to four pages. The walk must
// end on every one; the sanitizers watch every edit of the page lists. Sixteen seeds of 60 files each, run
// as separate tests, walk about 2,400 pages.
class RandomWalkTest : public WalkTest, public ::testing::WithParamInterface<unsigned> {};

// A walk that does not end shows up as a test that hangs, since Run would not return to the checks
// after it.
TEST_P(RandomWalkTest, EndsOnRandomPages) {
  // The size must match the list: too many words would not compile, and too few would leave null
  // pointers to be drawn. Words listed twice, such as Balance, DATE and the single dash, are drawn
  // twice as often.
  static const std::array<const char *, 64> words = {"Date",
                                                     "DATE",
                                                     "Description",
                                                     "Amount",
                                                     "Balance",
                                                     "Debits",
                                                     "Credits",
                                                     "Check No.",
                                                     "Number",
                                                     "DEPOSITS",
                                                     "WITHDRAWALS",
                                                     "CHECKS PAID",
                                                     "TOTAL DEBITS",
                                                     "3 DEPOSITS",
                                                     "ACCOUNT ACTIVITY",
                                                     "Daily",
                                                     "Balance",
                                                     "Transaction",
                                                     "details",
                                                     "POST",
                                                     "DATE",
                                                     "-",
                                                     "--",
                                                     "...",
                                                     "..",
                                                     "",
                                                     "|",
                                                     "_",
                                                     "=",
                                                     "https://bank.example",
                                                     "01/15",
                                                     "01/31/2024",
                                                     "12/20/2019",
                                                     "15",
                                                     "JAN",
                                                     "2019",
                                                     "2024-JAN",
                                                     "12 JAN 15 JAN",
                                                     "123.45",
                                                     "1,234.56",
                                                     "-",
                                                     "CR",
                                                     "TO",
                                                     "through",
                                                     "FROM 01/01/2024 TO 01/31/2024",
                                                     "Statement period 01/01 - 01/31",
                                                     "RBPDA1234567890123456789",
                                                     "TD",
                                                     "CANADA",
                                                     "CREDIT",
                                                     "LIMIT",
                                                     "2057",
                                                     "12.03",
                                                     "SERIAL SEQUENCE",
                                                     "DATE.DESCRIPTION.AMOUNT",
                                                     "Previous Balance",
                                                     "STATEMENTDATE",
                                                     "Capital One",
                                                     "BARCLAYS",
                                                     "Credit Card Statement",
                                                     "Checking",
                                                     "IMAGES FOR YOUR PLATINUM BUSINESS CHECKING ACCOUNT",
                                                     "0",
                                                     "31"};
  // The seed is the test's parameter, so a failing seed can be run again in the same build and
  // gives the same pages.
  std::mt19937 random(GetParam());
  // Gives 0 to n - 1. The argument must be above 0, as a remainder by 0 is undefined.
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  int pagesWalked = 0;
  for (int file = 0; file < 60; ++file) {
    // Words such as 12/20/2019 may change the default year, so each file starts from 2024 again
    // and does not depend on the files before it.
    TDateHelper::SetDefaultYear(2024);
    TPageList pages;
    const int pageCount = 1 + pick(4);
    for (int n = 1; n <= pageCount; ++n) {
      auto page = std::make_unique<TPage>();
      page->Number = n;
      page->Width = 2550;
      page->Height = 3300;
      if (n == 1)
        page->Filename = QStringLiteral("random.pdf");
      // From 0 to 39 texts, so a page may also be empty.
      const int count = pick(40);
      // Goes down by 20 to 79 for about one text in four, so a line holds about four texts.
      int top = 50;
      for (int k = 0; k < count; ++k) {
        // Mostly along lines going down the page; now and then anywhere.
        if (pick(4) == 0)
          top += 20 + pick(60);
        // One text in ten lands anywhere from 0 to 3299. The others lie at top - 1, top or top +
        // 1, so with top at 50 they stand at 49 to 51, and the walk meets rows whose texts do not
        // share an exact top.
        const int at = pick(10) == 0 ? pick(3300) : top + pick(3) - 1;
        const char *word = words[static_cast<size_t>(pick(static_cast<int>(words.size())))];
        page->Texts.Add(
            page->NewElement(QString::fromUtf8(word), at, pick(2400), 20 + pick(20), 10 + pick(500)));
      }
      // About one page in five keeps the order in which its texts were made, so the walk has to
      // end on unsorted pages too.
      if (pick(5) != 0)
        SortTexts(page->Texts, TextElementCharComparer);
      pages.push_back(std::move(page));
    }
    // A new parser for each file keeps the tables of one file out of the checks of the next.
    TPDFStatementParser parser;
    TParsedTransactionList transactions;
    parser.Run(pages, transactions);
    pagesWalked += pageCount;
    // Every table the walk started is in the list, the current one last.
    ASSERT_FALSE(parser.CompleteTables.empty()) << "file " << file;
    ASSERT_EQ(parser.CurrentTable, parser.CompleteTables.back().get()) << "file " << file;
  }
  // Sixty files have at least 60 pages and about 150 on average, so a count above 100 shows that
  // files of several pages were really walked.
  EXPECT_GT(pagesWalked, 100);
}

// Range leaves out its end, so the seeds are 1 to 16. Each one is a test of its own and can be run
// alone.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomWalkTest, ::testing::Range(1u, 17u));
