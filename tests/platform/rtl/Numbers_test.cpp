/*
 * Checks number parsing, number formatting and the rounding helpers of the rtl namespace. Most
 * tests walk a table of cases and name the failing input in the message, so one run reports all
 * bad rows. The format settings are shared by the whole process and two tests overwrite them with
 * German separators; the fixture puts the invariant ones back before each test, so the order of
 * the tests doesn't matter.
 */
#include <gtest/gtest.h>

#include "tests/support/QtPrinters.h"

#include <cmath>
#include <limits>
#include <random>
#include <vector>
#include <stdexcept>

#include "platform/rtl/Numbers.h"

using namespace rtl;

namespace {
class NumbersTest : public ::testing::Test {
protected:
  void SetUp() override { FormatSettings() = TFormatSettings::Invariant(); }

  // Both separators change together: with only the decimal one swapped, the comma would stand for
  // decimals and thousands at once.
  static TFormatSettings german() {
    TFormatSettings fs = TFormatSettings::Invariant();
    fs.DecimalSeparator = ',';
    fs.ThousandSeparator = '.';
    return fs;
  }
};
} // namespace

// Blanks around a number are accepted, a tab is not. Exponents are the delicate part: overflow
// fails (1e400), underflow succeeds as 0 (1e-400), a zero mantissa stays 0 under a huge exponent,
// and an exponent too large for a 32-bit int, as in 1e-99999999999, must still give the right one
// of these answers.
TEST_F(NumbersTest, TryStrToFloatAcceptsOnlyPlainNumbers) {
  struct Case {
    const char *text;
    bool ok;
    double value;
  } cases[] = {
      {"1.5", true, 1.5},
      {"  -1.5  ", true, -1.5},
      {"+2", true, 2},
      {".5", true, 0.5},
      {"5.", true, 5},
      {"1e3", true, 1000},
      {"1.5E-2", true, 0.015},
      {"-0", true, 0},
      {"1e400", false, 0},
      {"1e-400", true, 0},
      {"", false, 0},
      {" ", false, 0},
      {".", false, 0},
      {"-", false, 0},
      {"1e", false, 0},
      {"1e+", false, 0},
      {"1,234.5", false, 0},
      {"1,5", false, 0},
      {"INF", false, 0},
      {"NAN", false, 0},
      {"0x10", false, 0},
      {"1.5x", false, 0},
      {"1 5", false, 0},
      {"\t1", false, 0},
      {"0.1", true, 0.1},
      {"123456789012345678", true, 123456789012345678.0},
      {"0e999999", true, 0},
      {"1e-99999999999", true, 0},
      {"1e99999999999", false, 0},
  };
  for (const Case &c : cases) {
    // No row expects -99, so a parse that reports success without storing a value is noticed.
    double value = -99;
    EXPECT_EQ(TryStrToFloat(c.text, value), c.ok) << '"' << c.text << '"';
    if (c.ok) {
      // An exact comparison: the parser must reach the same double as the compiler does for the
      // literal. Since -0 equals 0, the sign of a zero is not checked.
      EXPECT_EQ(value, c.value) << '"' << c.text << '"';
    }
    EXPECT_EQ(StrToFloatDef(c.text, -7), c.ok ? c.value : -7) << '"' << c.text << '"';
  }
}

TEST_F(NumbersTest, TryStrToFloatUsesTheGivenDecimalSeparator) {
  double value = 0;
  EXPECT_TRUE(TryStrToFloat("1,25", value, german()));
  EXPECT_EQ(value, 1.25);
  // The point is the thousand separator here, and grouping is refused even where it is placed
  // correctly, as in 1.234,5.
  EXPECT_FALSE(TryStrToFloat("1.25", value, german()));
  EXPECT_FALSE(TryStrToFloat("1.234,5", value, german()));
  FormatSettings() = german();
  EXPECT_EQ(StrToFloatDef("-3,5", 0), -3.5);
}

