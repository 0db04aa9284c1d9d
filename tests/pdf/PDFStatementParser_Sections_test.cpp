// Where statement tables end and begin: FlushTable's carried flags and header, the item count of a title,
// the repairs' view of the tables, and the section-title rules on small pages written in the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "pdf/PDFStatementParser.h"
#include "tests/support/PageTexts.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/StatementTestSettings.h"

namespace {

// A table's section flags as letters: d debits, c credits, k checks, s skip, a alltransactions.
std::string Flags(const TCompleteTable &t) {
  // Letters go in the fixed order d, c, k, s, a, so tests can compare whole strings: debits with
  // checks and skip is "dks" and no other spelling. A table without flags gives "".
  std::string s;
  if (t.debits)
    s += 'd';
  if (t.credits)
    s += 'c';
  if (t.checks)
    s += 'k';
  if (t.skip)
    s += 's';
  if (t.alltransactions)
    s += 'a';
  return s;
}

// Writes all five flags: a letter that is missing clears its flag, so nothing from an earlier
// flush survives. The order of the letters does not matter here, which is why the cases may write
// "dck" where Flags would answer "dck" or a shorter string in its own order.
void SetFlags(TCompleteTable &t, const std::string &flags) {
  t.debits = flags.find('d') != std::string::npos;
  t.credits = flags.find('c') != std::string::npos;
  t.checks = flags.find('k') != std::string::npos;
  t.skip = flags.find('s') != std::string::npos;
  t.alltransactions = flags.find('a') != std::string::npos;
}

// Gives each test a fresh parser and a page to make elements on. Bank and statement type are set
// by free functions and not on the parser, so replacing the parser does not reset them; a test
// that loops over banks has to set them for every case.
class SectionTest : public ::testing::Test {
protected:
  void SetUp() override { FixStatementReadingSettings(); }
  // Runs also after a fatal assertion, so a test that stops halfway or leaves a random bank behind
  // does not change how the next one reads.
  void TearDown() override {
    SetBankOption(0);
    SetStatementType(0);
  }

  // A started table with the given flags, title, header texts (at Top 100) and rows.
  TCompleteTable &Start(const std::string &flags, const char *title = "", int headerTexts = 0, int rows = 0) {
    // A new parser has no current table, so the flush comes first to make one; only then may
    // CurrentTable be dereferenced. Flags and title are written afterwards, directly into the
    // table, so the carrying rules of FlushTable cannot alter what the caller asked for.
    parser.FlushTable(false, QString(), false);
    TCompleteTable &t = *parser.CurrentTable;
    SetFlags(t, flags);
    t.HeaderText = QString::fromUtf8(title);
    const char *words[] = {"Date", "Description", "Amount", "Balance"};
    // Header texts are 150 wide and start 200 apart: three of them have their left edges at 10,
    // 210 and 410, so the last one ends at 410 + 150 - 1 = 559. The fourth is the "Balance" column
    // the register tests depend on.
    for (int k = 0; k < headerTexts; ++k)
      t.Header.AddText(page.NewElement(QString::fromUtf8(words[k % 4]), 100, 10 + 200 * k, 20, 150));
    // Rows stand 25 apart and are 20 high, so the first covers 130 to 149. The gap tests count
    // from that bottom edge.
    for (int r = 0; r < rows; ++r) {
      // The line has to be added to Lines explicitly; that list is what makes the table count as
      // one with rows.
      TLine *line = t.NewLine();
      line->AddText(page.NewElement(QStringLiteral("01/05"), 130 + 25 * r, 10, 20, 60));
      t.Lines.Add(line);
    }
    // The reference stays usable after later flushes, because CompleteTables holds its tables
    // through pointers and grows without moving them. Tests use this to look at the old table
    // after the new one has started.
    return t;
  }

  // Declared before the parser and so destroyed after it: the headers and lines of the tables hold
  // pointers to elements made here. NewElement alone does not put a text on the page's Texts list,
  // so this page stays empty as a list.
  TPage page;
  TPDFStatementParser parser;
};

} // namespace

// With no table before it there is nothing to carry: keepheader and keepskip are both true here,
// and still the flags and the header come out empty. Only the title and the parser's LastDate
// reach the new table.
TEST_F(SectionTest, FlushTableStartsTheFirstTable) {
  parser.LastDate = QStringLiteral("01/05");
  parser.FlushTable(true, QStringLiteral("DEPOSITS"), true);
  ASSERT_EQ(parser.CompleteTables.size(), 1u);
  const TCompleteTable &t = *parser.CurrentTable;
  EXPECT_EQ(&t, parser.CompleteTables.back().get());
  EXPECT_EQ(Flags(t), "");
  EXPECT_EQ(t.HeaderText, u"DEPOSITS");
  EXPECT_EQ(t.LastDate, u"01/05");
  EXPECT_TRUE(t.Header.Texts.IsEmpty());
  // A first table has no predecessor that could be the last good one, so code that uses
  // LastGoodTable must expect null.
  EXPECT_EQ(parser.LastGoodTable, nullptr);
}

