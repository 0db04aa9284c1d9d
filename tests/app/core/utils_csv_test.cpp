/*
 * Compares two ways of writing a field, quoted for CSV and plain for pasting, with tables of input
 * and expected text. ExpectEach runs one field function over a table; the last test joins a whole
 * row with each function and its separator.
 */
#include <gtest/gtest.h>

#include "app/core/utils_csv.h"
#include "model/utils.h"
#include "tests/support/QtPrinters.h"

namespace {

struct Case {
  const char16_t *input;
  const char16_t *expected;
};

// N is deduced from the table, so a new row needs no count. A failure prints the input.
template <size_t N> void ExpectEach(QString (*field)(const QString &), const Case (&cases)[N]) {
  for (const Case &c : cases)
    EXPECT_EQ(field(QString::fromUtf16(c.input)), QString::fromUtf16(c.expected))
        << QString::fromUtf16(c.input).toStdString();
}

TEST(utils_csv, CSVQuoteQuotesWhatWouldSplitOrRoundAField) {
  // Twelve ASCII digits are quoted and eleven are not. A sign, a point or a leading blank exempts
  // a number of any length shown here.
  const Case cases[] = {
      {u"Smith, John", u"\"Smith, John\""},
      {u"say \"hi\"", u"\"say \"\"hi\"\"\""},
      {u"\"", u"\"\"\"\""},
      {u"123456789012", u"\"123456789012\""},
      {u"12345678901234567890", u"\"12345678901234567890\""},
      {u"12345678901", u"12345678901"},
      {u"-12.50", u"-12.50"},
      {u"-123456789012", u"-123456789012"},
      {u"1234567890.12", u"1234567890.12"},
      {u" 123456789012", u" 123456789012"},
      {u"١٢٣٤٥٦٧٨٩٠١٢", u"١٢٣٤٥٦٧٨٩٠١٢"}, // digits of another script are not ASCII digits
      {u"line\rbreak", u"\"line\rbreak\""},
      {u"line\nbreak", u"\"line\nbreak\""},
      {u"\r", u"\"\r\""},
      {u"\n", u"\"\n\""},
      {u"tab\there", u"tab\there"},
      {u"Café €", u"Café €"},
      {u"", u""},
  };
  ExpectEach(CSVQuote, cases);
}

TEST(utils_csv, CSVNoQuoteKeepsTheTextButNotWhatBreaksAPastedRow) {
  // Each tab, CR or LF becomes one blank, so "\r\n" gives two.
  const Case cases[] = {
      {u"Smith, John", u"Smith, John"},
      {u"say \"hi\"", u"say \"hi\""},
      {u"123456789012", u"123456789012"},
      {u"Rent\tJanuary", u"Rent January"},
      {u"two\r\nlines", u"two  lines"},
      {u"\n", u" "},
      {u"", u""},
  };
  ExpectEach(CSVNoQuote, cases);
}

TEST(utils_csv, JoinedAsARow) {
  const QStringList row{"01/04/2021", "Smith, John", "", "-12.50"};
  // The empty third field still gets its separators.
  EXPECT_EQ(JoinStrings(",", row, CSVQuote), "01/04/2021,\"Smith, John\",,-12.50");
  EXPECT_EQ(JoinStrings("\t", row, CSVNoQuote), "01/04/2021\tSmith, John\t\t-12.50");
}

} // namespace
