// Row recognition: FindLine on page texts from a .pagefix fixture under fixed headers, each case with the
// row's texts in column order and the index the walk stopped at, worked out by hand.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "pdf/PDFExtractorFixture.h"
#include "pdf/PDFStatementParser.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/StatementTestSettings.h"

namespace {

const QString Fixture = QStringLiteral(FERNWISE_FIXTURES "/pdf/rows.pagefix");

struct Title {
  const char *text;
  int left, width;
};

using Header = std::vector<Title>;
// Date, description, amount, balance.
const Header kPlain = {{"DATE", 0, 50}, {"DESCRIPTION", 100, 200}, {"AMOUNT", 400, 60}, {"BALANCE", 500, 70}};
// The amount column left of the description.
const Header kAmountFirst = {{"DATE", 0, 50}, {"AMOUNT", 100, 60}, {"DESCRIPTION", 200, 200}};
// A description title that stands for the date too.
const Header kNoDate = {{"DESCRIPTION", 0, 200}, {"AMOUNT", 400, 60}, {"BALANCE", 500, 70}};
// A number column before the date.
const Header kNumberFirst = {
    {"No.", 0, 30}, {"Date", 100, 50}, {"Description", 200, 180}, {"Amount", 400, 60}};
// A reference column last.
const Header kReferenceLast = {
    {"DATE", 0, 50}, {"DESCRIPTION", 100, 200}, {"AMOUNT", 400, 60}, {"REF", 500, 60}};

class RowTest : public ::testing::Test {
protected:
  void SetUp() override { FixStatementReadingSettings(); }

  TPage &Load(int page) {
    TPDFExtractorFixture extractor;
    pages.clear();
    extractor.Process(Fixture, pages);
    EXPECT_GE(static_cast<int>(pages.size()), page);
    return *pages.at(static_cast<size_t>(page - 1));
  }
  static void SetHeader(TCompleteTable &table, TPage &page, const Header &titles) {
    for (const Title &t : titles)
      table.Header.AddText(page.NewElement(QString::fromUtf8(t.text), 50, t.left, 20, t.width));
  }
  static std::vector<std::string> Texts(const TTextList &list) {
    std::vector<std::string> out;
    for (const TTextElement *e : list)
      out.push_back(e->Value().toStdString());
    return out;
  }

  TPageList pages;
};

} // namespace

