// The text repairs of the page walk: each case gives the page texts before, the position repaired and the
// texts after (text, Top, Left, Width; every element is 20 high).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "pdf/PDFStatementParser.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/StatementTestSettings.h"

namespace {

struct E {
  std::string text;
  int top, left, width;
  bool operator==(const E &) const = default;
};
using Texts = std::vector<E>;

std::ostream &operator<<(std::ostream &os, const E &e) {
  return os << '"' << e.text << "\" " << e.top << ',' << e.left << ',' << e.width;
}

void Fill(TPage &page, const Texts &texts) {
  for (const E &e : texts)
    page.Texts.Add(page.NewElement(QString::fromStdString(e.text), e.top, e.left, 20, e.width));
}

Texts Read(const TPage &page) {
  Texts out;
  for (const TTextElement *t : page.Texts)
    out.push_back({t->Value().toStdString(), t->Top, t->Left, t->Width});
  return out;
}

struct Case {
  const char *name;
  Texts before;
  int index;
  Texts after;
};

// Runs the steps at one position the way a pass does: from the first step again while a step says so.
// Fails when the steps never settle.
using Steps = std::function<TRepairStep(TPage &, int)>;
TRepairStep Settle(TPage &page, int i, const Steps &steps) {
  for (int n = 0; n < 50; ++n) {
    const TRepairStep step = steps(page, i);
    if (step.kind != TRepairStep::Again)
      return step;
  }
  ADD_FAILURE() << "the repairs at position " << i << " never settle";
  return {};
}

class RepairTest : public ::testing::Test {
protected:
  void SetUp() override { FixStatementReadingSettings(); }

  void Check(const std::vector<Case> &cases, const Steps &steps) {
    for (const Case &c : cases) {
      SCOPED_TRACE(c.name);
      TPage page;
      Fill(page, c.before);
      Settle(page, c.index, steps);
      EXPECT_EQ(Read(page), c.after);
    }
  }
};

TRepairStep FirstPage(TPage &page, int i) {
  const TRepairStep step = RepairFirstPageDates(page, i);
  return step.kind == TRepairStep::Again ? step : RepairFirstPageCodes(page, i);
}

TRepairStep PagePass(TPage &page, int i) {
  if (const TRepairStep step = RepairPageBlanks(page, i); step.kind == TRepairStep::Again)
    return step;
  RepairPageHeaderWords(page, i);
  if (const TRepairStep step = RepairPageTwoDates(page, i); step.kind == TRepairStep::Again)
    return step;
  RepairPageLines(page, i);
  return {};
}

} // namespace

TEST_F(RepairTest, FirstPage) {
  const std::string code21 = "RBPDA" + std::string(16, '7');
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

TEST_F(RepairTest, FirstPageYearGluedToMonthIsCutOnce) {
  TPage page;
  Fill(page, {{"Period", 100, 10, 60}, {"2019-JAN", 100, 80, 80}});
  Settle(page, 0, FirstPage);
  const Texts after = Read(page);
  ASSERT_GE(after.size(), 2u);
  EXPECT_EQ(after[0].text, "Period");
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
    bool web;
    Texts after;
  };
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
    EXPECT_EQ(RepairLaterPage(page), c.web);
    EXPECT_EQ(Read(page), c.after);
  }
}

TEST_F(RepairTest, PagePass) {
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
