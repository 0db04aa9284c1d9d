// Text elements: classification (and the date parser's dot state it reads and changes), the probes,
// the fit tests, and splitting texts into words.
#include <gtest/gtest.h>

#include <array>

#include "model/DateHelper.h"
#include "pdf/PDFStatementParser.h"
#include "platform/rtl/UnitState.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/StatementTestSettings.h"

namespace {

using Type = TTextElementType;

const char *Name(Type t) {
  switch (t) {
  case Type::tetext:
    return "text";
  case Type::tenumber:
    return "number";
  case Type::tedate:
    return "date";
  default:
    return "null";
  }
}

class TextElementTest : public ::testing::Test {
protected:
  void SetUp() override { FixStatementReadingSettings(); }
};

struct ClassifyCase {
  const char *text;
  Type type;
  bool dotAfter; // dots still count as date separators afterwards
};

void ExpectClassified(const ClassifyCase &c) {
  SCOPED_TRACE(c.text);
  TTextElement e(QString::fromUtf8(c.text));
  EXPECT_STREQ(Name(e.ElementType), Name(c.type));
  EXPECT_EQ(TDateHelper::IsDotConsideredAsSeparator(), c.dotAfter);
}

} // namespace

TEST_F(TextElementTest, ClassifiesEachTextFromAFreshState) {
  const ClassifyCase cases[] = {
      {"NIL", Type::tenumber, true},
      {"nil.", Type::tenumber, true},
      // The keyword match drops brackets, blanks and currency marks, outside ASCII too.
      {"(N I L)", Type::tenumber, true},
      {"NIL€", Type::tenumber, true},
      {"LIN", Type::tetext, true},
      {"$12/05/2019", Type::tetext, true},
      // A date with slashes turns the dot off as a date separator.
      {"12/05/2019", Type::tedate, false},
      {"15MAR", Type::tedate, true},
      {"15MAR2019", Type::tedate, true},
      // A letter in front of an amount: a number all the same.
      {"A12.50", Type::tenumber, false},
      {"12.50", Type::tenumber, false},
      {"1,234.56", Type::tenumber, false},
      // A currency mark after the dot keeps dots as possible date separators.
      {"USD 12.50", Type::tenumber, true},
      {"15.01.2019", Type::tedate, true},
      // While dots may separate dates, 12.05 reads as a date.
      {"12.05", Type::tedate, true},
      {"12-05", Type::tedate, true},
      {"PAYMENT 12.50", Type::tetext, true},
      {"JAN 15 2019", Type::tedate, true},
      {"", Type::tetext, true},
  };
  for (const ClassifyCase &c : cases) {
    rtl::ResetAllUnitState();
    FixStatementReadingSettings();
    ExpectClassified(c);
  }
}

TEST_F(TextElementTest, SixDigitsAreNoDateOnceDotsAreOff) {
  TDateHelper::ConsiderDotAsSeparator(false);
  const ClassifyCase cases[] = {
      {"15MAR", Type::tedate, false},
      {"15MAR2019", Type::tedate, false},
      // A date to the date parser, but of six characters: the length rule leaves it, and so do the amounts.
      {"150319", Type::tetext, false},
      {"12.05", Type::tenumber, false},
  };
  for (const ClassifyCase &c : cases)
    ExpectClassified(c);
}

TEST_F(TextElementTest, KeepsTheWholeTrimmedText) {
  TTextElement e(QStringLiteral("  A12.50 "));
  EXPECT_EQ(e.Value(), u"A12.50");
  EXPECT_EQ(e.ElementType, Type::tenumber);
}

TEST_F(TextElementTest, TreatAsTextHoldsWhateverIsAssigned) {
  TTextElement e(QStringLiteral("12.50"));
  EXPECT_EQ(e.ElementType, Type::tenumber);
  e.SetTreatAsText(true);
  EXPECT_TRUE(e.isText());
  for (const char *v : {"01/02/2019", "NIL", "99.99"}) {
    e.SetValue(QString::fromUtf8(v));
    EXPECT_TRUE(e.isText()) << v;
  }
  EXPECT_EQ(e.Map(), 1);
}

