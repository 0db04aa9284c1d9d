/*
 * Checks how TDateHelper turns statement text into day numbers, and how the texts it reads change
 * the order in which it tries day, month and year. Many tests feed a table of texts to
 * ExpectDates, which runs ConvertDate on each and compares the result with At13; others ask
 * FindDate, FindDateRange, the month lookups or the vote counters directly. TDateHelper keeps its
 * settings between calls: preferred and confirmed order, votes, the dot switch, default and
 * current year. Conversions themselves can cast votes, so tests clear or reset that state wherever
 * an earlier text would alter a later answer. The last tests compare two ways to the same answer,
 * with a memo or without, and with the early part count on or off.
 */
#include "model/DateHelper.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QLocale>
#include <cmath>
#include <functional>
#include <random>

#include "platform/rtl/Clock.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/UnitState.h"
#include "tests/support/QtPrinters.h"

namespace {

// Today is 15 June 2019: CurrentYear and DefaultYear 2019. US English, "/" separates dates, month first.
class DateHelperTest : public ::testing::Test {
protected:
  // Puts back the process-wide settings that the tests overwrite, so the expectations in each test
  // can count on fixed surroundings, whichever test ran before.
  void SetUp() override {
    // Two tests switch the default locale to German, Finnish, Greek or Portuguese and leave it so;
    // setting it here brings the English month names back.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // A fresh settings object undoes the changes of tests that write DateSeparator or
    // ShortDateFormat.
    rtl::FormatSettings() = rtl::TFormatSettings();
    // A fixed clock keeps expectations that depend on the year from ageing: a text without a year
    // gets 2019, and two-digit years are accepted up to 2048.
    rtl::SetClock(QDateTime(QDate(2019, 6, 15), QTime(10, 0)));
  }
};

// The day number of a date at 13:00, the time every parsed date carries.
double At13(const QDate &d) { return double(QDate(1899, 12, 30).daysTo(d)) + 13.0 / 24.0; }

// One row of a table: a UTF-8 text and the date it must give. An invalid QDate stands for a text
// that must be refused, so a single table can mix accepted and refused texts.
struct DateCase {
  const char *text;
  QDate expected; // invalid: no date
};

// Converts every case with the given format and year, and checks the day and the 13:00 time.
void ExpectDates(const std::vector<DateCase> &cases, const QString &format = QStringLiteral("m/d/y"),
                 int yearToUse = 0) {
  // The loop uses EXPECT, not ASSERT, so one wrong row does not hide those after it. The trace
  // names the text, format and year of the row that failed.
  for (const DateCase &c : cases) {
    SCOPED_TRACE(testing::Message() << "input [" << c.text << "] format " << format.toStdString() << " year "
                                    << yearToUse);
    // Starts at -1, a value no expectation accepts. A conversion that fails must therefore write 0
    // itself, and one that leaves the output alone is caught.
    rtl::TDateTime d = -1;
    const bool ok = TDateHelper::ConvertDate(QString::fromUtf8(c.text), d, format, yearToUse);
    if (c.expected.isValid()) {
      EXPECT_TRUE(ok);
      EXPECT_DOUBLE_EQ(d, At13(c.expected)) << "got " << rtl::ToQDate(d).toString(Qt::ISODate).toStdString();
    } else {
      EXPECT_FALSE(ok) << "got " << rtl::ToQDate(d).toString(Qt::ISODate).toStdString();
      EXPECT_EQ(d, 0);
    }
  }
}

// A default-constructed QDate is null and so not valid, which is what ExpectDates tests to choose
// the branch for refused texts.
const QDate kNoDate;
const QDate kJan15(2019, 1, 15);

} // namespace

// Ties the day count to a literal instead of At13, so a wrong epoch in that helper could not hide
// the same mistake in the conversion. 15 January 2019 is 43480 days after 30 December 1899, and
// 13:00 adds 13/24, about 0.5417.
TEST_F(DateHelperTest, DayNumbersCountFrom30December1899At13Hours) {
  rtl::TDateTime d = 0;
  ASSERT_TRUE(TDateHelper::ConvertDate(QStringLiteral("01/15/2019"), d, QStringLiteral("m/d/y"), 0));
  EXPECT_DOUBLE_EQ(d, 43480 + 13.0 / 24.0);
}

// Month first is tried before the other orders, so "01/02/2019" is 2 January, while "15/01/2019"
// has no month 15 and falls through to day first. A "#" or "*" around the date and a no-break
// space after it do not matter. "01/15D" has no year and takes 2019 from the default year.
TEST_F(DateHelperTest, ReadsNumericDatesWithEverySeparator) {
  ExpectDates({
      {"01/15/2019", kJan15},   {"1/15/2019", kJan15},        {"01-15-2019", kJan15},
      {"01.15.2019", kJan15},   {"01 15 2019", kJan15},       {"01'15'2019", kJan15},
      {"01/15/19", kJan15},     {"01/ 15/2019", kJan15},      {"#01/15/2019", kJan15},
      {"*01/15/2019*", kJan15}, {"01/15/2019\u00A0", kJan15}, {"01/15D", kJan15},
      {"2019-01-15", kJan15},   {"2019/01/15", kJan15},       {"2019.01.15", kJan15},
      {"15/01/2019", kJan15}, // day first, after month first failed
      {"15.01.2019", kJan15},   {"15-01-2019", kJan15},       {"01/02/2019", QDate(2019, 1, 2)},
  });
}

// Without separators the length of the run decides the split. Six digits such as "011519" become
// 01, 15 and 19; eight become 01, 15 and 2019, or 2019, 01 and 15. In "150119" the first pair
// cannot be a month, so the same split is read day first.
TEST_F(DateHelperTest, ReadsCompactDigitRuns) {
  ExpectDates({
      {"20190115", kJan15},
      {"011519", kJan15},
      {"01152019", kJan15},
      {"150119", kJan15}, // six digits split 2-2-2, then read day first
  });
  // Year first preferred after votes: eight digits split 4-2-2.
  ExpectDates({{"20190115", kJan15}}, QStringLiteral("Y/M/D"));
}

// A time after the date is accepted but not kept: ExpectDates still wants 13:00, not 10:30.
// Fractions of the day therefore never tell two rows of the same date apart.
TEST_F(DateHelperTest, ReadsIsoDatesWithTimeAndDatesWithClockTimes) {
  ExpectDates({
      {"2019-01-15T10:30:00", kJan15},
      {"2019-01-15T10:30:00Z", kJan15},
      {"2019-01-15 10:30", kJan15},
      {"01/15/2019 10:30:00 AM", kJan15},
      {"01/15/2019 10:30 EST", kJan15},
      {"Tue Jan 15 2019 10:30:00 (UTC)", kJan15},
      {"15JAN201910:30:00", kJan15}, // hh:mm:ss glued to the date
      {"10:30 01/15/2019", kNoDate}, // a leading time empties the text
  });
}

// A month written as a word fixes which part is the month, so "JAN 15 2019" and "15 JAN 2019"
// agree although the format asks for month first. Blanks are optional between digits and letters:
// "05DEC19" splits into 05, DEC and 19.
TEST_F(DateHelperTest, ReadsEnglishMonthNamesWeekdaysAndOrdinals) {
  ExpectDates({
      {"Jan 15, 2019", kJan15},
      {"JAN 15 2019", kJan15},
      {"January 15, 2019", kJan15},
      {"Jan. 15, 2019", kJan15},
      {"Tuesday January 15, 2019", kJan15},
      {"Tue Jan 15 2019", kJan15},
      {"15 JAN 2019", kJan15},
      {"15JAN2019", kJan15},
      {"15-Jan-2019", kJan15},
      {"15th January 2019", kJan15},
      {"January 1st, 2019", QDate(2019, 1, 1)},
      {"March 3rd 2019", QDate(2019, 3, 3)},
      {"June 2nd 2019", QDate(2019, 6, 2)},
      {"15 August 2019", QDate(2019, 8, 15)},
      {"Dec 5 2019", QDate(2019, 12, 5)},
      {"05DEC19", QDate(2019, 12, 5)},
      {"5-Dec-19", QDate(2019, 12, 5)},
      {"Sept 15, 2019", QDate(2019, 9, 15)},
      {"JAN15/JAN16", kJan15}, // a range within one month keeps its first day
  });
}

