/*
 * Pins down how amount texts from statements become numbers: currency signs, debit and credit
 * markers, minus signs, guessed separators, size limits and refusals. Tables of cases go through
 * shared helpers that call TAmountHelper both with stray text dropped and, where stated, with it
 * kept. The result depends on the global rtl::FormatSettings(), which the two fixtures assign
 * before each of their tests and which some plain tests change themselves. Later tests cover the
 * intermediate clean-up text, the currency list, format strings and the remembered answers.
 */
#include <gtest/gtest.h>

#include <QSet>
#include <bit>
#include <cmath>

#include "model/AmountHelper.h"
#include "platform/rtl/FormatSettings.h"

namespace {

struct AmountCase {
  const char *text;
  double expected;
};

struct TextCase {
  const char *text;
  const char *expected;
};

// The list separator is chosen so that it never equals the decimal one: a decimal comma gives ';',
// anything else gives ','.
rtl::TFormatSettings settingsWithDecimal(QChar decimal, QChar thousands) {
  rtl::TFormatSettings fs;
  fs.DecimalSeparator = decimal;
  fs.ThousandSeparator = thousands;
  fs.ListSeparator = decimal == u',' ? u';' : u',';
  return fs;
}

// Every case must read as an amount, with stray text dropped (keepalphas off), and give the value.
void expectAmounts(std::initializer_list<AmountCase> cases) {
  for (const AmountCase &c : cases) {
    const QString text = QString::fromUtf8(c.text);
    // No table expects -1, so a call that reports success without writing the value is caught.
    double d = -1;
    EXPECT_TRUE(TAmountHelper::TryConvertAmount(text, d, false)) << "input: \"" << c.text << "\"";
    EXPECT_DOUBLE_EQ(d, c.expected) << "input: \"" << c.text << "\"";
    // ConvertAmount has no success flag and must agree with the lenient reading above.
    EXPECT_DOUBLE_EQ(TAmountHelper::ConvertAmount(text), c.expected) << "input: \"" << c.text << "\"";
  }
}

// The same cases must also pass the strict test that the readers use on cells.
void expectStrictAmounts(std::initializer_list<AmountCase> cases) {
  expectAmounts(cases);
  for (const AmountCase &c : cases) {
    const QString text = QString::fromUtf8(c.text);
    double d = -1;
    // With keepalphas on, leftover letters make the text fail, so passing here proves that signs,
    // codes and markers were understood and not merely thrown away as stray text.
    EXPECT_TRUE(TAmountHelper::TryConvertAmount(text, d, true)) << "input: \"" << c.text << "\"";
    EXPECT_DOUBLE_EQ(d, c.expected) << "input: \"" << c.text << "\"";
    EXPECT_TRUE(TAmountHelper::isThisAmount(text)) << "input: \"" << c.text << "\"";
  }
}

class AmountHelperWithDot : public ::testing::Test {
protected:
  // Assigned afresh for each test, because other tests in the same process leave different
  // separators behind.
  void SetUp() override { rtl::FormatSettings() = settingsWithDecimal(u'.', u','); }
};

class AmountHelperWithComma : public ::testing::Test {
protected:
  void SetUp() override { rtl::FormatSettings() = settingsWithDecimal(u',', u'.'); }
};

} // namespace

// Signs and codes may stand before or after the number, glued or with a blank, in either case.
// They also pass the strict reading, so they do not count as stray text.
TEST_F(AmountHelperWithDot, ReadsCurrencySignsAndCodes) {
  expectStrictAmounts({
      {"$1,234.56", 1234.56},
      {"USD 100", 100},
      {"100 EUR", 100},
      {"€100", 100},
      {"£12.50", 12.5},
      {"¥500", 500},
      {"US$ 20.00", 20},
      {"usd 20.00", 20},
      {"GBP12.34", 12.34},
      {"12.34 CHF", 12.34},
      {"0.5 BTC", 0.5},
      {"â‚¬15.00", 15}, // a euro sign decoded in the wrong code page
      {"Â£15.00", 15},
      {"R 25.00", 25},
      {"#42.00", 42},
      {"+12.00", 12},
      {"12.00\u00A0", 12},
  });
}