TEST_F(RowTest, FindLineCollectsOneRowInColumnOrder) {
  struct Case {
    const char *name;
    int page;
    const Header &header;
    int bank;
    std::vector<std::string> row;
    int ifirst;
  } cases[] = {
      {"ends at the next date", 1, kPlain, 0, {"03/15", "COFFEE", "4.50", "95.50"}, 4},
      {"wrapped description", 2, kPlain, 0, {"03/15", "COFFEE SHOP ON MAIN", "4.50", "95.50"}, 7},
      {"next row: a text with an amount on its line", 3, kPlain, 0, {"03/15", "COFFEE", "4.50", ""}, 3},
      {"amount column first: the row goes on", 4, kAmountFirst, 0, {"03/15", "4.50", "COFFEE TEA 3.00"}, 4},
      {"decimals apart", 5, kPlain, 0, {"03/15", "COFFEE", "1,234.56", ""}, 2},
      {"minus apart", 6, kPlain, 0, {"03/15", "COFFEE", "-4.50", ""}, 2},
      {"CR apart", 7, kPlain, 0, {"03/15", "COFFEE", "-4.50", ""}, 2},
      {"DB inside the amount's box", 8, kPlain, 0, {"03/15", "COFFEE", "-4.50", ""}, 2},
      {"lone zero", 9, kPlain, 0, {"03/15", "COFFEE", "4.50", ""}, 2},
      {"lone minus", 10, kPlain, 0, {"03/15", "COFFEE", "-4.50", ""}, 2},
      {"month and day", 11, kPlain, 0, {"JAN 15", "COFFEE", "4.50", ""}, 2},
      {"date glued to the description", 12, kPlain, 0, {"01/15", "PAYMENT", "4.50", ""}, 2},
      {"cash-back sum", 13, kPlain, 0, {"03/15", "CASHBACK20.00", "24.50", ""}, 2},
      // The walk goes on right after the lone amount, where the next row may start (was: 5, past it).
      {"lone amount below: the walk goes on after it", 14, kPlain, 0, {"03/15", "COFFEE", "4.50", ""}, 4},
      {"balance line at the end of the page", 15, kPlain, 0, {"03/15", "COFFEE", "4.50", ""}, 5},
      {"no date: the table's last date", 16, kPlain, 0, {"03/14", "COFFEE", "4.50", ""}, 1},
      {"bank 5: number, then date and text", 17, kNumberFirst, 5, {"12", "01/15", "ATM", "20.00"}, 3},
      {"bank 4: type code below", 18, kPlain, 4, {"03/15", "COFFEE", "4.50", ""}, 3},
      {"type code below, other banks", 18, kPlain, 0, {"03/15", "COFFEE VIS", "4.50", ""}, 3},
      {"bank 1: text at the first text's left", 2, kPlain, 1, {"03/15", "COFFEE", "4.50", "95.50"}, 4},
      {"bank 1: indented text", 19, kPlain, 1, {"03/15", "COFFEE SHOP", "4.50", ""}, 3},
      {"bank 8: any lower text", 19, kPlain, 8, {"03/15", "COFFEE", "4.50", ""}, 3},
      {"right of the header, other banks", 20, kReferenceLast, 0, {"03/15", "COFFEE", "4.50", "X"}, 3},
      {"bank 15: right of the header", 20, kReferenceLast, 15, {"03/15", "COFFEE", "4.50", ""}, 3},
      {"rule C.2: a date column split off", 1, kNoDate, 0, {"03/15", "COFFEE", "4.50", "95.50"}, 4},
      // An amount printed into its description is cut off at the blank after it (was: "4.50 DEBIT" |
      // "CARD PURCHASE", and "4.50 POS DEBIT" whole under the description); a marker that stays inside the
      // amount column stays with the amount.
      {"amount into the description", 23, kAmountFirst, 0, {"03/15", "4.50", "DEBIT CARD PURCHASE"}, 4},
      {"amount and words read as a number", 24, kAmountFirst, 0, {"03/15", "4.50", "POS DEBIT"}, 3},
      {"marker inside the amount column", 25, kAmountFirst, 0, {"03/15", "4.50 DR", "COFFEE"}, 2},
      {"marker inside, words running on", 26, kAmountFirst, 0, {"03/15", "4.50 DR", "COFFEE"}, 2},
      {"next line begins with its own amount", 27, kAmountFirst, 0, {"03/15", "4.50", "COFFEE SHOP"}, 4},
      // A marker stays with its amount wherever it ends; a DEBIT that begins a name does not; words may
      // begin with digits; a text that runs into a money column is not cut (was: "4.50" | "DR COFFEE SHOP",
      // "4.50 99" | "RANCH MARKET", "-4.50").
      {"marker past the description's edge", 28, kAmountFirst, 0, {"03/15", "4.50 DR", "COFFEE SHOP"}, 3},
      {"DEBIT that begins a name", 29, kAmountFirst, 0, {"03/15", "4.50", "DEBIT CARD FEE"}, 4},
      {"words that begin with digits", 30, kAmountFirst, 0, {"03/15", "4.50", "99 RANCH MARKET"}, 4},
      {"marker past the balance title", 31, kPlain, 0, {"03/15", "COFFEE", "4.50 CR", ""}, 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TPage &page = Load(c.page);
    SetBankOption(c.bank);
    TCompleteTable table;
    table.LastDate = QStringLiteral("03/14");
    SetHeader(table, page, c.header);
    int ifirst = 0;
    const bool more = page.Texts.Count() > 1;
    const TLine *line = table.FindLine(page, page.Texts[0], ifirst);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(Texts(line->Texts), c.row);
    EXPECT_EQ(ifirst, c.ifirst);
    if (more) {
      EXPECT_GT(ifirst, 0); // the walk always moves past its start
    }
    if (line->Texts.Count() == table.Header.Texts.Count()) {
      for (int k = 0; k < line->Texts.Count(); ++k)
        EXPECT_EQ(line->Texts[k]->HeaderElement, table.Header.Texts[k]) << "column " << k;
    }
  }
}

TEST_F(RowTest, MadeUpDatesAndHeaderColumns) {
  {
    TPage &page = Load(16);
    TCompleteTable table;
    table.LastDate = QStringLiteral("03/14");
    SetHeader(table, page, kPlain);
    int ifirst = 0;
    const TLine *line = table.FindLine(page, page.Texts[0], ifirst);
    const TTextElement *date = line->Texts[0];
    EXPECT_TRUE(date->IsArtificial());
    EXPECT_EQ(date->Left, 0);
    EXPECT_EQ(date->Width, 50);
    EXPECT_EQ(page.Texts.IndexOf(date), -1); // the table's, not the page's
  }
  {
    TPage &page = Load(1);
    TCompleteTable table;
    SetHeader(table, page, kNoDate);
    int ifirst = 0;
    table.FindLine(page, page.Texts[0], ifirst);
    std::vector<std::string> titles;
    for (const TTextElement *t : table.Header.Texts)
      titles.push_back(t->Value().toStdString());
    EXPECT_EQ(titles, (std::vector<std::string>{"DATE", "MEMO", "AMOUNT", "BALANCE"}));
    EXPECT_EQ(table.Header.Texts[0]->Width, 50);
    EXPECT_EQ(table.Header.Texts[1]->Left, 51);
  }
}

TEST_F(RowTest, BankFiveSplitsTheDateOffTheTextAfterTheNumber) {
  // With no date title second, the text keeps its place less the date's share: for "01/15 ATM", 9
  // characters 90 wide, the date and its blank take 6 × 90 ÷ 9 = 60.
  TPage &page = Load(17);
  SetBankOption(5);
  TCompleteTable table;
  SetHeader(table, page, {{"DATE", 0, 50}, {"DESCRIPTION", 100, 200}});
  TTextElement *text = page.Texts[1];
  int ifirst = 0;
  table.FindLine(page, page.Texts[0], ifirst);
  EXPECT_EQ(text->Left, 160);
  EXPECT_EQ(text->Width, 30);
  EXPECT_EQ(ifirst, 3);

  // Under a header whose second title is a date, the text takes the third title's place.
  TPage &again = Load(17);
  TCompleteTable dated;
  SetHeader(dated, again, kNumberFirst);
  TTextElement *t2 = again.Texts[1];
  ifirst = 0;
  dated.FindLine(again, again.Texts[0], ifirst);
  EXPECT_EQ(t2->Left, 200);
  EXPECT_EQ(t2->Width, 180);
}

TEST_F(RowTest, CreditAndDebitMarksSetTheTableFlags) {
  struct Case {
    int page;
    bool credits, debits;
  } cases[] = {{21, true, false}, {22, false, true}, {1, false, false}};
  for (const Case &c : cases) {
    TPage &page = Load(c.page);
    TCompleteTable table;
    SetHeader(table, page, kPlain);
    int ifirst = 0;
    table.FindLine(page, page.Texts[0], ifirst);
    EXPECT_EQ(table.credits, c.credits) << c.page;
    EXPECT_EQ(table.debits, c.debits) << c.page;
  }
}

// The direction marker after an amount, in any letter case, with or without the blank; a minus, a word run
// into the amount's letters or a text without digits before the word is no marker.
TEST(AmountMarkerTest, CreditAndDebitWordsAfterTheAmount) {
  struct Case {
    const char *text;
    int marker;
  } cases[] = {{"3,400.00 CR", 1},  {"25.00Cr", 1},        {"12.50cr", 1},     {"20.00 CREDIT", 1},
               {"5.00 Credited", 1}, {"250.00 DR", -1},     {"12.35 Dr.", -1},  {"74.15 DB", -1},
               {"9.50 debit", -1},   {"3.00 DEBITED ", -1}, {"250.00", 0},      {"250.00-", 0},
               {"(250.00)", 0},      {"-250.00", 0},        {"45.00 NEWCR", 0}, {"CR", 0},
               {"45.00 C", 0},       {"", 0}};
  for (const Case &c : cases)
    EXPECT_EQ(AmountMarker(QString::fromUtf8(c.text)), c.marker) << c.text;
}

TEST_F(RowTest, RowStartAtTheLastTextAndNoHeader) {
  TPage &page = Load(1);
  TCompleteTable table;
  SetHeader(table, page, kPlain);
  int ifirst = page.Texts.Count() - 1;
  const TLine *line = table.FindLine(page, page.Texts[ifirst], ifirst);
  EXPECT_EQ(Texts(line->Texts), (std::vector<std::string>{"", "", "2.00", ""}));
  EXPECT_EQ(ifirst, page.Texts.Count() - 1);

  TCompleteTable bare; // no header: the row's elements in their order
  TPage &two = Load(1);
  ifirst = 0;
  line = bare.FindLine(two, two.Texts[0], ifirst);
  EXPECT_EQ(Texts(line->Texts), (std::vector<std::string>{"03/15", "COFFEE", "4.50", "95.50"}));
}

TEST_F(RowTest, TablesFreeTheirRowsAndMadeUpElements) {
  // Under the leak checker, a hundred tables with rows, fillers and made-up dates leave nothing behind.
  for (int n = 0; n < 100; ++n) {
    TPage &page = Load(1 + n % 22);
    auto table = std::make_unique<TCompleteTable>();
    table->LastDate = QStringLiteral("03/14");
    SetHeader(*table, page, kPlain);
    for (int i = 0; i < page.Texts.Count() - 1;) {
      const int before = i;
      table->Lines.Add(table->FindLine(page, page.Texts[i], i));
      if (i <= before)
        break;
    }
    EXPECT_FALSE(table->Lines.IsEmpty());
  }
}
