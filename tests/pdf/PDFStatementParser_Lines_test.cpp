// Lines, the element orderings and the insertion sort, and the checked lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "pdf/PDFStatementParser.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/StatementTestSettings.h"

namespace {

class LineTest : public ::testing::Test {
protected:
  void SetUp() override { FixStatementReadingSettings(); }
  TTextElement *Make(const char *value, int top, int left, int height, int width) {
    return page.NewElement(QString::fromUtf8(value), top, left, height, width);
  }
  TPage page;
};

} // namespace

TEST_F(LineTest, AddTextWidensTheBoundsAndKeepsTheFirstDateAndAmount) {
  TLine line;
  line.AddText(Make("A", 100, 50, 20, 40));
  EXPECT_EQ(line.Top, 100);
  EXPECT_EQ(line.Bottom, 119);
  EXPECT_EQ(line.Middle, 109);
  EXPECT_EQ(line.Height(), 19);
  line.AddText(Make("1234", 100, 200, 20, 40)); // a whole number is no amount here
  line.AddText(Make("12.50", 98, 300, 10, 40));
  line.AddText(Make("01/02/2019", 100, 0, 45, 90));
  line.AddText(Make("9.99", 100, 400, 20, 40));
  line.AddText(Make("02/02/2019", 100, 500, 20, 90));
  EXPECT_EQ(line.AmountText->Value(), u"12.50");
  EXPECT_EQ(line.DateText->Value(), u"01/02/2019");
  EXPECT_EQ(line.Top, 98);
  EXPECT_EQ(line.Bottom, 144);
  EXPECT_EQ(line.Left, 0);
  EXPECT_EQ(line.Right, 589);
  EXPECT_EQ(line.Middle, 144 - 10);
  line.Clear();
  EXPECT_TRUE(line.Texts.IsEmpty());
  EXPECT_EQ(line.Bottom, 0);
  EXPECT_EQ(line.Middle, 134);
  EXPECT_NE(line.DateText, nullptr);
  EXPECT_EQ(TLine().Height(), 1);
}

TEST_F(LineTest, HasTextLooksUpToTheGivenElement) {
  TLine line;
  line.AddText(Make("Opening Balance", 0, 0, 10, 10));
  line.AddText(Make("Closing-balance", 0, 20, 10, 10));
  struct Case {
    const char *keywords;
    int checkuntil;
    bool hasText;
    bool hasTextMatch;
  } cases[] = {
      {"balance", -1, true, true},
      {"\"closing balance\"", -1, false, true}, // blanks and punctuation count only for HasText
      {"\"closing balance\"", 0, false, false}, // the second element is not looked at
      {"NOTHING,OPENING", 0, true, true},
      {"NOTHING,", 5, false, false}, // an empty keyword matches nothing; 5 reads past the end
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.keywords);
    EXPECT_EQ(line.HasText(QString::fromUtf8(c.keywords), c.checkuntil), c.hasText);
    EXPECT_EQ(line.HasTextMatch(QString::fromUtf8(c.keywords), c.checkuntil), c.hasTextMatch);
  }
}

TEST_F(LineTest, ListReadsOutsideTheListGiveNothing) {
  TTextList list;
  EXPECT_EQ(list.First(), nullptr);
  EXPECT_EQ(list.Last(), nullptr);
  list.Add(Make("a", 0, 0, 1, 1));
  EXPECT_EQ(list[-1], nullptr);
  EXPECT_EQ(list[1], nullptr);
  list.Delete(3);
  list.Insert(10, Make("b", 0, 0, 1, 1)); // past the end: appended
  EXPECT_EQ(list[1]->Value(), u"b");
  EXPECT_EQ(list.IndexOf(list[1]), 1);
}

// A followed run is always the tail of the items it started with, in their order and with nothing put among
// them, at the positions it names, through any mix of additions, insertions and deletions inside, before and
// after it; a mutable Items() or Clear() ends it.
TEST_F(LineTest, ARunFollowsTheTailOfItsItemsThroughEdits) {
  std::mt19937 random(36);
  auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(std::max(n, 1))); };
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    TTextList list;
    for (int k = 0; k < 12; ++k)
      list.Add(Make("x", k, 0, 1, 1));
    const int from = pick(14) - 1; // -1 and past the end are clamped
    const TTextList::TRun started = list.FollowRun(from);
    const std::vector<TTextElement *> items(list.begin() + started.begin, list.end());
    for (int edit = 0; edit < 10; ++edit) {
      switch (pick(4)) {
      case 0:
        list.Insert(pick(list.Count() + 1), Make("new", 0, 0, 1, 1));
        break;
      case 1:
        list.Delete(pick(list.Count() + 1)); // one past the end: nothing happens
        break;
      case 2:
        list.Add(Make("new", 0, 0, 1, 1));
        break;
      default:
        list.Remove(list[pick(list.Count())]);
        break;
      }
      const TTextList::TRun &run = list.Run();
      ASSERT_EQ(run.id, started.id);
      ASSERT_LE(0, run.begin);
      ASSERT_LE(run.begin, run.end);
      ASSERT_LE(run.end, list.Count());
      ASSERT_EQ(run.end - run.begin, static_cast<int>(items.size()) - run.cut);
      for (int k = run.cut; k < static_cast<int>(items.size()); ++k)
        ASSERT_EQ(list[run.begin + k - run.cut], items[static_cast<size_t>(k)]) << "offset " << k;
    }
  }
  TTextList list;
  list.Add(Make("a", 0, 0, 1, 1));
  EXPECT_NE(list.FollowRun(0).id, 0u);
  const quint64 first = list.FollowRun(0).id;
  EXPECT_NE(list.FollowRun(0).id, first) << "each run is a new one";
  list.Items();
  EXPECT_EQ(list.Run().id, 0u);
  list.FollowRun(0);
  list.Clear();
  EXPECT_EQ(list.Run().id, 0u);
}

