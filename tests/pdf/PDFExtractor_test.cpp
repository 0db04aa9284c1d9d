// From raw elements to lines and page texts (PostParse), read from .pagefix fixtures; and the fixture
// format itself.
#include "pdf/PDFExtractor.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <array>

#include "model/DateHelper.h"
#include "model/applog.h"
#include "pdf/PDFExtractorFixture.h"
#include "platform/rtl/UnitState.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/StatementTestSettings.h"

namespace {

const QString Fixtures = QStringLiteral(FERNWISE_FIXTURES "/pdf/");

// A page text as plain values, in the order of a .pagefix element line: Top, Left, Height, Width,
// text. The values are copied, so they can be compared after the page is gone.
struct Text {
  int top, left, height, width;
  QString value;
  const char *kind;
  bool operator==(const Text &) const = default;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of Text;
// without it a failed comparison would print raw bytes.
void PrintTo(const Text &t, std::ostream *os) {
  *os << t.top << ' ' << t.left << ' ' << t.height << ' ' << t.width << " \"" << t.value.toStdString()
      << "\" " << t.kind;
}

std::vector<Text> TextsOf(const TPage &page) {
  std::vector<Text> out;
  for (const TTextElement *e : page.Texts) {
    const char *kind = e->isDate() ? "date" : e->isText() ? "text" : "number";
    out.push_back({e->Top, e->Left, e->Height, e->Width, e->Value(), kind});
  }
  return out;
}

class PostParseTest : public ::testing::Test {
protected:
  void SetUp() override { FixStatementReadingSettings(); }

