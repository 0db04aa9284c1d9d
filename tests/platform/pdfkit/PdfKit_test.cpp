// The PDF kit, loaded by path with dlopen and driven through its C interface only, on the small PDFs
// that tests/fixtures/pdfkit/make_fixtures.py writes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/pdfkit/PdfKitLoader.h"

namespace {

// The library loaded from its file, as the program loads it.
struct KitLibrary : pdfkit::PdfKitLibrary {
  KitLibrary() : PdfKitLibrary(FERNWISE_PDFKIT_LIBRARY) {}
};

std::wstring fixture(const char *name) {
  const std::string path = std::string(FERNWISE_FIXTURES) + "/pdfkit/" + name;
  return std::wstring(path.begin(), path.end());
}

std::string narrow(const std::wstring &w) {
  std::string out;
  for (wchar_t c : w)
    out += c < 128 ? static_cast<char>(c) : '?';
  return out;
}

struct Block {
  std::string text;
  double b[8];
  double left() const { return b[0]; }
  double bottom() const { return b[1]; }
  double right() const { return b[2]; }
  double top() const { return b[5]; }
};

// The options the PDF reader sets on every instance.
const std::vector<std::pair<int, int>> kReaderOptions = {{1, 0}, {2, 0},  {3, 0},  {6, 0},  {7, 0}, {8, 1},
                                                         {9, 1}, {10, 0}, {11, 0}, {12, 1}, {13, 0}};

class PdfKit : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(kit.complete()) << "cannot load " << FERNWISE_PDFKIT_LIBRARY << ": " << dlerror();
    createInstance();
  }
  // A fresh instance configured as the PDF reader configures it.
  void createInstance() {
    id = kit.DPLCreateLibrary();
    ASSERT_GT(id, 0);
    for (auto [option, value] : kReaderOptions) {
      ASSERT_EQ(kit.DPLDASetTextExtractionOptions(id, option, value), 1) << "option " << option;
    }
    ASSERT_EQ(kit.DPLSetMeasurementUnits(id, 0), 1);
    ASSERT_EQ(kit.DPLDASetTextExtractionWordGap(id, 0.2), 1);
  }
  void TearDown() override {
    if (id > 0) {
      EXPECT_EQ(kit.DPLReleaseLibrary(id), 1);
    }
  }

  int open(const char *name, const wchar_t *password = L"") {
    return kit.DPLDAOpenFileReadOnly(id, fixture(name).c_str(), password);
  }

  std::vector<Block> blocks(int doc, int page) {
    std::vector<Block> out;
    const int ref = kit.DPLDAFindPage(id, doc, page);
    EXPECT_GT(ref, 0) << "page " << page;
    const int list = kit.DPLDAExtractPageTextBlocks(id, doc, ref, 3);
    EXPECT_GT(list, 0) << "page " << page;
    const int n = kit.DPLDAGetTextBlockCount(id, list);
    for (int i = 1; i <= n; ++i) {
      Block block{narrow(kit.DPLDAGetTextBlockText(id, list, i)), {}};
      for (int j = 1; j <= 8; ++j)
        block.b[j - 1] = kit.DPLDAGetTextBlockBound(id, list, i, j);
      out.push_back(block);
    }
    EXPECT_EQ(kit.DPLDAReleaseTextBlocks(id, list), 1);
    return out;
  }

  std::vector<std::string> texts(int doc, int page) {
    std::vector<std::string> out;
    for (const Block &b : blocks(doc, page))
      out.push_back(b.text);
    return out;
  }

  KitLibrary kit;
  int id = 0;
};

const Block *find(const std::vector<Block> &blocks, const std::string &text) {
  for (const Block &b : blocks)
    if (b.text == text)
      return &b;
  return nullptr;
}