// 2.675 is stored slightly below its decimal value, so rounding the binary number would give 2.67.
// Rounding to fifteen significant digits first gives 2.67500000000000, and that half then goes
// away from zero to 2.68.
TEST_F(NumbersTest, FormatFloatPlacesDigitsAndRoundsHalfAwayAfterFifteenDigits) {
  struct Case {
    const char *format;
    double value;
    const char *expected;
  } cases[] = {
      {"0.00", 2.675, "2.68"},
      {"0.00", 1.005, "1.01"},
      {"0.00", -2.675, "-2.68"},
      {"0.00", 1.0 / 3, "0.33"},
      {"0", 0.5, "1"},
      {"0", 1.5, "2"},
      {"0", 2.5, "3"},
      {"0", -0.5, "-1"},
      {"#,##0.00", -1234.5, "-1,234.50"},
      {"#,##0.00", 1234567.891, "1,234,567.89"},
      {"#,##0.00", 999.999, "1,000.00"},
      {"#,##0", 100, "100"},
      {"#,##0", 0, "0"},
      {"#.##", 0, ""},
      {"#.00", 0.5, ".50"},
      {"0.##", 1, "1"},
      {"0.##", 1.5, "1.5"},
      {"0.0#", 1.234, "1.23"},
      {"000", 7, "007"},
      {"00", 12345, "12345"},
      {"0.00", 1e15, "1000000000000000.00"},
      {"0.00", 0.1 + 0.2, "0.30"},
      {"0.000000000000000000", 0.1, "0.100000000000000000"},
      {"0.00", 123456789.125, "123456789.13"},
      {"\"$\"#,##0.00", 1234.5, "$1,234.50"},
      {"0.00 'EUR'", 3, "3.00 EUR"},
      {"0.00E+00", 1234.5, "1.23E+03"},
      {"0.00E+00", 0.00012345, "1.23E-04"},
      {"0.0E-0", 12345, "1.2E4"},
      {"", 1.5, "1.5"},
  };
  // A # leaves out a digit that is not needed, so 0 under "#.##" gives an empty text, while 12345
  // under "00" still shows all its digits. E+ writes the sign of a positive exponent, E- does not:
  // 12345 under "0.0E-0" is 1.2E4.
  for (const Case &c : cases)
    EXPECT_EQ(FormatFloat(c.format, c.value), c.expected) << c.format << " with " << c.value;
}

// Plain fixed formats ("0", "0.0" to "0.0000") are written straight from the value away from halves; an
// empty quoted literal sends the same format the general way, which must give the same text.
TEST_F(NumbersTest, FormatFloatWritesPlainFixedFormatsAsTheGeneralWayDoes) {
  // The fixed seed brings a failing value back on the next run with the same standard library.
  std::mt19937_64 random(424242);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const QString formats[] = {QStringLiteral("0"), QStringLiteral("0.0"), QStringLiteral("0.00"),
                             QStringLiteral("0.000"), QStringLiteral("0.0000")};
  // Picked for halves at one of the precisions, negatives that round to zero, and sizes that use
  // up the fifteen digits: 1e14 has all of them before the point.
  std::vector<double> values = {0.0,     -0.0,   0.004,    -0.004,   0.005,           -0.005, 0.015,
                                2.675,   1.005,  -2.675,   0.125,    123456789.125,   1e-300, -1e-300,
                                9.995,   99.995, 999999.995, 1e11 + 0.5, 999999999999.99, 1e12, 1e14,
                                -1234.565, 0.045, 1.0 / 3, 2.5,   -0.5};
  for (int n = 0; n < 20000; ++n) {
    // The exponent is spread evenly from -3 to 14, so small amounts come up as often as huge ones;
    // a draw of 0.5 gives 10^5.5, about 316,228.
    const double magnitude = std::pow(10.0, -3.0 + 17.0 * unit(random));
    const double cents = std::round(magnitude * 100.0) / 100.0; // amounts as files hold them
    // The two remainders are independent, so rounded and raw values both occur with either sign: n
    // = 0 is positive cents, n = 3 negative cents.
    const double value = (n % 3 == 0 ? cents : magnitude) * (n % 2 == 0 ? 1 : -1);
    values.push_back(value);
  }
  // ASSERT stops at the first difference, as this loop makes some 200,000 comparisons.
  for (const TFormatSettings &fs : {TFormatSettings::Invariant(), german()})
    for (const QString &format : formats)
      for (const double value : values)
        ASSERT_EQ(FormatFloat(format, value, fs), FormatFloat(format + QStringLiteral("''"), value, fs))
            << format.toStdString() << " with " << value;
}