// The dotted date, or the amount, that comes first decides how the other reads.
TEST_F(TextElementTest, OrderOfDottedTextsDecidesTheirKinds) {
  {
    TTextElement amount(QStringLiteral("12.50"));
    TTextElement date(QStringLiteral("15.01.2019"));
    EXPECT_EQ(amount.ElementType, Type::tenumber);
    EXPECT_EQ(date.ElementType, Type::tetext);
  }
  rtl::ResetAllUnitState();
  FixStatementReadingSettings();
  {
    TTextElement date(QStringLiteral("15.01.2019"));
    TTextElement amount(QStringLiteral("12.50"));
    EXPECT_EQ(date.ElementType, Type::tedate);
    EXPECT_EQ(amount.ElementType, Type::tenumber);
    // The confirmed dotted date keeps dots as date separators, so 12.05 now reads as a date.
    EXPECT_TRUE(TDateHelper::IsDotConsideredAsSeparator());
    EXPECT_TRUE(TTextElement(QStringLiteral("12.05")).isDate());
  }
}

// A text classified again in the same state is not read again: it must still cast its votes and set its dot
// rules as a first reading does, and a change of the state it was read in must read it afresh.
TEST_F(TextElementTest, ClassifyingAgainCastsTheSameVotesAndReadsAfreshAfterAChange) {
  TTextElement e(QStringLiteral("25/12/2019"));
  const std::array<int, 3> once = TDateHelper::DateFormatWeights();
  ASSERT_GT(once[1], 0); // day first
  EXPECT_FALSE(TDateHelper::IsDotConsideredAsSeparator());
  e.SetValue(QStringLiteral("25/12/2019"));
  TTextElement copy(e.Value());
  EXPECT_EQ(TDateHelper::DateFormatWeights()[1], 3 * once[1]);
  EXPECT_TRUE(copy.isDate());
  // The last vote decides the confirmed order, also when the votes of a text come again.
  TTextElement(QStringLiteral("12/25/2019"));
  EXPECT_EQ(TDateHelper::ConfirmedDateFormat(), u"M/D/Y");
  TTextElement(QStringLiteral("25/12/2019"));
  EXPECT_EQ(TDateHelper::ConfirmedDateFormat(), u"D/M/Y");

  // Dots separate dates again: the slashed date turns them off again.
  TDateHelper::ConsiderDotAsSeparator(true);
  e.SetValue(QStringLiteral("25/12/2019"));
  EXPECT_FALSE(TDateHelper::IsDotConsideredAsSeparator());

  // 12.05 is a date while dots separate dates, an amount once they do not.
  TDateHelper::ConsiderDotAsSeparator(true);
  TTextElement dotted(QStringLiteral("12.05"));
  EXPECT_TRUE(dotted.isDate());
  TDateHelper::ConsiderDotAsSeparator(false);
  TDateHelper::DateDotSeparatorConfirmed(false); // the dotted date confirmed them
  dotted.SetValue(QStringLiteral("12.05"));
  EXPECT_EQ(dotted.ElementType, Type::tenumber);

  // A date without a year needs the default year: refused once it is negative.
  TDateHelper::SetDefaultYear(2019);
  EXPECT_TRUE(TTextElement(QStringLiteral("15MAR")).isDate());
  TDateHelper::SetDefaultYear(-1);
  EXPECT_FALSE(TTextElement(QStringLiteral("15MAR")).isDate());
}

