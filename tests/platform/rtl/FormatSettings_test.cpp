/*
 * Checks the separators and date patterns taken from a locale, and the shared settings that
 * FormatSettings() returns by reference. ResetFormatSettings undoes changes to them.
 */
#include <gtest/gtest.h>

#include "tests/support/QtPrinters.h"

#include "platform/rtl/FormatSettings.h"

using namespace rtl;

TEST(FormatSettings, ComeFromTheLocale) {
  struct Case {
    const char *locale;
    QChar decimal, list, date;
    // The Arabic pattern keeps its right-to-left marks (U+200F), yet the date separator is the
    // plain '/' beside them.
    const char *shortDate;
  } cases[] = {
      {"en_US", '.', ',', '/', "M/d/yyyy"},
      {"de_DE", ',', ';', '.', "dd/MM/yyyy"},
      {"en_GB", '.', ',', '/', "dd/MM/yyyy"},
      {"fr_FR", ',', ';', '/', "dd/MM/yyyy"},
      {"nl_NL", ',', ';', '-', "dd/MM/yyyy"},
      {"C", '.', ',', '/', "MM/dd/yyyy"},
      {"ar_EG", QChar(0x066b), ',', '/', "d\u200f/M\u200f/yyyy"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.locale);
    const TFormatSettings fs = TFormatSettings::FromLocale(QLocale(c.locale));
    EXPECT_EQ(fs.DecimalSeparator, c.decimal);
    EXPECT_EQ(fs.ListSeparator, c.list);
    EXPECT_EQ(fs.DateSeparator, c.date);
    EXPECT_EQ(fs.ShortDateFormat, QString::fromUtf8(c.shortDate));
    EXPECT_NE(fs.ThousandSeparator, fs.DecimalSeparator);
    // Minutes have to be 'n' here, since 'm' can also mean the month in a date format.
    EXPECT_FALSE(fs.LongTimeFormat.contains('m')) << fs.LongTimeFormat.toStdString();
  }
}

TEST(FormatSettings, ResetReturnsToTheSystemLocale) {
  const TFormatSettings system = TFormatSettings::FromLocale(QLocale::system());
  FormatSettings().DecimalSeparator = '#';
  FormatSettings().ShortDateFormat = "yyyy";
  ResetFormatSettings();
  EXPECT_EQ(FormatSettings().DecimalSeparator, system.DecimalSeparator);
  EXPECT_EQ(FormatSettings().ShortDateFormat, system.ShortDateFormat);
  // Left changed for the next test, which fails if the value is still there when it starts.
  FormatSettings().DecimalSeparator = '#';
}

TEST(FormatSettings, EachTestStartsFromTheSystemLocale) {
  EXPECT_NE(FormatSettings().DecimalSeparator, QChar('#'));
}