// Ordinal suffixes, "de", weekdays with their punctuation and "Sept", as statements write them. The
// column "was" is what a rule that removed the first "ST", "ND", "RD", "TH" or "DE " wherever it stood
// gave: such a rule cuts words such as AUGUST and agosto apart.
TEST_F(DateHelperTest, ReadsOrdinalsDeWeekdaysAndSeptWhereverTheyStand) {
  // "August 1st, 2019" shows why the place of a suffix matters: taking out the first "ST" would
  // spoil the month and leave "1st" unreadable as a day. "2nd and 3rd" has two ordinals but no
  // month, so it must stay no date.
  ExpectDates({
      {"AUGUST 15, 2019", QDate(2019, 8, 15)},      // was: the same, read from "AUGU"
      {"August 1st, 2019", QDate(2019, 8, 1)},      // was: no date
      {"AUGUST 1ST 2019", QDate(2019, 8, 1)},       // was: no date
      {"15 agosto 2019", QDate(2019, 8, 15)},       // was: no date
      {"3rd March 2019", QDate(2019, 3, 3)},        // was: the same
      {"THURSDAY 2ND MAY 2019", QDate(2019, 5, 2)}, // was: the same
      {"21st August 2019", QDate(2019, 8, 21)},     // was: the same
      {"2nd and 3rd", kNoDate},
      {"15 de enero de 2019", kJan15},                   // was: no date
      {"1 DE DICIEMBRE DE 2019", QDate(2019, 12, 1)},    // was: no date
      {"15 de janeiro de 2019", kJan15},                 // was: no date
      {"5 DE C 2019", QDate(2019, 12, 5)},               // "DE C" joins into DEC
      {"Tuesday, January 15, 2019", kJan15},             // was: no date
      {"Fri. 15 March 2019", QDate(2019, 3, 15)},        // was: no date
      {"Sunday, 1st September 2019", QDate(2019, 9, 1)}, // was: no date
      {"Sept 15 2019", QDate(2019, 9, 15)},              // was: no date
      {"15 Sept 2019", QDate(2019, 9, 15)},              // was: the same
      {"Sept. 15, 2019", QDate(2019, 9, 15)},
  });
}

// The default locale is US English here, so these names have to be known to TDateHelper itself and
// cannot come from QLocale. The rows cover accents, dots after a short form ("avr.") and a day
// joined to its month by a dot ("24.Dezember").
TEST_F(DateHelperTest, ReadsMonthNamesInFiveOtherLanguages) {
  ExpectDates({
      // Afrikaans
      {"15 Maart 2019", QDate(2019, 3, 15)},
      {"1 Mei 2019", QDate(2019, 5, 1)},
      {"15 Desember 2019", QDate(2019, 12, 15)},
      // Portuguese
      {"15 janeiro 2019", kJan15},
      {"15 setembro 2019", QDate(2019, 9, 15)},
      {"15 dezembro 2019", QDate(2019, 12, 15)},
      // Spanish
      {"15 enero 2019", kJan15},
      {"15 junio 2019", QDate(2019, 6, 15)},
      {"15 dic 2019", QDate(2019, 12, 15)},
      {"15 abr 2019", QDate(2019, 4, 15)},
      // French
      {"15 mars 2019", QDate(2019, 3, 15)},
      {"15 février 2019", QDate(2019, 2, 15)},
      {"1 août 2019", QDate(2019, 8, 1)},
      {"15 déc 2019", QDate(2019, 12, 15)},
      {"15 avr. 2019", QDate(2019, 4, 15)},
      // German
      {"15. Januar 2019", kJan15},
      {"3. März 2019", QDate(2019, 3, 3)},
      {"15 Oktober 2019", QDate(2019, 10, 15)},
      {"24.Dezember 2019", QDate(2019, 12, 24)},
  });
}

// The year argument has three meanings for a text without a year: 0 takes the default year, a
// positive number is the year itself, and -1 refuses the text.
TEST_F(DateHelperTest, GivesDatesWithoutYearTheYearToUse) {
  const std::vector<DateCase> withoutYear = {
      {"JAN 15", kJan15},     {"1/2", QDate(2019, 1, 2)},     {"15 mars", QDate(2019, 3, 15)},
      {"15. Januar", kJan15}, {"12 JAN", QDate(2019, 1, 12)},
  };
  ExpectDates(withoutYear); // DefaultYear
  // Changing the default year moves only dates that lack one. In the line after the next, 2016 is
  // passed in: "JAN 15" becomes 2016, while "01/15/2019" keeps the year it was written with.
  TDateHelper::SetDefaultYear(2017);
  ExpectDates({{"JAN 15", QDate(2017, 1, 15)}, {"1/2", QDate(2017, 1, 2)}});
  ExpectDates({{"JAN 15", QDate(2016, 1, 15)}, {"01/15/2019", kJan15}}, QStringLiteral("m/d/y"), 2016);
  for (const DateCase &c : withoutYear) {
    SCOPED_TRACE(c.text);
    rtl::TDateTime d = -1;
    // With -1 even a clear day and month such as "15 mars" is refused, and the output becomes 0 as
    // for any other failure in these tables.
    EXPECT_FALSE(TDateHelper::ConvertDate(QString::fromUtf8(c.text), d, QStringLiteral("m/d/y"), -1));
    EXPECT_EQ(d, 0);
  }
}

// The upper bound is the current year plus 29: with 2019, "48" is 2048 and "49" is too far ahead.
// Years from 70 belong to the last century, so 70 gives 1970 and 98 gives 1998. The values tested
// between the two, 49, 55 and 69, are refused instead of being moved to either century. "0019"
// counts as 19 and gives 2019.
TEST_F(DateHelperTest, ReadsTwoDigitYearsUpToTwentyNineYearsAhead) {
  ExpectDates({
      {"31/12/98", QDate(1998, 12, 31)},
      {"01/01/70", QDate(1970, 1, 1)},
      {"01/01/00", QDate(2000, 1, 1)},
      {"01/01/48", QDate(2048, 1, 1)},
      {"01/01/49", kNoDate},
      {"01/01/55", kNoDate},
      {"01/01/69", kNoDate},
      {"01/15/0019", kJan15},
  });
  // The bound moves with CurrentYear.
  TDateHelper::SetCurrentYear(2010);
  // With the current year at 2010 the bound is 2039, so 39 passes and 40 does not. It is
  // CurrentYear that matters here, not DefaultYear, which was not changed.
  ExpectDates({{"01/01/40", kNoDate}, {"01/01/39", QDate(2039, 1, 1)}});
}

// The rows stand on both sides of each limit: 1901 is refused and 1902 read, 9998 is read and 9999
// refused. Three and five digits give no date at all; "119" is not taken as 2019.
TEST_F(DateHelperTest, RefusesThreeDigitYearsAndYearsBefore1902) {
  ExpectDates({
      {"01/15/119", kNoDate},
      {"01/15/100", kNoDate},
      {"01/15/999", kNoDate},
      {"01/15/1901", kNoDate},
      {"01/15/1899", kNoDate},
      {"01/15/1902", QDate(1902, 1, 15)},
      {"01/15/9998", QDate(9998, 1, 15)},
      {"01/15/9999", kNoDate},
      {"01/15/20190", kNoDate},
  });
}

// A written year is taken at its word, so 29 February 2019 is refused in both orders rather than
// moved to a day nearby.
TEST_F(DateHelperTest, Reads29FebruaryOnlyInYearsThatHaveIt) {
  ExpectDates({
      {"02/29/2020", QDate(2020, 2, 29)},
      {"29/02/2020", QDate(2020, 2, 29)},
      {"02/29/2019", kNoDate},
      {"29/02/2019", kNoDate},
      {"02/30/2020", kNoDate},
      {"04/31/2019", kNoDate},
  });
  // Without a written year the row is kept: the last day of February of that year.
  TDateHelper::SetDefaultYear(2026);
  // Only the 29th is moved. 2026 is no leap year, so "02/29" becomes 28 February, but "02/30"
  // exists in no year and is refused.
  ExpectDates({{"02/29", QDate(2026, 2, 28)}, {"29 FEB", QDate(2026, 2, 28)}, {"02/30", kNoDate}});
  TDateHelper::SetDefaultYear(2024);
  ExpectDates({{"02/29", QDate(2024, 2, 29)}});
  // A year passed as an argument counts as unwritten too: for 2023 the date becomes 28 February
  // instead of failing.
  ExpectDates({{"02/29", QDate(2023, 2, 28)}}, QStringLiteral("m/d/y"), 2023);
}

