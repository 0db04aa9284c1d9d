// Statement tables: column kinds of header texts, fitting rows to the header's columns, headers made up
// from rows, and the row-start test.
#include <gtest/gtest.h>

#include <initializer_list>

#include "pdf/PDFStatementParser.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/StatementTestSettings.h"

namespace {

// Boxes given without a top sit at 100 and so form one row. SetHeader does not read top: it puts
// its titles at 50, above the rows.
struct Box {
  const char *text;
  int left, width;
  int top = 100;
};

// The elements are made by page and pointed at from table. Members are destroyed in reverse order,
// so table goes first, while the page is still there.
class TableTest : public ::testing::Test {
protected:
  void SetUp() override { FixStatementReadingSettings(); }

  // The order here is left, width, top, height, while NewElement takes top, left, height, width.
  // All are ints, so a swapped pair would compile unnoticed.
  TTextElement *Make(const char *text, int left, int width, int top = 100, int height = 20) {
    return page.NewElement(QString::fromUtf8(text), top, left, height, width);
  }
  // Replaces the titles and nothing else: a flag such as IsHeaderArtificial keeps its value from
  // earlier in the test.
  void SetHeader(std::initializer_list<Box> titles) {
    table.Header.Clear();
    for (const Box &b : titles)
      table.Header.AddText(Make(b.text, b.left, b.width, 50, 20));
  }
  // Each call makes new elements, so a table that moves or empties the texts of one row leaves the
  // rows of other calls as they were.
  TLine Row(std::initializer_list<Box> boxes) {
    TLine line;
    for (const Box &b : boxes)
      line.AddText(Make(b.text, b.left, b.width, b.top));
    return line;
  }
  static std::vector<QString> Texts(const TTextList &list) {
    std::vector<QString> out;
    for (const TTextElement *e : list)
      out.push_back(e->Value());
    return out;
  }
  // One element per column, each placed in its column, in column order.
  void ExpectOnePerColumn(const TLine &row) {
    // The counts must agree first, since the loop uses a row index on the header's titles. ASSERT
    // leaves this helper only, so the calling test goes on with its next case.
    ASSERT_EQ(row.Texts.Count(), table.Header.Texts.Count()) << ::testing::PrintToString(Texts(row.Texts));
    for (int k = 0; k < row.Texts.Count(); ++k)
      EXPECT_EQ(row.Texts[k]->HeaderElement, table.Header.Texts[k]) << "column " << k;
  }

  TPage page;
  TCompleteTable table;
};

// Qt treats a null QString and an empty one as equal, so "" here matches an element's text either
// way.
std::vector<QString> V(std::initializer_list<const char *> texts) {
  std::vector<QString> out;
  for (const char *t : texts)
    out.push_back(QString::fromUtf8(t));
  return out;
}

} // namespace

// The kinds are sets of bits: AMOUNT is 6, the 2 of WITHDRAWALS and the 4 of Deposits together,
// and DESCRIPTION is 24, the 16 of DATE and the 8 of Reference. An unknown word and an empty text
// give 0.
TEST_F(TableTest, HeaderTextMapGivesTheColumnKind) {
  struct Case {
    const char *text;
    int kind;
  } cases[] = {
      {"DATE", 16},     {"DESCRIPTION", 24}, {"AMOUNT", 6},   {"WITHDRAWALS", 2},
      {"BALANCE", 1},   {"CHECK NO.", 8},    {"Deposits", 4}, {"Posting Date", 16},
      {"Reference", 8}, {"Type", 8},         {"Colour", 0},   {"", 0},
  };
  for (const Case &c : cases)
    EXPECT_EQ(TCompleteTable::HeaderTextMap(QString::fromUtf8(c.text)), c.kind) << c.text;
}