// Each case builds one old table with three header texts, flushes once and checks both tables.
// Flags, title, header and skip depend on each other, so a change to one carrying rule usually
// shows in several rows.
TEST_F(SectionTest, FlushTableFlagMatrix) {
  struct FlushCase {
    const char *name;
    int bank;
    const char *oldFlags;
    const char *oldTitle;
    int oldRows;
    bool keepheader;
    const char *title;
    bool keepskip;
    // The expected letters in the order of Flags, not in the order of oldFlags: bank 15 turns
    // "dck" into "k", since checks alone go on there.
    const char *flags; // the new table's
    int headerTexts;   // shared from the old header of 3
    // A flush also writes to the table it closes: a register without rows loses its
    // alltransactions flag. The value is false as well where the old table was no register to
    // begin with.
    bool oldAllKept;   // the old table still a register afterwards
  };
  // Without a rule of the bank's own, flags go on if the new table has a title or takes over the
  // header, and skip goes on only with keepskip. So "ds" into "T" gives "d", with keepskip "ds",
  // and into an untitled table without the header "". A skipped table passes its header only to a
  // titled one.
  const FlushCase cases[] = {
      {"a titled table carries the flags", 0, "dk", "X", 1, false, "CHECKS", false, "dk", 0, false},
      {"an untitled table without header starts plain", 0, "dk", "X", 1, false, "", false, "", 0, false},
      {"the skip flag goes unless kept", 0, "ds", "X", 1, false, "T", false, "d", 0, false},
      {"kept skip", 0, "ds", "X", 1, false, "T", true, "ds", 0, false},
      {"kept skip of an untitled table without header is cleared", 0, "ds", "X", 1, false, "", true, "", 0,
       false},
      {"the header goes on with the flags", 0, "c", "X", 1, true, "", false, "c", 3, false},
      {"no header after a skipped table into an untitled one", 0, "s", "X", 1, true, "", false, "", 0, false},
      {"the header goes on after a skipped table into a titled one", 0, "s", "X", 1, true, "T", false, "", 3,
       false},
      {"bank 17 never carries the header", 17, "c", "X", 1, true, "T", false, "c", 0, false},
      {"bank 30", 30, "c", "X", 1, true, "T", false, "c", 0, false},
      {"bank 32", 32, "c", "X", 1, true, "T", false, "c", 0, false},
      {"bank 33", 33, "c", "X", 1, true, "T", false, "c", 0, false},
      {"bank 24 carries the header only into a titled table", 24, "c", "X", 1, true, "", false, "", 0, false},
      {"bank 24 into a titled table, never the flags", 24, "dck", "X", 1, true, "T", false, "", 3, false},
      {"bank 25", 25, "dck", "X", 1, true, "", false, "", 0, false},
      {"bank 27 into an untitled table", 27, "dck", "X", 1, true, "", false, "", 0, false},
      {"bank 26 carries the header, never the flags", 26, "dck", "X", 1, true, "", false, "", 3, false},
      {"bank 15 after rows: neither deposits nor withdrawals", 15, "dck", "X", 1, true, "", false, "k", 3,
       false},
      {"bank 20", 20, "dc", "X", 1, true, "", false, "", 3, false},
      {"bank 21", 21, "dc", "X", 1, true, "", false, "", 3, false},
      {"bank 15 before rows keeps them", 15, "dc", "X", 0, true, "", false, "dc", 3, false},
      {"bank 15 without the header keeps them", 15, "dc", "X", 1, false, "T", false, "dc", 0, false},
      {"an empty register is no register", 0, "a", "X", 0, false, "T", false, "", 0, false},
      {"a register with rows goes on", 0, "a", "X", 1, false, "T", false, "a", 0, true},
      // The last good table is the old one here; with no title, like the new table so far, it hands its
      // kind over again after the flags were cleared.
      {"an untitled table after untitled rows takes their kind", 0, "dk", "", 1, false, "", false, "dk", 0,
       false},
      {"a skipped old table is no last good table", 0, "dks", "", 1, false, "", false, "", 0, false},
  };
  for (const FlushCase &c : cases) {
    SCOPED_TRACE(c.name);
    // Starts from no tables at all, so the count of two below is exactly the table from Start and
    // the one from the flush under test, and LastGoodTable cannot point into the case before.
    parser = TPDFStatementParser();
    // Set before both flushes, the one inside Start and the one tested, because the carrying rules
    // read the bank at the time of the flush.
    SetBankOption(c.bank);
    TCompleteTable &old = Start(c.oldFlags, c.oldTitle, 3, c.oldRows);
    parser.FlushTable(c.keepheader, QString::fromUtf8(c.title), c.keepskip);
    const TCompleteTable &t = *parser.CurrentTable;
    EXPECT_NE(&t, &old);
    EXPECT_EQ(Flags(t), c.flags);
    EXPECT_EQ(t.HeaderText, QString::fromUtf8(c.title));
    EXPECT_EQ(t.Header.Texts.Count(), c.headerTexts);
    // Read through the reference taken before the flush, since the question is what the flush did
    // to the table it closed.
    EXPECT_EQ(old.alltransactions, c.oldAllKept);
    EXPECT_EQ(parser.CompleteTables.size(), 2u);
    SetBankOption(0);
  }
}

// A carried header is moved to Top 0, so it lies above every row of the new table. The elements
// are shared, so this also moves the old table's header from its Top of 100; code that needs the
// old position must read it before the flush.
TEST_F(SectionTest, FlushTableSharesTheHeaderAtTopZero) {
  TCompleteTable &old = Start("", "ACCOUNT ACTIVITY", 3, 2);
  old.fromdate = 100;
  old.todate = 130;
  parser.FlushTable(true, QString(), false);
  const TCompleteTable &t = *parser.CurrentTable;
  ASSERT_EQ(t.Header.Texts.Count(), 3);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(t.Header.Texts[k], old.Header.Texts[k]) << "the same element, not a copy";
    EXPECT_EQ(t.Header.Texts[k]->Top, 0);
  }
  // The bounds of the header are worked out for the new table too and not only its texts: Left is
  // that of the first text and Right the 559 where the third ends.
  EXPECT_EQ(t.Header.Top, 0);
  EXPECT_EQ(t.Header.Left, 10);
  EXPECT_EQ(t.Header.Right, 559);
  // The column limits of the date go along with the header; without them the rows of the continued
  // table would have no date column to be read by.
  EXPECT_EQ(t.fromdate, 100);
  EXPECT_EQ(t.todate, 130);
  EXPECT_TRUE(t.Lines.IsEmpty());
  // The old table becomes the last good one because it has rows and is not skipped.
  EXPECT_EQ(parser.LastGoodTable, &old);
}

// Asking to keep a header where none was found must not produce one: HeaderFound has to stay
// false, so that the new table can still look for its own.
TEST_F(SectionTest, FlushTableKeepsAnEmptyHeaderEmpty) {
  Start("", "T", 0, 1);
  parser.FlushTable(true, QString(), false);
  EXPECT_TRUE(parser.CurrentTable->Header.Texts.IsEmpty());
  EXPECT_FALSE(parser.CurrentTable->HeaderFound());
}

TEST_F(SectionTest, FlushTableKeepsEveryTableInOrder) {
  TCompleteTable &first = Start("c", "DEPOSITS", 0, 1);
  parser.FlushTable(false, QStringLiteral("CHECKS"), false);
  TCompleteTable *second = parser.CurrentTable;
  parser.FlushTable(false, QStringLiteral("WITHDRAWALS"), false);
  ASSERT_EQ(parser.CompleteTables.size(), 3u);
  EXPECT_EQ(parser.CompleteTables[0].get(), &first);
  EXPECT_EQ(parser.CompleteTables[1].get(), second);
  EXPECT_EQ(parser.CompleteTables[2].get(), parser.CurrentTable);
  // At the second flush "CHECKS" has no rows, so it does not replace "DEPOSITS" as the last good
  // table. It is still kept in the list: the number of tables tells how many were started, not how
  // many hold rows.
  EXPECT_EQ(parser.LastGoodTable, &first) << "the empty table in between is no good table";
}

