#include <gtest/gtest.h>

#include "model/ParserCommons.h"
#include "tests/support/QtPrinters.h"

namespace {

struct TextCase {
  QString input;
  QString expected;
};

TEST(ParserCommons, CleanupTextReplacesEntitiesDotsBulletsAndQuotes) {
  const TextCase cases[] = {
      {QStringLiteral("Smith &amp; Co"), QStringLiteral("Smith and Co")},
      {QStringLiteral("Smith&AMP;Co"), QStringLiteral("SmithandCo")},
      {QStringLiteral(u"A \u2022 B"), QStringLiteral("A - B")},
      {QStringLiteral(u"Caf\u00B7Bar"), QStringLiteral("Caf-Bar")},
      {QStringLiteral(u"\u2018quoted"), QStringLiteral("'quoted")},
      {QStringLiteral("AT&T"), QStringLiteral("AT&T")},
      {QStringLiteral("plain text"), QStringLiteral("plain text")},
      {QString(), QString()},
  };
  for (const TextCase &c : cases)
    EXPECT_EQ(CleanupText(c.input), c.expected) << c.input.toStdString();
}

TEST(ParserCommons, RemoveNumberCharsKeepsOnlyOtherCharacters) {
  const TextCase cases[] = {
      {QStringLiteral("01/15/2019"), QString()},
      {QStringLiteral("Page 1 of 3"), QStringLiteral("Pageof")},
      {QStringLiteral("1,234.56-"), QString()},
      {QStringLiteral("Statement\tA"), QStringLiteral("Statement\tA")},
  };
  for (const TextCase &c : cases)
    EXPECT_EQ(RemoveNumberChars(c.input), c.expected) << c.input.toStdString();
}

TEST(ParserCommons, RemoveMarksDropsMarkersAndTrailingT) {
  const TextCase cases[] = {
      {QStringLiteral("*1234 T"), QStringLiteral("1234")},
      {QStringLiteral(" 1234 t "), QStringLiteral("1234")},
      {QStringLiteral("^<12>|34"), QStringLiteral("1234")},
      {QStringLiteral(u"\u2022 567"), QStringLiteral("567")},
      {QStringLiteral("00567"), QStringLiteral("00567")},
      {QStringLiteral("A TEST"), QStringLiteral("AEST")},
      {QString(), QString()},
  };
  for (const TextCase &c : cases)
    EXPECT_EQ(RemoveMarks(c.input), c.expected) << c.input.toStdString();
}

} // namespace
