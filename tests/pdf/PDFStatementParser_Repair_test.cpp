// The text repairs of the page walk: each case gives the page texts before, the position repaired and the
// texts after (text, Top, Left, Width; every element is 20 high).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "pdf/PDFStatementParser.h"
#include "tests/support/PageTexts.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/StatementTestSettings.h"

namespace {

// Runs the text repairs on small hand-written pages and compares what is left with an expected
// list, positions and widths included. A case is filled into a new TPage, Settle repeats the steps
// at one position until they stop answering Again, and Read turns the page back into texts for the
// comparison. RepairLaterPage works on a whole page, so its test calls it once, without Settle.
// The RepairTexts cases also pass in a FakeTables, whose state lasts through the rounds of one
// case, and they check the final step and the recorded calls as well as the texts.
struct Case {
  const char *name;
  Texts before;
  // Stays the same through the rounds. When a repair removes the text at this place, the next
  // round looks at the one that has moved up into it.
  int index;
  Texts after;
};

// Runs the steps at one position the way a pass does: from the first step again while a step says so.
// Fails when the steps never settle.
using Steps = std::function<TRepairStep(TPage &, int)>;
TRepairStep Settle(TPage &page, int i, const Steps &steps) {
  // The limit turns two repairs that keep undoing each other, or one that keeps finding work, into
  // a failed test instead of a hang.
  for (int n = 0; n < 50; ++n) {
    const TRepairStep step = steps(page, i);
    if (step.kind != TRepairStep::Again)
      return step;
  }
  // ADD_FAILURE does not end the test, so the caller still compares the page as the last round
  // left it, and the remaining cases still run.
  ADD_FAILURE() << "the repairs at position " << i << " never settle";
  return {};
}

class RepairTest : public ::testing::Test {
protected:
  // Google Test calls this before each test of the fixture, so a test run alone starts from the
  // same call as one run after others.
  void SetUp() override { FixStatementReadingSettings(); }

  // Looks at the page alone: the step that Settle returns is dropped, so a wrong kind or count in
  // it would not fail these cases. CheckMain is the helper that compares those.
  void Check(const std::vector<Case> &cases, const Steps &steps) {
    for (const Case &c : cases) {
      // The comparison below sits on one line for every case, so without the trace a failure would
      // not tell which case it came from.
      SCOPED_TRACE(c.name);
      TPage page;
      Fill(page, c.before);
      Settle(page, c.index, steps);
      // Compares the whole list, so a text lost, added or out of order fails the case just as a
      // wrong width does.
      EXPECT_EQ(Read(page), c.after);
    }
  }
};

TRepairStep FirstPage(TPage &page, int i) {
  const TRepairStep step = RepairFirstPageDates(page, i);
  // An Again from the dates is handed straight back, so the codes step sees the page only in a
  // round where the dates ask for no further one.
  return step.kind == TRepairStep::Again ? step : RepairFirstPageCodes(page, i);
}

// The order matters: blanks are cleaned before header words are looked for, and lines are levelled
// last, once the texts of the round are final. An Again from the blanks or the two dates drops the
// rest of the round and starts over with the blanks.
TRepairStep PagePass(TPage &page, int i) {
  if (const TRepairStep step = RepairPageBlanks(page, i); step.kind == TRepairStep::Again)
    return step;
  // Has no say in repeating the round: after a cut the pass goes on to the two dates at the same
  // position, which then holds the first piece.
  RepairPageHeaderWords(page, i);
  if (const TRepairStep step = RepairPageTwoDates(page, i); step.kind == TRepairStep::Again)
    return step;
  RepairPageLines(page, i);
  // A default step must be of a kind other than Again, or Settle would run each case up to its
  // limit and fail it.
  return {};
}

} // namespace

