// The PDF kit extractor: on a scripted kit (placement, skips, probing, pages, the password order) and on
// the real kit with the kit's own fixtures.
#include "pdf/PDFExtractorDebenu.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <array>
#include <map>
#include <utility>

#include "model/applog.h"
#include "pdf/PDFExtractorFixture.h"
#include "platform/rtl/UnitState.h"
#include "tests/support/FakePdfKit.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/StatementTestSettings.h"

namespace {
using namespace fernwise_test;

// Scripted extractors get a factory that captures this, so their kit works on the script member: a
// test fills it before parsing and reads from it afterwards what the kit was asked to do.
// Assigning a new Script also clears the recorded calls.
class DebenuTest : public ::testing::Test {
protected:
  void SetUp() override {
    FixStatementReadingSettings();
    file = QStringLiteral(FERNWISE_FIXTURES "/pdfkit/statement.pdf"); // any file that exists
  }

  // The factory runs when a file is processed, not here, so script may still be changed between
  // this call and Parse.
  TPDFExtractorDebenu Extractor() {
    return TPDFExtractorDebenu([this] { return std::make_unique<FakeKit>(script); });
  }
  TPageList Parse(TPDFExtractor &x) {
    TPageList pages;
    x.Process(file, pages);
    return pages;
  }
  TPageList Parse() {
    TPDFExtractorDebenu x = Extractor();
    return Parse(x);
  }
  // The elements of the first page as Top, Left, Height, Width.
  std::vector<std::array<int, 4>> Boxes(const TPageList &pages) {
    std::vector<std::array<int, 4>> out;
    // at(0) throws when no page came back, so a failed parse ends as a test failure and not as a
    // read past the end.
    for (const TTextElement *e : pages.at(0)->Chars)
      out.push_back({e->Top, e->Left, e->Height, e->Width});
    return out;
  }

  Script script;
  QString file;
};

} // namespace