// Guards the columns next to the date: amounts, reference numbers and descriptions must not turn
// into dates. "123456" would split into 12, 34 and 56, and 34 fits neither day nor month, so no
// order works. "12 JAN 15 JAN" holds two dates and is left to TwoDatesTogether.
TEST_F(DateHelperTest, RefusesAmountsNumbersAndOtherTexts) {
  ExpectDates({
      {"", kNoDate},
      {"12", kNoDate},
      {"12,50", kNoDate},
      {"1,50", kNoDate},
      {"$12.50", kNoDate},
      {"+01/02/2019", kNoDate},
      {"\u00A301/02/2019", kNoDate},
      {"\u00A501/02/2019", kNoDate},
      {"00/00/0000", kNoDate},
      {"BALANCE 01/02/2019", kNoDate},
      {"Opening balance 01/02/2019", kNoDate},
      {"12 JAN 15 JAN", kNoDate},
      {"123456789 01/02/2019", kNoDate},
      {"abc", kNoDate},
      {"13/13/2019", kNoDate},
      {"1/2/3/4", kNoDate},
      {"01/02/2019/", kNoDate},
      {"//", kNoDate},
      {"::::", kNoDate},
      {"JANUARY", kNoDate},
      {"2019", kNoDate},
      {"123456", kNoDate},
  });
}

// These texts have no fixed answer; the test asks only that the call returns and that its two
// results agree. An empty format makes each conversion use the preferred order.
TEST_F(DateHelperTest, SurvivesHostileTexts) {
  const char *texts[] = {
      "99999999999999999999/1/1",
      "-1/-1/-1",
      "1/1/-2019",
      "0/0/0",
      "01/15/+2019 ",
      ". . . .",
      "'''''",
      "T:T:T:",
      "  :  ",
      "a:b:c:d",
      "01:02:03",
      "x01:02:03",
      ":01:02",
      "JAN JAN JAN JAN",
      "\t\n\r",
      "1/2/3",
      "MONDAY",
      "(UTC",
      " (UTC)",
      "DE C",
      "ST ND RD TH",
      "31/31/31",
      "0x1F/01/2019",
  };
  for (const char *text : texts) {
    SCOPED_TRACE(text);
    rtl::TDateTime d = -1;
    const bool ok = TDateHelper::ConvertDate(QString::fromUtf8(text), d, QString(), 0);
    // Success and a positive day number must go together: a caller may test either one.
    EXPECT_EQ(ok, d > 0);
    if (ok) {
      // Taking the whole days away from a value near 43480 leaves rounding error in the fraction,
      // so an exact comparison with 13/24 could fail. The tolerance of 1e-9 days is under a tenth
      // of a millisecond.
      EXPECT_NEAR(d - std::floor(d), 13.0 / 24.0, 1e-9);
    }
  }
}

// Each text is about 80,000 to 120,000 characters long. ConvertDate refuses the first because it
// begins with words, while FindDate skips them and finds the date at the end. The two range texts
// repeat a possible range word or dash 20,000 times without ever forming a range.
TEST_F(DateHelperTest, LongTextsGiveAResult) {
  const QString words = QStringLiteral("word ").repeated(20000) + QStringLiteral("01/31/2019");
  rtl::TDateTime d1 = -1, d2 = -1;
  EXPECT_FALSE(TDateHelper::ConvertDate(words, d1, QString(), 0));
  EXPECT_TRUE(TDateHelper::FindDate(words, d1));
  EXPECT_DOUBLE_EQ(d1, At13(QDate(2019, 1, 31)));
  EXPECT_FALSE(TDateHelper::FindDateRange(QStringLiteral("TO- ").repeated(20000), d1, d2));
  EXPECT_FALSE(TDateHelper::FindDateRange(QStringLiteral("01-07-").repeated(20000), d1, d2));
  EXPECT_FALSE(TDateHelper::ConvertDate(QStringLiteral("1").repeated(100000), d1, QString(), 0));
}

// The format only says which order is tried first. Under "d/m/y", "01/02/2019" is 1 February, but
// "01/15/2019" has no month 15 and is still read month first.
TEST_F(DateHelperTest, StartsWithTheGivenOrderAndFallsBackToTheOthers) {
  ExpectDates({{"01/02/2019", QDate(2019, 2, 1)}, {"01/15/2019", kJan15}, {"2019/01/02", QDate(2019, 1, 2)}},
              QStringLiteral("d/m/y"));
  // Capital letters mean the same as small ones. This matters because the orders confirmed by
  // votes are spelled in capitals, such as "D/M/Y".
  ExpectDates({{"01/02/2019", QDate(2019, 2, 1)}}, QStringLiteral("D/M/Y"));
  // Year first reads "19/01/02" as 2 January 2019. "01/02/2019" cannot be read that way, as 2019
  // is no day, so month first takes over. The format given to ConvertDate is not judged by its
  // first letter: "dd/mm/yyyy" below counts as unknown, though SetPreferredDateFormat accepts such
  // a spelling as day first.
  ExpectDates({{"19/01/02", QDate(2019, 1, 2)}, {"01/02/2019", QDate(2019, 1, 2)}}, QStringLiteral("y/m/d"));
  // An unknown format starts at month first.
  ExpectDates({{"01/02/2019", QDate(2019, 1, 2)}}, QStringLiteral("dd/mm/yyyy"));
}

// Both the empty format and the overload without a format follow the preferred order, here day
// first, so "01/02/2019" becomes 1 February in each.
TEST_F(DateHelperTest, EmptyFormatMeansThePreferredOrder) {
  TDateHelper::SetPreferredDateFormat(QStringLiteral("dd/MM/yyyy"));
  ExpectDates({{"01/02/2019", QDate(2019, 2, 1)}}, QString());
  rtl::TDateTime d = 0;
  ASSERT_TRUE(TDateHelper::ConvertDate(QStringLiteral("01/02/2019"), d, 0));
  EXPECT_DOUBLE_EQ(d, At13(QDate(2019, 2, 1)));
  EXPECT_TRUE(TDateHelper::IsDate(QStringLiteral("01/02/2019")));
  EXPECT_FALSE(TDateHelper::IsDate(QStringLiteral("12,50")));
}

// The dot switch exists because a dotted number can be an amount as well as a date. With it off,
// "15.01.2019" is refused while slash dates are read as before.
TEST_F(DateHelperTest, DotsSeparateDatesOnlyWhileAllowed) {
  EXPECT_TRUE(TDateHelper::IsDotConsideredAsSeparator());
  TDateHelper::ConsiderDotAsSeparator(false);
  EXPECT_FALSE(TDateHelper::IsDotConsideredAsSeparator());
  ExpectDates({
      {"15.01.2019", kNoDate},
      {"2019.01.15", kNoDate},
      {"Jan. 15, 2019", kJan15}, // the dot of an abbreviated month is no separator
      {"01/15/2019", kJan15},
  });
  // A confirmed dotted date outweighs the switch, which is still off at this point. To get back to
  // the start, the confirmation has to be withdrawn as well as the switch turned on.
  TDateHelper::DateDotSeparatorConfirmed(true);
  EXPECT_TRUE(TDateHelper::IsDotConsideredAsSeparator());
  ExpectDates({{"15.01.2019", kJan15}});
  TDateHelper::DateDotSeparatorConfirmed(false);
  TDateHelper::ConsiderDotAsSeparator(true);
  ExpectDates({{"15.01.2019", kJan15}, {"2019.01.15", kJan15}});
}

// The list is rebuilt by ConsiderDotAsSeparator but not by a confirmation. It can therefore lack
// the dot while dotted dates are being read; ask IsDotConsideredAsSeparator to learn whether dots
// count.
TEST_F(DateHelperTest, SeparatorListFollowsTheSystemSeparatorAndTheDotSwitch) {
  EXPECT_EQ(TDateHelper::GetDateSeparators(), QStringList({"/", "-", ".", "'"}));
  TDateHelper::ConsiderDotAsSeparator(false);
  EXPECT_EQ(TDateHelper::GetDateSeparators(), QStringList({"/", "-", "'"}));
  TDateHelper::DateDotSeparatorConfirmed(true); // not rebuilt
  EXPECT_EQ(TDateHelper::GetDateSeparators(), QStringList({"/", "-", "'"}));
  TDateHelper::ConsiderDotAsSeparator(true);
  EXPECT_EQ(TDateHelper::GetDateSeparators(), QStringList({"/", "-", ".", "'"}));
}

// A system separator that is already among the four moves to the front and is not listed twice.
TEST_F(DateHelperTest, SystemDateSeparatorComesFirst) {
  rtl::FormatSettings().DateSeparator = u'.';
  EXPECT_EQ(TDateHelper::GetDateSeparators(), QStringList({".", "/", "-", "'"}));
}