// A join here keeps the place and width of its first text: "JAN 15 2019" stays 60 wide although
// "2019" ended near 180. The limits are tested from both sides: 2019 joins and 2000 does not, a
// code of 21 characters goes and one of 20 stays.
TEST_F(RepairTest, FirstPage) {
  // 5 letters and 16 digits make 21 characters, the shortest code these cases expect to be
  // removed. Its first 20 characters serve as the case that must stay.
  const std::string code21 = "RBPDA" + std::string(16, '7');
  // The last case starts at the final text, where there is no next one to join. A repair that
  // looked ahead without checking the count would read past the list there.
  Check(
      {
          {"month and day join, then the year",
           {{"JAN", 100, 10, 60}, {"15", 100, 80, 30}, {"2019", 100, 120, 60}},
           0,
           {{"JAN 15 2019", 100, 10, 60}}},
          {"a day on another line stays",
           {{"JAN", 100, 10, 60}, {"15", 130, 80, 30}},
           0,
           {{"JAN", 100, 10, 60}, {"15", 130, 80, 30}}},
          {"a day above 31 stays",
           {{"JAN", 100, 10, 60}, {"32", 100, 80, 30}},
           0,
           {{"JAN", 100, 10, 60}, {"32", 100, 80, 30}}},
          {"a date takes its year",
           {{"01/15", 100, 10, 60}, {"2019", 100, 80, 60}},
           0,
           {{"01/15 2019", 100, 10, 60}}},
          {"a year before 2001 stays apart",
           {{"01/15", 100, 10, 60}, {"2000", 100, 80, 60}},
           0,
           {{"01/15", 100, 10, 60}, {"2000", 100, 80, 60}}},
          {"TD CANADA", {{"TD", 100, 10, 30}, {"CANADA", 100, 50, 90}}, 0, {{"TD CANADA", 100, 10, 30}}},
          {"Td CANADA stays",
           {{"Td", 100, 10, 30}, {"CANADA", 100, 50, 90}},
           0,
           {{"Td", 100, 10, 30}, {"CANADA", 100, 50, 90}}},
          {"a 21-character code goes",
           {{code21, 100, 10, 300}, {"Name", 100, 400, 60}},
           0,
           {{"Name", 100, 400, 60}}},
          {"a 20-character code stays",
           {{code21.substr(0, 20), 100, 10, 300}, {"Name", 100, 400, 60}},
           0,
           {{code21.substr(0, 20), 100, 10, 300}, {"Name", 100, 400, 60}}},
          {"CREDIT LIMIT",
           {{"Credit", 100, 10, 60}, {"Limit $5,000", 100, 80, 90}},
           0,
           {{"Credit Limit $5,000", 100, 10, 60}}},
          {"no join at the end of the list",
           {{"x", 90, 0, 10}, {"JAN", 100, 10, 60}},
           1,
           {{"x", 90, 0, 10}, {"JAN", 100, 10, 60}}},
      },
      FirstPage);
}

// The cut reaches one text ahead: the steps run at position 0, which holds "Period", while the
// glued text is at position 1. Only the texts are compared, not the places of the pieces.
TEST_F(RepairTest, FirstPageYearGluedToMonthIsCutOnce) {
  TPage page;
  Fill(page, {{"Period", 100, 10, 60}, {"2019-JAN", 100, 80, 80}});
  Settle(page, 0, FirstPage);
  const Texts after = Read(page);
  // Ends the test here if the list is too short, because the next line reads the first element.
  ASSERT_GE(after.size(), 2u);
  EXPECT_EQ(after[0].text, "Period");
  // The bar after each piece makes the cuts visible: three pieces give "2019|-|JAN|", while an
  // uncut text would give "2019-JAN|".
  std::string rest;
  for (size_t k = 1; k < after.size(); ++k)
    rest += after[k].text + "|";
  EXPECT_EQ(rest, "2019|-|JAN|");
}