// The minus may stand at either end, and a currency sign may come between it and the digits:
// "$45.00-" and "_$45.00" both give -45. Parentheses work the same way around a grouped number.
TEST_F(AmountHelperWithDot, ReadsParenthesesAndMinusSignsAsNegative) {
  expectStrictAmounts({
      {"(45.00)", -45},
      {"($45.00)", -45},
      {"(1,234.56)", -1234.56},
      {"45.00-", -45},
      {"-45.00", -45},
      {"$45.00-", -45},
      {"1,234.56-", -1234.56},
      {"\u00AF$45.00", -45},
      {"_$45.00", -45},
      {"\u009645.00", -45}, // a dash that arrived in the wrong code page
      {"--5", 5},           // a doubled minus is dropped entirely
      {"-5000000000000", -5000000000000.0},
  });
}

// CR gives a negative value just as DR does, while a single C leaves the amount positive. Code
// that needs to know credit from debit has to call TakeMarker before converting.
TEST_F(AmountHelperWithDot, ReadsDebitAndCreditMarkers) {
  expectStrictAmounts({
      {"45.00 DR", -45},
      {"45.00 dr", -45},
      {"45.00 CR", -45},
      {"45.00CR", -45},
      {"CR 45.00", -45},
      {"45.00D", -45},
      {"45.00 D", -45},
      {"45.00DB", -45},
      {"45.00 DB", -45},
      {"45.00OD", -45},
      {"45.00 OD", -45},
      {"$1,234.56 DR", -1234.56},
      {"45.00C", 45},
      {"45.00 C", 45},
  });
}

// Debit and credit words and markers as statements write them, minus signs and dashes of other code
// points, and stray words around a sign. "was" is what the fixed series of replacements gave.
struct AmountWasCase {
  const char *text;
  double expected;
  // Shown only in failure messages and never compared. It holds a number or the words "no amount".
  const char *was;
};

void expectAmountsWithWas(std::initializer_list<AmountWasCase> cases) {
  for (const AmountWasCase &c : cases) {
    double d = -1;
    EXPECT_TRUE(TAmountHelper::TryConvertAmount(QString::fromUtf8(c.text), d, false))
        << "input: \"" << c.text << "\" (was: " << c.was << ")";
    EXPECT_DOUBLE_EQ(d, c.expected) << "input: \"" << c.text << "\" (was: " << c.was << ")";
  }
}

// The written-out words differ from the short marker: "45.00 Credit" is 45, but "12.00CR" is -12.
// A credit word does not cancel another sign, so "(45.00) Credit" stays -45.
TEST_F(AmountHelperWithDot, ReadsGluedAndWordDebitCreditMarkers) {
  expectAmountsWithWas({
      {"45.00DR", -45, "45"},
      {"1,234.56Dr", -1234.56, "1234.56"},
      {"£12.50DR", -12.5, "12.5"},
      {"45.00 Dr.", -45, "no amount"},
      {"45.00 DR", -45, "-45"},
      {"12.00CR", -12, "-12"},
      {"45.00 Debit", -45, "45"},
      {"45.00 DEBITED", -45, "45"},
      {"45.00Debit", -45, "45"},
      {"45.00 Credit", 45, "no amount"},
      {"45.00 CREDITED", 45, "no amount"},
      {"(45.00) Credit", -45, "no amount"}, // the parentheses still make it negative
  });
  // The markers are read, not dropped: the strict test accepts them.
  for (const char *text : {"45.00DR", "45.00 Dr.", "45.00 Debit", "45.00 CREDITED"})
    EXPECT_TRUE(TAmountHelper::isThisAmount(QString::fromUtf8(text))) << "input: " << text;
  // A marker or direction word alone, as in a CSV column of transaction types, is no amount.
  for (const char *text : {"Debit", "CREDIT", "DEBITED", "Credited", "DR", "Dr.", "\u2212", "- Debit"}) {
    // Starting from 7.5 shows that a refusal actively sets the value to 0.
    double d = 7.5;
    EXPECT_FALSE(TAmountHelper::TryConvertAmount(QString::fromUtf8(text), d, false)) << "input: " << text;
    EXPECT_EQ(d, 0) << "input: " << text;
    EXPECT_FALSE(TAmountHelper::isThisAmount(QString::fromUtf8(text))) << "input: " << text;
  }
  // Only words of their own count.
  expectAmountsWithWas({{"45.00 NODEBIT", 45, "45"}, {"45.00 DISCREDIT", 45, "45"}});
}