// The whole text, less blanks at its ends, must be a month name or the beginning of one. Two
// letters are too few ("JA"), and digits joined to the name spoil the match ("15JAN",
// "JANUARY2019"). The result is 1 to 12, with 0 for no month, and HasMonth must agree with it in
// each row.
TEST_F(DateHelperTest, LocatesMonthsByNameOrStartOfName) {
  const struct {
    const char *text;
    int month;
  } cases[] = {
      {"JAN", 1},  {"Janu", 1},        {"JANUARY", 1}, {" january ", 1}, {"SEPT", 9},    {"sep", 9},
      {"JA", 0},   {"JANUARY2019", 0}, {"15JAN", 0},   {"", 0},          {"janvier", 1}, {"Maart", 3},
      {"März", 3}, {"dezembro", 12},   {"fév", 2},     {"f\u017Dvr", 2}, {"DIC", 12},    {"ago", 8},
      {"MYE", 5},  {"Juli", 7},        {"XYZ", 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TDateHelper::LocateMonth(QString::fromUtf8(c.text)), c.month);
    EXPECT_EQ(TDateHelper::HasMonth(QString::fromUtf8(c.text)), c.month > 0);
  }
}

// "DEZ" is no month in English surroundings although "dezembro" is known in any, so the short form
// comes from the locale.
TEST_F(DateHelperTest, LocatesMonthsByTheLocalesNames) {
  EXPECT_EQ(TDateHelper::LocateMonth(QStringLiteral("DEZ")), 0);
  // The unit state is cleared before the locale changes, so that the German lookups start without
  // anything kept from the English one above.
  rtl::ResetAllUnitState();
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(TDateHelper::LocateMonth(QStringLiteral("DEZ")), 12);
  EXPECT_EQ(TDateHelper::LocateMonth(QStringLiteral("Okt")), 10);
  ExpectDates({{"15 Okt 2019", QDate(2019, 10, 15)}});
}

// A foreign name is replaced inside its text whatever its case, and the rest of the text is kept.
// Text that is already English stays as it is, capitals included. "marzo marzo" shows the limit:
// the first name is translated and the second is cut to "mar", so the result is dependable for one
// month per text.
TEST_F(DateHelperTest, TranslatesForeignMonthNamesInOrder) {
  const struct {
    const char *text;
    const char *english;
  } cases[] = {
      {"15 février 2019", "15 February 2019"},
      {"15 FÉVRIER 2019", "15 February 2019"},
      {"Januarie", "January"}, // Afrikaans first; German "Januar" then finds "JANUARY"
      {"Januar", "January"},
      {"JANUARY", "JANUARY"},
      {"Februar", "February"},
      {"marzo", "March"},
      {"marzo marzo", "March mar"},
      {"12/05/2019", "12/05/2019"},
      {"", ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TDateHelper::MonthToEnglish(QString::fromUtf8(c.text)), QString::fromUtf8(c.english));
  }
}

// With exact set, the text must be a month and nothing more, apart from a dot after it; "JAN 2019"
// fails. Without exact, startsWith decides whether the month must come first: "15 JAN" fails with
// it and passes without it. Despite the test's name, "janvier" passes too.
TEST_F(DateHelperTest, MonthMatchAcceptsExactEnglishMonthKeywords) {
  const struct {
    const char *text;
    bool exact, startsWith;
    bool expected;
  } cases[] = {
      {"Jan.", true, true, true},      {"janvier", true, true, true},   {"December", true, true, true},
      {"JAN 2019", true, true, false}, {"SEPT", true, true, true},      {"15", true, true, false},
      {"", true, true, false},         {"JAN 2019", false, true, true}, {"15 JAN", false, true, false},
      {"15 JAN", false, false, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " exact " << c.exact << " start " << c.startsWith);
    EXPECT_EQ(TDateHelper::MonthMatch(QString::fromUtf8(c.text), c.exact, c.startsWith), c.expected);
  }
  EXPECT_TRUE(TDateHelper::MonthMatch(QStringLiteral("SEPT"), true, true, QStringLiteral("SEPT")));
}

// The first letter in either case picks the order: m is 0, d is 1, y is 2. Another letter gives
// -1, but an empty format gives 0. GetDateFormatByIndex maps -1 to month first, so an unknown
// format ends there, while an index past the end gives an empty string.
TEST_F(DateHelperTest, FormatIndexGoesByFirstLetter) {
  const struct {
    const char *format;
    int index;
  } cases[] = {{"dd/MM/yyyy", 1}, {"yyyy-MM-dd", 2}, {"M/d/yyyy", 0}, {"D/M/Y", 1}, {"xyz", -1}, {"", 0}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(TDateHelper::GetDateFormatIndex(QString::fromUtf8(c.format)), c.index);
  }
  EXPECT_EQ(TDateHelper::GetDateFormatByIndex(-1), "m/d/y");
  EXPECT_EQ(TDateHelper::GetDateFormatByIndex(1), "d/m/y");
  EXPECT_EQ(TDateHelper::GetDateFormatByIndex(2), "y/m/d");
  EXPECT_EQ(TDateHelper::GetDateFormatByIndex(3), "");
  const QStringList own = {"a", "b"};
  // A caller's own list replaces the built-in orders, and the same index then picks from it.
  EXPECT_EQ(TDateHelper::GetDateFormatByIndex(1, &own), "b");
  EXPECT_EQ(TDateHelper::GetDefaultDateFormats(), QStringList({"m/d/y", "d/m/y", "y/m/d"}));
}

// Each separator is put in quotes so that it stands for itself, and the case of the date letters
// is kept. A format whose separator is quoted already comes back unchanged, so normalizing twice
// does no harm.
TEST_F(DateHelperTest, NormalizedFormatsQuoteEverythingButDateLetters) {
  EXPECT_EQ(TDateHelper::NormalizeDateFormat(QStringLiteral("dd/mm/yyyy")), "dd\"/\"mm\"/\"yyyy");
  EXPECT_EQ(TDateHelper::NormalizeDateFormat(QStringLiteral("dd.MM.yyyy")), "dd\".\"MM\".\"yyyy");
  EXPECT_EQ(TDateHelper::NormalizeDateFormat(QStringLiteral("dd\"-\"mm")), "dd\"-\"mm");
  EXPECT_EQ(TDateHelper::NormalizeDateFormat(QString()), "");
}

// --- Start-up, years and votes ---

TEST_F(DateHelperTest, StartsWithTheClocksYearAndTheSystemOrder) {
  EXPECT_EQ(TDateHelper::CurrentYear(), 2019);
  EXPECT_EQ(TDateHelper::DefaultYear(), 2019);
  EXPECT_EQ(TDateHelper::PreferredDateFormat(), "m/d/y");
  EXPECT_EQ(TDateHelper::ConfirmedDateFormat(), "m/d/y");
  EXPECT_EQ(TDateHelper::DateFormatWeights(), (std::array<int, 3>{0, 0, 0}));
  EXPECT_FALSE(TDateHelper::RescanNeeded());

  // Of these system formats only those starting with d change the order. "yyyy-MM-dd" starts at
  // month first, although GetDateFormatIndex gives 2 for it, so the starting order is not simply
  // that index.
  const struct {
    const char *systemFormat;
    const char *preferred;
  } cases[] = {{"dd/MM/yyyy", "d/m/y"}, {"d.M.yyyy", "d/m/y"}, {"yyyy-MM-dd", "m/d/y"},
               {"M/d/yyyy", "m/d/y"},   {"", "m/d/y"},         {"EEE d", "m/d/y"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.systemFormat);
    // The order of steps matters: first the old state is cleared, then the system format and clock
    // are set, and only then is TDateHelper asked. Otherwise the year of the row before would
    // still be remembered.
    rtl::ResetAllUnitState();
    rtl::FormatSettings().ShortDateFormat = QString::fromUtf8(c.systemFormat);
    rtl::SetClock(QDateTime(QDate(2031, 3, 1), QTime(0, 0)));
    EXPECT_EQ(TDateHelper::PreferredDateFormat(), c.preferred);
    EXPECT_EQ(TDateHelper::CurrentYear(), 2031);
    EXPECT_EQ(TDateHelper::DefaultYear(), 2031);
  }
}