TEST_F(SectionTest, SectionCleanUpDropsALeadingCount) {
  // A count is dropped only if it is above zero, stands at the very start and has a title after
  // it. So "12 CHECKS PAID" becomes "CHECKS PAID", while a zero, a minus sign, a leading blank or
  // a number alone leaves the text as it was.
  const std::pair<const char *, const char *> cases[] = {
      {"3 DEPOSITS", "DEPOSITS"},     {"0 DEPOSITS", "0 DEPOSITS"},
      {"DEPOSITS", "DEPOSITS"},       {"12 CHECKS PAID", "CHECKS PAID"},
      {"-3 DEPOSITS", "-3 DEPOSITS"}, {"3", "3"},
      {" 3 DEPOSITS", " 3 DEPOSITS"}, {"", ""},
  };
  for (const auto &[in, out] : cases)
    EXPECT_EQ(TPDFStatementParser::SectionCleanUp(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

TEST_F(SectionTest, RepairTablesReadTheCurrentTableAfterEveryFlush) {
  // Made before the parser has any table. The view must answer with an empty title and no lines
  // then, and must follow the parser's CurrentTable on each call instead of holding on to the one
  // it first saw.
  TParserRepairTables tables(parser);
  EXPECT_EQ(tables.CurrentHeaderText(), u"");
  EXPECT_FALSE(tables.CurrentTableHasLines());
  Start("dc", "DEPOSITS", 0, 1);
  SetBankOption(14);
  EXPECT_EQ(tables.BankOption(), 14);
  EXPECT_EQ(tables.CurrentHeaderText(), u"DEPOSITS");
  EXPECT_TRUE(tables.CurrentTableHasLines());
  tables.FlushTable(false, QStringLiteral("Transaction details"), false);
  EXPECT_EQ(tables.CurrentHeaderText(), u"Transaction details");
  EXPECT_FALSE(tables.CurrentTableHasLines());
  // Sets two flags by hand so that the next call has something to clear. Debits came over with the
  // titled flush, and SetPlainSection leaves that flag alone while it clears the rest.
  parser.CurrentTable->skip = parser.CurrentTable->checks = true;
  tables.SetPlainSection(QStringLiteral("Transaction details"));
  EXPECT_EQ(Flags(*parser.CurrentTable), "d") << "debits stay as they came";
}

namespace {

// Cases are filled in by position, and the members with defaults come last, so a case names only
// as many as it needs. A new member belongs at the end; anywhere else it would shift the values of
// every longer case.
struct TitleCase {
  const char *name;
  Texts before;
  // Position in the list of texts at which the rules are asked, not a row number.
  int index;
  Texts after;
  // advance(n) means the rules used up n texts; go() means the text still has to be read as a row
  // or header, even if a table was started before it.
  TRepairStep step;
  // Every table after the rules, as "title/flags/header texts".
  std::vector<std::string> tables;
  int bank = 0;
  int type = 0;
  // The current table before the rules: flags, title, header texts (a 4th is "Balance"), rows (at 130 and
  // below, 20 high).
  const char *flags = "";
  const char *title = "X";
  int headerTexts = 0;
  int rows = 0;
  // Expected value of the parser's SkipRestOfPage, which the page walk checks before each text.
  bool skipRest = false;
  // Expected KeepHeaderDefault after the call. It turns false where a checks title finds a header
  // of its own further down.
  bool keepHeaderAfter = true;
};

class TitleTest : public SectionTest {
protected:
  // Runs SectionTitles once per case and compares everything it may touch: the texts, the step,
  // the list of tables and two parser flags. A rule that gives the right table but loses a text of
  // the page fails here too.
  void Check(const std::vector<TitleCase> &cases) {
    for (const TitleCase &c : cases) {
      SCOPED_TRACE(c.name);
      parser = TPDFStatementParser();
      SetBankOption(c.bank);
      SetStatementType(c.type);
      Start(c.flags, c.title, c.headerTexts, c.rows);
      // The texts live on a page of their own, so the rows and header made by Start are known to
      // the rules only through the table and never as texts to be walked.
      TPage texts;
      Fill(texts, c.before);
      const TRepairStep step = parser.SectionTitles(texts, c.index);
      // Titles cut into pieces are joined on the page itself, so the texts are compared after the
      // call and not only the tables.
      EXPECT_EQ(Read(texts), c.after);
      EXPECT_EQ(step, c.step) << "kind " << step.kind << " n " << step.n;
      EXPECT_EQ(Tables(), c.tables);
      EXPECT_EQ(parser.SkipRestOfPage, c.skipRest);
      EXPECT_EQ(parser.KeepHeaderDefault, c.keepHeaderAfter);
    }
  }
  // Writes a table as title, flags and number of header texts: "X/d/3" is a debits table with
  // three, "//0" one with no title, no flags and no header. Comparing the whole list also catches
  // a table started once too often.
  std::vector<std::string> Tables() const {
    std::vector<std::string> out;
    for (const auto &t : parser.CompleteTables)
      out.push_back(t->HeaderText.toStdString() + '/' + Flags(*t) + '/' +
                    std::to_string(t->Header.Texts.Count()));
    return out;
  }
};

// Titles stand at 170, less than two rows below the last row of a table (at 130); the texts below them at
// 200, so that nothing stands beside them.
const Texts kBelow = {{"01/05", 200, 10, 60}, {"Coffee", 200, 100, 100}};

Texts Title(const char *text, Texts rest = kBelow) {
  Texts out = {{text, 170, 10, 300}};
  out.insert(out.end(), rest.begin(), rest.end());
  return out;
}

} // namespace

TEST_F(TitleTest, SectionsOpenTheirTables) {
  // A title that opens a section is used up, so the step is one. Where the bank has no such
  // section the answer is go() and the list still holds only the table from Start.
  const TRepairStep next = TRepairStep::advance(1);
  // The section kind replaces what the flush carried: "X/d/3" followed by "DEPOSITS" gives
  // "DEPOSITS/c/3", header kept, debits gone. Statement type 2 turns "PAYMENTS" from debits into
  // credits. Withdrawals and transfers get their title in capitals, whereas a register and a
  // cardholder summary keep it as written. In every case the text on the page stays unchanged,
  // even where the table drops the count.
  Check({
      {"a counted title opens a deposits section",
       Title("3 DEPOSITS AND ADDITIONS"),
       0,
       Title("3 DEPOSITS AND ADDITIONS"),
       next,
       {"X//0", "DEPOSITS AND ADDITIONS/c/0"}},
      {"deposits carry the header on",
       Title("DEPOSITS"),
       0,
       Title("DEPOSITS"),
       next,
       {"X/d/3", "DEPOSITS/c/3"},
       0,
       0,
       "d",
       "X",
       3,
       1},
      {"bank 2 deposits bring their own header",
       Title("DEPOSITS"),
       0,
       Title("DEPOSITS"),
       next,
       {"X//3", "DEPOSITS/c/0"},
       2,
       0,
       "",
       "X",
       3,
       1},
      {"bank 5 has no deposit sections",
       Title("DEPOSITS"),
       0,
       Title("DEPOSITS"),
       TRepairStep::go(),
       {"X//0"},
       5},
      {"card payments are money in",
       Title("PAYMENTS"),
       0,
       Title("PAYMENTS"),
       next,
       {"X//0", "PAYMENTS/c/0"},
       0,
       2},
      {"account payments are money out",
       Title("PAYMENTS"),
       0,
       Title("PAYMENTS"),
       next,
       {"X//0", "PAYMENTS/d/0"}},
      {"withdrawals",
       Title("Withdrawals"),
       0,
       Title("Withdrawals"),
       next,
       {"X/c/3", "WITHDRAWALS/d/3"},
       0,
       0,
       "c",
       "X",
       3,
       1},
      {"withdrawals with their own header below",
       Title("WITHDRAWALS",
             {{"Date", 200, 10, 60}, {"Description", 200, 100, 200}, {"Amount", 200, 400, 80}}),
       0,
       Title("WITHDRAWALS",
             {{"Date", 200, 10, 60}, {"Description", 200, 100, 200}, {"Amount", 200, 400, 80}}),
       next,
       {"X/c/3", "WITHDRAWALS/d/0"},
       0,
       0,
       "c",
       "X",
       3,
       1},
      {"bank 3 has no withdrawal sections",
       Title("WITHDRAWALS"),
       0,
       Title("WITHDRAWALS"),
       TRepairStep::go(),
       {"X//0"},
       3},
      {"a card title is no withdrawals title",
       Title("CARD PURCHASES"),
       0,
       Title("CARD PURCHASES"),
       TRepairStep::go(),
       {"X//0"}},
      {"unless it names a debit card",
       Title("ATM DEBIT CARD WITHDRAWALS"),
       0,
       Title("ATM DEBIT CARD WITHDRAWALS"),
       next,
       {"X//0", "ATM DEBIT CARD WITHDRAWALS/d/0"}},
      {"a register",
       Title("Account Activity"),
       0,
       Title("Account Activity"),
       next,
       {"X/dks/3", "Account Activity//0"},
       0,
       0,
       "dks",
       "X",
       3,
       1},
      {"transfers keep the header",
       Title("Transfers"),
       0,
       Title("Transfers"),
       next,
       {"X/d/3", "TRANSFERS//3"},
       0,
       0,
       "d",
       "X",
       3,
       1},
      {"bank 16 transfers after withdrawals are withdrawals",
       Title("Transfers"),
       0,
       Title("Transfers"),
       next,
       {"X/d/3", "TRANSFERS/d/3"},
       16,
       0,
       "d",
       "X",
       3,
       1},
      {"bank 16 transfers after deposits are deposits",
       Title("Transfers"),
       0,
       Title("Transfers"),
       next,
       {"X/c/3", "TRANSFERS/c/3"},
       16,
       0,
       "c",
       "X",
       3,
       1},
      {"a cardholder summary",
       Title("Cardholder Summary"),
       0,
       Title("Cardholder Summary"),
       next,
       {"X/dk/0", "Cardholder Summary//0"},
       0,
       0,
       "dk"},
      {"rows to skip",
       Title("DAILY BALANCE SUMMARY"),
       0,
       Title("DAILY BALANCE SUMMARY"),
       next,
       {"X//0", "DAILY BALANCE SUMMARY/dcs/0"}},
      {"statement information keeps the title",
       Title("ACCOUNT NUMBER 12345"),
       0,
       Title("ACCOUNT NUMBER 12345"),
       next,
       {"X/dk/0", "X//0"},
       0,
       0,
       "dk",
       "X",
       0,
       1},
      {"bank 22 reads statement information as rows",
       Title("ACCOUNT NUMBER 12345"),
       0,
       Title("ACCOUNT NUMBER 12345"),
       TRepairStep::go(),
       {"X/dk/0"},
       22,
       0,
       "dk",
       "X",
       0,
       1},
      {"a plain text", Title("Coffee Shop"), 0, Title("Coffee Shop"), TRepairStep::go(), {"X//0"}},
  });
}

// Covers the ways a table ends without a new section: a total, a stop phrase, a wide gap, and the
// images that end the whole page.
TEST_F(TitleTest, TotalsStopsAndGapsEndTables) {
  const TRepairStep next = TRepairStep::advance(1);
  // The amount stands on the title's line, at 400 and so right of its edge at 309. That makes the
  // title the label of a row, and the rules must leave it to be read as one.
  const Texts amountBeside = {{"1,234.56", 170, 400, 80}, {"x", 200, 10, 5}};
  // With the last row ending at 149, a text at 189 is 40 below and stays in the table, while one
  // at 190 is 41 below and starts a new one. That table has no title but takes over flags and
  // header, giving "/c/3", and the step is go() because the text itself is still to be read. A
  // section total in one text differs: it starts "//0", so the rows after it belong to no section.
  Check({
      {"totals end the table",
       Title("TOTAL DEBITS"),
       0,
       Title("TOTAL DEBITS"),
       next,
       {"X//0", "TOTAL DEBITS//0"}},
      {"bank 6 reads totals as rows",
       Title("TOTAL DEBITS"),
       0,
       Title("TOTAL DEBITS"),
       TRepairStep::go(),
       {"X//0"},
       6},
      {"bank 10", Title("TOTAL DEBITS"), 0, Title("TOTAL DEBITS"), TRepairStep::go(), {"X//0"}, 10},
      {"a total with its amount beside is a row",
       Title("TOTAL DEBITS", amountBeside),
       0,
       Title("TOTAL DEBITS", amountBeside),
       TRepairStep::go(),
       {"X//0"}},
      {"a stop ends a table with rows",
       Title("Please detach here"),
       0,
       Title("Please detach here"),
       next,
       {"X//0", "PLEASE DETACH HERE//0"},
       0,
       0,
       "",
       "X",
       0,
       1},
      {"a stop before any row is passed",
       Title("Please detach here"),
       0,
       Title("Please detach here"),
       TRepairStep::go(),
       {"X//0"}},
      {"a title with an amount beside is a summary row",
       Title("Deposits", amountBeside),
       0,
       Title("Deposits", amountBeside),
       TRepairStep::go(),
       {"X//0"}},
      // The rows after it are read into a table of no section.
      {"a section total in one text",
       Title("DEPOSITS 3 1,234.56"),
       0,
       Title("DEPOSITS 3 1,234.56"),
       TRepairStep::go(),
       {"DEPOSITS/c/0", "//0"},
       0,
       0,
       "c",
       "DEPOSITS",
       0,
       1},
      // Rows at 130, 20 high: the gap below the last row's bottom (149) must pass 40.
      {"a gap of more than two rows",
       {{"Interest", 250, 10, 60}},
       0,
       {{"Interest", 250, 10, 60}},
       TRepairStep::go(),
       {"DEPOSITS/c/3", "/c/3"},
       0,
       0,
       "c",
       "DEPOSITS",
       3,
       1},
      {"a gap of two rows",
       {{"Interest", 189, 10, 60}},
       0,
       {{"Interest", 189, 10, 60}},
       TRepairStep::go(),
       {"DEPOSITS/c/3"},
       0,
       0,
       "c",
       "DEPOSITS",
       3,
       1},
      {"a gap of more",
       {{"Interest", 190, 10, 60}},
       0,
       {{"Interest", 190, 10, 60}},
       TRepairStep::go(),
       {"DEPOSITS/c/3", "/c/3"},
       0,
       0,
       "c",
       "DEPOSITS",
       3,
       1},
      {"check images end the page",
       Title("Images for your Platinum Business Checking Account"),
       0,
       Title("Images for your Platinum Business Checking Account"),
       TRepairStep::go(),
       {"X//0"},
       0,
       0,
       "",
       "X",
       0,
       0,
       true},
  });
}

// The first case meets all conditions for skipping, and the others show what lifts it: a card
// statement, no rows, no "Balance" column, no title. The skipped table still gets its kind, "ds"
// for withdrawals and "dks" for checks, and the register's own flag does not go on. A register
// without rows has lost that flag by the flush, hence "ACTIVITY//4".
TEST_F(TitleTest, RegisterRowsAreNotReadTwice) {
  // A register with a "Balance" column and rows: later withdrawals and checks repeat its rows.
  Check({
      {"withdrawals after a register",
       Title("WITHDRAWALS"),
       0,
       Title("WITHDRAWALS"),
       TRepairStep::advance(1),
       {"ACTIVITY/a/4", "WITHDRAWALS/ds/4"},
       0,
       0,
       "a",
       "ACTIVITY",
       4,
       1},
      {"on a card statement they are read",
       Title("WITHDRAWALS"),
       0,
       Title("WITHDRAWALS"),
       TRepairStep::advance(1),
       {"ACTIVITY/a/4", "WITHDRAWALS/d/4"},
       0,
       2,
       "a",
       "ACTIVITY",
       4,
       1},
      {"checks after a register",
       Title("CHECKS"),
       0,
       Title("CHECKS"),
       TRepairStep::advance(1),
       {"ACTIVITY/a/4", "CHECKS/dks/4"},
       0,
       0,
       "a",
       "ACTIVITY",
       4,
       1},
      {"a register without rows",
       Title("WITHDRAWALS"),
       0,
       Title("WITHDRAWALS"),
       TRepairStep::advance(1),
       {"ACTIVITY//4", "WITHDRAWALS/d/4"},
       0,
       0,
       "a",
       "ACTIVITY",
       4,
       0},
      {"a register without a balance column",
       Title("WITHDRAWALS"),
       0,
       Title("WITHDRAWALS"),
       TRepairStep::advance(1),
       {"ACTIVITY/a/3", "WITHDRAWALS/d/3"},
       0,
       0,
       "a",
       "ACTIVITY",
       3,
       1},
      {"an untitled register",
       Title("WITHDRAWALS"),
       0,
       Title("WITHDRAWALS"),
       TRepairStep::advance(1),
       {"/a/4", "WITHDRAWALS/d/4"},
       0,
       0,
       "a",
       "",
       4,
       1},
  });
}

TEST_F(TitleTest, TitlesSideBySideStartNoSection) {
  // Both titles stand at 300, so they are the column heads of a summary. Asked at index 1 the rule
  // has to notice the neighbour to the right, at index 2 the one to the left; looking only forward
  // would open a section at the second.
  const Texts summary = {{"Summary", 270, 10, 60},
                         {"Deposits", 300, 10, 100},
                         {"Withdrawals", 300, 200, 100},
                         {"x", 330, 10, 5}};
  Check({
      {"deposits beside withdrawals", summary, 1, summary, TRepairStep::go(), {"X//0"}},
      {"withdrawals after deposits", summary, 2, summary, TRepairStep::go(), {"X//0"}},
  });
}

// Joined pieces become one text from the left edge of the first to the right edge of the last.
// "BALANCES" at 80, 100 wide, ends at 179, and 179 - 10 gives the width 169.
TEST_F(TitleTest, TitlesCutIntoPiecesAreJoined) {
  // Pieces are joined only at the same Top; 300 and 301 already count as two lines. A header line
  // is not a title, so the step is go(): it closes the table, and the new one takes over title and
  // flags with no header yet, so that the line can be read as its header. Bank 1 stays in its
  // table.
  Check({
      {"two pieces",
       {{"DAILY", 300, 10, 60}, {"BALANCES", 300, 80, 100}, {"x", 330, 10, 5}},
       0,
       {{"DAILY BALANCES", 300, 10, 169}, {"x", 330, 10, 5}},
       TRepairStep::advance(1),
       {"X//0", "DAILY BALANCES/dcs/0"}},
      {"three pieces",
       {{"Summary", 300, 10, 80}, {"of", 300, 100, 20}, {"Accounts", 300, 130, 90}, {"x", 330, 10, 5}},
       0,
       {{"Summary of Accounts", 300, 10, 209}, {"x", 330, 10, 5}},
       TRepairStep::advance(1),
       {"X//0", "SUMMARY OF ACCOUNTS/dcs/0"}},
      {"pieces on two lines stay apart",
       {{"DAILY", 300, 10, 60}, {"BALANCES", 301, 80, 100}, {"x", 330, 10, 5}},
       0,
       {{"DAILY", 300, 10, 60}, {"BALANCES", 301, 80, 100}, {"x", 330, 10, 5}},
       TRepairStep::go(),
       {"X//0"}},
      {"a header line of another bank ends the table",
       {{"Date", 300, 10, 60}, {"Description", 300, 100, 200}, {"Amount", 300, 400, 80}, {"x", 330, 10, 5}},
       0,
       {{"Date", 300, 10, 60}, {"Description", 300, 100, 200}, {"Amount", 300, 400, 80}, {"x", 330, 10, 5}},
       TRepairStep::go(),
       {"DEPOSITS/c/0", "DEPOSITS/c/0"},
       0,
       0,
       "c",
       "DEPOSITS"},
      {"bank 1 has one header",
       {{"Date", 300, 10, 60}, {"Description", 300, 100, 200}, {"Amount", 300, 400, 80}, {"x", 330, 10, 5}},
       0,
       {{"Date", 300, 10, 60}, {"Description", 300, 100, 200}, {"Amount", 300, 400, 80}, {"x", 330, 10, 5}},
       TRepairStep::go(),
       {"DEPOSITS/c/0"},
       1,
       0,
       "c",
       "DEPOSITS"},
  });
}

TEST_F(TitleTest, ChecksTitleTakesTheRestOfItsLine) {
  // Ends with a text after the header line, so that "Amount" is not the last text of the page.
  const Texts header = {
      {"Number", 200, 10, 60}, {"Date", 200, 100, 60}, {"Amount", 200, 200, 80}, {"x", 230, 10, 5}};
  // The title rules join the next two texts first; the checks rule takes the rest of the line.
  Texts line = {{"CHECKS PAID", 170, 10, 150},
                {"(continued)", 170, 170, 100},
                {"Page 2", 170, 300, 60},
                {"TRANSIT", 170, 400, 80},
                {"of 3", 170, 500, 40}};
  line.insert(line.end(), header.begin(), header.end());
  // The width runs from 10 to the end of "of 3" at 539, so 529. "TRANSIT" disappears from the page
  // without leaving a trace in the title.
  Texts joined = {{"CHECKS PAID (continued) Page 2 of 3", 170, 10, 529}};
  joined.insert(joined.end(), header.begin(), header.end());
  // The note is 5 lower than the title but comes before "(continued)" in the list, so the pieces
  // are no longer neighbours and only the scan of the line can bring them together.
  Texts lower = {{"CHECKS PAID", 170, 10, 150}, {"note", 175, 500, 40}, {"(continued)", 170, 170, 100}};
  lower.insert(lower.end(), header.begin(), header.end());
  Texts lowerJoined = {{"CHECKS PAID (continued)", 170, 10, 259}, {"note", 175, 500, 40}};
  lowerJoined.insert(lowerJoined.end(), header.begin(), header.end());
  const TRepairStep next = TRepairStep::advance(1);
  // The table's title is taken before the rest of the line is joined. In the first case it holds
  // the two texts joined early but not "of 3", which only the page text has. In the second nothing
  // is joined early, so the table is just "CHECKS PAID", and the step is two because the note is
  // passed along with the title. Both then stand at the header, and KeepHeaderDefault is false
  // since that header replaces the carried one.
  Check({
      // The boiler-plate phrase goes without joining; the header below stops the scan and is read next.
      {"the line joins the title",
       line,
       0,
       joined,
       next,
       {"X/c/3", "CHECKS PAID (CONTINUED) PAGE 2/dk/0"},
       0,
       0,
       "c",
       "X",
       3,
       1,
       false,
       false},
      {"a text a little lower is passed over",
       lower,
       0,
       lowerJoined,
       TRepairStep::advance(2),
       {"X/c/3", "CHECKS PAID/dk/0"},
       0,
       0,
       "c",
       "X",
       3,
       1,
       false,
       false},
      {"without a header below the header goes on",
       Title("CHECKS PAID"),
       0,
       Title("CHECKS PAID"),
       next,
       {"X/c/3", "CHECKS PAID/dk/3"},
       0,
       0,
       "c",
       "X",
       3,
       1},
      {"bank 2 checks bring their own header",
       Title("CHECKS PAID"),
       0,
       Title("CHECKS PAID"),
       next,
       {"X/c/3", "CHECKS PAID/dk/0"},
       2,
       0,
       "c",
       "X",
       3,
       1},
      {"the last texts of the page",
       {{"CHECKS", 170, 10, 100}, {"x", 200, 10, 5}},
       0,
       {{"CHECKS", 170, 10, 100}, {"x", 200, 10, 5}},
       next,
       {"X//0", "CHECKS/dk/0"}},
      {"a checks balance line is no title",
       Title("CHECKS ENDING BALANCE"),
       0,
       Title("CHECKS ENDING BALANCE"),
       TRepairStep::go(),
       {"X//0"}},
      {"a checks total line",
       Title("CHECKS PAID 12 4,567.89"),
       0,
       Title("CHECKS PAID 12 4,567.89"),
       TRepairStep::go(),
       {"X/k/0", "//0"},
       0,
       0,
       "k"},
  });
}

TEST_F(SectionTest, RepairsFlushThroughTheParser) {
  TParserRepairTables tables(parser);
  Start("dcks", "DEPOSITS", 3, 1);
  TPage texts;
  // "Transaction" "details" on two lines: a plain section, the header not carried over.
  Fill(texts, {{"Transaction", 170, 10, 60}, {"details", 195, 10, 60}, {"x", 220, 0, 5}});
  // The repair answers again(), so the walk must look at the same position once more, now with the
  // new table current.
  EXPECT_EQ(RepairTexts(texts, 0, tables), TRepairStep::again());
  ASSERT_EQ(parser.CompleteTables.size(), 2u);
  const TCompleteTable &plain = *parser.CurrentTable;
  EXPECT_EQ(plain.HeaderText, u"Transaction details");
  // Of the four flags only debits is left, as in the test of SetPlainSection; a stale skip here
  // would drop the rows of the new section.
  EXPECT_EQ(Flags(plain), "d");
  EXPECT_TRUE(plain.Header.Texts.IsEmpty());

  // date date "TO" before any row: the range is put in order and joined, each step flushing once; the
  // table between the two stays empty, as every table a flush leaves behind.
  TPage range;
  // The dates come before "TO", so they first have to be reordered to date, "TO", date and can
  // only then be joined.
  Fill(range, {{"01/05", 300, 10, 60}, {"01/31", 300, 80, 60}, {"TO", 300, 150, 20}, {"x", 330, 0, 5}});
  EXPECT_EQ(RepairTexts(range, 0, tables), TRepairStep::go());
  // The joined text ends where "TO" ended: 150 + 20 - 1 = 169, less the left edge of 10, gives
  // 159.
  EXPECT_EQ(Read(range), (Texts{{"01/05 TO 01/31", 300, 10, 159}, {"x", 330, 0, 5}}));
  // Two tables from before and one for each of the two steps.
  ASSERT_EQ(parser.CompleteTables.size(), 4u);
  EXPECT_TRUE(parser.CompleteTables[2]->Lines.IsEmpty());
  EXPECT_EQ(parser.CurrentTable, parser.CompleteTables[3].get());
}

// Pages of statement words in random places, walked the way the main loop walks them: the repairs, then
// the title rules at every position. Every page ends, and every table the rules start is kept.
TEST_F(SectionTest, RandomPagesEnd) {
  const char *words[] = {"DEPOSITS",
                         "CHECKS PAID",
                         "3 DEPOSITS AND ADDITIONS",
                         "TOTAL DEBITS",
                         "Date",
                         "Description",
                         "Amount",
                         "Balance",
                         "01/05",
                         "01/31",
                         "1,234.56",
                         "-",
                         "15",
                         "JAN",
                         "2019",
                         "Transaction",
                         "details",
                         "TO",
                         "through",
                         "....",
                         "Please detach here",
                         "WITHDRAWALS",
                         "CARD PURCHASES",
                         "Daily",
                         "HERES",
                         "WHAT",
                         "HAPPENED",
                         "12.03",
                         "AB1234567XAB",
                         "Check Number Amount",
                         "Date.Description.Amount",
                         "=",
                         "Statement Date",
                         "Previous Balance",
                         "POST",
                         "DATE",
                         "Transfers",
                         "ACCOUNT ACTIVITY",
                         "Cardholder Summary",
                         "DAILY BALANCE SUMMARY",
                         "(continued)",
                         "TRANSIT",
                         "DEPOSITS 3 1,234.56",
                         "PAYMENTS",
                         "Images for your Platinum Business Checking Account",
                         "Summary",
                         "of",
                         "Accounts"};
  // Several of these have rules of their own in the cases above, such as 2, 6, 15, 16, 22, 24 and
  // 26, so the random pages reach those branches as well.
  const int banks[] = {0, 1, 2, 6, 14, 15, 16, 22, 24, 26};
  // The near values make texts that almost share a line, where rules for the same line and for
  // lines below come close to each other; 300 leaves gaps wide enough to end a table.
  const int tops[] = {100, 101, 102, 120, 160, 161, 300};
  // A fixed seed brings a failing round back on the next run.
  std::mt19937 random(17);
  // Takes the remainder instead of a standard distribution, whose results differ between
  // libraries. The bound must be above zero, or the remainder is undefined.
  auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  size_t started = 0;
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    parser = TPDFStatementParser();
    SetBankOption(banks[pick(std::size(banks))]);
    SetStatementType(pick(3));
    // Gives the rules a current table to work on. It is also the one table per page not started by
    // them, which is why one is taken off the count at the end of the round.
    parser.FlushTable(false, QString(), false);
    TPage texts;
    // At least two texts, because the walk never visits the last one and a single text would leave
    // nothing to do.
    const int count = 2 + pick(30);
    // Every six texts the page moves 40 down, while positions and widths within such a group are
    // free. Texts may therefore overlap or come in the list in another order than on the page.
    for (int k = 0; k < count; ++k)
      texts.Texts.Add(texts.NewElement(QString::fromUtf8(words[pick(std::size(words))]),
                                       tops[pick(std::size(tops))] + 40 * (k / 6), 10 + 50 * pick(10), 20,
                                       10 + pick(200)));
    TParserRepairTables tables(parser);
    int visits = 0;
    // Count is read again on every pass, since repairs and title rules join texts and so shorten
    // the list during the walk.
    for (int i = 0; i < texts.Texts.Count() - 1 && !parser.SkipRestOfPage;) {
      // A repair may ask for the same position again, so i alone does not prove an end. The bound
      // turns an endless walk into a failure: a page of 10 texts gets at most 199 visits.
      ASSERT_LT(++visits, 20 * count) << "the walk of the page never ends";
      const TRepairStep repair = RepairTexts(texts, i, tables);
      // Any answer but Go ends the visit here, before the title rules, because the repair may have
      // changed the text at this position.
      if (repair.kind != TRepairStep::Go) {
        i += repair.n;
        continue;
      }
      // An empty text is passed without asking the title rules.
      const TRepairStep title =
          texts.Texts[i]->Value().isEmpty() ? TRepairStep::advance(1) : parser.SectionTitles(texts, i);
      // Go from the title rules also moves on by one: the real walk would read the text as a row
      // there, which this test leaves out.
      i += title.kind == TRepairStep::Advance ? title.n : 1;
    }
    ASSERT_FALSE(parser.CompleteTables.empty());
    EXPECT_EQ(parser.CurrentTable, parser.CompleteTables.back().get());
    started += parser.CompleteTables.size() - 1;
  }
  // More than two started tables per page on average, so the test cannot pass on pages where no
  // rule ever applied.
  EXPECT_GT(started, 400u) << "the pages start tables";
}

// A checks title's look down its page for a header of its own answers as a plain look at every later text
// would, also when the page's texts change between two titles: a new text, one inserted or taken out (after
// the title or before it), one moved down, the list rewritten, texts made off the page (a made-up header)
// or taken off it and written, another page, bank or title. Header words are few, so that one change may
// turn the answer.
TEST_F(SectionTest, HeaderBelowAnswersAsALookAtEveryLaterText) {
  const char *words[] = {"Coffee", "Coffee", "Coffee", "Coffee", "Coffee", "Coffee",
                         "01/05",  "4.50",   "Amount", "Check",  "Balance"};
  const char *titles[] = {"CHECKS", "CHECKS PAID", "WITHDRAWALS"};
  std::mt19937 random(30);
  auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  auto word = [&] { return QString::fromUtf8(words[pick(std::size(words))]); };
  int found = 0, notFound = 0;
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    TPage pages[2];
    // Steps of 30 with up to 39 added mean that neighbours may swap: the first text can lie at 139
    // and the second at 130. The order of the list is therefore no order by Top, and a look may
    // not stop at the first text that lies too high.
    for (TPage &p : pages)
      for (int k = 0; k < 30; ++k)
        p.Texts.Add(p.NewElement(pick(4) == 0 ? word() : QStringLiteral("Coffee"), 100 + 30 * k + pick(40),
                                 10, 20, 50));
    // Titles go down the page in steps of one to three, as in a walk, with at most one kind of
    // change before each look. The start may pass the end of the list, where the answer has to be
    // false.
    for (int from = 0; from < 32; from += 1 + pick(3)) {
      // Mostly the first page, now and then the second, so that looks at the two alternate with
      // the same parser.
      TPage &p = pages[pick(4) == 0 ? 1 : 0];
      // Deletes may have made the list shorter than from. The maximum keeps pick from getting
      // zero, and at may then lie past the end, which is why the cases test the element before
      // writing to it.
      const int at = from + pick(std::max(p.Texts.Count() - from, 1));
      const int before = pick(from + 1);
      // Two of the twelve values change nothing, so looks without an edit in between are compared
      // too.
      switch (pick(12)) {
      case 0:
        if (p.Texts[at])
          p.Texts[at]->SetValue(word());
        break;
      case 1:
        p.Texts.Insert(at, p.NewElement(word(), 100 + 30 * pick(40), 10, 20, 50));
        break;
      case 2:
        p.Texts.Delete(at);
        break;
      case 3:
        if (p.Texts[at])
          p.Texts[at]->Top += 600;
        break;
      case 4:
        // The bank is part of the question put to HeaderMatchSure, so an answer found for one bank
        // may not be used for the other. It stays set into the following rounds.
        SetBankOption(pick(2) == 0 ? 0 : 11);
        break;
      case 5:
        // A change above the title must not alter the answer, though it is an edit of the same
        // page.
        if (p.Texts[before])
          p.Texts[before]->SetValue(word());
        break;
      case 6:
        // Inserting or deleting above the title shifts the position of every later text, so
        // remembered positions no longer fit.
        if (pick(2) == 0)
          p.Texts.Insert(before, p.NewElement(word(), 100 + 30 * pick(40), 10, 20, 50));
        else
          p.Texts.Delete(before);
        break;
      case 7:
        for (int k = 0; k < 3; ++k) // the walk's own texts, on no page's list
          p.NewElement(word(), 100 + 30 * pick(40), 10, 20, 50)->SetValue(word());
        break;
      case 8:
        // The pointer is taken before the delete and written after it: a word such as "Amount"
        // written into a text that is off the list must not count as a header of this page.
        if (TTextElement *e = p.Texts[at]) {
          p.Texts.Delete(at);
          e->SetValue(word());
        }
        break;
      case 9:
        // Reorders the items directly, without Insert or Delete. The check keeps the range valid
        // when from has passed the end.
        if (from < p.Texts.Count())
          std::reverse(p.Texts.Items().begin() + from, p.Texts.Items().end());
        break;
      default:
        break;
      }
      const QString title = QString::fromUtf8(titles[pick(std::size(titles))]);
      // The bottom edge of a text 20 high at the regular place of position from, before any shift:
      // for from = 2 it is 100 + 60 + 19 = 179.
      const int bottom = 100 + 30 * from + 19;
      bool want = false;
      // The plain answer to compare with: every text from here on except the last, strictly below
      // the title's bottom, tested without a neighbour. It ends at the first match, since only yes
      // or no is asked.
      for (int j = from; j <= p.Texts.Count() - 2 && !want; ++j)
        want = p.Texts[j]->Top > bottom &&
               TPDFStatementParser::HeaderMatchSure(p.Texts[j], nullptr, BankOption(), title);
      // Stops at the first difference, as the answers after it would build on the same wrong
      // state.
      ASSERT_EQ(parser.HeaderBelow(p, from, bottom, title), want) << from << " " << title.toStdString();
      (want ? found : notFound) += 1;
    }
  }
  // Both answers have to be frequent, otherwise a HeaderBelow that nearly always said the same
  // would hardly be tested.
  EXPECT_GT(found, 500);
  EXPECT_GT(notFound, 500);
}

// A header word written under a title that has looked down its page is seen by the next title, also when so
// many texts were written in between that their record was started again.
TEST_F(SectionTest, HeaderBelowSeesAHeaderWrittenPastTheRecordOfEdits) {
  TPage p;
  for (int k = 0; k < 30; ++k)
    p.Texts.Add(p.NewElement(QStringLiteral("Coffee"), 100 + 30 * k, 10, 20, 50));
  const QString title = QStringLiteral("CHECKS");
  // The title is thought to stand two texts before the start of the look: 119 is the bottom of
  // text 0, and 179 and 239 below are those of texts 2 and 4. The first look finds only "Coffee",
  // so there is a negative answer to remember.
  ASSERT_FALSE(parser.HeaderBelow(p, 2, 119, title));
  // Text 20 stands at 700, below all three titles, so this single write has to turn the next
  // answer.
  p.Texts[20]->SetValue(QStringLiteral("Amount"));
  // The writes all go to text 10, and neither word is a header word, so they change nothing in the
  // answer. They only push the one write that matters far back; the last one, with k odd, leaves
  // "Coffee".
  for (int k = 0; k < 20000; ++k)
    p.Texts[10]->SetValue(k % 2 ? QStringLiteral("Coffee") : QStringLiteral("Tea"));
  EXPECT_TRUE(parser.HeaderBelow(p, 4, 179, title));
  // The opposite direction: once the header word is gone, the positive answer may not be kept
  // either.
  p.Texts[20]->SetValue(QStringLiteral("Coffee"));
  EXPECT_FALSE(parser.HeaderBelow(p, 6, 239, title));
}