TEST_F(RepairTest, LaterPage) {
  const std::string code21 = "RBPDA" + std::string(16, '7');
  struct LaterCase {
    const char *name;
    Texts before;
    // The expected return value: true when the first text left on the page is a web address.
    bool web;
    Texts after;
  };
  // Runs of two and four dots go, while one and three stay as they are. With the address first,
  // the leaders after it stay too, since the clean-up stops there; with leaders before it, those
  // are removed first and the address then counts as first.
  const std::vector<LaterCase> cases = {
      {"dot leaders and long codes go, a lone dot stays",
       {{"....", 50, 10, 90},
        {"Fees", 60, 10, 60},
        {".", 60, 80, 5},
        {code21, 70, 10, 300},
        {"..", 80, 10, 10}},
       false,
       {{"Fees", 60, 10, 60}, {".", 60, 80, 5}}},
      {"a browser print ends the clean-up",
       {{"https://bank.example/s", 10, 10, 300}, {"....", 50, 10, 90}},
       true,
       {{"https://bank.example/s", 10, 10, 300}, {"....", 50, 10, 90}}},
      {"the address counts only first",
       {{"Fees", 10, 10, 60}, {"https://bank.example/s", 50, 10, 300}},
       false,
       {{"Fees", 10, 10, 60}, {"https://bank.example/s", 50, 10, 300}}},
      {"the address after removed leaders is first",
       {{"....", 10, 10, 60}, {"https://b.example", 50, 10, 300}},
       true,
       {{"https://b.example", 50, 10, 300}}},
      {"an odd run keeps its last dot", {{"...", 10, 10, 60}}, false, {{"...", 10, 10, 60}}},
      {"a page of leaders only", {{"..", 10, 10, 60}, {"", 50, 10, 300}}, false, {}},
  };
  for (const LaterCase &c : cases) {
    SCOPED_TRACE(c.name);
    TPage page;
    Fill(page, c.before);
    // This call changes the page as well as answering, so it has to come before the page is read
    // for the comparison.
    EXPECT_EQ(RepairLaterPage(page), c.web);
    EXPECT_EQ(Read(page), c.after);
  }
}

// Cut pieces get their share of the width by characters and are laid out from the right end. "DATE
// POSTED DESCRIPTION AMOUNT" has 30 characters in 600, so 20 each, and its right edge is 10 + 600
// - 1 = 609. AMOUNT starts at 609 - 120 = 489, DESCRIPTION at 489 - 220 = 269 and POSTED at 269 -
// 120 = 149. DATE keeps Left 10, so the room of the three blanks ends up behind it.
TEST_F(RepairTest, PagePass) {
  // The two dates halve 201 by whole numbers: 100 each, the second at 10 + 100 = 110. A Top that
  // is 2 off is pulled to its neighbours' line, one that is 3 off is not. The amount that covers a
  // date moves to 50 + 60 + 1 = 111 and keeps its width of 300.
  Check(
      {
          {"underscores and bars become blanks",
           {{"__Total__|", 100, 10, 90}, {"a", 120, 0, 5}, {"b", 140, 0, 5}},
           0,
           {{"Total", 100, 10, 90}, {"a", 120, 0, 5}, {"b", 140, 0, 5}}},
          {"a bar alone goes",
           {{"|", 100, 10, 5}, {"a", 120, 0, 5}, {"b", 140, 0, 5}, {"c", 160, 0, 5}},
           0,
           {{"a", 120, 0, 5}, {"b", 140, 0, 5}, {"c", 160, 0, 5}}},
          {"glued header words are cut apart",
           {{"DATE POSTED DESCRIPTION AMOUNT", 100, 10, 600}, {"a", 120, 0, 5}, {"b", 140, 0, 5}},
           0,
           {{"DATE", 100, 10, 80},
            {"POSTED", 100, 149, 120},
            {"DESCRIPTION", 100, 269, 220},
            {"AMOUNT", 100, 489, 120},
            {"a", 120, 0, 5},
            {"b", 140, 0, 5}}},
          {"one exact header phrase stays whole",
           {{"TRANSACTION DATE", 100, 10, 300}, {"a", 120, 0, 5}, {"b", 140, 0, 5}},
           0,
           {{"TRANSACTION DATE", 100, 10, 300}, {"a", 120, 0, 5}, {"b", 140, 0, 5}}},
          {"a date range in three texts",
           {{"01/05", 100, 10, 60}, {"-", 100, 80, 10}, {"01/07", 100, 100, 60}, {"a", 120, 0, 5}},
           0,
           {{"01/05 - 01/07", 100, 10, 60}, {"a", 120, 0, 5}}},
          {"two dates in one text become two of half the width",
           {{"12 JAN 15 JAN", 100, 10, 201}, {"a", 120, 0, 5}, {"b", 140, 0, 5}},
           0,
           {{"12 JAN", 100, 10, 100}, {"15 JAN", 100, 110, 100}, {"a", 120, 0, 5}, {"b", 140, 0, 5}}},
          {"a middle text off its line by 2",
           {{"a", 100, 0, 5}, {"b", 102, 10, 5}, {"c", 100, 20, 5}},
           0,
           {{"a", 100, 0, 5}, {"b", 100, 10, 5}, {"c", 100, 20, 5}}},
          {"a first text off its line",
           {{"a", 98, 0, 5}, {"b", 100, 10, 5}, {"c", 100, 20, 5}},
           0,
           {{"a", 100, 0, 5}, {"b", 100, 10, 5}, {"c", 100, 20, 5}}},
          {"a third text off its line",
           {{"a", 100, 0, 5}, {"b", 100, 10, 5}, {"c", 102, 20, 5}},
           0,
           {{"a", 100, 0, 5}, {"b", 100, 10, 5}, {"c", 100, 20, 5}}},
          {"three units off stays",
           {{"a", 100, 0, 5}, {"b", 103, 10, 5}, {"c", 100, 20, 5}},
           0,
           {{"a", 100, 0, 5}, {"b", 103, 10, 5}, {"c", 100, 20, 5}}},
          {"an amount covering a date starts after it",
           {{"123.45", 100, 10, 300}, {"01/05", 100, 50, 60}, {"c", 130, 20, 5}},
           0,
           {{"123.45", 100, 111, 300}, {"01/05", 100, 50, 60}, {"c", 130, 20, 5}}},
      },
      PagePass);
}

