/*
 * Checks the string helpers of the rtl namespace: positions and copying, trimming, case mapping
 * and comparison, replacing, integer parsing and a plain search. Positions count from 1 in Pos,
 * Copy, Delete and Insert, but from 0 in PlainIndexOf, which is held against Qt's own search.
 * Where a helper comes in two forms, the plain one changes ASCII letters only and the Ansi one
 * other letters too. Nearly all tests are tables whose rows hold the edge cases.
 */
#include <gtest/gtest.h>

#include "tests/support/QtPrinters.h"

#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Strings.h"

using namespace rtl;

namespace {
class StringsTest : public ::testing::Test {
protected:
  void SetUp() override { FormatSettings() = TFormatSettings::Invariant(); }
};
} // namespace

// 0 means not found, and an offset of 0 or past the end gives it too. The result counts from the
// start of the text, not from the offset: "b" in "abcb" from 3 is at 4. An empty search text is
// not found, unlike in QString::indexOf.
TEST_F(StringsTest, PositionsCountFromOne) {
  struct Case {
    QString sub, s;
    int offset, expected;
  } cases[] = {
      {"b", "abcb", 1, 2}, {"b", "abcb", 3, 4}, {"b", "abcb", 5, 0}, {"b", "abcb", 0, 0},
      {"", "abc", 1, 0},   {"x", "abc", 1, 0},  {"abc", "ab", 1, 0},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Pos(c.sub, c.s, c.offset), c.expected)
        << c.sub.toStdString() << " in " << c.s.toStdString() << " from " << c.offset;
}

// An index below 1 is moved to 1 without shortening the count, so -3 with a count of 2 still gives
// "ab". A count past the end stops at the end, and a negative one gives an empty text.
TEST_F(StringsTest, CopyClampsToTheText) {
  struct Case {
    int index, count;
    const char *expected;
  } cases[] = {
      {1, 3, "abc"}, {2, 100, "bcde"}, {5, 1, "e"}, {6, 1, ""},  {100, 5, ""},
      {0, 2, "ab"},  {-3, 2, "ab"},    {2, 0, ""},  {2, -1, ""},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Copy("abcde", c.index, c.count), c.expected) << c.index << "," << c.count;
  EXPECT_EQ(CopyFrom("abcde", 4), "de");
  EXPECT_EQ(CopyFrom("abcde", 9), "");
}

TEST_F(StringsTest, DeleteAndInsertIgnorePositionsOutside) {
  struct Case {
    // Delete does nothing when the index is outside the text, but cuts back a count that is too
    // large: 4 with 10 removes "de".
    int index, count;
    const char *expected;
  } deletes[] = {{2, 2, "ade"}, {4, 10, "abc"}, {0, 2, "abcde"}, {6, 1, "abcde"}, {1, 0, "abcde"}};
  for (const Case &c : deletes) {
    QString s = "abcde";
    Delete(s, c.index, c.count);
    EXPECT_EQ(s, c.expected) << c.index << "," << c.count;
  }
  struct InsertCase {
    // Insert instead moves an outside index to the nearer end: 99 appends and -1 puts the text in
    // front.
    int index;
    const char *expected;
  } inserts[] = {{1, "XYabc"}, {2, "aXYbc"}, {4, "abcXY"}, {99, "abcXY"}, {-1, "XYabc"}};
  for (const InsertCase &c : inserts) {
    QString s = "abc";
    Insert("XY", s, c.index);
    EXPECT_EQ(s, c.expected) << c.index;
  }
}

// The rule is the code of the character, not whether it is a space: all up to U+0020 go, controls
// included, while the no-break space U+00A0 stays, though QString::trimmed would remove it.
TEST_F(StringsTest, TrimRemovesEveryCharacterUpToBlank) {
  const QString controls = QString::fromUtf16(u"\x01\t\n\r \x1f");
  struct Case {
    QString in, both, left, right;
  } cases[] = {
      {controls, "", "", ""},
      {controls + "a b" + controls, "a b", "a b" + controls, controls + "a b"},
      {QString::fromUtf16(u"\u00a0x\u00a0"), QString::fromUtf16(u"\u00a0x\u00a0"),
       QString::fromUtf16(u"\u00a0x\u00a0"), QString::fromUtf16(u"\u00a0x\u00a0")},
      {"", "", "", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.in.toStdString());
    EXPECT_EQ(Trim(c.in), c.both);
    EXPECT_EQ(TrimLeft(c.in), c.left);
    EXPECT_EQ(TrimRight(c.in), c.right);
  }
}