  TPageList Read(const QString &name) {
    TPageList pages;
    TPDFExtractorFixture extractor;
    extractor.Process(Fixtures + name, pages);
    // EXPECT, since an ASSERT cannot stand in a function that returns a value; after a failure the
    // caller still gets whatever pages came out.
    EXPECT_EQ(extractor.Failure(), TExtractFailure::None) << extractor.ErrorText().toStdString();
    return pages;
  }
};

std::vector<QString> LineValues(const TLine &line) {
  std::vector<QString> out;
  for (const TTextElement *e : line.Texts)
    out.push_back(e->Value());
  return out;
}

} // namespace

TEST_F(PostParseTest, FormsLinesByMiddleAndHeight) {
  const TPageList pages = Read(QStringLiteral("lines.pagefix"));
  ASSERT_EQ(pages.size(), 3u);
  // A tall element on the same baseline joins the line: its Top is not below the line's.
  const TPage &p1 = *pages[0];
  ASSERT_EQ(p1.Lines.Count(), 2);
  EXPECT_EQ(LineValues(*p1.Lines[0]), (std::vector<QString>{"ACME", "BRANCH"}));
  // Top and Bottom both belong to the line: its height is 144 - 100 + 1 = 45 and its middle (100 +
  // 144) / 2 = 122.
  EXPECT_EQ(p1.Lines[0]->Top, 100);
  EXPECT_EQ(p1.Lines[0]->Bottom, 144);
  EXPECT_EQ(p1.Lines[0]->Middle, 122);
  EXPECT_EQ(p1.Lines[0]->LastLineHeight, 45);
  EXPECT_EQ(p1.Lines[1]->LineNumber, 2);
  EXPECT_EQ(p1.Chars[2]->LineNumber, 2);
  // At the middle: same line; one unit below it: a new line.
  ASSERT_EQ(pages[1]->Lines.Count(), 1);
  EXPECT_EQ(LineValues(*pages[1]->Lines[0]), (std::vector<QString>{"FIRST", "SAME"}));
  ASSERT_EQ(pages[2]->Lines.Count(), 2);
  EXPECT_EQ(LineValues(*pages[2]->Lines[1]), (std::vector<QString>{"BELOW"}));
}

// Each case lists the expected texts page by page. Neighbours of different kinds stay apart even
// when close: AMOUNT ends at 59 and 12.50 begins at 62. ABCD and EFGH overlap, 0 to 39 and from 20
// on, and stay apart too. Equal texts in the same place are both kept.
TEST_F(PostParseTest, JoinsNeighbouringTextsIntoWords) {
  struct Case {
    const char *fixture;
    std::vector<std::vector<Text>> pages;
  } cases[] = {
      {"joins.pagefix",
       {{{100, 0, 10, 71, "PAYMENT", "text"}, {200, 0, 30, 174, "ACME CORP", "text"}},
        {{300, 0, 22, 127, "AB CD EF", "text"}}, // was "ABCDEF": both lay under twice the gap
        {{100, 0, 10, 60, "AMOUNT", "text"},
         {100, 62, 10, 50, "12.50", "number"},
         {200, 0, 10, 100, "01/02/2019", "date"},
         {200, 102, 10, 60, "COFFEE", "text"},
         {300, 0, 10, 40, "ABCD", "text"},
         {300, 20, 10, 40, "EFGH", "text"}},
        {{100, 0, 40, 231, "TITLE ONE", "text"}}}}, // was "TITLEONE": a word space lay under twice the gap
      {"duplicates.pagefix",
       {{{100, 0, 10, 30, "ONE", "text"},
         {100, 0, 10, 30, "ONE", "text"},
         {200, 0, 10, 30, "X", "text"},
         {200, 100, 10, 30, "Y", "text"},
         {300, 0, 10, 30, "A,B", "text"},
         {300, 0, 10, 30, "A,B", "text"}}}},
      {"dashes.pagefix", {{{100, 0, 10, 50, "12-05", "date"}, {200, 0, 10, 50, "A-B", "text"}}}},
  };
  for (const Case &c : cases) {
    // Dates met in one fixture must not influence how the next one is read.
    rtl::ResetAllUnitState();
    FixStatementReadingSettings();
    const TPageList pages = Read(QString::fromUtf8(c.fixture));
    ASSERT_EQ(pages.size(), c.pages.size()) << c.fixture;
    for (size_t p = 0; p < c.pages.size(); ++p)
      EXPECT_EQ(TextsOf(*pages[p]), c.pages[p]) << c.fixture << " page " << p + 1;
  }
}

// There is no reset between the three readings: after a file whose dates are written with dots,
// the amounts must still come out as numbers, with the same boxes and values as before.
TEST_F(PostParseTest, AFileReadsTheSameAfterOneWithDottedDates) {
  const std::vector<Text> first = TextsOf(*Read(QStringLiteral("amounts.pagefix"))[0]);
  EXPECT_EQ(first[1].kind, std::string_view("number"));
  const TPageList dotted = Read(QStringLiteral("dotted-dates.pagefix"));
  EXPECT_TRUE(dotted[0]->Texts[0]->isDate());
  EXPECT_EQ(TextsOf(*Read(QStringLiteral("amounts.pagefix"))[0]), first);
}

// The reader lets the raw elements become its texts: the texts, their kinds and the date parser's votes and
// dot rules must come out as with copies, and no line may still point at an element that became a text.
TEST_F(PostParseTest, RawElementsBecomeTheTextsTheirCopiesWouldBe) {
  // What a reading leaves behind and the two modes could change: the texts of each page, and the
  // state of the date parser after the file.
  struct Outcome {
    std::vector<std::vector<Text>> texts;
    std::array<int, 3> votes{};
    QString confirmed;
    bool dots = false;
  };
  const auto read = [](const char *fixture, TPDFExtractor::TRawElements raw) {
    rtl::ResetAllUnitState();
    FixStatementReadingSettings();
    TPageList pages;
    TPDFExtractorFixture extractor;
    // Has to be set before Process, which runs the step it controls.
    extractor.SetRawElements(raw);
    extractor.Process(Fixtures + QString::fromUtf8(fixture), pages);
    Outcome o;
    for (const std::unique_ptr<TPage> &page : pages) {
      o.texts.push_back(TextsOf(*page));
      if (raw == TPDFExtractor::TRawElements::BecomeTexts) {
        // An element that is now in Texts must not be reachable through Chars or Lines as well.
        EXPECT_TRUE(page->Chars.IsEmpty()) << fixture;
        EXPECT_TRUE(page->Lines.IsEmpty()) << fixture;
      }
    }
    // TDateHelper keeps this state outside the extractor and the next call of read resets it, so
    // it is copied into the outcome here.
    o.votes = TDateHelper::DateFormatWeights();
    o.confirmed = TDateHelper::ConfirmedDateFormat();
    o.dots = TDateHelper::IsDotConsideredAsSeparator();
    return o;
  };
  for (const char *fixture : {"joins.pagefix", "duplicates.pagefix", "dashes.pagefix", "dotted-dates.pagefix",
                              "amounts.pagefix", "statement.pagefix"}) {
    SCOPED_TRACE(fixture);
    const Outcome kept = read(fixture, TPDFExtractor::TRawElements::Keep);
    const Outcome become = read(fixture, TPDFExtractor::TRawElements::BecomeTexts);
    EXPECT_EQ(become.texts, kept.texts);
    EXPECT_EQ(become.votes, kept.votes);
    EXPECT_EQ(become.confirmed, kept.confirmed);
    EXPECT_EQ(become.dots, kept.dots);
  }
}

// PostParse is called directly on a page with no Chars, without a file or an extractor object; it
// must cope with having nothing to measure.
TEST_F(PostParseTest, APageWithoutElementsGetsNoLinesOrTexts) {
  TPageList pages;
  pages.push_back(std::make_unique<TPage>());
  TPDFExtractor::PostParse(pages);
  EXPECT_TRUE(pages[0]->Lines.IsEmpty());
  EXPECT_TRUE(pages[0]->Texts.IsEmpty());
}

TEST_F(PostParseTest, ProcessLogsItsSteps) {
  QStringList log;
  SetLogTarget(&log);
  Read(QStringLiteral("amounts.pagefix"));
  // Taken away before the first ASSERT, because the target is a local list that dies with the
  // test.
  SetLogTarget(nullptr);
  ASSERT_EQ(log.size(), 3);
  EXPECT_TRUE(log[0].endsWith(u":parse"));
  EXPECT_TRUE(log[1].endsWith(u":post parse"));
  EXPECT_TRUE(log[2].endsWith(u":final page:1"));
}

// A table may still hold an element that a later step took out of the page's texts.
TEST_F(PostParseTest, ARemovedTextStaysReadableUntilThePageGoes) {
  TPageList pages = Read(QStringLiteral("joins.pagefix"));
  TPage &page = *pages[2];
  TLine row;
  row.AddText(page.Texts[1]);
  // Takes 12.50 out of Texts, which held six elements and now holds five, without destroying it:
  // row still points at it.
  page.Texts.Delete(1);
  EXPECT_EQ(page.Texts.Count(), 5);
  EXPECT_EQ(row.Texts[0]->Value(), u"12.50");
  // AddText also took the number as the line's amount and pointed AmountText at the same element,
  // not at a copy.
  EXPECT_EQ(row.AmountText, row.Texts[0]);
}

// --- The fixture format ---

class PageFixTest : public ::testing::Test {
protected:
  void SetUp() override { FixStatementReadingSettings(); }