TEST_F(AmountHelperWithDot, ReadsUnicodeMinusSignsAndDashes) {
  expectAmountsWithWas({
      {"\u221245.00", -45, "45"},
      {"45.00\u2212", -45, "45"},
      {"\u201345.00", -45, "45"},
      {"45.00\u2013", -45, "45"},
      {"\u201445.00", -45, "45"},
      {"$\u22121,234.56", -1234.56, "1234.56"},
      {"\u2212 45.00 EUR", -45, "45"},
  });
}

TEST_F(AmountHelperWithDot, DropsStrayWordsAroundASign) {
  expectAmountsWithWas({
      {"Amount: (45.00)", -45, "no amount"},
      {"Paid 45.00-", -45, "no amount"},
      {"Amount: -45.00", -45, "-45"},
      {"Paid: (1,234.56) today", -1234.56, "no amount"},
      {"- 45.00", -45, "-45"},
  });
  // A dash inside a word before the number is no sign.
  double d = -1;
  // Refused altogether: the hyphen is neither taken as a minus, which would give -45, nor dropped
  // with the letters, which would give 45.
  EXPECT_FALSE(TAmountHelper::TryConvertAmount(QStringLiteral("E-TRANSFER 45.00"), d, false));
  // With stray text kept, such texts stay no amount.
  for (const char *text : {"Amount: (45.00)", "Paid 45.00-"})
    EXPECT_FALSE(TAmountHelper::isThisAmount(QString::fromUtf8(text))) << "input: " << text;
}

// Even with a decimal comma set, the number of digits after a lone comma decides. "1,234" has
// three and gives 1234, while "12,3456" has four and gives 12.3456. An earlier dot overrides this:
// in "1.234,567" the dot groups, so the result is 1234.567.
TEST_F(AmountHelperWithComma, ReadsACommaBeforeThreeDigitsAsThousands) {
  expectAmountsWithWas({
      {"$1,000", 1000, "1"},
      {"-1,500", -1500, "-1.5"},
      {"1,234", 1234, "1.234"},
      {"1,234,567", 1234567, "no amount"},
      {"12,5", 12.5, "12.5"},
      {"12,50", 12.5, "12.5"},
      {"12,3456", 12.3456, "12.3456"},
      {"1.234,567", 1234.567, "1234.567"}, // a dot before it: the comma is the decimal one
  });
}

// FOOD and CARD end in D, ABC ends in C and SUBSCRIPTION contains CR. Matching letters without
// looking at word borders would turn some of these into negative amounts.
TEST_F(AmountHelperWithDot, TakesMarkersOnlyAsWordsOfTheirOwn) {
  // The last letters of a word are no debit marker.
  expectAmounts({
      {"50.00 REFUND", 50},
      {"12.00 FOOD", 12},
      {"12.00 GOOD", 12},
      {"20.00 VOID", 20},
      {"20.00 CARD", 20},
      {"12.00 ABC", 12},
      {"12.00 FEE", 12},
      {"7.50 SUBSCRIPTION", 7.5},
  });
}