TEST_F(TableTest, HeaderCompleteAndFound) {
  SetHeader({{"DATE", 0, 50}, {"DESCRIPTION", 100, 110}, {"AMOUNT", 400, 60}});
  // The titles' bits are joined with or, not added: 16 | 24 | 6 is 30, where a sum would be 46.
  // DATE brings nothing new here, because DESCRIPTION already holds bit 16.
  EXPECT_EQ(table.HeaderMap(), 30);
  EXPECT_TRUE(table.HeaderComplete());
  EXPECT_TRUE(table.HeaderFound());
  SetHeader({{"DATE", 0, 50}, {"DESCRIPTION", 100, 110}, {"BALANCE", 400, 60}});
  // 16 | 24 | 1 is 25. Bits 2 and 4, which AMOUNT brought above, are missing, so having three
  // titles is not enough to be complete.
  EXPECT_EQ(table.HeaderMap(), 25);
  EXPECT_FALSE(table.HeaderComplete());
  SetHeader({{"DATE", 0, 50}, {"AMOUNT", 400, 60}});
  EXPECT_FALSE(table.HeaderFound()); // two titles are not a header
  // Without titles there is no bit to set and no memo column, so callers of MemoColumn must be
  // ready for null.
  SetHeader({});
  EXPECT_EQ(table.HeaderMap(), 0);
  EXPECT_EQ(table.MemoColumn(), nullptr);
}

// One word does not settle a title: REFERENCE AMOUNT is no amount column in spite of AMOUNT, and
// Date Ref is no date column. Balance counts as an amount column here, although HeaderTextMap
// gives it a bit of its own.
TEST_F(TableTest, DateAndAmountColumns) {
  struct Case {
    const char *text;
    bool date, amount;
  } cases[] = {
      {"DATE", true, false},
      {"Posting Date", true, false},
      {"TRANSACTION DATE DESCRIPTION", false, false}, // a description word
      {"Date Ref", false, false},
      {"AMOUNT", false, true},
      {"Balance", false, true},
      {"Withdrawals", false, true},
      {"PAYMENT METHOD", false, false},
      {"REFERENCE AMOUNT", false, false},
      {"Amount Date", true, false}, // a date column is no amount column
  };
  for (const Case &c : cases) {
    EXPECT_EQ(TCompleteTable::IsDateColumn(QString::fromUtf8(c.text)), c.date) << c.text;
    EXPECT_EQ(TCompleteTable::IsAmountColumn(QString::fromUtf8(c.text)), c.amount) << c.text;
  }
}

// Texts go to columns by their place. SHOP at 250 is past DESCRIPTION's right edge of 210 but left
// of AMOUNT at 400, so it joins COFFEE. REF 99 at 700 has no title further right and joins PAYMENT
// in the last column.
TEST_F(TableTest, AdjustLineToHeaderPutsOneElementInEachColumn) {
  struct Case {
    const char *name;
    // These lists point at arrays that live as long as cases, because they are written in place in
    // its initializer. A copy of a Case kept longer than that would point at dead arrays.
    std::initializer_list<Box> header;
    std::initializer_list<Box> row;
    std::vector<QString> texts;
  } cases[] = {
      {"a lone minus under a credit column next to a debit column is dropped",
       {{"DATE", 0, 50}, {"DESCRIPTION", 100, 110}, {"DEBIT", 400, 60}, {"CREDIT", 500, 60}},
       {{"03/15", 0, 50}, {"COFFEE", 100, 60}, {"4.50", 400, 40}, {"-", 510, 10}},
       V({"03/15", "COFFEE", "4.50", ""})},
      {"a lone minus under an amount column goes to the description",
       {{"DATE", 0, 50}, {"DESCRIPTION", 100, 110}, {"AMOUNT", 400, 60}},
       {{"03/15", 0, 50}, {"COFFEE", 100, 60}, {"-", 410, 10}, {"4.50", 420, 40}},
       V({"03/15", "COFFEE -", "4.50"})},
      {"a word right of its title stays in the description",
       {{"DATE", 0, 50}, {"DESCRIPTION", 100, 110}, {"AMOUNT", 400, 60}},
       {{"03/15", 0, 50}, {"COFFEE", 100, 60}, {"SHOP", 250, 40}, {"4.50", 400, 40}},
       V({"03/15", "COFFEE SHOP", "4.50"})},
      {"a column without an element gets an empty filler",
       {{"DATE", 0, 50}, {"DESCRIPTION", 100, 110}, {"AMOUNT", 400, 60}},
       {{"03/15", 0, 50}, {"4.50", 400, 40}},
       V({"03/15", "", "4.50"})},
      {"the last column takes the rest",
       {{"DATE", 0, 50}, {"AMOUNT", 100, 60}, {"DESCRIPTION", 300, 110}},
       {{"03/15", 0, 50}, {"4.50", 100, 40}, {"PAYMENT", 300, 70}, {"REF 99", 700, 60}},
       V({"03/15", "4.50", "PAYMENT REF 99"})},
      {"an element left of every column and a date under a description title",
       {{"DATE", 100, 50}, {"DESCRIPTION", 200, 110}, {"AMOUNT", 400, 60}},
       {{"03/15", 100, 50}, {"03/16", 200, 50}, {"4.50", 400, 40}},
       V({"03/15", "03/16", "4.50"})},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    SetHeader(c.header);
    TLine row = Row(c.row);
    // Changes the row in place: fillers are put in, texts are joined and each element is linked to
    // its title.
    table.AdjustLineToHeader(row);
    EXPECT_EQ(Texts(row.Texts), c.texts);
    // The texts could agree while an element is linked to the wrong title, so the links are
    // compared as well.
    ExpectOnePerColumn(row);
  }
}