// Helvetica at 10 points: the block reaches 2 points below the baseline and 8 above it.
void expectLevelBox(const Block &b, double left, double right, double baseline, double size = 10) {
  SCOPED_TRACE(b.text);
  EXPECT_NEAR(b.left(), left, 1.0);
  EXPECT_NEAR(b.right(), right, 1.0);
  EXPECT_NEAR(b.bottom(), baseline - 0.2 * size, 1.0);
  EXPECT_NEAR(b.top(), baseline + 0.8 * size, 1.0);
  // Corners in the order bottom-left, bottom-right, top-right, top-left, with exactly vertical sides.
  EXPECT_EQ(b.b[0], b.b[6]);
  EXPECT_EQ(b.b[2], b.b[4]);
  EXPECT_EQ(b.b[1], b.b[3]);
  EXPECT_EQ(b.b[5], b.b[7]);
}

TEST_F(PdfKit, OpensAFileAndGivesPagesWithTheirMediaBox) {
  const int doc = open("statement.pdf");
  ASSERT_GT(doc, 0);
  EXPECT_EQ(kit.DPLLastErrorCode(id), PDFKIT_OK);
  EXPECT_EQ(kit.DPLDAGetPageCount(id, doc), 1);
  const int ref = kit.DPLDAFindPage(id, doc, 1);
  ASSERT_GT(ref, 0);
  EXPECT_DOUBLE_EQ(kit.DPLDAGetPageWidth(id, doc, ref), 612);
  EXPECT_DOUBLE_EQ(kit.DPLDAGetPageHeight(id, doc, ref), 792);
  for (int missing : {0, 2, -1}) {
    EXPECT_EQ(kit.DPLDAFindPage(id, doc, missing), 0) << "page " << missing;
    EXPECT_EQ(kit.DPLDAGetPageWidth(id, doc, missing), 0) << "page " << missing;
  }
}

TEST_F(PdfKit, SplitsAStatementPageIntoPhrases) {
  const int doc = open("statement.pdf");
  ASSERT_GT(doc, 0);
  const std::vector<std::string> expected = {"Fernwise Bank",
                                             "Statement of Account",
                                             "Date",
                                             "Description",
                                             "Amount",
                                             "Balance",
                                             "01/02/2024",
                                             "Coffee Shop",
                                             "-4.50",
                                             "995.50",
                                             "01/03/2024",
                                             "Salary ACME",
                                             "2,500.00",
                                             "3,495.50",
                                             "Opening balance",
                                             "1,000.00",
                                             "Amount due:",
                                             "12.50",
                                             "Ref",
                                             "12345",
                                             "Check No",
                                             "Total",
                                             "Stroked",
                                             "PlainBold"}; // was "Plain", "Bold": the letters touch
  EXPECT_EQ(texts(doc, 1), expected);
}

TEST_F(PdfKit, GivesEachBlockItsCornersInPoints) {
  const int doc = open("statement.pdf");
  ASSERT_GT(doc, 0);
  const auto page = blocks(doc, 1);
  struct Case {
    const char *text;
    double left, right, baseline;
  };
  // Right edges are the sums of the Helvetica widths written into the file.
  const Case cases[] = {
      {"Coffee Shop", 130, 185.59, 660},
      {"-4.50", 430, 452.79, 660}, // coloured amount beside black text
      {"Opening balance", 50, 125.60, 630},
      {"1,000.00", 131.16, 170.08, 630}, // split at two blanks
      {"Amount due:", 50, 106.70, 615},
      {"12.50", 109.48, 134.50, 615}, // colour change without a gap
      {"Ref", 50, 65.56, 600},
      {"12345", 95.56, 123.36, 600}, // a gap of 3 font sizes
  };
  for (const Case &c : cases) {
    const Block *b = find(page, c.text);
    ASSERT_NE(b, nullptr) << c.text;
    expectLevelBox(*b, c.left, c.right, c.baseline);
  }
}