namespace {

// The tables side of the walk as the repairs see it; records what they ask of it.
class FakeTables : public TRepairTables {
public:
  int bank = 0;
  QString header;
  bool hasLines = false;
  // Kept in the order of the calls, so a case also checks which request came first.
  std::vector<std::string> calls;

  int BankOption() const override { return bank; }
  QString CurrentHeaderText() const override { return header; }
  bool CurrentTableHasLines() const override { return hasLines; }
  // Besides recording the call, it acts as a flushed table would: the new title becomes the
  // current header and the rows are gone. A rule in a later round of the same case therefore sees
  // the changed state.
  void FlushTable(bool keepheader, const QString &NewHeaderText, bool keepskip) override {
    // std::to_string writes a bool as 0 or 1, hence the form "flush 0 'title' 0" in the expected
    // calls.
    calls.push_back("flush " + std::to_string(keepheader) + " '" + NewHeaderText.toStdString() + "' " +
                    std::to_string(keepskip));
    header = NewHeaderText;
    hasLines = false;
  }
  // Leaves header alone; in the case that uses it, the flush just before has already set the same
  // title.
  void SetPlainSection(const QString &title) override {
    calls.push_back("plain '" + title.toStdString() + "'");
  }
};

// The cases fill the fields by position, so the order here is part of every case. One that needs
// only a bank still writes {} for step and calls to get there, and a new field belongs at the end
// with a default.
struct MainCase {
  const char *name;
  Texts before;
  int index;
  Texts after;
  // Left out, it expects the default step, meaning that no texts are to be passed over.
  TRepairStep step = {};
  std::vector<std::string> calls = {};
  int bank = 0;
  const char *header = "";
  bool hasLines = false;
};

void CheckMain(const std::vector<MainCase> &cases) {
  for (const MainCase &c : cases) {
    SCOPED_TRACE(c.name);
    TPage page;
    Fill(page, c.before);
    // Made anew for each case, so neither calls nor a flushed header carry over to the next one.
    FakeTables tables;
    tables.bank = c.bank;
    tables.header = QString::fromUtf8(c.header);
    tables.hasLines = c.hasLines;
    // The lambda holds tables by reference, so the rounds share one object and the calls of all of
    // them can be checked below.
    const TRepairStep step =
        Settle(page, c.index, [&](TPage &p, int i) { return RepairTexts(p, i, tables); });
    EXPECT_EQ(Read(page), c.after);
    EXPECT_EQ(step.kind, c.step.kind);
    EXPECT_EQ(step.n, c.step.n);
    EXPECT_EQ(tables.calls, c.calls);
  }
}

} // namespace