TEST_F(TableTest, FillersAndJoinedElements) {
  SetHeader({{"DATE", 0, 50}, {"DESCRIPTION", 100, 110}, {"AMOUNT", 400, 60}});
  TLine row;
  row.AddText(Make("03/15", 0, 50, 100, 30));
  row.AddText(Make("4.50", 400, 40, 100, 20));
  table.AdjustLineToHeader(row);
  // Before the call index 1 was 4.50; the filler has pushed it to index 2.
  const TTextElement *filler = row.Texts[1];
  // The left comes from the DESCRIPTION title but the top from the row, as the title itself stands
  // at 50.
  EXPECT_EQ(filler->Left, 100);
  EXPECT_EQ(filler->Width, 1);
  EXPECT_EQ(filler->Height, 30); // the greatest height seen so far
  EXPECT_EQ(filler->Top, 100);

  // A description over two lines: the first element reaches down to the second, the second is emptied.
  TLine wrapped;
  wrapped.AddText(Make("03/15", 0, 50, 100, 20));
  // Kept as pointers because the row ends up with three elements, so SHOP can no longer be reached
  // through it.
  TTextElement *coffee = Make("COFFEE", 100, 60, 100, 20);
  TTextElement *shop = Make("SHOP", 100, 40, 125, 20);
  wrapped.AddText(coffee);
  wrapped.AddText(shop);
  // Added after SHOP although it stands higher on the page: the row runs column by column, and
  // both lines of the description come before the amount.
  wrapped.AddText(Make("4.50", 400, 40, 100, 20));
  table.AdjustLineToHeader(wrapped);
  EXPECT_EQ(Texts(wrapped.Texts), V({"03/15", "COFFEE SHOP", "4.50"}));
  EXPECT_EQ(coffee->Height, shop->Bottom() - coffee->Top);
  EXPECT_EQ(wrapped.Bottom, shop->Bottom());
  // Its word is now part of COFFEE's element; left here as well, it would stand on the page twice.
  EXPECT_EQ(shop->Value(), u"");
}

