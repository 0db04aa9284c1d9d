// Where statement tables end and begin: FlushTable's carried flags and header, the item count of a title,
// the repairs' view of the tables, and the section-title rules on small pages written in the test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdf/PDFStatementParser.h"
#include "tests/support/PageTexts.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/StatementTestSettings.h"

namespace {

// A table's section flags as letters: d debits, c credits, k checks, s skip, a alltransactions.
std::string Flags(const TCompleteTable &t) {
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

void SetFlags(TCompleteTable &t, const std::string &flags) {
  t.debits = flags.find('d') != std::string::npos;
  t.credits = flags.find('c') != std::string::npos;
  t.checks = flags.find('k') != std::string::npos;
  t.skip = flags.find('s') != std::string::npos;
  t.alltransactions = flags.find('a') != std::string::npos;
}

class SectionTest : public ::testing::Test {
protected:
  void SetUp() override { FixStatementReadingSettings(); }
  void TearDown() override {
    SetBankOption(0);
    SetStatementType(0);
  }

  // A started table with the given flags, title, header texts (at Top 100) and rows.
  TCompleteTable &Start(const std::string &flags, const char *title = "", int headerTexts = 0, int rows = 0) {
    parser.FlushTable(false, QString(), false);
    TCompleteTable &t = *parser.CurrentTable;
    SetFlags(t, flags);
    t.HeaderText = QString::fromUtf8(title);
    const char *words[] = {"Date", "Description", "Amount", "Balance"};
    for (int k = 0; k < headerTexts; ++k)
      t.Header.AddText(page.NewElement(QString::fromUtf8(words[k % 4]), 100, 10 + 200 * k, 20, 150));
    for (int r = 0; r < rows; ++r) {
      TLine *line = t.NewLine();
      line->AddText(page.NewElement(QStringLiteral("01/05"), 130 + 25 * r, 10, 20, 60));
      t.Lines.Add(line);
    }
    return t;
  }

  TPage page;
  TPDFStatementParser parser;
};

} // namespace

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
  EXPECT_EQ(parser.LastGoodTable, nullptr);
}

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
    const char *flags; // the new table's
    int headerTexts;   // shared from the old header of 3
    bool oldAllKept;   // the old table still a register afterwards
  };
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
    parser = TPDFStatementParser();
    SetBankOption(c.bank);
    TCompleteTable &old = Start(c.oldFlags, c.oldTitle, 3, c.oldRows);
    parser.FlushTable(c.keepheader, QString::fromUtf8(c.title), c.keepskip);
    const TCompleteTable &t = *parser.CurrentTable;
    EXPECT_NE(&t, &old);
    EXPECT_EQ(Flags(t), c.flags);
    EXPECT_EQ(t.HeaderText, QString::fromUtf8(c.title));
    EXPECT_EQ(t.Header.Texts.Count(), c.headerTexts);
    EXPECT_EQ(old.alltransactions, c.oldAllKept);
    EXPECT_EQ(parser.CompleteTables.size(), 2u);
    SetBankOption(0);
  }
}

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
  EXPECT_EQ(t.Header.Top, 0);
  EXPECT_EQ(t.Header.Left, 10);
  EXPECT_EQ(t.Header.Right, 559);
  EXPECT_EQ(t.fromdate, 100);
  EXPECT_EQ(t.todate, 130);
  EXPECT_TRUE(t.Lines.IsEmpty());
  EXPECT_EQ(parser.LastGoodTable, &old);
}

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
  EXPECT_EQ(parser.LastGoodTable, &first) << "the empty table in between is no good table";
}

TEST_F(SectionTest, SectionCleanUpDropsALeadingCount) {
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
  parser.CurrentTable->skip = parser.CurrentTable->checks = true;
  tables.SetPlainSection(QStringLiteral("Transaction details"));
  EXPECT_EQ(Flags(*parser.CurrentTable), "d") << "debits stay as they came";
}