TEST_F(PdfKit, HonoursTheExtractionOptions) {
  struct Case {
    const char *what;
    std::function<void(KitLibrary &, int)> set;
    std::vector<std::pair<std::string, int>> counts; // block text, times it occurs
  };
  const auto option = [](int number, int value) {
    return [=](KitLibrary &k, int i) { ASSERT_EQ(k.DPLDASetTextExtractionOptions(i, number, value), 1); };
  };
  const Case cases[] = {
      {"reader's options", [](KitLibrary &, int) {}, {{"Total", 1}, {"Stroked", 1}}},
      {"duplicates kept", option(8, 0), {{"Total", 2}, {"Stroked", 2}}},
      {"no split on two blanks",
       option(9, 0),
       {{"Opening balance 1,000.00", 1}, {"Opening balance", 0}, {"1,000.00", 0}}},
      {"colour ignored", option(2, 1), {{"Amount due: 12.50", 1}, {"Amount due:", 0}, {"12.50", 0}}},
      {"font ignored", option(1, 1), {{"PlainBold", 1}, {"Plain", 0}, {"Bold", 0}}},
      {"wider word gap",
       [](KitLibrary &k, int i) { ASSERT_EQ(k.DPLDASetTextExtractionWordGap(i, 4.0), 1); },
       {{"Ref 12345", 1}, {"Ref", 0}, {"12345", 0}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    kit.DPLReleaseLibrary(id);
    createInstance();
    c.set(kit, id);
    const int doc = open("statement.pdf");
    ASSERT_GT(doc, 0);
    const auto page = texts(doc, 1);
    for (const auto &[text, times] : c.counts)
      EXPECT_EQ(std::count(page.begin(), page.end(), text), times) << text;
  }
}

// Letters closer than a tenth of the font size stay one block whatever their font or colour; after a wider
// gap or a blank a change of font or colour still ends the block.
TEST_F(PdfKit, KeepsTouchingLettersTogetherAcrossAChangeOfFontOrColour) {
  const int doc = open("touching.pdf");
  ASSERT_GT(doc, 0);
  const auto page = blocks(doc, 1);
  std::vector<std::string> got;
  for (const Block &b : page)
    got.push_back(b.text);
  const std::vector<std::string> expected = {
      "2,395.00",           // was "2,3", "9", "5.00"
      "07/07",              // was "07", "/", "07"
      "Plain",    "Bold",   // a gap of 0.15 font sizes
      "Card",     "Holder", // a blank
      "ABCD EF",            // was "AB", "CD EF": the gap follows the font of the letter before it
  };
  EXPECT_EQ(got, expected);
  // The block of two fonts spans all its letters (the fixture gives both fonts the same widths).
  const Block *amount = find(page, "2,395.00");
  ASSERT_NE(amount, nullptr);
  expectLevelBox(*amount, 50, 88.92, 700);

  // With fonts ignored, the gap of 0.15 font sizes is a blank inside one block.
  ASSERT_EQ(kit.DPLDASetTextExtractionOptions(id, 1, 1), 1);
  const auto ignored = texts(doc, 1);
  EXPECT_EQ(std::count(ignored.begin(), ignored.end(), "Plain Bold"), 1);
}

TEST_F(PdfKit, LeavesOutRotatedTextOrGivesItsTurnedCorners) {
  const int doc = open("layout.pdf");
  ASSERT_GT(doc, 0);
  EXPECT_EQ(texts(doc, 1), std::vector<std::string>{"Upright"});

  ASSERT_EQ(kit.DPLDASetTextExtractionOptions(id, 12, 0), 1);
  const auto page = blocks(doc, 1);
  ASSERT_EQ(page.size(), 3u);
  expectLevelBox(page[0], 72, 72 + 32.23, 700);
  // Text running up the page from (300, 400): its bottom side lies to the right of its baseline.
  const Block &turned = page[1];
  EXPECT_EQ(turned.text, "Turned text");
  const double expected[8] = {302, 400, 302, 450.58, 292, 450.58, 292, 400};
  for (int j = 0; j < 8; ++j)
    EXPECT_NEAR(turned.b[j], expected[j], 1.0) << "bound " << j + 1;
  EXPECT_EQ(page[2].text, "Slanted");
  EXPECT_GT(std::fabs(page[2].b[0] - page[2].b[6]), 1.0);
}

TEST_F(PdfKit, ReadsPagesTurnedByRotateInTheirShownOrientation) {
  const int doc = open("layout.pdf");
  ASSERT_GT(doc, 0);
  const int ref = kit.DPLDAFindPage(id, doc, 2);
  EXPECT_DOUBLE_EQ(kit.DPLDAGetPageWidth(id, doc, ref), 792);
  EXPECT_DOUBLE_EQ(kit.DPLDAGetPageHeight(id, doc, ref), 612);
  const auto page = blocks(doc, 2);
  ASSERT_EQ(page.size(), 1u);
  EXPECT_EQ(page[0].text, "Landscape row");
  expectLevelBox(page[0], 72, 72 + 67.81, 500);
}

TEST_F(PdfKit, MeasuresFromTheMediaBoxCorner) {
  const int doc = open("layout.pdf");
  ASSERT_GT(doc, 0);
  ASSERT_EQ(kit.DPLDAGetPageCount(id, doc), 7);
  // A zero-size media box gives 0, and its text keeps page coordinates.
  EXPECT_EQ(kit.DPLDAGetPageWidth(id, doc, 3), 0);
  EXPECT_EQ(kit.DPLDAGetPageHeight(id, doc, 3), 0);
  auto page = blocks(doc, 3);
  ASSERT_EQ(page.size(), 1u);
  expectLevelBox(page[0], 10, 10 + 18.89, 10);
  // A media box from (100, 200) to (712, 992): the text at (150, 900) lies at (50, 700).
  EXPECT_DOUBLE_EQ(kit.DPLDAGetPageWidth(id, doc, 4), 612);
  page = blocks(doc, 4);
  ASSERT_EQ(page.size(), 1u);
  expectLevelBox(page[0], 50, 50 + 26.68, 700);
}

TEST_F(PdfKit, CannotFindAPageWhoseObjectIsNoPage) {
  const int doc = open("broken-page.pdf");
  ASSERT_GT(doc, 0);
  ASSERT_EQ(kit.DPLDAGetPageCount(id, doc), 3);
  EXPECT_EQ(kit.DPLDAFindPage(id, doc, 2), 0);
  EXPECT_EQ(kit.DPLDAGetPageHeight(id, doc, 2), 0);
  EXPECT_EQ(kit.DPLDAExtractPageTextBlocks(id, doc, 2, 3), 0);
  // The pages around it keep their numbers.
  EXPECT_EQ(texts(doc, 1), std::vector<std::string>{"First page"});
  EXPECT_EQ(texts(doc, 3), std::vector<std::string>{"Third page"});
}

TEST_F(PdfKit, GivesAnEmptyListForAPageWithoutText) {
  const int doc = open("layout.pdf");
  ASSERT_GT(doc, 0);
  const int list = kit.DPLDAExtractPageTextBlocks(id, doc, 5, 3);
  ASSERT_GT(list, 0);
  EXPECT_EQ(kit.DPLDAGetTextBlockCount(id, list), 0);
  EXPECT_STREQ(kit.DPLDAGetTextBlockText(id, list, 1), L"");
  EXPECT_EQ(kit.DPLDAReleaseTextBlocks(id, list), 1);
}

TEST_F(PdfKit, SkipsTextThatCannotBePlacedAndKeepsInvisibleText) {
  const int doc = open("layout.pdf");
  ASSERT_GT(doc, 0);
  // Left out: size 0, a flat text matrix, an absurd size, and (rotated) upside-down text.
  EXPECT_EQ(texts(doc, 6), (std::vector<std::string>{"invisible", "undefined font"}));
  ASSERT_EQ(kit.DPLDASetTextExtractionOptions(id, 12, 0), 1);
  EXPECT_EQ(texts(doc, 6), (std::vector<std::string>{"upside", "invisible", "undefined font"}));
}

TEST_F(PdfKit, KeepsAWordWhoseFontClaimsTooWideLetters) {
  const int doc = open("layout.pdf");
  ASSERT_GT(doc, 0);
  EXPECT_EQ(texts(doc, 7), std::vector<std::string>{"SAVINGS"});
}

TEST_F(PdfKit, ReadsOnceALetterDrawnAgainWhateverItsSize) {
  const int doc = open("huge-glyph.pdf");
  ASSERT_GT(doc, 0);
  EXPECT_EQ(texts(doc, 1), std::vector<std::string>{"AB"});
  ASSERT_EQ(kit.DPLDASetTextExtractionOptions(id, 8, 0), 1);
  EXPECT_EQ(texts(doc, 1), std::vector<std::string>{"AAB"});
}

TEST_F(PdfKit, KeepsEveryOneOfManyCloseLettersThatAreNoDuplicates) {
  const int doc = open("crowd.pdf");
  ASSERT_GT(doc, 0);
  const auto stops = [&] {
    size_t n = 0;
    for (const std::string &text : texts(doc, 1))
      n += static_cast<size_t>(std::count(text.begin(), text.end(), '.'));
    return n;
  };
  // 40,000 distinct full stops, and one drawn again on the first of them; the page read twice, so that the
  // second read starts from a table that already has its capacity.
  EXPECT_EQ(stops(), 40000u);
  EXPECT_EQ(stops(), 40000u);
  ASSERT_EQ(kit.DPLDASetTextExtractionOptions(id, 8, 0), 1);
  EXPECT_EQ(stops(), 40001u);
}

// A page that would take hours (forms drawing forms a billion times, or a fuzzed text object of 400,000
// glyphs that is slow under the sanitizers), or whose content MuPDF gives up reading halfway, gives an
// extraction error and no blocks: never part of its text. The document stays readable.
class PdfKitCutOff : public PdfKit {
protected:
  void expectCutOff(int doc, int page) {
    SCOPED_TRACE("page " + std::to_string(page));
    const int ref = kit.DPLDAFindPage(id, doc, page);
    ASSERT_GT(ref, 0);
    EXPECT_EQ(kit.DPLDAExtractPageTextBlocks(id, doc, ref, 3), 0);
    EXPECT_EQ(kit.DPLLastErrorCode(id), 7);
    // Asked again (the page text reads the page again), the same error; a page that ran out of time
    // is not run again.
    EXPECT_STREQ(kit.DPLDAExtractPageText(id, doc, ref, 0), L"");
    EXPECT_EQ(kit.DPLLastErrorCode(id), 7);
  }
};

// One watch serves the pages of a document in turn: after the slow first page the second reads whole, and
// the third, as slow, is stopped again within a time of its own.
TEST_F(PdfKitCutOff, StopsEachSlowPageOfADocumentInItsOwnTime) {
  const int bomb = open("hostile/form-bomb.pdf");
  ASSERT_GT(bomb, 0);
  expectCutOff(bomb, 1);
  EXPECT_EQ(texts(bomb, 2), (std::vector<std::string>{"Sound page"}));
  expectCutOff(bomb, 3);
}

// A document whose pages bomb one after another is not run page after page: after three pages cut off, its
// later pages are refused unread, the sound sixth too. The sound third, read before that, reads whole.
TEST_F(PdfKitCutOff, RefusesTheRestOfADocumentAfterThreePagesRanOutOfTime) {
  const int doc = open("hostile/bomb-pages.pdf");
  ASSERT_GT(doc, 0);
  ASSERT_EQ(kit.DPLDAGetPageCount(id, doc), 6);
  expectCutOff(doc, 1);
  expectCutOff(doc, 2);
  EXPECT_EQ(texts(doc, 3), (std::vector<std::string>{"Sound page"}));
  for (int page = 4; page <= 6; ++page)
    expectCutOff(doc, page);
  // Another document of the same library starts afresh.
  const int other = open("hostile/form-bomb.pdf");
  ASSERT_GT(other, 0);
  EXPECT_EQ(texts(other, 2), (std::vector<std::string>{"Sound page"}));
}

TEST_F(PdfKitCutOff, GivesAnExtractionErrorForAPageItCannotReadWhole) {
  const std::string fuzzed =
      std::string(FERNWISE_FIXTURES) + "/fuzz/pdfkit_fuzz/timeout-26f3bffc44ff1be9cd86e1d7ce0d9fdfbb59d061";
  const struct {
    std::wstring file;
    int page;
  } cases[] = {{fixture("hostile/syntax-errors.pdf"), 2}, {std::wstring(fuzzed.begin(), fuzzed.end()), 1}};
  for (const auto &c : cases) {
    SCOPED_TRACE(narrow(c.file));
    const int doc = kit.DPLDAOpenFileReadOnly(id, c.file.c_str(), L"");
    ASSERT_GT(doc, 0);
    expectCutOff(doc, c.page);
  }
  // A few unknown operators are skipped, and the page after the failed one reads whole.
  const int doc = open("hostile/syntax-errors.pdf");
  ASSERT_GT(doc, 0);
  EXPECT_EQ(texts(doc, 1), (std::vector<std::string>{"Before", "After"}));
}

// A page whose inline image would decode to 4 GB asks for more memory than a document may use: an
// extraction error like a page cut off in time, quickly and without the memory; the next page reads whole.
TEST_F(PdfKitCutOff, GivesAnExtractionErrorForAPageOverTheMemoryLimit) {
  const int doc = open("hostile/huge-image.pdf");
  ASSERT_GT(doc, 0);
  expectCutOff(doc, 1);
  EXPECT_EQ(texts(doc, 2), (std::vector<std::string>{"Sound page"}));
}

// The pages are those the tree holds: a root of two pages that claims a hundred million has two.
TEST_F(PdfKit, CountsThePagesThePageTreeHoldsNotWhatItClaims) {
  const int doc = open("hostile/count-claim.pdf");
  ASSERT_GT(doc, 0);
  ASSERT_EQ(kit.DPLDAGetPageCount(id, doc), 2);
  EXPECT_EQ(texts(doc, 1), (std::vector<std::string>{"First page"}));
  EXPECT_EQ(texts(doc, 2), (std::vector<std::string>{"Second page"}));
  EXPECT_EQ(kit.DPLDAFindPage(id, doc, 3), 0);
}

TEST_F(PdfKit, FindsEveryPageOfALongFlatPageTreeInItsPlace) {
  const int doc = open("page-tree.pdf");
  ASSERT_GT(doc, 0);
  ASSERT_EQ(kit.DPLDAGetPageCount(id, doc), 70);
  ASSERT_EQ(kit.DPLDASetTextExtractionOptions(id, 12, 0), 1); // the turned pages show their text turned
  for (int n = 70; n >= 1; n -= 1) { // backwards: no page found by walking on from the one before
    SCOPED_TRACE("page " + std::to_string(n));
    if (n == 50) {
      EXPECT_EQ(kit.DPLDAFindPage(id, doc, n), 0);
      continue;
    }
    const int ref = kit.DPLDAFindPage(id, doc, n);
    ASSERT_GT(ref, 0);
    const bool inherits = n == 33 || n >= 65; // the root's 600 x 800, turned by 90 degrees
    EXPECT_DOUBLE_EQ(kit.DPLDAGetPageWidth(id, doc, ref), inherits ? 800 : 500 + n);
    EXPECT_DOUBLE_EQ(kit.DPLDAGetPageHeight(id, doc, ref), inherits ? 600 : 792);
    EXPECT_EQ(texts(doc, n), std::vector<std::string>{"Page " + std::to_string(n)});
  }
}

TEST_F(PdfKit, OpensAProtectedFileOnlyWithItsPassword) {
  struct Case {
    const char *file;
    const wchar_t *password;
    bool opens;
  };
  const Case cases[] = {
      {"encrypted-aes256.pdf", L"", false},         {"encrypted-aes256.pdf", L"wrong", false},
      {"encrypted-aes256.pdf", L"secret", true},    {"encrypted-rc4.pdf", L"", false},
      {"encrypted-rc4.pdf", L"secret", true},       {"encrypted-rc4-umlaut.pdf", L"Gr\u00fcn", true},
      {"encrypted-rc4-umlaut.pdf", L"Grun", false}, {"owner-only.pdf", L"", true},
      {"statement.pdf", L"unneeded", true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.file) + " with password " + narrow(c.password));
    const int doc = open(c.file, c.password);
    if (!c.opens) {
      EXPECT_EQ(doc, 0);
      EXPECT_EQ(kit.DPLLastErrorCode(id), PDFKIT_ERROR_PASSWORD);
      EXPECT_EQ(kit.DPLLastErrorCode(id), PDFKIT_OK) << "reading the code resets it";
      continue;
    }
    ASSERT_GT(doc, 0);
    EXPECT_EQ(kit.DPLLastErrorCode(id), PDFKIT_OK);
    const auto page = texts(doc, 1);
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(page[0], "Fernwise Bank");
  }
}

TEST_F(PdfKit, RefusesFilesItCannotReadWithTheirOwnCode) {
  struct Case {
    const char *file;
    int code;
  };
  const Case cases[] = {
      {"truncated.pdf", PDFKIT_ERROR_DAMAGED},  // repairable, but four of its six pages are gone
      {"cut-stream.pdf", PDFKIT_ERROR_DAMAGED}, // the page is there, half of its content stream is not
      {"not-a-pdf.pdf", PDFKIT_ERROR_NOT_PDF},
      {"no-such-file.pdf", PDFKIT_ERROR_FILE},
      {"", PDFKIT_ERROR_FILE}, // the fixture folder itself
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(open(c.file), 0);
    EXPECT_EQ(kit.DPLLastErrorCode(id), c.code);
  }
  EXPECT_EQ(kit.DPLDAOpenFileReadOnly(id, nullptr, nullptr), 0);
  EXPECT_EQ(kit.DPLLastErrorCode(id), PDFKIT_ERROR_FILE);
}

TEST_F(PdfKit, OpensAFileWhoseCrossReferenceHadToBeRebuilt) {
  const int doc = open("broken-xref.pdf");
  ASSERT_GT(doc, 0);
  EXPECT_EQ(kit.DPLLastErrorCode(id), PDFKIT_WARNING_REPAIRED);
  const int whole = open("statement.pdf");
  EXPECT_EQ(texts(doc, 1), texts(whole, 1));
}

TEST_F(PdfKit, OpensAFileWhoseNameIsNotAscii) {
  const std::string dir =
      std::filesystem::temp_directory_path().string() + "/pdfkit-" + std::to_string(getpid());
  std::filesystem::create_directories(dir);
  // The same name twice: UTF-8 for the file system, wide characters for the kit.
  const std::string name = "/Kontoauszug M\xc3\xa4rz \xe2\x82\xac.pdf";
  const std::wstring wideName = L"/Kontoauszug M\u00e4rz \u20ac.pdf";
  std::filesystem::copy_file(std::string(FERNWISE_FIXTURES) + "/pdfkit/statement.pdf", dir + name);
  const int doc =
      kit.DPLDAOpenFileReadOnly(id, (std::wstring(dir.begin(), dir.end()) + wideName).c_str(), L"");
  EXPECT_GT(doc, 0);
  EXPECT_EQ(kit.DPLLastErrorCode(id), PDFKIT_OK);
  std::filesystem::remove_all(dir);
}

TEST_F(PdfKit, GivesPlainTextWithOneLinePerBlock) {
  const int doc = open("statement.pdf");
  ASSERT_GT(doc, 0);
  const std::string text = narrow(kit.DPLDAExtractPageText(id, doc, 1, 8));
  std::string expected;
  for (const std::string &t : texts(doc, 1))
    expected += (expected.empty() ? "" : "\n") + t;
  EXPECT_EQ(text, expected);
}

TEST_F(PdfKit, AnswersUnknownHandlesWithNothing) {
  const int doc = open("statement.pdf");
  ASSERT_GT(doc, 0);
  const int list = kit.DPLDAExtractPageTextBlocks(id, doc, 1, 3);
  ASSERT_GT(list, 0);
  const int n = kit.DPLDAGetTextBlockCount(id, list);
  EXPECT_STREQ(kit.DPLDAGetTextBlockText(id, list, n + 1), L"");
  EXPECT_EQ(kit.DPLLastErrorCode(id), PDFKIT_ERROR_ARGUMENT);
  EXPECT_EQ(kit.DPLDAGetTextBlockBound(id, list, 1, 9), 0);
  EXPECT_EQ(kit.DPLDAGetTextBlockBound(id, list, 0, 1), 0);
  EXPECT_EQ(kit.DPLDAReleaseTextBlocks(id, list), 1);
  EXPECT_EQ(kit.DPLDAReleaseTextBlocks(id, list), 0);
  EXPECT_EQ(kit.DPLDAGetTextBlockCount(id, list), 0);
  EXPECT_EQ(kit.DPLLastErrorCode(id), PDFKIT_ERROR_HANDLE);
  EXPECT_EQ(kit.DPLDAGetPageCount(id, doc + 1), 0);
  EXPECT_EQ(kit.DPLDAExtractPageTextBlocks(id, doc, 2, 3), 0);
  EXPECT_EQ(kit.DPLDASetTextExtractionOptions(id, 15, 1), 0);
  EXPECT_EQ(kit.DPLDASetTextExtractionWordGap(id, -1), 0);
  // An instance that does not exist does nothing.
  EXPECT_EQ(kit.DPLDAOpenFileReadOnly(id + 1000, fixture("statement.pdf").c_str(), L""), 0);
  EXPECT_STREQ(kit.DPLDAExtractPageText(id + 1000, doc, 1, 8), L"");
  EXPECT_EQ(kit.DPLReleaseLibrary(id + 1000), 0);
}

TEST_F(PdfKit, ConvertsToOtherMeasurementUnits) {
  const int doc = open("statement.pdf");
  ASSERT_GT(doc, 0);
  ASSERT_EQ(kit.DPLSetMeasurementUnits(id, 2), 1);
  EXPECT_DOUBLE_EQ(kit.DPLDAGetPageWidth(id, doc, 1), 8.5);
  ASSERT_EQ(kit.DPLSetMeasurementUnits(id, 1), 1);
  EXPECT_NEAR(kit.DPLDAGetPageHeight(id, doc, 1), 279.4, 1e-9);
  EXPECT_EQ(kit.DPLSetMeasurementUnits(id, 3), 0);
}

TEST_F(PdfKit, ReadsEveryStatementOfTheCorpus) {
  const std::filesystem::path folder = std::filesystem::path(FERNWISE_CORPUS) / "pdf";
  if (!std::filesystem::is_directory(folder))
    GTEST_SKIP() << "no corpus at " << folder;
  int files = 0;
  for (const auto &entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".pdf")
      continue;
    ++files;
    const std::string path = entry.path().string();
    SCOPED_TRACE(path);
    const int doc = kit.DPLDAOpenFileReadOnly(id, std::wstring(path.begin(), path.end()).c_str(), L"");
    ASSERT_GT(doc, 0) << "error " << kit.DPLLastErrorCode(id);
    for (int p = 1, n = kit.DPLDAGetPageCount(id, doc); p <= n; ++p) {
      SCOPED_TRACE(p);
      const double width = kit.DPLDAGetPageWidth(id, doc, p), height = kit.DPLDAGetPageHeight(id, doc, p);
      const auto page = blocks(doc, p);
      EXPECT_FALSE(page.empty());
      for (const Block &b : page) {
        EXPECT_FALSE(b.text.empty() || b.text.front() == ' ' || b.text.back() == ' ') << "'" << b.text << "'";
        EXPECT_TRUE(b.left() >= -1 && b.left() <= b.right() && b.right() <= width + 1) << b.text;
        EXPECT_TRUE(b.bottom() >= -1 && b.bottom() <= b.top() && b.top() <= height + 1) << b.text;
      }
    }
  }
  EXPECT_GT(files, 0);
}

TEST(PdfKitLibrary, LoadsAgainAfterBeingUnloaded) {
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    KitLibrary kit;
    ASSERT_TRUE(kit.complete()) << dlerror();
    const int a = kit.DPLCreateLibrary(), b = kit.DPLCreateLibrary();
    ASSERT_GT(a, 0);
    ASSERT_NE(a, b);
    const int doc = kit.DPLDAOpenFileReadOnly(a, fixture("statement.pdf").c_str(), L"");
    ASSERT_GT(doc, 0);
    EXPECT_EQ(kit.DPLDAGetPageCount(b, doc), 0) << "documents belong to their instance";
    EXPECT_EQ(kit.DPLReleaseLibrary(b), 1);
    // Releasing an instance frees its open document and lists too.
    EXPECT_GT(kit.DPLDAExtractPageTextBlocks(a, doc, 1, 3), 0);
    EXPECT_EQ(kit.DPLReleaseLibrary(a), 1);
  }
}

} // namespace
