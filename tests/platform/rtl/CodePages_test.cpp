/*
 * Checks the conversion between QString and the bytes of a code page. Encode replaces what a page
 * cannot hold with '?'. TryDecode refuses bytes the page does not know, while Decode gives text
 * for the same bytes. The ANSI code page is shared state, so the fixture sets it before each test,
 * and the last test resets it to the one the system locale implies.
 */
#include <gtest/gtest.h>

#include "tests/support/QtPrinters.h"

#include "platform/rtl/CodePages.h"

using namespace rtl;

namespace {
class CodePagesTest : public ::testing::Test {
protected:
  void SetUp() override { SetAnsiCodePage(1252); }
};
} // namespace

TEST_F(CodePagesTest, EveryCodePageInUseHasAConverter) {
  for (int cp :
       {1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 932, 936, 949, 950, CP_UTF8, CP_UTF16LE, CP_UTF16BE})
    EXPECT_TRUE(IsCodePageAvailable(cp)) << cp << " " << CodePageName(cp).toStdString();
  EXPECT_FALSE(IsCodePageAvailable(12345));
}

TEST_F(CodePagesTest, RoundTripsAndWritesWhatAPageCannotHoldAsQuestionMark) {
  // A character outside the 16-bit range is two QChars but must give one '?': a, U+0416, b,
  // U+1F600, c becomes "a?b?c" in 1252.
  struct Case {
    int codePage;
    QString text;
    // Some literals are split because a hex escape swallows the hex digits after it: \x80 directly
    // before 5 would be one number. The UTF-16 rows pass a length because their zero bytes would
    // otherwise end the array.
    QByteArray bytes;
    // Differs from text wherever a character was lost to '?'.
    QString readBack;
  } cases[] = {
      {1252, QString::fromUtf16(u"caf\u00e9 \u20ac5"),
       "caf\xe9 \x80"
       "5",
       QString::fromUtf16(u"caf\u00e9 \u20ac5")},
      {1252, QString::fromUtf16(u"a\u0416b\U0001F600c"), "a?b?c", "a?b?c"},
      {1250, QString::fromUtf16(u"\u0141\u00f3d\u017a \u00e5"),
       "\xa3\xf3"
       "d\x9f ?",
       QString::fromUtf16(u"\u0141\u00f3d\u017a ?")},
      {1255, QString::fromUtf16(u"\u05e9\u05dc\u05d5\u05dd \u0416"), "\xf9\xec\xe5\xed ?",
       QString::fromUtf16(u"\u05e9\u05dc\u05d5\u05dd ?")},
      {932, QString::fromUtf16(u"\u65e5\u672c \u00e9x"), "\x93\xfa\x96{ ?x",
       QString::fromUtf16(u"\u65e5\u672c ?x")},
      {1251, QString::fromUtf16(u"\u0416\u00e9"), "\xc6?", QString::fromUtf16(u"\u0416?")},
      {CP_UTF8, QString::fromUtf16(u"\u00e9\U0001F600"), "\xc3\xa9\xf0\x9f\x98\x80",
       QString::fromUtf16(u"\u00e9\U0001F600")},
      {CP_UTF16LE, QString::fromUtf16(u"a\u20ac"), QByteArray("a\0\xac\x20", 4),
       QString::fromUtf16(u"a\u20ac")},
      {CP_UTF16BE, QString::fromUtf16(u"a\u20ac"), QByteArray("\0a\x20\xac", 4),
       QString::fromUtf16(u"a\u20ac")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.codePage << " " << c.text.toStdString());
    EXPECT_EQ(Encode(c.text, c.codePage), c.bytes);
    EXPECT_EQ(TryDecode(c.bytes, c.codePage), c.readBack);
  }
}