// A marker beside the number is taken off and told for its meaning, wherever the clean-up would read it as a
// minus; texts that hold no marker of their own, or no amount beside it, stay as they are.
TEST_F(AmountHelperWithDot, TakesADebitOrCreditMarkerOffTheAmount) {
  // TakeMarker edits the string in place and returns the meaning. Only the marker and the blanks
  // around the text go; currency, minus and parentheses stay, so "-25.00 CR" leaves "-25.00" and
  // the caller must still combine sign and marker. A single C counts after the number but not
  // before it, and a word between marker and number, as in "CREDIT CARD 1234", blocks the match.
  const struct {
    const char *text;
    TAmountMarker marker;
    const char *left;
  } cases[] = {
      {"3,400.00 CR", TAmountMarker::Credit, "3,400.00"},
      {"12.35 Dr", TAmountMarker::Debit, "12.35"},
      {"25.00Cr", TAmountMarker::Credit, "25.00"},
      {" 45.00 dr. ", TAmountMarker::Debit, "45.00"},
      {"45.00 DB", TAmountMarker::Debit, "45.00"},
      {"45.00 Debit", TAmountMarker::Debit, "45.00"},
      {"45.00 CREDITED", TAmountMarker::Credit, "45.00"},
      {"CR 45.00", TAmountMarker::Credit, "45.00"},
      {"Dr 950.00", TAmountMarker::Debit, "950.00"},
      {"1.234,56 D", TAmountMarker::Debit, "1.234,56"},
      {"1.234,56C", TAmountMarker::Credit, "1.234,56"},
      {"$1,234.56 CR", TAmountMarker::Credit, "$1,234.56"},
      {"-25.00 CR", TAmountMarker::Credit, "-25.00"},
      {"(12.00) DR", TAmountMarker::Debit, "(12.00)"},
      {"USD 12.00 DR", TAmountMarker::Debit, "USD 12.00"},
      // No marker: the text stays.
      {"45.00", TAmountMarker::None, "45.00"},
      {"-45.00", TAmountMarker::None, "-45.00"},
      {"45.00 OD", TAmountMarker::None, "45.00 OD"},
      {"100 CAD", TAmountMarker::None, "100 CAD"},
      {"12.00 SCR", TAmountMarker::None, "12.00 SCR"},
      {"12.00 FOOD", TAmountMarker::None, "12.00 FOOD"},
      {"C 45.00", TAmountMarker::None, "C 45.00"},
      {"CREDIT CARD 1234", TAmountMarker::None, "CREDIT CARD 1234"},
      {"Total: 12.00 CR", TAmountMarker::None, "Total: 12.00 CR"},
      {"CR", TAmountMarker::None, "CR"},
      {"Credit", TAmountMarker::None, "Credit"},
      {"", TAmountMarker::None, ""},
  };
  for (const auto &c : cases) {
    QString s = QString::fromUtf8(c.text);
    // The marker has to be taken before the remaining text is compared, since this call is what
    // changes s.
    EXPECT_EQ(TAmountHelper::TakeMarker(s), c.marker) << "input: \"" << c.text << "\"";
    EXPECT_EQ(s.toStdString(), c.left) << "input: \"" << c.text << "\"";
  }
}

// The number keeps its own separators; taking the marker off does not normalise "1.234,56".
TEST_F(AmountHelperWithComma, TakesAMarkerOffACommaDecimal) {
  QString s = QStringLiteral("1.234,56 Cr");
  EXPECT_EQ(TAmountHelper::TakeMarker(s), TAmountMarker::Credit);
  EXPECT_EQ(s, QStringLiteral("1.234,56"));
}