// The cases with advance expect an unchanged page and a count of texts to step over: 1 for
// leaders, an empty text or a dash, 2 for a label together with its date or amount. The dash
// depends on the next text's Top: 100 beside it is passed over, 90 is not.
TEST_F(RepairTest, MainLoopSkipsAndRewrites) {
  // For bank 1, "AB1234567XAB" ends with the two letters it begins with and is cut to "AB1234",
  // its width still 60; with "AC" at the end it stays whole. For bank 14 the text after the
  // position is rewritten too, so both dates have slashes after one call at 0.
  CheckMain({
      {"dot leaders are passed over",
       {{"....", 100, 10, 60}, {"a", 100, 80, 5}},
       0,
       {{"....", 100, 10, 60}, {"a", 100, 80, 5}},
       TRepairStep::advance(1)},
      {"an empty text is passed over",
       {{"", 100, 10, 60}, {"a", 100, 80, 5}},
       0,
       {{"", 100, 10, 60}, {"a", 100, 80, 5}},
       TRepairStep::advance(1)},
      {"a dash before a text on its line is passed over",
       {{"-", 100, 10, 10}, {"a", 100, 80, 5}},
       0,
       {{"-", 100, 10, 10}, {"a", 100, 80, 5}},
       TRepairStep::advance(1)},
      {"a dash before a text higher up goes on",
       {{"-", 100, 10, 10}, {"a", 90, 80, 5}},
       0,
       {{"-", 100, 10, 10}, {"a", 90, 80, 5}}},
      {"a date label and its date are passed over",
       {{"Statement Date", 100, 10, 200}, {"01/15/2019", 100, 300, 90}},
       0,
       {{"Statement Date", 100, 10, 200}, {"01/15/2019", 100, 300, 90}},
       TRepairStep::advance(2)},
      {"a credit label and its amount are passed over",
       {{"Credit Line", 100, 10, 200}, {"5,000.00", 100, 300, 90}},
       0,
       {{"Credit Line", 100, 10, 200}, {"5,000.00", 100, 300, 90}},
       TRepairStep::advance(2)},
      {"equal signs go",
       {{"=Total=", 100, 10, 60}, {"a", 130, 80, 5}},
       0,
       {{"Total", 100, 10, 60}, {"a", 130, 80, 5}}},
      {"bank 1 keeps six of twelve characters",
       {{"AB1234567XAB", 100, 10, 60}, {"a", 130, 80, 5}},
       0,
       {{"AB1234", 100, 10, 60}, {"a", 130, 80, 5}},
       {},
       {},
       1},
      {"other banks keep all twelve",
       {{"AB1234567XAB", 100, 10, 60}, {"a", 130, 80, 5}},
       0,
       {{"AB1234567XAB", 100, 10, 60}, {"a", 130, 80, 5}},
       {},
       {},
       2},
      {"bank 1 needs equal ends",
       {{"AB1234567XAC", 100, 10, 60}, {"a", 130, 80, 5}},
       0,
       {{"AB1234567XAC", 100, 10, 60}, {"a", 130, 80, 5}},
       {},
       {},
       1},
      {"bank 14 writes dotted days with slashes",
       {{"12.03", 100, 10, 60}, {"15.03", 100, 80, 60}},
       0,
       {{"12/03", 100, 10, 60}, {"15/03", 100, 80, 60}},
       {},
       {},
       14},
      {"other banks keep the dots",
       {{"12.03", 100, 10, 60}, {"15.03", 100, 80, 60}},
       0,
       {{"12.03", 100, 10, 60}, {"15.03", 100, 80, 60}},
       {},
       {},
       2},
  });
}