// Moving the clock changes nothing until InitCurrentYear reads it again, and that call leaves the
// default year at 2019. The two are kept apart because one limits two-digit years and the other
// fills in a missing year.
TEST_F(DateHelperTest, CurrentYearIsReadOnceAndDefaultYearIsSeparate) {
  EXPECT_EQ(TDateHelper::CurrentYear(), 2019);
  rtl::SetClock(QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
  EXPECT_EQ(TDateHelper::CurrentYear(), 2019);
  TDateHelper::InitCurrentYear();
  EXPECT_EQ(TDateHelper::CurrentYear(), 2024);
  EXPECT_EQ(TDateHelper::DefaultYear(), 2019);
  TDateHelper::SetCurrentYear(2000);
  EXPECT_EQ(TDateHelper::CurrentYear(), 2000);
}

// A date votes only if it proves its order. The weights count month first, day first and year
// first, in that sequence. "15/01/2019" can only be day first and adds to the middle one;
// "01/02/2019" could be either and adds nothing.
TEST_F(DateHelperTest, DatesThatProveTheirOrderVote) {
  const struct {
    const char *text;
    std::array<int, 3> weights;
  } cases[] = {
      {"15/01/2019", {0, 1, 0}}, // day first: only readable that way
      {"01/15/2019", {1, 0, 0}},  {"2019/01/15", {0, 0, 1}},
      {"20190115", {0, 0, 1}}, // no separator, but a four-digit year of this century
      {"15 JAN 2019", {0, 1, 0}}, {"JAN 15 2019", {1, 0, 0}},
      {"15/01/19", {0, 1, 0}},                               // two-digit year within the last five years
      {"15/01/14", {0, 0, 0}},                               // two-digit year too old to count
      {"15/01/98", {0, 0, 0}},    {"01/02/2019", {0, 0, 0}}, // day could be a month
      {"12/12/2019", {0, 0, 0}},  {"011519", {0, 0, 0}},     // a whole number
      {"15/01", {0, 1, 0}},                                  // year from DefaultYear
      {"15,50", {0, 0, 0}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    // Votes add up over calls, so they are cleared before each row. The answer of IsDate is
    // ignored because only the vote it leaves behind is of interest.
    TDateHelper::ResetDateFormatWeights();
    TDateHelper::IsDate(QString::fromUtf8(c.text));
    EXPECT_EQ(TDateHelper::DateFormatWeights(), c.weights);
  }
}

// A date that only starts a longer text is still a date, but not a whole one, and proves no order.
TEST_F(DateHelperTest, ADateThatStartsALongerTextIsNoWholeDateAndCastsNoVote) {
  // The two flags part ways when free text follows: "30/03/2018 17:47 Coffee" is a date but not a
  // whole one. A time, fraction of a second, offset or zone after the date still leaves it whole,
  // and its vote counts.
  const struct {
    const char *text;
    bool date, whole;
    std::array<int, 3> weights;
  } cases[] = {
      {"2018-03-30T17:47", true, true, {0, 0, 1}},
      {"2018-03-30", true, true, {0, 0, 1}},
      {"30/03/2018 17:47:05", true, true, {0, 1, 0}},
      {"30/03/2018 10:30 PM EST", true, true, {0, 1, 0}},
      {"2018-03-30T17:47:05.123+01:00", true, true, {0, 0, 1}},
      {"Tue Jan 15 2019 10:30:00 (UTC)", true, true, {1, 0, 0}},
      {"2018-03-30T17:47 card payment", true, false, {0, 0, 0}}, // was: whole, votes {0, 0, 1}
      {"30/03/2018 17:47 Coffee", true, false, {0, 0, 0}},       // was: whole, votes {0, 1, 0}
      {"Coffee", false, false, {0, 0, 0}},
      {"10:30 01/02/2019", false, false, {0, 0, 0}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    TDateHelper::ResetDateFormatWeights();
    EXPECT_EQ(TDateHelper::IsDate(QString::fromUtf8(c.text)), c.date);
    // The weights are compared before IsWholeDate reads the same text, so they hold the votes of
    // IsDate alone.
    EXPECT_EQ(TDateHelper::DateFormatWeights(), c.weights);
    EXPECT_EQ(TDateHelper::IsWholeDate(QString::fromUtf8(c.text)), c.whole);
  }
}

// One proving date is enough to change the confirmed order, and RescanNeeded then reports that it
// differs from the preferred one. Reading goes on in the old order until
// SetConfirmedAsPreferredDateFormat is called.
TEST_F(DateHelperTest, VotesMakeTheBestOrderPreferred) {
  TDateHelper::IsDate(QStringLiteral("15/01/2019"));
  EXPECT_EQ(TDateHelper::ConfirmedDateFormat(), "D/M/Y");
  EXPECT_TRUE(TDateHelper::RescanNeeded());
  TDateHelper::IsDate(QStringLiteral("20/01/2019"));
  EXPECT_EQ(TDateHelper::DateFormatWeights(), (std::array<int, 3>{0, 2, 0}));
  TDateHelper::SetConfirmedAsPreferredDateFormat();
  EXPECT_EQ(TDateHelper::PreferredDateFormat(), "D/M/Y");
  // PreferredDateFormat now has capitals, while GetCurrentDateFormat gives the same order in small
  // letters. Comparing the two strings directly would find a difference that means nothing.
  EXPECT_EQ(TDateHelper::GetCurrentDateFormat(), "d/m/y");
  EXPECT_FALSE(TDateHelper::RescanNeeded());
  // Votes are kept until cleared.
  EXPECT_EQ(TDateHelper::DateFormatWeights(), (std::array<int, 3>{0, 2, 0}));
}

// With one vote each, month first wins over day first although the day-first date came earlier:
// the sequence of the orders decides, not that of the votes.
TEST_F(DateHelperTest, TiedVotesGoToTheEarlierOrder) {
  TDateHelper::IsDate(QStringLiteral("15/01/2019"));
  TDateHelper::IsDate(QStringLiteral("01/15/2019"));
  EXPECT_EQ(TDateHelper::ConfirmedDateFormat(), "M/D/Y");
  TDateHelper::SetConfirmedAsPreferredDateFormat();
  EXPECT_EQ(TDateHelper::PreferredDateFormat(), "M/D/Y");

  // Setting the preferred order also clears the votes, so the second tie starts from zero. It is
  // between year first and day first, and day first stands earlier.
  TDateHelper::SetPreferredDateFormat(QStringLiteral("m/d/y"));
  TDateHelper::IsDate(QStringLiteral("2019/01/15"));
  TDateHelper::IsDate(QStringLiteral("15/01/2019"));
  TDateHelper::SetConfirmedAsPreferredDateFormat();
  EXPECT_EQ(TDateHelper::PreferredDateFormat(), "D/M/Y");
}

TEST_F(DateHelperTest, WithoutVotesTheConfirmedOrderBecomesPreferred) {
  TDateHelper::SetConfirmedDateFormat(QStringLiteral("y/m/d"));
  // Clearing the votes leaves the confirmed order alone, which is why a rescan is still due. With
  // three zeros the tie rule must not apply, or month first would win here.
  TDateHelper::ResetDateFormatWeights();
  EXPECT_TRUE(TDateHelper::RescanNeeded());
  TDateHelper::SetConfirmedAsPreferredDateFormat();
  EXPECT_EQ(TDateHelper::PreferredDateFormat(), "Y/M/D");
  EXPECT_EQ(TDateHelper::ConfirmedDateFormat(), "Y/M/D");
  EXPECT_FALSE(TDateHelper::RescanNeeded());
  EXPECT_EQ(TDateHelper::GetCurrentDateFormat(), "y/m/d");
}

// Unlike a format passed to ConvertDate, this one is judged by its first letter, so "dd.MM.yyyy"
// and "YYYY" both work. "Qt format" starts with no date letter and falls back to month first. An
// empty string is no choice at all and keeps day first.
TEST_F(DateHelperTest, SetPreferredDateFormatPicksByFirstLetterAndClearsVotes) {
  TDateHelper::IsDate(QStringLiteral("15/01/2019"));
  TDateHelper::SetPreferredDateFormat(QStringLiteral("dd.MM.yyyy"));
  EXPECT_EQ(TDateHelper::PreferredDateFormat(), "d/m/y");
  EXPECT_EQ(TDateHelper::ConfirmedDateFormat(), "d/m/y");
  EXPECT_EQ(TDateHelper::DateFormatWeights(), (std::array<int, 3>{0, 0, 0}));
  TDateHelper::SetPreferredDateFormat(QString()); // keeps the order
  EXPECT_EQ(TDateHelper::PreferredDateFormat(), "d/m/y");
  TDateHelper::SetPreferredDateFormat(QStringLiteral("Qt format"));
  EXPECT_EQ(TDateHelper::PreferredDateFormat(), "m/d/y");
  TDateHelper::SetPreferredDateFormat(QStringLiteral("YYYY"));
  EXPECT_EQ(TDateHelper::GetCurrentDateFormat(), "y/m/d");
}

// Where every read of a file starts: the given order, no votes, dots separating dates, whatever the file
// before left; and the order of the system's format, which the tool's "auto" means, whatever was voted.
TEST_F(DateHelperTest, ResetDateOrderLeavesNothingOfTheFileBefore) {
  // Remembered before any vote, to show below that SystemDateFormat does not follow the votes.
  const QString systemOrder = TDateHelper::SystemDateFormat();
  // These steps change each thing that a reset must undo: votes, preferred and confirmed order,
  // the dot switch and the confirmed dot. The second date votes after the first votes were
  // adopted.
  TDateHelper::IsDate(QStringLiteral("15/01/2019"));
  TDateHelper::SetConfirmedAsPreferredDateFormat();
  TDateHelper::IsDate(QStringLiteral("25/01/2019"));
  TDateHelper::ConsiderDotAsSeparator(false);
  TDateHelper::DateDotSeparatorConfirmed(true);
  ASSERT_EQ(TDateHelper::GetCurrentDateFormat(), "d/m/y");
  EXPECT_EQ(TDateHelper::SystemDateFormat(), systemOrder);
  TDateHelper::ResetDateOrder(QStringLiteral("m/d/y"));
  EXPECT_EQ(TDateHelper::PreferredDateFormat(), "m/d/y");
  EXPECT_EQ(TDateHelper::ConfirmedDateFormat(), "m/d/y");
  EXPECT_EQ(TDateHelper::DateFormatWeights(), (std::array<int, 3>{0, 0, 0}));
  EXPECT_FALSE(TDateHelper::RescanNeeded());
  EXPECT_TRUE(TDateHelper::IsDotConsideredAsSeparator());
  // The switch alone would not show that the confirmation is gone, because both make dots count.
  // Turning it off and finding dots refused proves that no confirmation is left.
  TDateHelper::ConsiderDotAsSeparator(false); // a slash date of this file: no dotted date was confirmed
  EXPECT_FALSE(TDateHelper::IsDotConsideredAsSeparator());

  const struct {
    const char *shortDateFormat;
    const char *order;
  } systems[] = {
      {"M/d/yy", "m/d/y"}, {"dd.MM.yyyy", "d/m/y"}, {"yyyy-MM-dd", "m/d/y"}, {"", "m/d/y"}, {"Qt", "m/d/y"}};
  // There is no reset between these rows: SystemDateFormat follows ShortDateFormat as it stands at
  // the call, unlike the current year, which is kept after its first reading.
  for (const auto &c : systems) {
    rtl::FormatSettings().ShortDateFormat = QString::fromLatin1(c.shortDateFormat);
    EXPECT_EQ(TDateHelper::SystemDateFormat(), c.order) << c.shortDateFormat;
  }
}

TEST_F(DateHelperTest, ReadsDayFirstAfterVotes) {
  // A day-first statement whose first rows are ambiguous.
  const QStringList rows = {"01/02/2019", "05/02/2019", "11/03/2019", "25/03/2019", "02/04/2019"};
  // The first pass reads every row month first where that is possible. Only "25/03/2019" proves
  // the order, as there is no month 25, and by then three rows have been read with day and month
  // exchanged.
  QList<rtl::TDateTime> first;
  for (const QString &row : rows) {
    rtl::TDateTime d = 0;
    ASSERT_TRUE(TDateHelper::ConvertDate(row, d, 0)) << row.toStdString();
    first.append(d);
  }
  EXPECT_DOUBLE_EQ(first[0], At13(QDate(2019, 1, 2)));
  ASSERT_TRUE(TDateHelper::RescanNeeded());
  // Adopting the vote does not correct dates already handed out. The rows must be converted again,
  // and "01/02/2019" then changes from 2 January to 1 February.
  TDateHelper::SetConfirmedAsPreferredDateFormat();
  const QList<QDate> expected = {QDate(2019, 2, 1), QDate(2019, 2, 5), QDate(2019, 3, 11), QDate(2019, 3, 25),
                                 QDate(2019, 4, 2)};
  for (int i = 0; i < rows.size(); ++i) {
    rtl::TDateTime d = 0;
    ASSERT_TRUE(TDateHelper::ConvertDate(rows[i], d, 0)) << rows[i].toStdString();
    EXPECT_DOUBLE_EQ(d, At13(expected[i])) << rows[i].toStdString();
  }
}

// --- Dates inside longer texts ---

TEST_F(DateHelperTest, FindDateSkipsLeadingWordsAndNeedsAYear) {
  // FindDate passes over words that ConvertDate would refuse. It does not fill in a missing year,
  // so "Date JAN 15" finds nothing although "JAN 15" alone converts. Failure sets the output to 0.
  const std::vector<DateCase> cases = {
      {"Statement date 01/31/2019", QDate(2019, 1, 31)},
      {"Opening balance 01/01/2019", QDate(2019, 1, 1)},
      {"Closing date: Jan 15, 2019", kJan15},
      {"As of 15 JAN 2019", kJan15},
      {"Date JAN 15", kNoDate},
      {"Statement date", kNoDate},
      {"", kNoDate},
  };
  for (const DateCase &c : cases) {
    SCOPED_TRACE(c.text);
    rtl::TDateTime d = -1;
    EXPECT_EQ(TDateHelper::FindDate(QString::fromUtf8(c.text), d), c.expected.isValid());
    EXPECT_DOUBLE_EQ(d, c.expected.isValid() ? At13(c.expected) : 0);
  }
}

TEST_F(DateHelperTest, FindsDateRangesInStatementHeadings) {
  // A range needs a range word or a dash, so a balance with one date gives none. "to" and "au"
  // also accept a single date and then give it as both ends, while "through" needs both. The word
  // must stand alone: "Tomorrow" does not count as "to".
  const QDate jan1(2019, 1, 1), jan31(2019, 1, 31);
  const struct {
    const char *text;
    QDate from, to; // invalid: no range
  } cases[] = {
      // English
      {"Statement period 01/01/2019 to 01/31/2019", jan1, jan31},
      {"From 01/01/2019 To 01/31/2019", jan1, jan31},
      {"01/01/2019 - 01/31/2019", jan1, jan31},
      {"Statement period 01/01/2019 through 01/31/2019", jan1, jan31},
      {"01/01/2019 thru 01/31/2019", jan1, jan31},
      {"OCTOBER 1, 2019 TO OCTOBER 31, 2019", QDate(2019, 10, 1), QDate(2019, 10, 31)},
      {"December 1, 2019 - December 31, 2019", QDate(2019, 12, 1), QDate(2019, 12, 31)},
      {"E-Statement 01/01/2019 - 01/31/2019", jan1, jan31},
      {"December 1, 2019-December 31, 2019", QDate(2019, 12, 1), QDate(2019, 12, 31)}, // was: no range
      {"Nov 15, 2019-Dec 14, 2019", QDate(2019, 11, 15), QDate(2019, 12, 14)},         // was: no range
      {"E-STATEMENT 01/31/2019", QDate(), QDate()}, // a dash right after a letter joins a word
      {"01/01/2019TO 01/31/2019", jan1, jan31},
      {"Period: 01/01/2019 to", jan1, jan1},
      {"Period: to 01/31/2019", jan31, jan31},
      {"Opening balance 01/01/2019", QDate(), QDate()},
      {"01/01/2019 through", QDate(), QDate()}, // both dates needed
      {"Tomorrow 01/01/2019", QDate(), QDate()},
      {"", QDate(), QDate()},
      // French
      {"Du 15/01/2019 au 14/02/2019", kJan15, QDate(2019, 2, 14)},
      {"Relevé du 15/01/2019 au 14/02/2019", kJan15, QDate(2019, 2, 14)},
      {"Nouveau solde au 14/02/2019", QDate(2019, 2, 14), QDate(2019, 2, 14)},
      // Portuguese
      {"DE 15/01/2019 ATÉ 31/01/2019", kJan15, jan31},
      {"Extrato de 15/11/2019 até 14/12/2019", QDate(2019, 11, 15), QDate(2019, 12, 14)},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    rtl::TDateTime d1 = -1, d2 = -1;
    const bool ok = TDateHelper::FindDateRange(QString::fromUtf8(c.text), d1, d2);
    // Success is judged by the first date alone, since each row has either both dates or neither.
    // Without a range both outputs must be 0, also when one date was readable.
    EXPECT_EQ(ok, c.from.isValid());
    EXPECT_DOUBLE_EQ(d1, c.from.isValid() ? At13(c.from) : 0);
    EXPECT_DOUBLE_EQ(d2, c.to.isValid() ? At13(c.to) : 0);
  }
}

// The range dash stands between two texts that each read as a date; a dash inside one date never is one. A
// dash with a blank beside it is the range dash without that test, one right after a letter never.
TEST_F(DateHelperTest, TheRangeDashStandsBetweenTwoWholeDates) {
  using Votes = std::array<int, 3>; // month first, day first, year first
  // In "01-07-2023-24-07-2023" only the third of the five dashes has a date on each side, so it is
  // the range dash. The one vote comes from 24-07; 01-07 proves nothing. "13-07-2023-REF" must
  // leave no vote, although the part before its last dash is a day-first date. The last column
  // appears only in the failure message.
  const struct {
    const char *text;
    const char *order;
    QDate from, to; // invalid: no range
    Votes votes;    // cast by the range's dates only, never by a dash passed over
    const char *was;
  } cases[] = {
      {"07/01/2023-07/31/2023", "m/d/y", QDate(2023, 7, 1), QDate(2023, 7, 31), {1, 0, 0}, "no range"},
      {"Statement period: 07/01/2023-07/31/2023", "m/d/y", QDate(2023, 7, 1), QDate(2023, 7, 31), {1, 0, 0},
       "no range"},
      {"E-STATEMENT 07/01/2023-07/31/2023", "m/d/y", QDate(2023, 7, 1), QDate(2023, 7, 31), {1, 0, 0},
       "no range"},
      // The dash after a letter is passed over though a blank follows it; the next one is the range dash.
      {"Summary- 07/01/2023 - 07/31/2023", "m/d/y", QDate(2023, 7, 1), QDate(2023, 7, 31), {1, 0, 0},
       "the same"},
      {"01-07-2023 - 24-07-2023", "d/m/y", QDate(2023, 7, 1), QDate(2023, 7, 24), {0, 1, 0}, "the same"},
      // Month first, the first date reads as 7 January: the dash rule does not change the order.
      {"01-07-2023 - 24-07-2023", "m/d/y", QDate(2023, 1, 7), QDate(2023, 7, 24), {0, 1, 0}, "the same"},
      {"01-07-2023-24-07-2023", "d/m/y", QDate(2023, 7, 1), QDate(2023, 7, 24), {0, 1, 0}, "no range"},
      {"01-JAN-2023-31-JAN-2023", "d/m/y", QDate(2023, 1, 1), QDate(2023, 1, 31), {0, 1, 0}, "no range"},
      {"2019-12-01 - 2019-12-31", "m/d/y", QDate(2019, 12, 1), QDate(2019, 12, 31), {0, 0, 1}, "the same"},
      {"Period 2019-12-01 - 2019-12-31", "m/d/y", QDate(2019, 12, 1), QDate(2019, 12, 31), {0, 0, 1},
       "the same"},
      {"2019-12-01-2019-12-31", "m/d/y", QDate(2019, 12, 1), QDate(2019, 12, 31), {0, 0, 1}, "no range"},
      {"December 1, 2019-December 31, 2019", "m/d/y", QDate(2019, 12, 1), QDate(2019, 12, 31), {1, 0, 0},
       "the same"},
      {"Period 01/01/2019-01/31/2019", "m/d/y", QDate(2019, 1, 1), QDate(2019, 1, 31), {1, 0, 0}, "no range"},
      {"E-STATEMENT", "m/d/y", QDate(), QDate(), {0, 0, 0}, "the same"},
      {"E-STATEMENT 01/31/2019", "m/d/y", QDate(), QDate(), {0, 0, 0}, "the same"},
      {"01-07-2023", "d/m/y", QDate(), QDate(), {0, 0, 0}, "the same"},
      {"2019-12-01", "m/d/y", QDate(), QDate(), {0, 0, 0}, "the same"},
      {"13-07-2023-REF", "d/m/y", QDate(), QDate(), {0, 0, 0}, "a day-first vote"},
      {"07/31/2023-", "m/d/y", QDate(), QDate(), {0, 0, 0}, "the same"},
      {"-07/31/2023", "m/d/y", QDate(), QDate(), {0, 0, 0}, "the same"},
      {"Call 1-800-555-0199 by 07/31/2023", "m/d/y", QDate(), QDate(), {0, 0, 0}, "the same"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " in " << c.order << ", was: " << c.was);
    // Also clears the votes, so the weights compared at the end of the round belong to this row
    // alone.
    TDateHelper::SetPreferredDateFormat(QString::fromUtf8(c.order));
    rtl::TDateTime d1 = -1, d2 = -1;
    EXPECT_EQ(TDateHelper::FindDateRange(QString::fromUtf8(c.text), d1, d2), c.from.isValid());
    EXPECT_DOUBLE_EQ(d1, c.from.isValid() ? At13(c.from) : 0);
    EXPECT_DOUBLE_EQ(d2, c.to.isValid() ? At13(c.to) : 0);
    EXPECT_EQ(TDateHelper::DateFormatWeights(), c.votes);
  }
}

// Accepts exactly two pairs of day and month name, day first, and gives them back with single
// blanks: " 3  FEB   4 FEB " becomes "3 FEB" and "4 FEB". A year, a month before its day, an
// unknown month or day 0 makes it refuse.
TEST_F(DateHelperTest, SplitsTwoDatesSideBySide) {
  QString d1 = "untouched", d2 = "untouched";
  EXPECT_TRUE(TDateHelper::TwoDatesTogether(QStringLiteral("12 JAN 15 JAN"), d1, d2));
  EXPECT_EQ(d1, "12 JAN");
  EXPECT_EQ(d2, "15 JAN");
  EXPECT_TRUE(TDateHelper::TwoDatesTogether(QStringLiteral(" 3  FEB   4 FEB "), d1, d2));
  EXPECT_EQ(d1, "3 FEB");
  EXPECT_EQ(d2, "4 FEB");
  const char *refused[] = {"12 JAN 2019", "JAN 12 JAN 15", "12 JAN 15 XYZ", "12 JAN 15 JAN 2019", "",
                           "0 JAN 15 JAN"};
  for (const char *text : refused) {
    SCOPED_TRACE(text);
    QString a = "untouched", b = "untouched";
    EXPECT_FALSE(TDateHelper::TwoDatesTogether(QString::fromUtf8(text), a, b));
    // A refusal leaves both strings as they were, unlike the date functions, which set their
    // outputs to 0. Callers cannot look at the strings to learn whether the split succeeded.
    EXPECT_EQ(a, "untouched");
    EXPECT_EQ(b, "untouched");
  }
  // Both halves are tested as dates and vote.
  TDateHelper::ResetDateFormatWeights();
  TDateHelper::TwoDatesTogether(QStringLiteral("14 JAN 15 JAN"), d1, d2);
  EXPECT_EQ(TDateHelper::DateFormatWeights(), (std::array<int, 3>{0, 2, 0}));
}

// The memo must give what converting again gives: the same date, the same votes and the same confirmed order,
// also after any setting a conversion depends on changed between two meetings of a text.
TEST_F(DateHelperTest, AMemoGivesTheDatesAndVotesOfConvertingAgain) {
  // The mix is chosen so that a setting can change the answer: "15/01" and "29/02" need the
  // default year, "1.15.2019" the dot switch, "05/06/2019" the order, and "15/01/19" depends on
  // the current year. Amounts and the empty text check that refusals are remembered correctly too.
  const char *const texts[] = {"15/01/2019",  "01/15/2019", "05/06/2019", "2019/01/15",
                               "15/01",       "29/02",      "1.15.2019",  "15/01/19",
                               "JAN 15 2019", "01/15D",     "12,50",      "Pizza 12",
                               "20190115",    "",           "TUE 15 JAN", "15 JANVIER 2019"};
  // One round over all the texts: a change to make first, then the format and year passed to each
  // conversion.
  struct Step {
    std::function<void()> change; // made before the texts are converted
    const char *format;
    int yearToUse;
  };
  // The changes add up, as nothing is undone between steps. After the default year becomes 2020,
  // "29/02" must be 29 February; a memo still holding the answer for 2019 would give the 28th.
  const Step steps[] = {
      {[] {}, "m/d/y", 0},
      {[] {}, "m/d/y", 0}, // every text met again
      {[] {}, "d/m/y", 0},
      {[] {}, "", 0},
      {[] { TDateHelper::SetPreferredDateFormat(QStringLiteral("D/M/Y")); }, "", 0},
      {[] { TDateHelper::ConsiderDotAsSeparator(false); }, "m/d/y", 0},
      {[] { TDateHelper::ConsiderDotAsSeparator(true); }, "m/d/y", 0},
      {[] { TDateHelper::SetDefaultYear(2020); }, "d/m/y", 0},
      {[] {}, "d/m/y", 2016},
      {[] { TDateHelper::SetCurrentYear(1990); }, "m/d/y", 0},
      {[] { rtl::SetClock(QDateTime(QDate(2031, 6, 15), QTime(10, 0))); }, "d/m/y", 0},
      {[] { rtl::ResetAllUnitState(); }, "d/m/y", 0},
      {[] {}, "m/d/y", 0}, // after more texts than a memo keeps (see below)
  };
  using TWhenFull = TDateConversionMemo::TWhenFull;
  // Plays all steps either through the memo or directly and returns one line per text and step.
  // Both kinds of run begin from the same reset state, clock and preferred order, so their lines
  // can differ only through the memo.
  const auto run = [&](bool withMemo, TWhenFull whenFull) {
    rtl::ResetAllUnitState();
    rtl::SetClock(QDateTime(QDate(2019, 6, 15), QTime(10, 0)));
    TDateHelper::SetPreferredDateFormat(QStringLiteral("M/D/Y"));
    TDateConversionMemo memo(whenFull);
    QStringList trace;
    for (const Step &step : steps) {
      step.change();
      if (&step == &steps[std::size(steps) - 1])
        for (int k = 0; k < 4200; ++k) { // fills the memo: it keeps its first texts, or starts again
          rtl::TDateTime d = 0;
          // The counter at the end makes each text different, so none is answered from an earlier
          // one: k = 13 gives "2/14/2019 13". The direct run converts them as well, so that any
          // effect on the votes is the same in both.
          const QString s = QStringLiteral("%1/%2/2019 %3").arg(k % 12 + 1).arg(k % 28 + 1).arg(k);
          if (withMemo)
            memo.ConvertDate(s, d, QStringLiteral("m/d/y"), 0);
          else
            TDateHelper::ConvertDate(s, d, QStringLiteral("m/d/y"), 0);
        }
      for (const char *text : texts) {
        rtl::TDateTime d = -1;
        const QString s = QString::fromUtf8(text);
        const QString format = QString::fromLatin1(step.format);
        const bool ok = withMemo ? memo.ConvertDate(s, d, format, step.yearToUse)
                                 : TDateHelper::ConvertDate(s, d, format, step.yearToUse);
        const auto w = TDateHelper::DateFormatWeights();
        // Votes and confirmed order are recorded along with the date, because an answer taken from
        // the memo must still vote. The text fills the first place marker, so a new sample text
        // must not contain a percent sign followed by a digit, which later arguments would
        // replace.
        trace << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                     .arg(text)
                     .arg(ok)
                     .arg(d, 0, 'f', 4)
                     .arg(w[0])
                     .arg(w[1])
                     .arg(w[2])
                     .arg(TDateHelper::ConfirmedDateFormat());
      }
    }
    return trace;
  };
  // The direct run never asks its memo, so the setting passed here has no effect on it.
  const QStringList direct = run(false, TWhenFull::KeepFirst);
  for (const TWhenFull whenFull : {TWhenFull::KeepFirst, TWhenFull::StartAgain}) {
    const QStringList remembered = run(true, whenFull);
    // Stops here if the sizes differ, as the loop below uses one index for both lists.
    ASSERT_EQ(remembered.size(), direct.size());
    // Dividing the index by the number of texts gives the step, counted from 0: with 16 texts,
    // entry 35 belongs to step 2.
    for (qsizetype i = 0; i < direct.size(); ++i)
      EXPECT_EQ(remembered[i].toStdString(), direct[i].toStdString())
          << "step " << i / qsizetype(std::size(texts))
          << (whenFull == TWhenFull::StartAgain ? ", starting again" : "");
  }
}

// Dates right at the most parts a text may split into, and texts one part past it: a letter or sign
// against a digit, a comma and a "/" each part a text.
TEST_F(DateHelperTest, ATextOfMoreThanThreePartsIsNoDate) {
  // "15JAN2019" has three parts and "15JAN2019X" a fourth. Weekdays, "DE", ordinal endings, times
  // and zones do not count, so "15 DE ENERO DE 2019" still passes with five words. Few parts alone
  // do not make a date: "RF0000000031" has two and is refused all the same.
  ExpectDates({
      {"15JAN2019", kJan15},
      {"JAN 15, 2019", kJan15},
      {"Tuesday, January 15th, 2019", kJan15},
      {"15 DE ENERO DE 2019", kJan15},
      {"2019-01-15", kJan15},
      {"01/15/2019 10:30:00 EST", kJan15},
      {"JAN15/JAN16", kJan15},
      {"15JAN2019X", kNoDate},
      {"X15JAN2019", kNoDate},
      {"JAN 15, 2019, 10", kNoDate},
      {"01/15/2019,", kNoDate},
      {"CARD PURCHASE 1 HILLSIDE GROCERY, SPRINGFIELD", kNoDate},
      {"RF0000000031", kNoDate},
      {"1A2B3", kNoDate},
  });
}

// Texts made of date pieces, words the cleaning drops and free text: turning a text away by its parts before
// the cleaning gives the answer of the whole conversion, for every order and year rule.
TEST_F(DateHelperTest, TheEarlyPartCountAgreesWithTheWholeConversion) {
  // Joined without blanks, these pieces can form texts that a hand-written table would hardly
  // contain, such as a month run into a weekday. Blanks are pieces of their own, so both spaced
  // and joined texts occur.
  const char *pieces[] = {"1",     "12",   "2019",   "05",  "31",  "15", "JAN",  "Mar",   "dec",  "MON",
                          "thu",   "EST",  "AKDT",   "ST",  "nd",  "DE", "DE C", "CARD",  "Sale", "X",
                          " ",     " ",    "/",      "-",   ".",   ",",  ":",    "(",     ")",    "UTC",
                          "#",     "*",    "'",      "\u00A0", "\u00C2", "AM", "janvier", "März", "SEPT", "T",
                          "RF",    "&",    "0000012", "Q",  "19",  "ju", "MAI", "e", ".", "229.19", "-",
                          "GROCERY STORE", "SEPTEMBER", "septiembre", "HILLSIDEWORDS", "\t"};
  const QString formats[] = {QStringLiteral("m/d/y"), QStringLiteral("d/m/y"), QStringLiteral("y/m/d")};
  // The seed is fixed and the C++ standard fixes the sequence of mt19937, so each run builds the
  // same 20,000 texts and a failure can be repeated. The remainder is taken by hand because the
  // standard distributions may give different numbers from one library to another.
  std::mt19937 random(20191215);
  for (int n = 0; n < 20000; ++n) {
    QString text;
    const int count = 1 + int(random() % 9);
    for (int k = 0; k < count; ++k)
      text += QString::fromUtf8(pieces[random() % std::size(pieces)]);
    const QString &format = formats[random() % 3];
    // About one text in four is converted with -1, which refuses dates without a year; the others
    // use the default year.
    const int year = random() % 4 == 0 ? -1 : 0;
    // Set once per round, before both conversions, so the dot rule varies between texts but not
    // within a pair.
    TDateHelper::ConsiderDotAsSeparator(random() % 2 == 0);
    rtl::TDateTime early = -1, whole = -1;
    // The same text is converted twice, with the part count first on and then off. The early count
    // is only a shortcut, so it may save work but must not refuse a text that the full conversion
    // accepts.
    TDateHelper::SetEarlyPartCount(true);
    const bool earlyFound = TDateHelper::ConvertDate(text, early, format, year);
    TDateHelper::SetEarlyPartCount(false);
    const bool wholeFound = TDateHelper::ConvertDate(text, whole, format, year);
    ASSERT_EQ(earlyFound, wholeFound) << text.toStdString();
    ASSERT_EQ(early, whole) << text.toStdString();
  }
  // Each round ends with the count off, and the setting outlasts the conversions, so it is turned
  // on again.
  TDateHelper::SetEarlyPartCount(true);
}

// The month names of locales whose names run longer than the English ones, written against digits: the early
// part count leaves them to the whole conversion.
TEST_F(DateHelperTest, TheEarlyPartCountKnowsTheLocalesLongMonthNames) {
  for (const QLocale::Language language : {QLocale::Finnish, QLocale::Greek, QLocale::Portuguese}) {
    const QLocale locale(language);
    QLocale::setDefault(locale);
    for (int month = 1; month <= 12; ++month) {
      // The reset follows the change of locale, so month names are read anew for it. It runs
      // before each month, which keeps one conversion from affecting the next.
      rtl::ResetAllUnitState();
      rtl::SetClock(QDateTime(QDate(2019, 6, 15), QTime(10, 0)));
      // Day, name and year are joined without blanks, as in "15janeiro2019", so only the change
      // between digits and letters separates the parts.
      const QString text = QStringLiteral("15") + locale.monthName(month, QLocale::LongFormat) + QStringLiteral("2019");
      rtl::TDateTime early = -1, whole = -1;
      TDateHelper::SetEarlyPartCount(true);
      const bool earlyFound = TDateHelper::ConvertDate(text, early, QStringLiteral("d/m/y"), 0);
      TDateHelper::SetEarlyPartCount(false);
      const bool wholeFound = TDateHelper::ConvertDate(text, whole, QStringLiteral("d/m/y"), 0);
      // Only agreement is tested: whether a given name is read as a month at all is left open
      // here.
      EXPECT_EQ(earlyFound, wholeFound) << text.toStdString();
      EXPECT_EQ(early, whole) << text.toStdString();
    }
  }
  TDateHelper::SetEarlyPartCount(true);
}