TEST_F(TableTest, ArtificialHeaderFromARow) {
  table.HeaderText = QStringLiteral("CHECKS PAID");
  TLine row = Row({{"1001", 10, 40}, {"03/15", 100, 50}, {"120.00", 300, 60}});
  table.ArtificialHeader(row);
  EXPECT_EQ(Texts(table.Header.Texts), V({"Check", "Date", "Amount"}));
  EXPECT_TRUE(table.IsHeaderArtificial);
  // The titles are put 2 above the row's top of 100, and each takes its left from the element it
  // was made from.
  EXPECT_EQ(table.Header.Texts[0]->Top, 98);
  EXPECT_EQ(table.Header.Texts[2]->Left, 300);

  // A new table is needed because the fixture's table has a header by now. The second amount gets
  // a number in its title, so the two amount columns can be told apart.
  TCompleteTable two;
  two.HeaderText = QStringLiteral("CHECKS PAID");
  two.ArtificialHeader(Row({{"1001", 10, 40}, {"03/15", 100, 50}, {"120.00", 300, 60}, {"5.00", 400, 40}}));
  EXPECT_EQ(Texts(two.Header.Texts), V({"Check", "Date", "Amount", "Amount 2"}));

  // Bank 5 or a credit card statement has no check column: a short first number is a row number.
  for (int which = 0; which < 2; ++which) {
    // One setting differs from 0 in each round: bank 5 with type 0, then bank 0 with type 2. Each
    // of them alone must be enough to turn Check into Row #.
    SetBankOption(which == 0 ? 5 : 0);
    SetStatementType(which == 0 ? 0 : 2);
    TCompleteTable t;
    t.HeaderText = QStringLiteral("CHECKS PAID");
    t.ArtificialHeader(Row({{"1001", 10, 40}, {"03/15", 100, 50}, {"120.00", 300, 60}}));
    EXPECT_EQ(Texts(t.Header.Texts), V({"Row #", "Date", "Amount"})) << which;
  }
  // Both settings are global, and the next table expects its first number to become Check again.
  SetBankOption(0);
  SetStatementType(0);

  // A check number is also told by a date and an amount after it; words make one memo title.
  TCompleteTable plain;
  plain.ArtificialHeader(Row({{"20001", 10, 50}, {"03/15", 100, 50}, {"9.99", 300, 40}}));
  EXPECT_EQ(Texts(plain.Header.Texts), V({"Check", "Date", "Amount"}));
  TCompleteTable memo;
  memo.ArtificialHeader(Row({{"03/15", 10, 50}, {"COFFEE", 100, 50}, {"SHOP", 200, 40}, {"9.99", 300, 40}}));
  EXPECT_EQ(Texts(memo.Header.Texts), V({"Date", "Memo", "Amount"}));

  // With debit and credit words kept from an incomplete header, amounts take no titles of their own.
  TCompleteTable dc;
  // The row's three elements give four titles: its single amount adds none, while Debit and Credit
  // both come from the kept columns.
  dc.DebitColumn = Make("Debits", 300, 60, 50);
  dc.CreditColumn = Make("Credits", 400, 60, 50);
  dc.ArtificialHeader(Row({{"03/15", 10, 50}, {"COFFEE", 100, 50}, {"9.99", 300, 40}}));
  EXPECT_EQ(Texts(dc.Header.Texts), V({"Date", "Memo", "Debit", "Credit"}));

  // A found header is left alone.
  SetHeader({{"DATE", 0, 50}, {"DESCRIPTION", 100, 110}, {"AMOUNT", 400, 60}});
  // Still true from the first call on this table, and SetHeader does not reset it. Without this
  // line the header would count as made up.
  table.IsHeaderArtificial = false;
  table.ArtificialHeader(row);
  EXPECT_FALSE(table.IsHeaderArtificial);
}