TEST_F(StringsTest, UpperCaseTouchesOnlyAsciiWhileAnsiUpperCaseMapsEveryLetterOneForOne) {
  const QString text = QString::fromUtf16(u"abz\u00e9\u00df\u0161\u044f1-");
  EXPECT_EQ(UpperCase(text), QString::fromUtf16(u"ABZ\u00e9\u00df\u0161\u044f1-"));
  // ß stays as it is because its usual capital form SS would lengthen the text; one character for
  // one keeps positions valid in the mapped text.
  EXPECT_EQ(AnsiUpperCase(text), QString::fromUtf16(u"ABZ\u00c9\u00df\u0160\u042f1-"));
  EXPECT_EQ(AnsiUpperCase(text).size(), text.size());
  EXPECT_EQ(LowerCase("ABC\u00c9"), QString::fromUtf16(u"abc\u00c9"));
  EXPECT_EQ(AnsiLowerCase(QString::fromUtf16(u"ABC\u00c9")), QString::fromUtf16(u"abc\u00e9"));
  // This character is a surrogate pair in UTF-16, and a mapping that goes unit by unit must leave
  // both halves alone.
  const QString emoji = QString::fromUtf16(u"a\U0001F600");
  EXPECT_EQ(AnsiUpperCase(emoji), QString::fromUtf16(u"A\U0001F600"));
}

TEST_F(StringsTest, SameTextFoldsAsciiOnlyAndAnsiSameTextFoldsEveryLetter) {
  EXPECT_TRUE(SameText("Hello", "hELLO"));
  EXPECT_FALSE(SameText("Hello", "Hell"));
  EXPECT_FALSE(SameText(QString::fromUtf16(u"\u00e9"), QString::fromUtf16(u"\u00c9")));
  EXPECT_TRUE(AnsiSameText(QString::fromUtf16(u"caf\u00e9"), QString::fromUtf16(u"CAF\u00c9")));
  EXPECT_LT(CompareText("abc", "ABD"), 0);
  EXPECT_GT(CompareText("abcd", "ABC"), 0);
  EXPECT_EQ(CompareText("aBc", "AbC"), 0);
  // "_" (0x5F) sorts after the capitals as the letters are compared upper-cased.
  EXPECT_GT(CompareText("_", "a"), 0);
  // The argument order differs: ContainsText takes the text first, StartsText and EndsText the
  // part to look for.
  EXPECT_TRUE(ContainsText("Direct DEBIT", "debit"));
  EXPECT_TRUE(StartsText("dir", "Direct"));
  EXPECT_TRUE(EndsText("BIT", "debit"));
  // A prefix longer than the text is no match, even though the text begins the prefix.
  EXPECT_FALSE(StartsText("direct debit", "Direct"));
}