// When both separators occur, the last one is the decimal: "1.234,56" and "1,234.56" are the same
// amount. A lone comma groups only before exactly three digits, so "1,234" is 1234 but "12,50" is
// 12.5. Blanks and apostrophes group thousands.
TEST_F(AmountHelperWithDot, GuessesTheDecimalSeparator) {
  expectStrictAmounts({
      {"12,5", 12.5},
      {"12,50", 12.5},
      {"12,3456", 12.3456},
      {"1,234", 1234},
      {"1,234,567", 1234567},
      {"1,234.56", 1234.56},
      {"1,234,567.89", 1234567.89},
      {"1.234,56", 1234.56},
      {"1.234.567,89", 1234567.89},
      {"1 234,56", 1234.56},
      {"1 234 567,89", 1234567.89},
      {"1 234.56", 1234.56},
      {"1'234.50", 1234.5},
      {"11'373.94", 11373.94},
      {"1'234'567.00", 1234567},
      {".50", 0.5},
      {",50", 0.5},
  });
}

// The text outweighs the setting: with a decimal comma configured, "12.50" is still 12.5 and
// "1,234.56" still 1234.56.
TEST_F(AmountHelperWithComma, GuessesTheDecimalSeparator) {
  expectStrictAmounts({
      {"1,234.56", 1234.56},
      {"1.234,56", 1234.56},
      {"1 234,56", 1234.56},
      {"11'373.94", 11373.94},
      {"12,5", 12.5},
      {"12,50", 12.5},
      {"12.50", 12.5},
      {"12,3456", 12.3456},
      {"1,234", 1234}, // a comma before exactly three digits groups thousands (was: 1.234)
      {"(1.234,56)", -1234.56},
      {"1.234,56-", -1234.56},
      {"45,00 DR", -45},
      {"€ 1.234,56", 1234.56},
      {"999999999999,99", 999999999999.99},
  });
}

TEST_F(AmountHelperWithDot, AcceptsUpToTheLargestAmount) {
  expectStrictAmounts({
      {"999999999999.99", 999999999999.99},
      {"999,999,999,999.99", 999999999999.99},
      {"-999999999999.99", -999999999999.99},
      {"-5000000000000", -5000000000000.0},
  });
  // The upper bound lies just above 999999999999.99: a third decimal 9 is already too much, and
  // grouping commas do not change the outcome. These refusals set the value to 0.
  for (const char *text : {"1000000000000.00", "1234567890123", "999999999999.999", "1,000,000,000,000"}) {
    double d = -1;
    EXPECT_FALSE(TAmountHelper::TryConvertAmount(QString::fromUtf8(text), d, false)) << "input: " << text;
    EXPECT_EQ(d, 0) << "input: " << text;
    EXPECT_FALSE(TAmountHelper::isThisAmount(QString::fromUtf8(text))) << "input: " << text;
  }
}

// Signs, separators, codes or markers without digits are no amount. Neither are exponent forms
// such as "1e5", nor a dash between digits as in "12-3", which must not become 123 or -123.
TEST_F(AmountHelperWithDot, RefusesTextsThatAreNoAmountAndSetsZero) {
  for (const char *text : {"",   " ", ".", ",",     "-",   "()",   "$",           "USD", "ABC", "DR",
                           "CR", "D", "C", "1.5E3", "1e5", "12-3", "1,2,3.4.5,6", "--",  "(-)", "\u00A0"}) {
    double d = 7.5;
    EXPECT_FALSE(TAmountHelper::TryConvertAmount(QString::fromUtf8(text), d, false))
        << "input: \"" << text << "\"";
    EXPECT_EQ(d, 0) << "input: \"" << text << "\"";
    EXPECT_FALSE(TAmountHelper::isThisAmount(QString::fromUtf8(text))) << "input: \"" << text << "\"";
    EXPECT_EQ(TAmountHelper::ConvertAmount(QString::fromUtf8(text)), 0) << "input: \"" << text << "\"";
  }
}

