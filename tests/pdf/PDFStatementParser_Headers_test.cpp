// Header detection: header words, header starts, and FindHeader on page texts from .pagefix fixtures,
// each with the titles, their places and the index after the header worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/applog.h"
#include "pdf/PDFExtractorFixture.h"
#include "pdf/PDFStatementParser.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/StatementTestSettings.h"

namespace {

// The macro must expand to a plain string literal, because it is joined to "/pdf/" at compile
// time.
const QString Fixtures = QStringLiteral(FERNWISE_FIXTURES "/pdf/");

struct Title {
  std::string text;
  int left, width;
  // Compares text, left and width, so a title with the right word in the wrong place fails the
  // comparison.
  bool operator==(const Title &o) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Title. A
// title prints as "DATE" 0+40, left edge first and then width.
void PrintTo(const Title &t, std::ostream *os) { *os << '"' << t.text << "\" " << t.left << '+' << t.width; }

// GoogleTest builds a new fixture for each TEST_F but not for each row of a case table, so a loop
// must itself reset what one row could leave to the next.
class HeaderTest : public ::testing::Test {
protected:
  void SetUp() override { FixStatementReadingSettings(); }

  // Pages count from 1. The returned page belongs to the member list, which the next call clears,
  // so use the reference only until then.
  TPage &Load(const char *file, int page) {
    TPDFExtractorFixture extractor;
    pages.clear();
    extractor.Process(Fixtures + QString::fromUtf8(file), pages);
    // An ASSERT cannot stand here because the function returns a value; this check at least names
    // the fixture whose page is missing.
    EXPECT_GE(static_cast<int>(pages.size()), page) << file;
    return *pages.at(static_cast<size_t>(page - 1));
  }
  // Copies the header into plain values in list order, so a comparison with the expected titles
  // also checks their order.
  std::vector<Title> Titles() const {
    std::vector<Title> out;
    for (const TTextElement *e : table.Header.Texts)
      out.push_back({e->Value().toStdString(), e->Left, e->Width});
    return out;
  }