// Without rfReplaceAll just the first match changes. Replaced text is not searched again, or "a"
// to "aa" would never end; "aaa" gives six letters. An empty search text changes nothing, and
// rfIgnoreCase also folds letters beyond ASCII, so É matches é.
TEST_F(StringsTest, StringReplaceHonoursItsFlags) {
  struct Case {
    QString s, from, to;
    int flags;
    QString expected;
  } cases[] = {
      {"aXbxc", "x", "-", rfReplaceAll, "aXb-c"},
      {"aXbxc", "x", "-", rfReplaceAll | rfIgnoreCase, "a-b-c"},
      {"aXbxc", "x", "-", rfIgnoreCase, "a-bxc"},
      {"aaa", "a", "aa", rfReplaceAll, "aaaaaa"},
      {"abc", "", "z", rfReplaceAll, "abc"},
      {QString::fromUtf16(u"\u00c9t\u00e9"), QString::fromUtf16(u"\u00e9"), "e", rfReplaceAll | rfIgnoreCase,
       "ete"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(StringReplace(c.s, c.from, c.to, c.flags), c.expected) << c.s.toStdString();
}

// Leading blanks are accepted but trailing ones are not, unlike in TryStrToFloat. Hex may follow a
// sign, so -$10 is -16. Hex digits fill all 32 bits, which makes $FFFFFFFF -1, while the decimal
// 2147483648 is out of range.
TEST_F(StringsTest, StrToIntFollowsTheRunTimeRules) {
  struct Case {
    const char *text;
    bool ok;
    // The lowest int is written as -2147483647 - 1 because 2147483648 by itself does not fit an
    // int.
    int value;
  } cases[] = {
      {"12", true, 12},
      {" 12", true, 12},
      {"12 ", false, 0},
      {"+5", true, 5},
      {"-5", true, -5},
      {"$1F", true, 31},
      {"0x1F", true, 31},
      {"0X1f", true, 31},
      {"-$10", true, -16},
      {"1e3", false, 0},
      {"", false, 0},
      {" ", false, 0},
      {"-", false, 0},
      {"$", false, 0},
      {"2147483647", true, 2147483647},
      {"2147483648", false, 0},
      {"-2147483648", true, -2147483647 - 1},
      {"-2147483649", false, 0},
      {"$FFFFFFFF", true, -1},
      {"$100000000", false, 0},
      {"1.5", false, 0},
      {"\t12", false, 0},
      {"0012", true, 12},
      {"1 2", false, 0},
      {"99999999999999999999", false, 0},
  };
  for (const Case &c : cases) {
    int value = 0;
    EXPECT_EQ(TryStrToInt(c.text, value), c.ok) << '"' << c.text << '"';
    // No row expects -77, so the default can't be mistaken for a parsed number.
    EXPECT_EQ(StrToIntDef(c.text, -77), c.ok ? c.value : -77) << '"' << c.text << '"';
  }
}

TEST_F(StringsTest, StrToInt64TakesTheWideRange) {
  qint64 value = 0;
  EXPECT_TRUE(TryStrToInt64("9223372036854775807", value));
  EXPECT_EQ(value, std::numeric_limits<qint64>::max());
  EXPECT_TRUE(TryStrToInt64("-9223372036854775808", value));
  EXPECT_EQ(value, std::numeric_limits<qint64>::min());
  // One more than the largest qint64 has to fail, not wrap to the lowest value.
  EXPECT_FALSE(TryStrToInt64("9223372036854775808", value));
  EXPECT_TRUE(TryStrToInt64("2147483648", value));
  EXPECT_EQ(value, 2147483648LL);
}

TEST_F(StringsTest, SmallHelpers) {
  EXPECT_EQ(IntToStr(-42), "-42");
  EXPECT_EQ(StringOfChar('-', 3), "---");
  EXPECT_EQ(StringOfChar('-', -1), "");
  EXPECT_EQ(QuotedStr("it's"), "'it''s'");
}

// The plain search finds what the library's finds, in short texts and in long ones (searched by their first
// character), from any place, for words of every length.
TEST_F(StringsTest, PlainIndexOfFindsWhatIndexOfFinds) {
  // The long text has 96 characters with many a C, so a search by first character makes many false
  // starts before it finds CHQ at the very end.
  const QString longText = QStringLiteral("CARD PURCHASE ").repeated(6) + QStringLiteral("CHECK 12 CHQ");
  const QString texts[] = {QString(), QStringLiteral("A"), QStringLiteral("1ST JAN"), QStringLiteral("AAAB"),
                           longText};
  // The last word is one character longer than the longest text, for a word that can't fit
  // anywhere.
  const QString words[] = {QString(), QStringLiteral("A"), QStringLiteral("AB"), QStringLiteral("ST"),
                           QStringLiteral("CH"), QStringLiteral("CHQ"), QStringLiteral("PURCHASE "),
                           longText + u'X'};
  // The start runs to one past the end of each text. Qt's answer is the expected one there too,
  // and also for empty texts and words.
  for (const QString &text : texts)
    for (const QString &word : words)
      for (qsizetype from = 0; from <= text.size() + 1; ++from)
        ASSERT_EQ(PlainIndexOf(text, word, from), QStringView(text).indexOf(word, from))
            << text.toStdString() << " / " << word.toStdString() << " from " << from;
}