// Unlike the refusals above, these return false without touching the value, so a caller has to
// check the result and cannot rely on finding 0.
TEST_F(AmountHelperWithDot, LeavesTheValueAloneForTwoDecimalPointsAndOverlongTexts) {
  // 117 blanks and the 4 characters of "1.00" make 121, one more than is accepted. Blanks count
  // towards the length, so the limit applies to the raw text and not to what is left after
  // trimming.
  const QString overlong = QString(117, u' ') + QStringLiteral("1.00");
  ASSERT_EQ(overlong.size(), 121);
  for (const QString &text : {QStringLiteral("1.234.56"), QStringLiteral("$1.234.56"), overlong}) {
    double d = 7.5;
    EXPECT_FALSE(TAmountHelper::TryConvertAmount(text, d, false)) << "input: \"" << qPrintable(text) << "\"";
    EXPECT_EQ(d, 7.5) << "input: \"" << qPrintable(text) << "\"";
  }
  // One character less is read.
  double d = 7.5;
  // mid(1) drops one leading blank, which leaves the longest accepted length of 120.
  EXPECT_TRUE(TAmountHelper::TryConvertAmount(overlong.mid(1), d, false));
  EXPECT_EQ(d, 1);
}

TEST_F(AmountHelperWithDot, DropsStrayTextOnlyWhenAskedTo) {
  for (const AmountCase &c : std::initializer_list<AmountCase>{{"ABC 12.00", 12},
                                                               {"Total: 12.00", 12},
                                                               {"Balance 1,234.56", 1234.56},
                                                               {"12.00 *", 12},
                                                               {"12.00 USD ONLY", 12}}) {
    const QString text = QString::fromUtf8(c.text);
    double d = -1;
    EXPECT_TRUE(TAmountHelper::TryConvertAmount(text, d, false)) << "input: \"" << c.text << "\"";
    EXPECT_DOUBLE_EQ(d, c.expected) << "input: \"" << c.text << "\"";
    // d still holds the amount from the lenient call, so the 0 expected next proves that the
    // strict refusal overwrote it.
    EXPECT_FALSE(TAmountHelper::TryConvertAmount(text, d, true)) << "input: \"" << c.text << "\"";
    EXPECT_EQ(d, 0) << "input: \"" << c.text << "\"";
    EXPECT_FALSE(TAmountHelper::isThisAmount(text)) << "input: \"" << c.text << "\"";
  }
}

TEST_F(AmountHelperWithDot, NeverGivesNegativeZero) {
  for (const char *text : {"-0.00", "(0.00)", "0.00 DR", "0.00-", "0.00D", "-0", "CR 0.00"}) {
    double d = -1;
    EXPECT_TRUE(TAmountHelper::TryConvertAmount(QString::fromUtf8(text), d, false)) << "input: " << text;
    EXPECT_EQ(d, 0) << "input: " << text;
    // -0.0 compares equal to 0, so the check above cannot tell them apart; only the sign bit can.
    EXPECT_FALSE(std::signbit(d)) << "input: " << text;
    EXPECT_FALSE(std::signbit(TAmountHelper::ConvertAmount(QString::fromUtf8(text)))) << "input: " << text;
  }
}