// Two kinds of join show in the widths. A day and a month keep the first text's width, so "15 JAN
// 2019" stays 30. Other joins reach to the right edge of the last text: "January 2019" is 80 + 40
// - 1 - 10 = 109 wide.
TEST_F(RepairTest, MainLoopJoinsDates) {
  // A range flushes the table only while it has no rows; with hasLines set, the same three texts
  // are joined and no call is recorded. For a day on the next line the width still comes from the
  // day's right edge: 12 + 30 - 1 - 10 = 31.
  CheckMain({
      {"day, month and year",
       {{"15", 100, 10, 30}, {"JAN", 100, 50, 60}, {"2019", 100, 120, 60}, {"x", 130, 0, 5}},
       0,
       {{"15 JAN 2019", 100, 10, 30}, {"x", 130, 0, 5}}},
      {"day and month at the end of the list",
       {{"15", 100, 10, 30}, {"JAN", 100, 50, 60}},
       0,
       {{"15 JAN", 100, 10, 30}}},
      {"month and day",
       {{"JAN", 100, 10, 60}, {"15", 100, 80, 30}, {"x", 130, 0, 5}},
       0,
       {{"JAN 15", 100, 10, 60}, {"x", 130, 0, 5}}},
      {"a trailing minus takes the width of both",
       {{"123.45", 100, 100, 80}, {"-", 100, 185, 10}, {"x", 130, 0, 5}},
       0,
       {{"-123.45", 100, 100, 94}, {"x", 130, 0, 5}}},
      {"no join at the end of the list",
       {{"x", 90, 0, 5}, {"15", 100, 10, 30}},
       1,
       {{"x", 90, 0, 5}, {"15", 100, 10, 30}}},
      // The reordered range is then one text by the "through" rule, which flushes once more: the first
      // new table stays empty.
      {"date, date, TO: the range is put in order and joined",
       {{"01/05", 100, 10, 60}, {"01/31", 100, 80, 60}, {"TO", 102, 150, 20}},
       0,
       {{"01/05 TO 01/31", 100, 10, 159}},
       {},
       {"flush 0 '' 0", "flush 0 '' 0"}},
      {"date through date becomes one text",
       {{"01/05", 100, 10, 60}, {"through", 100, 80, 60}, {"01/31", 100, 150, 60}},
       0,
       {{"01/05 through 01/31", 100, 10, 199}},
       {},
       {"flush 0 '' 0"}},
      {"a range under rows keeps the table",
       {{"01/05", 100, 10, 60}, {"through", 100, 80, 60}, {"01/31", 100, 150, 60}},
       0,
       {{"01/05 through 01/31", 100, 10, 199}},
       {},
       {},
       0,
       "",
       true},
      {"a month name and a year",
       {{"January", 100, 10, 60}, {"2019", 100, 80, 40}, {"x", 130, 0, 5}},
       0,
       {{"January 2019", 100, 10, 109}, {"x", 130, 0, 5}}},
      {"a month name and a day on the next line",
       {{"JAN", 100, 10, 60}, {"15", 121, 12, 30}, {"x", 130, 0, 5}},
       0,
       {{"JAN 15", 100, 10, 31}, {"x", 130, 0, 5}}},
      // The month test takes the whole text: a month name, or the start of one.
      {"a label with a month is no month name",
       {{"Due Jan", 100, 10, 60}, {"15", 100, 80, 30}, {"x", 130, 0, 5}},
       0,
       {{"Due Jan", 100, 10, 60}, {"15", 100, 80, 30}, {"x", 130, 0, 5}}},
  });
}