TEST_F(CodePagesTest, StrictDecodingRefusesBytesThePageDoesNotHold) {
  // In UTF-8, 0xff never occurs and 0xc3 needs a second byte; 0x82 is half a character in 932.
  // 12345 is a page without a converter.
  struct Case {
    int codePage;
    QByteArray bytes;
  } cases[] = {{CP_UTF8, "ab\xff"}, {CP_UTF8, "a\xc3"}, {1255, "\xca"}, {932, "\x82"}, {12345, "abc"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.codePage << " " << c.bytes.toHex().toStdString());
    EXPECT_FALSE(TryDecode(c.bytes, c.codePage));
    EXPECT_FALSE(Decode(c.bytes, c.codePage).isEmpty());
  }
  EXPECT_EQ(Decode("ab\xff", CP_UTF8), QString::fromUtf16(u"ab\ufffd"));
  // 0x82 0xa0 is one character, so only the stray 0xff becomes U+FFFD.
  EXPECT_EQ(Decode("\x82\xa0\xff", 932), QString::fromUtf16(u"\u3042\ufffd"));
  EXPECT_EQ(Decode("\x82\xa0\x82", 932), QString::fromUtf16(u"\u3042\ufffd"));
  // 0x1a is a valid control character and must not be taken for a failed conversion.
  EXPECT_EQ(Decode("a\x1a", 1252), QString::fromUtf16(u"a\x1a"));
}

TEST_F(CodePagesTest, ByteOrderMarksAreFoundAndKeptInTheText) {
  struct Case {
    QByteArray bytes;
    std::optional<int> codePage;
    int length;
  } cases[] = {
      {"\xef\xbb\xbfx", CP_UTF8, 3},  {"\xff\xfex\0", CP_UTF16LE, 2}, {"\xfe\xff\0x", CP_UTF16BE, 2},
      {"\xef\xbbx", std::nullopt, 0}, {"", std::nullopt, 0},
  };
  for (const Case &c : cases) {
    // Starts at -1 to show that the length is written, as 0, even when no mark is found.
    int length = -1;
    EXPECT_EQ(DetectBOM(c.bytes, &length), c.codePage) << c.bytes.toHex().toStdString();
    EXPECT_EQ(length, c.length) << c.bytes.toHex().toStdString();
  }
  EXPECT_EQ(Preamble(1252), QByteArray());
  // Decoding keeps the mark as U+FEFF, so a caller who does not want it must skip the length
  // DetectBOM reports.
  EXPECT_EQ(Decode(Preamble(CP_UTF8) + "x", CP_UTF8), QString(QChar(0xfeff)) + "x");
}

TEST_F(CodePagesTest, AnsiCodePageFollowsTheLanguage) {
  // Chinese needs the territory as well as the language: zh_CN gives 936, zh_TW and zh_HK give
  // 950.
  struct Case {
    const char *locale;
    int codePage;
  } cases[] = {
      {"en_US", 1252}, {"de_DE", 1252}, {"pl_PL", 1250}, {"cs_CZ", 1250}, {"ru_RU", 1251}, {"uk_UA", 1251},
      {"el_GR", 1253}, {"tr_TR", 1254}, {"he_IL", 1255}, {"ar_EG", 1256}, {"lt_LT", 1257}, {"lv_LV", 1257},
      {"ja_JP", 932},  {"zh_CN", 936},  {"zh_TW", 950},  {"zh_HK", 950},  {"ko_KR", 949},  {"pt_BR", 1252},
  };
  for (const Case &c : cases)
    EXPECT_EQ(AnsiCodePageForLocale(QLocale(c.locale)), c.codePage) << c.locale;
  EXPECT_EQ(AnsiCodePageForLanguage(QLocale::Hebrew), 1255);
  EXPECT_EQ(AnsiCodePage(), 1252);
  SetAnsiCodePage(1255);
  EXPECT_EQ(AnsiCodePage(), 1255);
  ResetAnsiCodePage();
  EXPECT_EQ(AnsiCodePage(), AnsiCodePageForLocale(QLocale::system()));
}