// Block takes the page height, then top, left, height and width, and Boxes must give back the same
// units. Heights are corrected on the way: 5 is raised to 8, 150 is lowered to 100, and the block
// of width 0 gets height 1 in place of 20.
TEST_F(DebenuTest, PlacesBlocksInReaderUnitsWithTheHeightRules) {
  struct Case {
    const char *name;
    QString text;
    int top, left, height, width;
    std::array<int, 4> expected;
  } cases[] = {
      {"upright", "Coffee", 500, 100, 9, 60, {500, 100, 9, 60}},
      {"too flat", "Coffee", 500, 100, 5, 60, {500, 100, 8, 60}},
      // 10 characters 50 wide: 8 high would fit them; 40 is more than twice that.
      {"too tall for its letters", "ABCDEFGHIJ", 500, 100, 40, 50, {500, 100, 8, 50}},
      {"tall single letter", "A", 500, 100, 30, 10, {500, 100, 30, 10}},
      {"very tall", "A", 500, 100, 150, 200, {500, 100, 100, 200}},
      {"no width", "Coffee", 500, 100, 20, 0, {500, 100, 1, 0}},
      // The right edge is cut at the page's width.
      {"beyond the right edge", "Coffee", 500, 2400, 9, 300, {500, 2400, 9, 149}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    script = Script{};
    script.pages[0].blocks = {Block(c.text, 3300, c.top, c.left, c.height, c.width)};
    const TPageList pages = Parse();
    ASSERT_EQ(pages.size(), 1u);
    // In the last case the right edge is 2400 + 149 - 1 = 2548; uncut it would have been 2699.
    EXPECT_EQ(Boxes(pages), (std::vector<std::array<int, 4>>{c.expected}));
  }
}

TEST_F(DebenuTest, SetsTheKitUpAndFreesItAndEveryList) {
  script.pages.resize(2);
  // Page 2 gets list 0, meaning no block list; it is still handed back to the kit, as the released
  // lists below show.
  script.pages[1].list = 0;
  const TPageList pages = Parse();
  EXPECT_EQ(script.made, 1);
  EXPECT_EQ(script.freed, 1);
  EXPECT_EQ(script.released, (std::vector<int>{100, 0}));
  // The whole map is compared, so an option that is missing, added or changed fails the test: 8, 9
  // and 12 are on, the others listed are off, and 4 and 5 are not set.
  EXPECT_EQ(script.options,
            (std::map<int, int>{
                {1, 0}, {2, 0}, {3, 0}, {6, 0}, {7, 0}, {8, 1}, {9, 1}, {10, 0}, {11, 0}, {12, 1}, {13, 0}}));
  ASSERT_EQ(pages.size(), 2u); // a page without a block list stays, empty
  EXPECT_TRUE(pages[1]->Chars.IsEmpty());
}

// Seven blocks go in and three elements come out. Dropped are the one with nothing but blanks and
// a control character, the one of 1001 characters, the turned one and the one whose position does
// not fit.
TEST_F(DebenuTest, SkipsEmptyLongRotatedAndUnplaceableBlocks) {
  FakeBlock rotated = Block(QStringLiteral("Turned"), 3300, 900, 100, 9, 60);
  rotated.bounds[6] += 1; // the top-left corner is not above the bottom-left one
  FakeBlock far = Block(QStringLiteral("Far away"), 3300, 900, 100, 9, 60);
  // 1e12 does not fit an int, and converting such a double is undefined in C++, so the edge has to
  // be cut to the page before the conversion.
  far.bounds[2] = far.bounds[4] = 1e12; // a right edge far beyond any integer
  FakeBlock huge = Block(QStringLiteral("Huge"), 3300, 900, 100, 9, 60);
  huge.bounds[1] = huge.bounds[3] = -3e9; // mirrored, then out of range
  script.pages[0].blocks = {Block(QStringLiteral("  \x01 "), 3300, 100, 0, 9, 10),
                            Block(QString(1000, u'x'), 3300, 200, 0, 9, 100),
                            Block(QString(1001, u'y'), 3300, 300, 0, 9, 100),
                            rotated,
                            huge,
                            far,
                            Block(QStringLiteral("Kept"), 3300, 400, 0, 9, 40)};
  QStringList log;
  SetLogTarget(&log);
  const TPageList pages = Parse();
  // The target is a local list, so it is taken away before the first ASSERT, which could leave the
  // function early with the log still pointing at it.
  SetLogTarget(nullptr);
  ASSERT_EQ(pages[0]->Chars.Count(), 3);
  EXPECT_EQ(pages[0]->Chars[0]->Value().size(), 1000);
  // In reading order: Kept (Top 400) comes before Far away (Top 900), whose right edge stops at the page's.
  EXPECT_EQ(pages[0]->Chars[1]->Value(), u"Kept");
  EXPECT_EQ(pages[0]->Chars[2]->Value(), u"Far away");
  EXPECT_EQ(pages[0]->Chars[2]->Right(), 2548);
  EXPECT_TRUE(log.filter(QStringLiteral(":Turned - skipped, text orientation is not default")).size() == 1);
  EXPECT_EQ(log.filter(QStringLiteral(":--------------Huge")).size(), 1);
  // Bottom and right are inclusive: 400 + 9 - 1 = 408 and 0 + 40 - 1 = 39.
  EXPECT_EQ(log.filter(QStringLiteral(":extract: p. 1:Kept;(t:400;b:408;l:0;r:39;h:9;t:text)")).size(), 1);
}

// Without a count the reader asks for block after block and takes the first empty one as the end,
// so the text after the gap is not read: 3 elements. With a count it goes through all five and
// drops the empty one: 4.
TEST_F(DebenuTest, ProbesBlocksWhenTheListGivesNoCount) {
  script.pages[0].countsBlocks = false;
  script.pages[0].blocks = {
      Block(QStringLiteral("One"), 3300, 100, 0, 9, 30), Block(QStringLiteral("Two"), 3300, 100, 50, 9, 30),
      Block(QStringLiteral("Three"), 3300, 100, 100, 9, 50), Block(QString(), 3300, 100, 200, 9, 50),
      Block(QStringLiteral("After the gap"), 3300, 100, 300, 9, 50)};
  EXPECT_EQ(Parse()[0]->Chars.Count(), 3);
  // With a count, an empty block is only skipped.
  script.pages[0].countsBlocks = true;
  EXPECT_EQ(Parse()[0]->Chars.Count(), 4);
}

// A page whose reference is 0 or negative is left out, but later pages keep their place in the
// file: the fourth page is second in the list and still has Number 4.
TEST_F(DebenuTest, PagesKeepTheirNumbersAndSizes) {
  script.pages.resize(4);
  script.pages[1].ref = 0;
  script.pages[2].ref = -3;
  script.pages[3].height = 0;
  script.pages[3].width = 612;
  const TPageList pages = Parse();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0]->Number, 1);
  EXPECT_EQ(pages[0]->Filename, file);
  EXPECT_EQ(pages[0]->Height, 3300);
  EXPECT_EQ(pages[1]->Number, 4);
  EXPECT_EQ(pages[1]->Filename, QString());
  EXPECT_EQ(pages[1]->Height, 10000);
  // The scale is 300 units to 72 points; cutting off the fraction would give 2549.
  EXPECT_EQ(pages[1]->Width, 2550); // 612 points: 2549.99999592, rounded
}