TEST_F(LineTest, CharAndLeftOrderings) {
  const TTextElement *a = Make("a", 100, 50, 10, 10);
  const TTextElement *b = Make("b", 100, 20, 10, 10);
  const TTextElement *c = Make("c", 90, 400, 10, 10);
  EXPECT_GT(TextElementCharComparer(a, b), 0);
  EXPECT_GT(TextElementCharComparer(a, c), 0);
  EXPECT_GT(TextElementStrictLeftComparer(c, a), 0);
  EXPECT_LT(TextElementStrictLeftComparer(b, a), 0);
  for (TTextElementComparer cmp :
       {TextElementCharComparer, TextElementStrictLeftComparer, TextElementColumnComparer}) {
    EXPECT_EQ(cmp(a, nullptr), 0);
    EXPECT_EQ(cmp(nullptr, a), 0);
    EXPECT_EQ(cmp(a, a), 0);
  }
}

TEST_F(LineTest, ColumnComparer) {
  TTextElement *h1 = Make("Date", 50, 0, 10, 50);
  TTextElement *h2 = Make("Amount", 50, 200, 10, 50);
  auto in = [&](TTextElement *e, TTextElement *h) {
    e->HeaderElement = h;
    return e;
  };
  struct Case {
    const char *name;
    const TTextElement *a, *b;
    int sign;
  } cases[] = {
      {"same text and place", Make("x", 100, 0, 20, 50), Make("x", 100, 0, 20, 50), 0},
      {"one column, by row", in(Make("x", 100, 0, 20, 50), h1), in(Make("y", 130, 0, 20, 50), h1), -1},
      {"one column, rows overlap: by left", in(Make("x", 100, 10, 20, 50), h1),
       in(Make("y", 110, 0, 20, 50), h1), 1},
      {"columns, by left", in(Make("x", 130, 0, 20, 50), h1), in(Make("y", 100, 200, 20, 50), h2), -1},
      // Overlapping columns, rows further apart than half a's height: by row.
      {"overlapping, a row apart", Make("x", 130, 0, 20, 50), Make("y", 100, 20, 20, 50), 1},
      // Only a's height counts: tall a, rows 10 apart, under half its height: by left.
      {"tall a", Make("x", 100, 0, 40, 50), Make("y", 110, 20, 4, 50), -1},
      {"short a", Make("y", 110, 20, 4, 50), Make("x", 100, 0, 40, 50), 1},
      {"same left, one unit apart", Make("x", 101, 0, 20, 50), Make("y", 100, 0, 20, 50), 0},
  };
  for (const Case &c : cases) {
    const int r = TextElementColumnComparer(c.a, c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.name;
  }
}

TEST_F(LineTest, InsertionSortPutsRowsIntoColumnsAndKeepsEveryElement) {
  TTextElement *h1 = Make("Date", 50, 0, 10, 50);
  TTextElement *h2 = Make("Amount", 50, 200, 10, 50);
  TTextList row;
  const char *values[] = {"y2", "x2", "y1", "x1"};
  const int tops[] = {130, 130, 100, 100};
  for (int i = 0; i < 4; ++i) {
    TTextElement *e = Make(values[i], tops[i], values[i][0] == 'x' ? 0 : 200, 20, 50);
    e->HeaderElement = values[i][0] == 'x' ? h1 : h2;
    row.Add(e);
  }
  InsertionSort(row, TextElementColumnComparer);
  std::vector<QString> order;
  for (const TTextElement *e : row)
    order.push_back(e->Value());
  EXPECT_EQ(order, (std::vector<QString>{"x1", "x2", "y1", "y2"}));

  // Elements that overlap each other every way: no order to check, but nothing is lost or repeated.
  TTextList heap;
  for (int i = 0; i < 30; ++i)
    heap.Add(Make("e", 100 + (i * 7) % 13, (i * 11) % 17, 30, 40));
  std::vector<TTextElement *> before = heap.Items();
  InsertionSort(heap, TextElementColumnComparer);
  std::vector<TTextElement *> after = heap.Items();
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  EXPECT_EQ(before, after);
}