  // Every call overwrites the same file. The destructor of f closes it on return, so the content
  // is written out before a caller reads the path.
  QString Write(const QByteArray &content) {
    const QString path = dir.filePath(QStringLiteral("f.pagefix"));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
    return path;
  }

  QTemporaryDir dir;
};

TEST_F(PageFixTest, TextsLevelKeepsTextsAsTheyStand) {
  TPageList pages;
  TPDFExtractorFixture extractor;
  // The text runs from the first quote to the last, so the inner quotes and the double blank stay,
  // while the blank before the closing quote is dropped. The first text ends at 34 and X begins at
  // 40; at this level they are neither joined nor put on a line.
  extractor.Process(Write("level texts\npage 2 100x200\n10 5 8 30 \"PAY  \"MENT\" \"\n10 40 8 30 \"X\"\n"),
                    pages);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(extractor.Level(), TPageFixLevel::Texts);
  EXPECT_EQ(pages[0]->Number, 2);
  EXPECT_EQ(pages[0]->Width, 100);
  EXPECT_EQ(pages[0]->Height, 200);
  EXPECT_TRUE(pages[0]->Lines.IsEmpty());
  EXPECT_EQ(TextsOf(*pages[0]),
            (std::vector<Text>{{10, 5, 8, 30, "PAY  \"MENT\"", "text"}, {10, 40, 8, 30, "X", "text"}}));
  // Written back, the texts read the same.
  EXPECT_EQ(TPDFExtractorFixture::Write(pages, TPageFixLevel::Texts),
            "level texts\npage 2 100x200\n10 5 8 30 \"PAY  \"MENT\"\"\n10 40 8 30 \"X\"\n");
}

TEST_F(PageFixTest, AFaultyFileGivesNoPagesAndSaysWhichLine) {
  struct Case {
    QByteArray content;
    const char *error;
  } cases[] = {
      {"page 1 10x10\n", "line 1: expected \"level chars\" or \"level texts\""},
      {"level chars\n1 2 3 4 \"x\"\n", "line 2: an element before the first page line"},
      {"level chars\npage 1 10x\n", "line 2: expected \"page N WIDTHxHEIGHT\""},
      {"# c\nlevel chars\npage 1 10x10\n1 2 3 \"x\"\n", "line 4: expected Top Left Height Width \"text\""},
      {"level chars\npage 1 10x10\n1 2 3 4 x\n", "line 3: expected Top Left Height Width \"text\""},
      {"level chars\npage 1 10x10\n1 2 3 4000000000 \"x\"\n", "line 3: a position or size out of range"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.content.toStdString());
    TPageList pages;
    TPDFExtractorFixture extractor;
    extractor.Process(Write(c.content), pages);
    EXPECT_TRUE(pages.empty());
    EXPECT_EQ(extractor.Failure(), TExtractFailure::Damaged);
    EXPECT_EQ(extractor.ErrorText(), QString::fromUtf8(c.error));
  }
  TPageList pages;
  TPDFExtractorFixture extractor;
  // The folder exists but nothing was written under this name, which is told apart from a damaged
  // file.
  extractor.Process(dir.filePath(QStringLiteral("none.pagefix")), pages);
  EXPECT_EQ(extractor.Failure(), TExtractFailure::FileMissing);
}