TEST_F(TextElementTest, WholeNumbersAndAmounts) {
  TDateHelper::ConsiderDotAsSeparator(false);
  struct Case {
    const char *text;
    bool whole;
    bool checkIfAmount;
    quint8 map;
  } cases[] = {
      {"1234", true, false, 1},   {"NIL", true, false, 1},    {"12.50", false, true, 2},
      {"*77*", true, false, 1},   {"12.5", false, true, 2},   {"1,50", false, true, 2},
      {"12", true, false, 1},     {"123456", true, false, 1}, {"12.-5", false, false, 1},
      {"12.ab", false, false, 1}, {"0", true, false, 1},      {"COFFEE", false, false, 1},
  };
  // One element given each text in turn answers as a new one does: no answer outlives its text.
  TTextElement reused(QStringLiteral("12.50"));
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    TTextElement e(QString::fromUtf8(c.text));
    EXPECT_EQ(e.isWholeNumber(), c.whole);
    EXPECT_EQ(TTextElement::CheckIfAmount(e.Value()), c.checkIfAmount);
    EXPECT_EQ(e.Map(), c.map);
    reused.SetValue(e.Value());
    EXPECT_EQ(reused.Map(), c.map);
  }
}

TEST_F(TextElementTest, GeometryAndFitTests) {
  TTextElement e(QStringLiteral("x"), 100, 50, 20, 40); // rows 100..119, columns 50..89
  EXPECT_EQ(e.Bottom(), 119);
  EXPECT_EQ(e.Right(), 89);
  EXPECT_EQ(e.Middle(), 109);
  EXPECT_EQ(e.HMiddle(), 69);
  EXPECT_EQ(TTextElement(QStringLiteral("y"), 0, 0, 1, 1).Middle(), 0);

  auto line = [](int top, int bottom, int left, int right) {
    TLine L;
    L.Top = top;
    L.Bottom = bottom;
    L.Left = left;
    L.Right = right;
    return L;
  };
  // Bounds are inclusive: touching counts.
  EXPECT_TRUE(e.FitsLineHorizontally(line(119, 130, 0, 0)));
  EXPECT_FALSE(e.FitsLineHorizontally(line(120, 130, 0, 0)));
  EXPECT_TRUE(e.FitsLineHorizontally(line(90, 100, 0, 0)));
  EXPECT_TRUE(e.FitsLineVertically(line(0, 0, 89, 200)));
  EXPECT_FALSE(e.FitsLineVertically(line(0, 0, 90, 200)));
  EXPECT_TRUE(e.FitsElementVertically(TTextElement(QStringLiteral("z"), 0, 0, 1, 51)));
  EXPECT_FALSE(e.FitsElementVertically(TTextElement(QStringLiteral("z"), 0, 0, 1, 50)));
  // UnderLine is strict, and the element's middle must lie right of the line's left edge.
  EXPECT_TRUE(e.UnderLine(line(0, 0, 68, 300)));
  EXPECT_FALSE(e.UnderLine(line(0, 0, 69, 300)));
  EXPECT_FALSE(e.UnderLine(line(0, 0, 0, 50)));
  EXPECT_TRUE(e.UnderLine(line(0, 0, 0, 51)));
}