// Plain decimals ("-2500.00") are read without the clean-up; a blank around one sends it through the
// clean-up, which must give the same value to the last bit, the same refusals, under either separator.
TEST(AmountHelper, ReadsPlainDecimalsAsTheCleanUpDoes) {
  // Readable and refused texts are mixed on purpose: the short way must also refuse what the
  // clean-up refuses, such as "1.2.3" or a number that is too large.
  const std::initializer_list<const char *> texts = {"0",
                                                     "-0",
                                                     "-0.00",
                                                     "007",
                                                     "17",
                                                     "-2500.00",
                                                     "0.1",
                                                     "-0.3",
                                                     "5.000001",
                                                     "1.5",
                                                     "12.345678",
                                                     "123456789.123456789",
                                                     "5.",
                                                     ".5",
                                                     "-.5",
                                                     "1.2.3",
                                                     "--5",
                                                     "-",
                                                     "1e5",
                                                     "999999999999.99",
                                                     "-999999999999.99",
                                                     "1000000000000",
                                                     "1234567890123.0",
                                                     "12345678901234567890123456789",
                                                     "0.000000000000000000000000001"};
  for (const QChar decimal : {QChar(u'.'), QChar(u',')}) {
    // The thousands separator is swapped along with the decimal one, so the two are never the same
    // character.
    rtl::FormatSettings() = settingsWithDecimal(decimal, decimal == u'.' ? u',' : u'.');
    for (const char *text : texts) {
      for (const bool keepalphas : {false, true}) {
        const QString plain = QString::fromUtf8(text);
        // Both start from the same value, so the comparison also holds when a refusal leaves them
        // untouched.
        double fast = -1, general = -1;
        const bool fastRead = TAmountHelper::TryConvertAmount(plain, fast, keepalphas);
        const bool generalRead = TAmountHelper::TryConvertAmount(u' ' + plain + u' ', general, keepalphas);
        EXPECT_EQ(fastRead, generalRead) << "input: " << text << ", separator " << char(decimal.unicode());
        // Comparing bits and not values catches a rounding difference in the last place and a
        // negative zero.
        EXPECT_EQ(std::bit_cast<quint64>(fast), std::bit_cast<quint64>(general))
            << "input: " << text << ", separator " << char(decimal.unicode());
      }
    }
  }
  for (int i = 0; i < 2000; ++i) { // generated amounts with two decimals, as statements write them
    // The whole part runs from -250000 to 249999 and the decimals are padded to two digits: i = 1
    // gives 7919 - 250000 and "01", so "-242081.01". The decimal separator is still the comma from
    // the last round of the loop above.
    const QString text = QString::number((i * 7919) % 500000 - 250000) + QStringLiteral(".") +
                         QStringLiteral("%1").arg(i % 100, 2, 10, QLatin1Char('0'));
    EXPECT_EQ(std::bit_cast<quint64>(TAmountHelper::ConvertAmount(text)),
              std::bit_cast<quint64>(TAmountHelper::ConvertAmount(u' ' + text)))
        << "input: " << text.toStdString();
  }
}

// Checks the text between the steps, before any number is read. A marker with a blank before it
// becomes a trailing minus, "45.00-", while the glued "45.00D" already gets its minus in front.
// The currency codes are removed in one pass through the list, so its order shows: "AUSDUD" loses
// USD, and the AUD this forms is removed later, but the AFN formed from "AFZARN" remains.
TEST_F(AmountHelperWithDot, CleansUpInItsFixedOrder) {
  for (const TextCase &c : std::initializer_list<TextCase>{
           {"  (1.234,56) ", "-1234.56"},
           {"45.00 dr", "45.00-"},
           {"45.00 CR", "45.00-"},
           {"CR 45.00", "-45.00"},
           {"45.00D", "-45.00"},
           {"45.00C", "45.00"},
           {"12.00 FOOD", "12.00 FOOD"},
           {"50.00 REFUND", "50.00 EFUND"},
           {"usd 12", " 12"},
           {"AUSDUD 5", " 5"},    // removing USD joins AUD, which comes later in the list
           {"UGBPSD 5", " 5"},    // removing GBP joins USD, which the list holds twice
           {"AFZARN 5", "AFN 5"}, // removing ZAR joins AFN, which the list has passed
           {"1'234.50", "1234.50"},
           {"1 234,56", "1 234.56"},
           {"--5", "5"},
           {"POS 12", " 12"},
           {",", ","},
       }) {
    EXPECT_EQ(TAmountHelper::AmountCleanup(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected))
        << "input: \"" << c.text << "\"";
  }
}

TEST_F(AmountHelperWithDot, RecognisesExponentFormsTooLargeForAnAmount) {
  for (const char *text : {"1E15", "1e15", "1.5E+13", "4.2E300"})
    EXPECT_TRUE(TAmountHelper::isThisEAmount(QString::fromUtf8(text))) << "input: " << text;
  // Small exponents, a missing mantissa or exponent, a leading minus, a currency code and a plain
  // number without an E are all turned down.
  for (const char *text : {"1.5E3", "1000000000000000", "E", "12E", "", "-1E15", "1,5E15", "EUR 1E15"})
    EXPECT_FALSE(TAmountHelper::isThisEAmount(QString::fromUtf8(text))) << "input: " << text;
}