// The section follows the rounded result: -0.001 under "0.00" is zero, so it takes the third
// section, or the first without a minus. An own negative section replaces the minus, giving
// (5.00), while an empty one falls back to the first and keeps it, giving -5.00. A semicolon
// inside quotes separates nothing.
TEST_F(NumbersTest, FormatFloatChoosesSectionsAndDropsTheSignOfAZeroResult) {
  struct Case {
    const char *format;
    double value;
    const char *expected;
  } cases[] = {
      {"0.00;-0.00", -0.001, "0.00"},        {"0.00", -0.001, "0.00"},
      {"0.00", -0.004999, "0.00"},           {"0.00", -0.005, "-0.01"},
      {"0.00;(0.00)", -5, "(5.00)"},         {"0.00;(0.00)", 5, "5.00"},
      {"0.00;(0.00);\"nil\"", 0, "nil"},     {"0.00;(0.00);\"nil\"", -0.001, "nil"},
      {"0.00;(0.00);\"nil\"", 0.001, "nil"}, {"0.00;;\"nil\"", -5, "-5.00"},
      {"0.00;(0.00);", 0, "0.00"},           {"\"a;b\"0", 1, "a;b1"},
      {"\"yes\";\"yes\";\"no\"", 3, "yes"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(FormatFloat(c.format, c.value), c.expected) << c.format << " with " << c.value;
}

TEST_F(NumbersTest, FormatFloatUsesTheSettingsSeparatorsAndNamesSpecialValues) {
  EXPECT_EQ(FormatFloat("#,##0.00", 1234567.5, german()), "1.234.567,50");
  FormatSettings() = german();
  EXPECT_EQ(FormatFloat("0.0", 2.25), "2,3");
  EXPECT_EQ(FormatFloat("0.00", std::numeric_limits<double>::quiet_NaN()), "NAN");
  EXPECT_EQ(FormatFloat("0.00", -std::numeric_limits<double>::infinity()), "-INF");
  // 1e300 has 301 digits before the point; with the separator and two decimals that makes 304, so
  // a fixed format does not switch to an exponent.
  EXPECT_EQ(FormatFloat("0.00", 1e300).size(), 304);
}

// The exponent form begins below 0.0001 and above fifteen digits before the point:
// 1234567890123456 has sixteen, so it is rounded and written as 1.23456789012346E15.
TEST_F(NumbersTest, FloatToStrGivesFifteenSignificantDigits) {
  struct Case {
    double value;
    const char *expected;
  } cases[] = {
      {0, "0"},
      {1.5, "1.5"},
      {-2, "-2"},
      {0.1 + 0.2, "0.3"},
      {1e20, "1E20"},
      {1.5e-7, "1.5E-7"},
      {0.0001, "0.0001"},
      {0.00001, "1E-5"},
      {123456789012345, "123456789012345"},
      {1234567890123456, "1.23456789012346E15"},
      {1.0 / 3, "0.333333333333333"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(FloatToStr(c.value), c.expected) << c.value;
  EXPECT_EQ(FloatToStr(1.5, german()), "1,5");
}

// Halves go to the even neighbour here, unlike in FormatFloat: 2.5 gives 2, where the format "0"
// gives 3.
TEST_F(NumbersTest, RoundGoesHalfToEvenAndTruncRefusesToWrap) {
  struct Case {
    double value;
    qint64 rounded, truncated;
  } cases[] = {
      {2.5, 2, 2}, {3.5, 4, 3},    {-2.5, -2, -2}, {-3.5, -4, -3},
      {0.5, 0, 0}, {2.4999, 2, 2}, {-0.6, -1, 0},  {1e15 + 0.5, 1000000000000000, 1000000000000000},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(Round(c.value), c.rounded) << c.value;
    EXPECT_EQ(Trunc(c.value), c.truncated) << c.value;
  }
  // 9.3e18 lies just outside the 64-bit range, which ends near 9.22e18. Converting such a double
  // directly would be undefined in C++.
  const double outside[] = {9.3e18, -9.3e18, std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity()};
  for (double v : outside) {
    EXPECT_FALSE(TryRound(v)) << v;
    EXPECT_FALSE(TryTrunc(v)) << v;
    EXPECT_THROW(Trunc(v), std::range_error) << v;
    EXPECT_THROW(Round(v), std::range_error) << v;
  }
  // The lower bound -2^63 is itself a qint64 and is accepted. The upper bound 2^63 is one more
  // than the largest qint64 and is refused.
  EXPECT_EQ(TryTrunc(-9223372036854775808.0), std::numeric_limits<qint64>::min());
  EXPECT_FALSE(TryTrunc(9223372036854775808.0));
}

TEST_F(NumbersTest, RoundToFracAndSameValue) {
  // The second argument is a power of ten: -2 rounds to hundredths, 2 to hundreds. 1250 becoming
  // 1300 shows that halves go away from zero, as half to even would give 1200.
  EXPECT_DOUBLE_EQ(RoundTo(1234.565, -2), 1234.57);
  EXPECT_DOUBLE_EQ(RoundTo(-1234.565, -2), -1234.57);
  EXPECT_DOUBLE_EQ(RoundTo(1250, 2), 1300);
  EXPECT_DOUBLE_EQ(RoundTo(2.5, 0), 3);
  EXPECT_DOUBLE_EQ(Frac(-2.25), -0.25);
  EXPECT_TRUE(SameValue(0.1 + 0.2, 0.3));
  EXPECT_FALSE(SameValue(1.0, 1.0001));
  EXPECT_TRUE(SameValue(1.0, 1.0001, 0.001));
}