TEST_F(TextElementTest, ExtractsALeadingDateWithinTwentyCharacters) {
  struct Case {
    const char *text;
    bool found;
    const char *date;
    const char *memo;
  } cases[] = {
      {"01/02/2019 PAYMENT TO X", true, "01/02/2019", "PAYMENT TO X"},
      {"JAN 15 2019 COFFEE SHOP", true, "JAN 15 2019", "COFFEE SHOP"},
      {"01/02/2019", false, "", ""}, // no blank after the date
      {"PAYMENT 01/02/2019", false, "", ""},
      {"15-September-2019 X", true, "15-September-2019", "X"},
      // The blank after the date stands at position 28, beyond the 20 characters looked at.
      {"Wednesday 15 September 2019 X", false, "", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    TTextElement e(QString::fromUtf8(c.text));
    QString d = QStringLiteral("unchanged"), m = QStringLiteral("unchanged");
    EXPECT_EQ(e.ExtractDate(d, m), c.found);
    EXPECT_EQ(e.StartsWithDate(), c.found);
    EXPECT_EQ(d, c.found ? QString::fromUtf8(c.date) : QStringLiteral("unchanged"));
    EXPECT_EQ(m, c.found ? QString::fromUtf8(c.memo) : QStringLiteral("unchanged"));
  }
  QString a, m;
  EXPECT_TRUE(TTextElement(QStringLiteral("12.50 COFFEE")).ExtractAmount(a, m));
  EXPECT_EQ(a, u"12.50");
  EXPECT_EQ(m, u"COFFEE");
}

TEST_F(TextElementTest, DateRangePattern) {
  EXPECT_TRUE(TTextElement(QStringLiteral("From 01/02/2019 to 28/02/2019")).DateRangePattern());
  EXPECT_TRUE(TTextElement(QStringLiteral("DU 01/02/2019 AU 28/02/2019")).DateRangePattern());
  EXPECT_FALSE(TTextElement(QStringLiteral("Statement to 28/02/2019")).DateRangePattern());
  EXPECT_FALSE(TTextElement(QStringLiteral("From 01/02/2019")).DateRangePattern());
}

// --- Splitting ---

namespace {

struct Placed {
  QString value;
  int left;
  int width;
  bool broken;
  bool operator==(const Placed &) const = default;
};

void PrintTo(const Placed &p, std::ostream *os) {
  *os << '"' << p.value.toStdString() << "\" left " << p.left << " width " << p.width
      << (p.broken ? " broken" : "");
}

std::vector<Placed> Texts(const TPage &page) {
  std::vector<Placed> out;
  for (const TTextElement *e : page.Texts)
    out.push_back({e->Value(), e->Left, e->Width, e->Broken()});
  return out;
}

// A page whose texts are the given values, one line each, 10 units per character from left 0.
TPage &PageOf(TPage &page, std::initializer_list<const char *> values, int top = 100) {
  for (const char *v : values) {
    const QString s = QString::fromUtf8(v);
    page.Texts.Add(page.NewElement(s, top, 0, 20, 10 * static_cast<int>(s.size())));
  }
  return page;
}

} // namespace

TEST_F(TextElementTest, BreakHeaderGivesEachWordItsShareOfTheWidth) {
  TPage page;
  PageOf(page, {"DATE DESCRIPTION AMOUNT"});
  TTextElement::BreakHeader(page.Texts[0], 0, page);
  EXPECT_EQ(Texts(page),
            (std::vector<Placed>{
                {"DATE", 0, 40, false}, {"DESCRIPTION", 49, 110, false}, {"AMOUNT", 169, 60, false}}));
}

TEST_F(TextElementTest, BreakHeaderPlacesManyWordsLeftToRight) {
  TPage page;
  PageOf(page, {"DATE DESCRIPTION DEBIT CREDIT BALANCE", "next"});
  TTextElement::BreakHeader(page.Texts[0], 0, page);
  ASSERT_EQ(page.Texts.Count(), 6);
  for (int i = 0; i + 1 < 5; ++i)
    EXPECT_LT(page.Texts[i]->Right(), page.Texts[i + 1]->Left) << i;
  EXPECT_EQ(page.Texts[5]->Value(), u"next");
}

TEST_F(TextElementTest, BreakHeaderJoinsAHeaderWordWrittenInTwo) {
  TPage page;
  PageOf(page, {"POST DATE"});
  TTextElement::BreakHeader(page.Texts[0], 0, page);
  EXPECT_EQ(Texts(page), (std::vector<Placed>{{"POSTDATE", 0, 80, false}}));
}

TEST_F(TextElementTest, BreakHeaderLeavesOtherTexts) {
  for (const char *text : {"CONTINUED ON THE NEXT PAGE DATE AMOUNT", "COFFEE SHOP DOWNTOWN", "AMOUNT"}) {
    SCOPED_TRACE(text);
    TPage page;
    PageOf(page, {text});
    const int width = page.Texts[0]->Width;
    TTextElement::BreakHeader(page.Texts[0], 0, page);
    EXPECT_EQ(Texts(page), (std::vector<Placed>{{QString::fromUtf8(text), 0, width, false}}));
  }
}

TEST_F(TextElementTest, BreakItKeepsDatesAndAmountsWhole) {
  struct Case {
    const char *text;
    std::vector<Placed> expected;
  } cases[] = {
      // The whole text is no amount: the amount is split off.
      {"PAYMENT 12.50", {{"PAYMENT", 0, 70, false}, {"12.50", 79, 50, true}}},
      {"JAN 15 2019 COFFEE", {{"JAN 15 2019", 0, 110, false}, {"COFFEE", 119, 60, true}}},
      {"COFFEE", {{"COFFEE", 0, 60, false}}},
      {"A B", {{"A", 0, 10, false}, {"B", 19, 10, true}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    TPage page;
    PageOf(page, {c.text});
    TTextElement::BreakIt(page.Texts[0], 0, page);
    EXPECT_EQ(Texts(page), c.expected);
  }
}

// AmountOnLine stops at an element whose Top equals tfirst's Bottom; DateOnLine still reads it.
TEST_F(TextElementTest, LookAheadBoundsOnTheLine) {
  struct Case {
    const char *next;
    int top;
    bool amountOnLine;
    bool dateOnLine;
  } cases[] = {
      {"12.50", 118, true, false},         {"12.50", 119, false, false},
      {"01/02/2019", 119, false, true},    {"01/02/2019", 120, false, false},
      {"PAYMENT 12.50", 110, true, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.next << " at " << c.top);
    for (bool amount : {true, false}) {
      rtl::ResetAllUnitState();
      FixStatementReadingSettings();
      TPage page;
      page.Texts.Add(page.NewElement(QStringLiteral("COFFEE"), 100, 0, 20, 60)); // Bottom 119
      page.Texts.Add(page.NewElement(QString::fromUtf8(c.next), c.top, 100, 20, 50));
      if (amount)
        EXPECT_EQ(TTextElement::AmountOnLine(page.Texts[0], 0, page), c.amountOnLine);
      else
        EXPECT_EQ(TTextElement::DateOnLine(page.Texts[0], 0, page), c.dateOnLine);
    }
  }
}

TEST_F(TextElementTest, AmountOnLineLooksAtMostTwentyOneElementsAhead) {
  for (int texts : {20, 21}) {
    TPage page;
    page.Texts.Add(page.NewElement(QStringLiteral("first"), 100, 0, 20, 50));
    for (int i = 0; i < texts; ++i)
      page.Texts.Add(page.NewElement(QStringLiteral("word"), 100, 100 + 50 * i, 20, 40));
    page.Texts.Add(page.NewElement(QStringLiteral("12.50"), 100, 2000, 20, 50));
    EXPECT_EQ(TTextElement::AmountOnLine(page.Texts[0], 0, page), texts == 20) << texts;
  }
}

TEST_F(TextElementTest, TextOnlyOnLineLooksBothWays) {
  struct Case {
    std::vector<std::pair<const char *, int>> texts; // value and Top; the element tested is "first"
    bool expected;
  } cases[] = {
      {{{"first", 100}, {"SHOP", 100}}, true},
      {{{"first", 100}, {"12.50", 100}}, false},
      {{{"first", 100}, {"12.50", 120}}, true}, // on the next line
      {{{"12.50", 100}, {"first", 100}}, false},
      {{{"12.50", 50}, {"first", 100}}, true}, // above the line
      {{{"first", 100}, {"a", 100}, {"b", 100}, {"c", 100}, {"d", 100}, {"12.50", 100}}, true},
      {{{"first", 100}, {"a", 100}, {"b", 100}, {"c", 100}, {"12.50", 100}}, false},
  };
  for (const Case &c : cases) {
    TPage page;
    int index = -1;
    for (auto [value, top] : c.texts) {
      if (std::string_view(value) == "first")
        index = page.Texts.Count();
      page.Texts.Add(page.NewElement(QString::fromUtf8(value), top, 10 * page.Texts.Count(), 20, 5));
    }
    EXPECT_EQ(TTextElement::TextOnlyOnLine(page.Texts[index], index, page), c.expected)
        << "case " << (&c - cases);
  }
}