// No separator is guessed here, in contrast to plain amounts: only the configured one is accepted,
// so "1.5E15" fails under a decimal comma.
TEST_F(AmountHelperWithComma, RecognisesExponentFormsUnderTheLocale) {
  EXPECT_TRUE(TAmountHelper::isThisEAmount(QStringLiteral("1,5E15")));
  EXPECT_FALSE(TAmountHelper::isThisEAmount(QStringLiteral("1.5E15")));
}

// The positions are checked because the clean-up walks the list in order; moving an entry can
// change what is left of a text.
TEST(AmountHelper, ListsTheCurrencyCodesInOrder) {
  const rtl::TStringList &codes = TAmountHelper::Currencies();
  ASSERT_EQ(codes.Count(), 176);
  EXPECT_EQ(codes[0], QStringLiteral("USD"));
  EXPECT_EQ(codes[6], QStringLiteral("BRL"));
  EXPECT_EQ(codes[7], QStringLiteral("AED"));
  EXPECT_EQ(codes[174], QStringLiteral("BTC"));
  EXPECT_EQ(codes[175], QStringLiteral("ETH"));
  const QSet<QString> distinct(codes.Items().begin(), codes.Items().end());
  // 176 entries with 169 distinct ones means that 7 are repeats. The clean-up relies on USD being
  // there twice, so the list must not be reduced to unique codes.
  EXPECT_EQ(distinct.size(), 169);
  // Both calls must return the same object, so the list is not built anew for each call.
  EXPECT_EQ(&TAmountHelper::Currencies(), &codes);
}

TEST(AmountHelper, PreparesAmountFormats) {
  EXPECT_EQ(TAmountHelper::PrepareAmountFormat(2), QStringLiteral("0.00;-0.00"));
  // With no decimals the point stays in both halves, the one for positive and the one for negative
  // values.
  EXPECT_EQ(TAmountHelper::PrepareAmountFormat(0), QStringLiteral("0.;-0."));
  EXPECT_EQ(TAmountHelper::PrepareAmountFormat(4), QStringLiteral("0.0000;-0.0000"));
  const QString thirteen = QStringLiteral("0.0000000000000");
  EXPECT_EQ(TAmountHelper::PrepareAmountFormat(13), thirteen + QStringLiteral(";-") + thirteen);
  // The number of decimals is capped at 13, so 255 gives the same format as 13.
  EXPECT_EQ(TAmountHelper::PrepareAmountFormat(255), thirteen + QStringLiteral(";-") + thirteen);
}

// Answers are remembered: what is remembered is what reading the text again gives, also after the decimal
// separator changed between two questions about one text.
TEST(AmountHelper, IsThisAmountFollowsTheDecimalSeparator) {
  const char *const texts[] = {"1.234.567", "1,234,567", "1.234,56", "12,345.67", "12.50", "Pizza 12", "-"};
  for (int round = 0; round < 2; ++round) // the second round meets every text again
    for (const QChar decimal : {QChar(u'.'), QChar(u','), QChar(u'.')}) {
      rtl::FormatSettings() = settingsWithDecimal(decimal, decimal == u'.' ? u',' : u'.');
      for (const char *text : texts) {
        double d = 0;
        const QString s = QString::fromUtf8(text);
        // The strict reading serves as the reference, so the test needs no table of expected
        // answers; only the returned flag matters, not d.
        EXPECT_EQ(TAmountHelper::isThisAmount(s), TAmountHelper::TryConvertAmount(s, d, true))
            << "input: \"" << text << "\", decimal separator " << QString(decimal).toStdString();
      }
    }
}