// The file is opened with the empty password first, then with the remembered one if there is one,
// and after that the password function is called at most once. The password tried last replaces
// the remembered one, right or wrong; the first case keeps it, since the empty password was
// enough.
TEST_F(DebenuTest, PasswordOrder) {
  struct Case {
    const char *name;
    QString filePassword, remembered;
    std::vector<QString> answers; // one per question; none: no password function
    bool noFunction;
    // The passwords in the order tried. An empty remembered password adds no second attempt, but
    // an empty answer does, so the cancelled case ends with an empty one.
    std::vector<QString> opens;
    int questions;
    TExtractFailure failure;
    QString passwordAfter;
  } cases[] = {
      {"not protected", "", "remembered", {"typed"}, false, {""}, 0, TExtractFailure::None, "remembered"},
      {"remembered, right",
       "secret",
       "secret",
       {"typed"},
       false,
       {"", "secret"},
       0,
       TExtractFailure::None,
       "secret"},
      {"remembered wrong, typed right",
       "secret",
       "old",
       {"secret"},
       false,
       {"", "old", "secret"},
       1,
       TExtractFailure::None,
       "secret"},
      {"remembered wrong, typed wrong",
       "secret",
       "old",
       {"bad"},
       false,
       {"", "old", "bad"},
       1,
       TExtractFailure::PasswordRefused,
       "bad"},
      {"remembered wrong, cancelled",
       "secret",
       "old",
       {""},
       false,
       {"", "old", ""},
       1,
       TExtractFailure::PasswordCancelled,
       ""},
      {"nothing remembered",
       "secret",
       "",
       {"secret"},
       false,
       {"", "secret"},
       1,
       TExtractFailure::None,
       "secret"},
      {"no function, remembered wrong",
       "secret",
       "old",
       {},
       true,
       {"", "old"},
       0,
       TExtractFailure::PasswordRefused,
       "old"},
      {"no function, nothing remembered",
       "secret",
       "",
       {},
       true,
       {""},
       0,
       TExtractFailure::PasswordNeeded,
       ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    script = Script{};
    script.password = c.filePassword;
    TPDFExtractorDebenu x = Extractor();
    x.SetPassword(c.remembered);
    // Counts the calls and picks the answer; at() throws if the extractor asks more often than the
    // case has answers.
    int questions = 0;
    if (!c.noFunction)
      x.SetFunctionPassword([&] { return c.answers.at(size_t(questions++)); });
    const TPageList pages = Parse(x);
    EXPECT_EQ(script.opens, c.opens);
    EXPECT_EQ(questions, c.questions);
    EXPECT_EQ(x.Failure(), c.failure);
    EXPECT_EQ(pages.size(), c.failure == TExtractFailure::None ? 1u : 0u);
    EXPECT_EQ(x.Password(), c.passwordAfter);
    // x is still alive here, so the kit must have been freed by Process and not by the destructor,
    // after a failed opening too.
    EXPECT_EQ(script.freed, script.made);
  }
}

TEST_F(DebenuTest, NoQuestionWithoutAKitOrForAnotherError) {
  int questions = 0;
  // The comma operator counts the call and then returns the password. One counter serves x and y,
  // so the check for 0 after y covers both.
  auto ask = [&] { return ++questions, QStringLiteral("x"); };
  script.loaded = false;
  TPDFExtractorDebenu x = Extractor();
  x.SetFunctionPassword(ask);
  EXPECT_TRUE(Parse(x).empty());
  EXPECT_EQ(x.Failure(), TExtractFailure::KitMissing);
  EXPECT_TRUE(script.opens.empty());

  script = Script{};
  script.openError = 3;
  TPDFExtractorDebenu y = Extractor();
  y.SetFunctionPassword(ask);
  EXPECT_TRUE(Parse(y).empty());
  EXPECT_EQ(y.Failure(), TExtractFailure::Damaged);
  EXPECT_EQ(questions, 0);

  script = Script{};
  file = QStringLiteral("/no/such/file.pdf");
  TPDFExtractorDebenu z = Extractor();
  EXPECT_TRUE(Parse(z).empty());
  EXPECT_EQ(z.Failure(), TExtractFailure::FileMissing);
  // The file is looked for before the kit, so no kit was made.
  EXPECT_EQ(script.made, 0);
}

// Unlike the block reader, this one passes over the remembered password and asks as soon as the
// empty one fails. The two lines get Top 12 times their number, counted from 1: 12 and 24.
TEST_F(DebenuTest, TextLayoutAsksAtOnceAndLaysLinesAtAFixedPitch) {
  script.password = QStringLiteral("secret");
  TPDFExtractorDebenuText x([this] { return std::make_unique<FakeKit>(script); });
  x.SetPassword(QStringLiteral("remembered"));
  x.SetFunctionPassword([] { return QStringLiteral("secret"); });
  TPageList pages;
  x.Process(file, pages);
  EXPECT_EQ(script.opens, (std::vector<QString>{"", "secret"}));
  ASSERT_EQ(pages[0]->Chars.Count(), 2);
  EXPECT_EQ(Boxes(pages), (std::vector<std::array<int, 4>>{{12, 0, 10, 100}, {24, 0, 10, 100}}));
  EXPECT_EQ(pages[0]->Chars[1]->Value(), u"second");
}

// --- The real kit ---

namespace {

const QString KitPath = QStringLiteral(FERNWISE_PDFKIT_LIBRARY);
QString KitFixture(const char *name) { return QStringLiteral(FERNWISE_FIXTURES "/pdfkit/") + name; }

} // namespace

// The PDF itself is readable, so the failure comes from the path. The first path is the real
// library's bare name, which a dynamic loader would look for in its search directories.
TEST_F(DebenuTest, LoadsTheKitOnlyByAnAbsolutePath) {
  for (const QString &path :
       {QFileInfo(KitPath).fileName(), QStringLiteral("/no/such/libfernwise-pdfkit.so"), QString()}) {
    SCOPED_TRACE(path.toStdString());
    TPDFExtractorDebenu x(path);
    TPageList pages;
    x.Process(KitFixture("statement.pdf"), pages);
    EXPECT_TRUE(pages.empty());
    EXPECT_EQ(x.Failure(), TExtractFailure::KitMissing);
  }
}

// The same order as with the scripted kit, now on real encryption. In the last case a password is
// remembered and an answer is ready, yet nothing is asked, because the file is damaged and not
// protected.
TEST_F(DebenuTest, RealKitPasswordOrderOnEncryptedFixtures) {
  struct Case {
    const char *file;
    QString remembered;
    std::vector<QString> answers;
    int questions;
    TExtractFailure failure;
  } cases[] = {
      {"statement.pdf", "", {}, 0, TExtractFailure::None},
      {"encrypted-aes256.pdf", "secret", {}, 0, TExtractFailure::None},
      {"encrypted-rc4.pdf", "wrong", {"secret"}, 1, TExtractFailure::None},
      {"encrypted-aes256.pdf", "wrong", {"bad"}, 1, TExtractFailure::PasswordRefused},
      {"encrypted-rc4.pdf", "wrong", {""}, 1, TExtractFailure::PasswordCancelled},
      {"encrypted-rc4-umlaut.pdf", "", {QStringLiteral("Gr\u00fcn")}, 1, TExtractFailure::None},
      {"owner-only.pdf", "", {}, 0, TExtractFailure::None},
      {"not-a-pdf.pdf", "secret", {"x"}, 0, TExtractFailure::Damaged},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.file << " remembered " << c.remembered.toStdString());
    TPDFExtractorDebenu x(KitPath);
    x.SetPassword(c.remembered);
    int questions = 0;
    x.SetFunctionPassword([&] { return c.answers.at(size_t(questions++)); });
    TPageList pages;
    x.Process(KitFixture(c.file), pages);
    EXPECT_EQ(questions, c.questions);
    EXPECT_EQ(x.Failure(), c.failure);
    if (c.failure == TExtractFailure::None) {
      ASSERT_EQ(pages.size(), 1u);
      EXPECT_EQ(pages[0]->Texts[0]->Value(), u"Fernwise Bank");
    } else {
      EXPECT_TRUE(pages.empty());
    }
  }
}