  // Declared before the table and therefore destroyed after it: the table's header and its debit
  // and credit columns hold pointers to text elements.
  TPageList pages;
  TCompleteTable table;
  TPDFStatementParser parser;
};

} // namespace

// The two long texts differ by one digit, which puts the length limit between 45, still accepted,
// and 46.
TEST_F(HeaderTest, HeaderMatch) {
  struct Case {
    const char *text;
    bool match;
  } cases[] = {
      {"Posting Date", true},
      {"PAYMENTMETHOD", false}, // excluded
      {"Payment Method", false},
      {"Date of the transaction as it was booked 12345", false}, // 46 characters
      {"Date of the transaction as it was booked 1234", true},   // 45
      {"Opening", false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(TPDFStatementParser::HeaderMatch(QString::fromUtf8(c.text)), c.match) << c.text;
}

// The same word can be sure or not depending on what surrounds it. Balance before Date fails for
// statement 0 and passes for 11, and Check before Amount needs a fitting section title.
TEST_F(HeaderTest, HeaderMatchSure) {
  TPage page;
  // Place and size are the same for every element, so only the words, the statement number and the
  // section can change an answer.
  auto e = [&](const char *text) { return page.NewElement(QString::fromUtf8(text), 100, 0, 20, 50); };
  struct Case {
    const char *t;
    const char *next; // nullptr: none
    int statement;
    const char *section;
    bool sure;
  } cases[] = {
      {"Date", "03/15/2019", 0, "", false}, // a header word before a date is a row
      {"Date", "Description", 0, "", true},
      {"Date", nullptr, 0, "", true},
      {"Balance", "Date", 0, "", false},
      {"Balance", "Date", 11, "", true},
      {"Debits", "Credits", 0, "", true}, // a section title, taken through the pair
      {"Credits", "Debits", 0, "", true},
      {"Debits", "Balance", 0, "", false},
      {"Debits", nullptr, 0, "", false},
      {"Check", "Amount", 0, "CHECKS PAID", true},
      {"Check", "Amount", 0, "ACCOUNT ACTIVITY", true},
      {"Check", "Amount", 0, "", false},
      {"Card", "Date", 0, "", true}, // an extra column word before a header word
      {"Due Date", "Amount", 0, "", false},
      {"Date of the transaction when posted", "Amount", 0, "", false}, // 31 characters
  };
  for (const Case &c : cases)
    EXPECT_EQ(TPDFStatementParser::HeaderMatchSure(e(c.t), c.next ? e(c.next) : nullptr, c.statement,
                                                   QString::fromUtf8(c.section)),
              c.sure)
        << c.t << " / " << (c.next ? c.next : "none") << " bank " << c.statement << " section " << c.section;
}

// Some pages are read twice, once with the fixture's bank and once with bank 0, to show what the
// bank changes. On page 1 of the bank 11 fixture, Balance is a fourth title for its own bank,
// while bank 0 stops after AMOUNT.
TEST_F(HeaderTest, FindHeaderBuildsTheHeaderLine) {
  struct Case {
    const char *file;
    int page;
    int bank; // -1: as the fixture says
    bool skip;
    // An empty list means that the header must be rejected. Where a title carries # and a number,
    // the number is its index from 0: the second Balance on page 11 is the fifth title, hence
    // "Balance #4".
    std::vector<Title> titles;
    // This is a position among the page's texts, not a count of titles. With bank 15 three titles
    // go with index 4, and the skipped table on page 9 has three titles with index 2.
    int ifirst; // after the call; 0 (unchanged) when rejected
  } cases[] = {
      {"headers.pagefix", 1, -1, false, {{"DATE", 0, 40}, {"DESCRIPTION", 49, 110}, {"AMOUNT", 169, 60}}, 3},
      {"headers.pagefix",
       2,
       -1,
       false,
       {{"Date", 0, 40},
        {"DESCRIPTION", 100, 110},
        {"Withdrawals", 300, 110},
        {"Deposits", 450, 80},
        {"Balance", 560, 70}},
       5},
      {"headers.pagefix",
       3,
       -1,
       false,
       {{"Date", 0, 40}, {"DESCRIPTION", 100, 110}, {"Money Out", 400, 44}},
       3},
      {"headers.pagefix",
       4,
       -1,
       false,
       {{"DATE #0", 0, 174}, {"DESCRIPTION", 200, 110}, {"AMOUNT", 400, 60}},
       3},
      {"headers.pagefix", 5, -1, false, {}, 0},
      {"headers.pagefix", 6, -1, false, {}, 0},
      {"headers.pagefix", 7, -1, false, {}, 0},
      {"headers.pagefix", 8, -1, false, {}, 0},
      {"headers.pagefix", 9, -1, true, {{"Date", 0, 40}, {"Description", 40, 40}, {"AMOUNT", 300, 60}}, 2},
      {"headers.pagefix",
       10,
       -1,
       false,
       {{"Date", 0, 40}, {"DESCRIPTION", 100, 110}, {"NOISE", 300, 60}, {"AMOUNT", 400, 60}},
       4},
      {"headers.pagefix",
       11,
       -1,
       false,
       {{"Date", 0, 40},
        {"Balance", 100, 70},
        {"DESCRIPTION", 200, 110},
        {"AMOUNT", 400, 60},
        {"Balance #4", 500, 70}},
       5},
      {"headers.pagefix",
       12,
       -1,
       false,
       {{"Date", 0, 40}, {"DESCRIPTION", 100, 110}, {"AMOUNT", 300, 60}, {"Due Date (MM/DD)", 400, 160}},
       4},
      {"headers.pagefix", 13, -1, false, {{"Date", 0, 40}, {"Montant", 100, 70}, {"Libell", 300, 79}}, 3},
      {"header-bank3.pagefix",
       1,
       -1,
       false,
       {{"Date", 0, 40}, {"DESCRIPTION", 100, 70}, {"AMOUNT", 300, 60}},
       3},
      {"header-bank3.pagefix",
       1,
       0,
       false,
       {{"Date", 0, 40}, {"Activity", 100, 70}, {"AMOUNT", 300, 60}, {"Balance", 400, 70}},
       4},
      {"header-bank3.pagefix",
       2,
       -1,
       false,
       {{"Date", 0, 40}, {"MONEY OUT", 100, 50}, {"MONEY IN", 200, 60}, {"Activity Description", 300, 184}},
       4},
      {"header-bank8.pagefix",
       1,
       -1,
       false,
       {{"Date", 0, 40},
        {"DESCRIPTION", 100, 110},
        {"Balance", 250, 70},
        {"Withdrawals", 350, 110},
        {"Deposits", 480, 80}},
       5},
      {"header-bank8.pagefix",
       1,
       0,
       false,
       {{"Date", 0, 40},
        {"DESCRIPTION", 100, 110},
        {"Balance", 250, 70},
        {"Withdrawals", 350, 110},
        {"Deposits", 480, 80},
        {"Reference", 580, 90}},
       6},
      {"header-bank11.pagefix",
       1,
       -1,
       false,
       {{"Date", 0, 40}, {"DESCRIPTION", 100, 110}, {"AMOUNT", 300, 60}, {"Balance", 400, 70}},
       4},
      {"header-bank11.pagefix",
       1,
       0,
       false,
       {{"Date", 0, 40}, {"DESCRIPTION", 100, 110}, {"AMOUNT", 300, 60}},
       3},
      {"header-bank15.pagefix",
       1,
       -1,
       false,
       {{"Date", 0, 40}, {"DESCRIPTION", 100, 110}, {"AMOUNT", 450, 60}},
       4},
      {"header-bank15.pagefix",
       1,
       0,
       false,
       {{"Date", 0, 40}, {"DESCRIPTION", 100, 110}, {"AMOUNT", 250, 120}, {"AMOUNT #3", 450, 60}},
       4},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << c.file << " page " << c.page << " bank " << c.bank);
    TPage &page = Load(c.file, c.page);
    // Must follow Load: reading the fixture chooses the bank, and the override has to replace that
    // choice.
    if (c.bank >= 0)
      SetBankOption(c.bank);
    // One table serves all rows, so titles from the row before must not be there when the next
    // header is read.
    table.Header.Clear();
    table.skip = c.skip;
    // FindHeader can set these even when it rejects a header, so they are not cleared along with
    // the titles and need their own reset.
    table.DebitColumn = table.CreditColumn = nullptr;
    parser.CurrentTable = &table;
    int ifirst = 0;
    // The element and the index must name the same text; the call moves the index past the header
    // only when it accepts it.
    const bool found = parser.FindHeader(page, page.Texts[0], ifirst);
    EXPECT_EQ(found, !c.titles.empty());
    EXPECT_EQ(Titles(), c.titles);
    EXPECT_EQ(ifirst, c.ifirst);
  }
}

TEST_F(HeaderTest, RejectionsSayWhyAndKeepTheDebitAndCreditWords) {
  struct Case {
    int page;
    const char *log;
  } cases[] = {
      {5, "false header detection, section name"},
      {6, "false header detection, continued"},
      {7, "false header detection"},
  };
  for (const Case &c : cases) {
    TPage &page = Load("headers.pagefix", c.page);
    QStringList log;
    // The log target points at a list local to this turn of the loop, so it is set back to null
    // before the list goes out of scope.
    SetLogTarget(&log);
    parser.CurrentTable = &table;
    int ifirst = 0;
    EXPECT_FALSE(parser.FindHeader(page, page.Texts[0], ifirst));
    SetLogTarget(nullptr);
    // The leading colon and endsWith together demand the whole reason. Without them the plain
    // message expected for page 7 would also be found inside the longer ones of pages 5 and 6.
    const QString why = u':' + QString::fromUtf8(c.log);
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const QString &l) { return l.endsWith(why); }))
        << c.page;
    // The test never clears the header itself, so a rejected call must leave no titles behind.
    EXPECT_TRUE(table.Header.Texts.IsEmpty());
  }

  TPage &page = Load("headers.pagefix", 8);
  // Starting from null proves that the two words checked below come from this call, although it
  // returns false.
  table.DebitColumn = table.CreditColumn = nullptr;
  int ifirst = 0;
  EXPECT_FALSE(parser.FindHeader(page, page.Texts[0], ifirst));
  EXPECT_EQ(ifirst, 0);
  // Fatal checks, because the lines after them dereference both pointers.
  ASSERT_NE(table.DebitColumn, nullptr);
  ASSERT_NE(table.CreditColumn, nullptr);
  EXPECT_EQ(table.DebitColumn->Value(), u"Debits");
  EXPECT_EQ(table.CreditColumn->Value(), u"Credits");
}

TEST_F(HeaderTest, DueDateSkipsTheTableAndStartsMayLieInsideThePage) {
  TPage &page = Load("headers.pagefix", 12);
  parser.CurrentTable = &table;
  int ifirst = 0;
  EXPECT_TRUE(parser.FindHeader(page, page.Texts[0], ifirst));
  // Accepting a header and skipping its table are separate results: the call returns true and
  // still marks the table, whose last title is "Due Date (MM/DD)".
  EXPECT_TRUE(table.skip);

  // Starting at the second text of page 2: Description leads, the date title before it is not taken.
  TPage &two = Load("headers.pagefix", 2);
  // A new table is needed because the first one still holds the Date title of page 12, which would
  // spoil the check below.
  TCompleteTable t2;
  parser.CurrentTable = &t2;
  int i = 1;
  parser.FindHeader(two, two.Texts[1], i);
  // The -1 searches the whole header. The call's own result is left unchecked, since only the
  // absence of the earlier Date matters here.
  EXPECT_FALSE(t2.Header.HasText(QStringLiteral("Date"), -1));
}
