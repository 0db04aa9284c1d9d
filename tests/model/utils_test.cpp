/*
 * Table-driven checks for small helpers that clean text, hash it, join lists, test ranges and pick
 * values. Two local functions support them: one makes invisible characters readable in failure
 * messages, the other serves as the callback that JoinStrings applies to each item.
 */
#include "model/utils.h"

#include <gtest/gtest.h>

namespace {
// Writes each UTF-16 unit as at least four hex digits, so a no-break space shows as "U+00a0"
// instead of looking like a blank.
QString Code(const QString &s) {
  QString out;
  for (QChar c : s)
    out += QStringLiteral("U+%1 ").arg(c.unicode(), 4, 16, QLatin1Char('0'));
  return out;
}
// The brackets make an empty item visible in the joined text, as "[]".
QString Bracket(const QString &s) { return "[" + s + "]"; }
} // namespace

TEST(utils, CleanControlCharsBlanksControlsAndOddSpacesButKeepsLineAndTabCharacters) {
  struct Case {
    QString input, expected;
  };
  const std::vector<Case> cases = {
      {"", ""},
      {"plain text", "plain text"},
      {"a\tb\nc\rd\x0B"
       "e\x0C"
       "f",
       "a\tb\nc\rd\x0B"
       "e\x0C"
       "f"},
      {QString("a") + QChar(1) + "b" + QChar(0x1B) + "c" + QChar(0x1F), "a b c "},
      {QString(QChar(0x00A0)), " "},
      {QString("1") + QChar(0x009D) + "2", "1 2"},
      {QString(QChar(8)) + QChar(14), "  "},
      {QString("x") + QChar(0) + "y", QString("x") + QChar(0) + "y"},
      {QString(QChar(0xC2A0)), QString(QChar(0xC2A0))}, // a Hangul syllable, not a space
      {"Café ü €", "Café ü €"},
  };
  for (const Case &c : cases) {
    const QString cleaned = CleanControlChars(c.input);
    EXPECT_EQ(cleaned, c.expected) << "input " << Code(c.input).toStdString();
    // Characters are replaced one for one and not removed, so positions in the cleaned text still
    // match the input. A zero character is left as it is.
    EXPECT_EQ(cleaned.size(), c.input.size()) << "input " << Code(c.input).toStdString();
  }
}

// The hash starts from the 32-bit FNV offset basis, which is therefore the result for empty text,
// and multiplies by the 32-bit prime in 64 bits. For "a": 2166136261 xor 97 is 2166136228, times
// 16777619 gives 36342608335481132.
TEST(utils, StringHashIsFnv1aOverUtf8WithA64BitAccumulator) {
  struct Case {
    QString input;
    const char *expected;
  };
  const std::vector<Case> cases = {
      {"", "2166136261"},
      {"abc", "6851979267275221259"},
      {"a", "36342608335481132"},
      {"Abc", "-4056001476834459477"},                 // top bit set: signed
      {QString::fromUtf8("é"), "3713031349966072001"}, // two UTF-8 bytes
      {"hello world", "2168278929747165095"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(StringHash(c.input), QString(c.expected)) << "input [" << c.input.toStdString() << "]";
  EXPECT_EQ(StringHash("2024-01-05|12.50|Coffee"), StringHash("2024-01-05|12.50|Coffee"));
  EXPECT_NE(StringHash("coffee"), StringHash("Coffee"));
}

// A null callback joins the items as they are. Empty items still count, so two of them give a
// single separator.
TEST(utils, JoinStringsPreparesEveryItemAndSeparatesNeighbours) {
  EXPECT_EQ(JoinStrings(",", QStringList{}, Bracket), "");
  EXPECT_EQ(JoinStrings(",", QStringList{"a"}, Bracket), "[a]");
  EXPECT_EQ(JoinStrings(", ", QStringList{"a", "", "c"}, Bracket), "[a], [], [c]");
  EXPECT_EQ(JoinStrings(",", QStringList{"", ""}, nullptr), ",");
  EXPECT_EQ(JoinStrings("", QStringList{"a", "b"}, nullptr), "ab");
  rtl::TStringList list;
  list.Items() = {"x", "y"};
  EXPECT_EQ(JoinStrings(";", list, Bracket), "[x];[y]");
}

// Bounds are not swapped when low exceeds high, so 2 is not in 3..1. The full int range is
// included because a check based on high - low would overflow there.
TEST(utils, IsBetweenIncludesBothEnds) {
  struct Case {
    int value, low, high;
    bool expected;
  };
  const std::vector<Case> cases = {{1, 1, 3, true},    {3, 1, 3, true},
                                   {2, 1, 3, true},    {0, 1, 3, false},
                                   {4, 1, 3, false},   {2, 3, 1, false},
                                   {3, 3, 1, false},   {5, 5, 5, true},
                                   {-2, -3, -1, true}, {INT_MIN, INT_MIN, INT_MAX, true}};
  for (const Case &c : cases)
    EXPECT_EQ(IsBetween(c.value, c.low, c.high), c.expected) << c.value << " in " << c.low << ".." << c.high;
}

TEST(utils, MaxOfAndIfThenStrPickTheirValue) {
  EXPECT_EQ(MaxOf(3, 7), 7);
  EXPECT_EQ(MaxOf(-3, -7), -3);
  EXPECT_EQ(MaxOf(4, 4), 4);
  EXPECT_EQ(IfThenStr(true, "yes", "no"), "yes");
  EXPECT_EQ(IfThenStr(false, "yes", "no"), "no");
}