TEST_F(TableTest, AddDateAndAmountToHeader) {
  // BALANCE does not stand in for an amount title: an Amount column is still added below.
  SetHeader({{"DESCRIPTION", 100, 110}, {"BALANCE", 500, 60}});
  table.AddDateToHeader(Row({{"COFFEE", 110, 50}, {"4.50", 400, 40}})); // no date first: nothing
  EXPECT_EQ(table.Header.Texts.Count(), 2);
  table.AddDateToHeader(Row({{"03/15", 0, 50}, {"COFFEE", 110, 50}, {"4.50", 400, 40}}));
  EXPECT_EQ(Texts(table.Header.Texts), V({"Date", "DESCRIPTION", "BALANCE"}));
  EXPECT_EQ(table.Header.Texts[0]->Left, 100); // the header line's left
  EXPECT_EQ(table.Header.Texts[0]->Width, 50);
  EXPECT_EQ(table.Header.Texts[1]->Left, 110); // the description moves to the row's second element

  table.AddAmountToHeader(Row({{"03/15", 0, 50}, {"COFFEE", 110, 50}})); // no amount last: nothing
  EXPECT_EQ(table.Header.Texts.Count(), 3);
  table.AddAmountToHeader(Row({{"03/15", 0, 50}, {"COFFEE", 110, 50}, {"4.50", 400, 40}}));
  // Amount goes last although its left of 400 is smaller than the 500 given to BALANCE, so the
  // order of the titles need not be their order from left to right.
  EXPECT_EQ(Texts(table.Header.Texts), V({"Date", "DESCRIPTION", "BALANCE", "Amount"}));
  EXPECT_EQ(table.Header.Texts[3]->Left, 400);
  EXPECT_EQ(table.Header.Texts[3]->Width, 40);

  TCompleteTable empty; // no header to add to
  empty.AddDateToHeader(Row({{"03/15", 0, 50}, {"4.50", 400, 40}}));
  empty.AddAmountToHeader(Row({{"03/15", 0, 50}, {"4.50", 400, 40}}));
  EXPECT_TRUE(empty.Header.Texts.IsEmpty());
}

TEST_F(TableTest, FirstInLineAndInLines) {
  // Takes top before left, unlike Make. The elements land in page.Texts in call order, and the
  // indices passed to FirstInLine below count on that order.
  auto add = [&](const char *text, int top, int left, int width) {
    page.Texts.Add(Make(text, left, width, top));
  };
  add("03/15", 100, 0, 50);
  add("COFFEE", 100, 100, 60);
  add("4.50", 100, 400, 40);
  add("03/16", 130, 0, 50);
  add("TEA", 130, 100, 30);
  add("1,001.00", 130, 300, 60);
  add("2.00", 130, 400, 40);
  EXPECT_TRUE(table.FirstInLine(page, page.Texts[0], 0));
  EXPECT_TRUE(table.FirstInLine(page, page.Texts[3], 3));  // the text before lies above
  EXPECT_FALSE(table.FirstInLine(page, page.Texts[1], 1)); // the date stands before it on its row
  // Before 2.00 stands a number, so the text before that decides: TEA, on the row to its left.
  EXPECT_FALSE(table.FirstInLine(page, page.Texts[6], 6));

  // Both elements tested here stand first on their rows, so the different answers come from their
  // kinds, a date against a word.
  TPage two;
  two.Texts.Add(two.NewElement(QStringLiteral("03/15"), 100, 0, 20, 50));
  two.Texts.Add(two.NewElement(QStringLiteral("4.50"), 100, 400, 20, 40));
  two.Texts.Add(two.NewElement(QStringLiteral("COFFEE"), 130, 0, 20, 60));
  two.Texts.Add(two.NewElement(QStringLiteral("TEA"), 130, 100, 20, 60));
  EXPECT_TRUE(table.FirstInLine(two, two.Texts[0], 0));  // a date and one more element
  EXPECT_FALSE(table.FirstInLine(two, two.Texts[2], 2)); // a text and one more element

  // Checked before the line is added, so that the later true is known to come from the line.
  EXPECT_FALSE(table.InLines(page.Texts[1]));
  TLine *row = table.NewLine();
  row->AddText(page.Texts[1]);
  table.Lines.Add(row);
  SetHeader({{"DATE", 0, 50}});
  EXPECT_TRUE(table.InLines(page.Texts[1]));
  EXPECT_TRUE(table.InLines(table.Header.Texts[0]));
  // Stands on the same row as COFFEE but was not added: what counts is the element, not its
  // position.
  EXPECT_FALSE(table.InLines(page.Texts[2]));
}