// The PDFs that tests/fixtures/pdfkit/make_pagefix_pdfs.py writes from chars fixtures read back, through
// the kit, as the fixtures read: the same page texts, boxes within 3 units.
TEST_F(DebenuTest, GeneratedPdfsGiveBackTheirFixturesTexts) {
  const QDir dir(QStringLiteral(FERNWISE_FIXTURES "/pdf"));
  const QStringList pdfs = dir.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
  // Keeps the test from passing without a single comparison when the folder is empty or the
  // pattern finds nothing.
  ASSERT_GE(pdfs.size(), 5);
  for (const QString &name : pdfs) {
    SCOPED_TRACE(name.toStdString());
    TPageList fromKit, fromFixture;
    // The date parser gathers votes while it reads, so both readings start from the same state;
    // otherwise the first could influence the kinds of the second. The settings are put back after
    // each reset.
    rtl::ResetAllUnitState();
    FixStatementReadingSettings();
    TPDFExtractorDebenu(KitPath).Process(dir.filePath(name), fromKit);
    rtl::ResetAllUnitState();
    FixStatementReadingSettings();
    TPDFExtractorFixture().Process(dir.filePath(QFileInfo(name).completeBaseName() + ".pagefix"),
                                   fromFixture);
    ASSERT_EQ(fromKit.size(), fromFixture.size());
    for (size_t p = 0; p < fromKit.size(); ++p) {
      const TTextList &a = fromKit[p]->Texts, &b = fromFixture[p]->Texts;
      ASSERT_EQ(a.Count(), b.Count()) << "page " << p + 1;
      for (int i = 0; i < a.Count(); ++i) {
        SCOPED_TRACE(b[i]->Value().toStdString());
        EXPECT_EQ(a[i]->Value(), b[i]->Value());
        EXPECT_EQ(a[i]->ElementType, b[i]->ElementType);
        // At 300 units to 72 points, 3 units are 0.72 points, room for the rounding on the way
        // through the PDF.
        EXPECT_NEAR(a[i]->Top, b[i]->Top, 3);
        EXPECT_NEAR(a[i]->Left, b[i]->Left, 3);
        EXPECT_NEAR(a[i]->Height, b[i]->Height, 3);
        EXPECT_NEAR(a[i]->Width, b[i]->Width, 3);
      }
    }
  }
}

// Words placed a word space apart without blank characters, and the same words with blanks, read as
// words: each line one text "Coffee Shop Downtown" (the first was "CoffeeShopDowntown").
TEST_F(DebenuTest, WordsAWordSpaceApartKeepTheirBlank) {
  TPageList pages;
  TPDFExtractorDebenu(KitPath).Process(KitFixture("word-spaces.pdf"), pages);
  ASSERT_EQ(pages.size(), 1u);
  const TTextList &texts = pages[0]->Texts;
  // Two texts for two lines: a word left on its own, or lines run together, would already change
  // the count.
  ASSERT_EQ(texts.Count(), 2);
  for (int i = 0; i < texts.Count(); ++i)
    EXPECT_EQ(texts[i]->Value(), u"Coffee Shop Downtown") << "line " << i + 1;
}