// The joined text ends where its last part did: "Daily Balance" is 80 + 60 - 1 - 10 = 129 wide. A
// Top that is 1 lower, as with "Additions", does not prevent the join, and the first text's Top is
// kept.
TEST_F(RepairTest, MainLoopJoinsLabels) {
  // Three words are joined within one case because the rounds repeat at the same position. An
  // amount is treated in two ways: "Previous Balance" takes it into its text, while "Deposits" and
  // its total stay two texts and are stepped over together. The plain section is expected after
  // the flush, with the same title.
  CheckMain({
      {"word pairs",
       {{"Daily", 100, 10, 60}, {"Balance", 100, 80, 60}, {"x", 130, 0, 5}},
       0,
       {{"Daily Balance", 100, 10, 129}, {"x", 130, 0, 5}}},
      {"word pairs join onwards",
       {{"HERES", 100, 10, 60}, {"WHAT", 100, 80, 60}, {"HAPPENED", 100, 150, 60}},
       0,
       {{"HERES WHAT HAPPENED", 100, 10, 199}}},
      {"a label takes its amounts",
       {{"Previous Balance", 100, 10, 60}, {"1,234.56", 100, 80, 60}, {"x", 130, 0, 5}},
       0,
       {{"Previous Balance 1,234.56", 100, 10, 129}, {"x", 130, 0, 5}}},
      {"a section title in two texts",
       {{"Deposits and", 100, 10, 60}, {"Additions", 101, 80, 60}, {"x", 130, 0, 5}},
       0,
       {{"Deposits and Additions", 100, 10, 129}, {"x", 130, 0, 5}}},
      {"a counted title in two texts",
       {{"3", 100, 10, 10}, {"Deposits", 100, 80, 60}, {"x", 130, 0, 5}},
       0,
       {{"3 Deposits", 100, 10, 129}, {"x", 130, 0, 5}}},
      {"a title and its total are passed over",
       {{"Deposits", 100, 10, 60}, {"1,234.56", 101, 80, 60}, {"x", 130, 0, 5}},
       0,
       {{"Deposits", 100, 10, 60}, {"1,234.56", 101, 80, 60}, {"x", 130, 0, 5}},
       TRepairStep::advance(2)},
      {"a header phrase in two texts",
       {{"POST", 100, 10, 60}, {"DATE", 100, 80, 60}, {"x", 130, 0, 5}},
       0,
       {{"POST DATE", 100, 10, 129}, {"x", 130, 0, 5}}},
      // On one line the section-title join takes the pair first (a register title, which the title rules
      // read later); on two lines the pair starts a plain section here.
      {"transaction details on one line are a title",
       {{"Transaction", 100, 10, 60}, {"details", 100, 80, 60}, {"x", 130, 0, 5}},
       0,
       {{"Transaction details", 100, 10, 129}, {"x", 130, 0, 5}}},
      {"transaction details on two lines start a plain section",
       {{"Transaction", 100, 10, 60}, {"details", 125, 10, 60}, {"x", 150, 0, 5}},
       0,
       {{"Transaction details", 100, 10, 59}, {"x", 150, 0, 5}},
       {},
       {"flush 0 'Transaction details' 0", "plain 'Transaction details'"}},
      {"balance forward",
       {{"Balance", 100, 10, 60}, {"forward", 100, 80, 60}, {"x", 130, 0, 5}},
       0,
       {{"Balance forward", 100, 10, 129}, {"x", 130, 0, 5}}},
      // Pairs that begin with a header word: once joined they are not cut up again.
      {"a pair of header words",
       {{"RECEIPT", 100, 10, 60}, {"NO", 100, 80, 60}, {"x", 130, 0, 5}},
       0,
       {{"RECEIPT NO", 100, 10, 129}, {"x", 130, 0, 5}}},
      {"a pair of header words printed as one text",
       {{"RECEIPT NO", 100, 10, 129}, {"x", 130, 0, 5}},
       0,
       {{"RECEIPT NO", 100, 10, 129}, {"x", 130, 0, 5}}},
      {"other debits as one text",
       {{"Other Debits", 100, 10, 129}, {"x", 130, 0, 5}},
       0,
       {{"Other Debits", 100, 10, 129}, {"x", 130, 0, 5}}},
      {"a date caption as one text",
       {{"MM DD", 100, 10, 129}, {"x", 130, 0, 5}},
       0,
       {{"MM DD", 100, 10, 129}, {"x", 130, 0, 5}}},
  });
}

// Widths are rounded down per piece. "Check Number Amount" has 19 characters in 300, so "Number"
// and "Amount" get 94 each and "Check" 78; from the right edge 309 they start at 215 and 121. The
// same text stays whole under "Account Activity", so the current header decides.
TEST_F(RepairTest, MainLoopSplits) {
  // In "01/05 Coffee Shop" the words behind the date are separated as well, not just the date.
  // Pieces cut at blanks touch each other, but between dots a gap remains: "Description" ends at
  // 74 + 143 = 217 and "Amount" starts at 231.
  CheckMain({
      {"check words under a checks title are split",
       {{"Check Number Amount", 100, 10, 300}, {"x", 130, 0, 5}},
       0,
       {{"Check", 100, 10, 78}, {"Number", 100, 121, 94}, {"Amount", 100, 215, 94}, {"x", 130, 0, 5}},
       {},
       {},
       0,
       "Checks Paid"},
      {"check words under another title stay whole",
       {{"Check Number Amount", 100, 10, 300}, {"x", 130, 0, 5}},
       0,
       {{"Check Number Amount", 100, 10, 300}, {"x", 130, 0, 5}},
       {},
       {},
       0,
       "Account Activity"},
      {"a date glued to a text",
       {{"01/05 Coffee Shop", 100, 10, 300}, {"x", 130, 0, 5}},
       0,
       {{"01/05", 100, 10, 88}, {"Coffee", 100, 134, 105}, {"Shop", 100, 239, 70}, {"x", 130, 0, 5}}},
      {"header words between dots",
       {{"Date.Description.Amount", 100, 10, 300}, {"x", 130, 0, 5}},
       0,
       {{"Date", 100, 10, 52}, {"Description", 100, 74, 143}, {"Amount", 100, 231, 78}, {"x", 130, 0, 5}}},
  });
}
