/*
 * Checks dates held as a double: the whole part counts days from 1899-12-30 and the fraction is
 * the time of day. The tests go from encoding and decoding, through weekdays and month lengths, to
 * formatting and parsing text. Formatting and parsing use either the settings passed in or the
 * shared FormatSettings(). A date typed without a year also depends on the clock, so the fixture
 * sets both clock and settings before each test.
 */
#include <gtest/gtest.h>

#include "tests/support/QtPrinters.h"

#include <cmath>
#include <stdexcept>

#include "platform/rtl/Clock.h"
#include "platform/rtl/Dates.h"

using namespace rtl;

namespace {
class DatesTest : public ::testing::Test {
protected:
  // Both are global, so a change made by one test would otherwise reach the next. The year 2019 is
  // what "1/15" is completed with in the parsing test.
  void SetUp() override {
    FormatSettings() = TFormatSettings::Invariant();
    SetClock(QDateTime(QDate(2019, 6, 1), QTime(12, 0)));
  }
};
} // namespace

TEST_F(DatesTest, EncodeDateCountsDaysFrom18991230) {
  // Day 0 is 1899-12-30, so 1900-01-01 is 2, and earlier dates are negative down to -693593 for
  // the year 1.
  struct Case {
    int y, m, d;
    double expected;
  } cases[] = {
      {1899, 12, 30, 0},    {1899, 12, 31, 1},    {1900, 1, 1, 2},    {1899, 12, 29, -1},
      {2019, 1, 15, 43480}, {2000, 2, 29, 36585}, {1, 1, 1, -693593}, {9999, 12, 31, 2958465},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.y << '-' << c.m << '-' << c.d);
    EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.expected);
    int y, m, d;
    DecodeDate(c.expected, y, m, d);
    // Packs the date into one number, 2019-01-15 as 20190115, so that one comparison covers all
    // three parts.
    EXPECT_EQ(y * 10000 + m * 100 + d, c.y * 10000 + c.m * 100 + c.d);
  }
}

TEST_F(DatesTest, DatesThatDoNotExistAreRefused) {
  // 1900 is no leap year, being divisible by 100 but not by 400. The years 0 and 10000 lie just
  // outside the range 1 to 9999.
  struct Case {
    int y, m, d;
  } cases[] = {{2019, 2, 29}, {1900, 2, 29}, {2019, 4, 31}, {2019, 13, 1},
               {2019, 0, 1},  {2019, 1, 0},  {0, 1, 1},     {10000, 1, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.y << '-' << c.m << '-' << c.d);
    TDateTime date = -5;
    EXPECT_FALSE(TryEncodeDate(c.y, c.m, c.d, date));
    // A refused date must leave the caller's variable as it was.
    EXPECT_EQ(date, -5);
    EXPECT_THROW(EncodeDate(c.y, c.m, c.d), std::invalid_argument);
  }
  TDateTime date;
  EXPECT_TRUE(TryEncodeDate(2020, 2, 29, date));
  // Midnight at the end of a day cannot be written as 24:00.
  EXPECT_FALSE(TryEncodeTime(24, 0, 0, 0, date));
  EXPECT_FALSE(TryEncodeTime(12, 60, 0, 0, date));
}

TEST_F(DatesTest, DecodeSplitsDayAndTimeAndRefusesNonsense) {
  const TDateTime value = EncodeDate(2019, 1, 15) + EncodeTime(13, 5, 9, 250);
  int h, n, s, z;
  DecodeTime(value, h, n, s, z);
  EXPECT_EQ((std::vector<int>{h, n, s, z}), (std::vector<int>{13, 5, 9, 250}));
  EXPECT_EQ(YearOf(value), 2019);
  EXPECT_EQ(MonthOf(value), 1);
  EXPECT_EQ(DayOf(value), 15);
  EXPECT_EQ(DateOf(value), 43480);
  // A time a hair before midnight rounds to the next day at the millisecond, as the run-time library does.
  EXPECT_EQ(DayOf(EncodeDate(2019, 1, 15) + 0.9999999999), 16);
  // Before 1899-12-30 the fraction is still the time of day: -1.25 is 1899-12-29 06:00.
  EXPECT_EQ(ToQDateTime(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
  // On a negative day the time is subtracted: day -1 and 06:00 give -1 - 0.25 = -1.25, where
  // adding would give -0.75.
  EXPECT_DOUBLE_EQ(FromQDateTime(QDateTime(QDate(1899, 12, 29), QTime(6, 0))), -1.25);
  for (double bad : {std::nan(""), 1e300, -1e9}) {
    // Nonzero at the start, so the zero sum below shows that DecodeDate cleared them.
    int y = 1, m = 1, d = 1;
    DecodeDate(bad, y, m, d);
    EXPECT_EQ(y + m + d, 0) << bad;
    EXPECT_FALSE(ToQDate(bad).isValid()) << bad;
  }
}

TEST_F(DatesTest, DayOfWeekStartsOnSunday) {
  EXPECT_EQ(DayOfWeek(EncodeDate(2019, 1, 13)), 1);
  EXPECT_EQ(DayOfWeek(EncodeDate(2019, 1, 15)), 3);
  // Day 0 was a Saturday, the seventh day when Sunday is 1.
  EXPECT_EQ(DayOfWeek(0), 7);
  EXPECT_EQ(DaysInAMonth(2024, 2), 29);
  EXPECT_EQ(DaysInAMonth(2100, 2), 28);
  EXPECT_EQ(FromQDate(QDate(2019, 1, 15)), 43480);
  EXPECT_EQ(ToQDate(43480.75), QDate(2019, 1, 15));
  // An invalid date gives 0, which is also 1899-12-30, so the result alone cannot tell the two
  // apart.
  EXPECT_EQ(FromQDate(QDate()), 0);
}

TEST_F(DatesTest, FormatDateTimeWritesEachFormatLetter) {
  const TDateTime morning = EncodeDate(2019, 3, 5) + EncodeTime(9, 7, 3, 45);
  const TDateTime evening = EncodeDate(2019, 12, 25) + EncodeTime(21, 30, 0, 0);
  struct Case {
    // mm means minutes after an hour and the month elsewhere: "hh mm dd mm" gives "09 07 05 03".
    // Quoted text between hour and mm does not change that. An am/pm mark turns the hour before it
    // to twelve hours but not an earlier one, and a quoted 'am' is plain text: "h 'am' h am/pm"
    // gives "21 am 9 pm".
    const char *format;
    TDateTime value;
    // Quarter past midnight is "00" by itself but "12 AM" with a mark. "c" leaves the time out
    // when it is zero, an empty format gives the same date, an unclosed quote runs to the end, and
    // unknown letters are copied.
    const char *expected;
  } cases[] = {
      {"d/m/yy", morning, "5/3/19"},
      {"dd/mm/yyyy", morning, "05/03/2019"},
      {"yyyy-mm-dd", morning, "2019-03-05"},
      {"mmm d, yyyy", morning, "Mar 5, 2019"},
      {"dddd d mmmm", morning, "Tuesday 5 March"},
      {"ddd", evening, "Wed"},
      {"h:n:s.z", morning, "9:7:3.45"},
      {"hh:nn:ss.zzz", morning, "09:07:03.045"},
      {"hh:mm", morning, "09:07"},
      {"h 'h' mm", morning, "9 h 07"},
      {"hh mm dd mm", morning, "09 07 05 03"},
      {"mm/dd hh:mm", evening, "12/25 21:30"},
      {"h:nn am/pm", evening, "9:30 pm"},
      {"h:nn AM/PM", morning, "9:07 AM"},
      {"hh:nn a/p", evening, "09:30 p"},
      {"h:nn ampm", evening, "9:30 PM"},
      {"hh", EncodeTime(0, 15, 0, 0) + 43480, "00"},
      {"h ampm", EncodeTime(0, 15, 0, 0) + 43480, "12 AM"},
      {"h 'am' h am/pm", evening, "21 am 9 pm"},
      {"h ax h am/pm", evening, "21 ax 9 pm"},
      {"\"Date:\" yyyy 'day' d", morning, "Date: 2019 day 5"},
      {"'dd/mm'", morning, "dd/mm"},
      {"ddddd", morning, "03/05/2019"},
      {"c", morning, "03/05/2019 09:07:03"},
      {"c", EncodeDate(2019, 3, 5), "03/05/2019"},
      {"", EncodeDate(2019, 3, 5), "03/05/2019"},
      {"t", evening, "21:30"},
      {"yyyy 'unclosed", morning, "2019 unclosed"},
      {"xqw", morning, "xqw"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(FormatDateTime(c.format, c.value), c.expected) << c.format;
}

TEST_F(DatesTest, FormatDateTimeUsesTheSettingsSeparators) {
  TFormatSettings fs = TFormatSettings::Invariant();
  // '/' and ':' in a format stand for these separators, so "dd/mm/yyyy hh:nn" comes out as
  // "15.01.2019 08-09".
  fs.DateSeparator = '.';
  fs.TimeSeparator = '-';
  fs.ShortDateFormat = "dd/mm/yyyy";
  const TDateTime value = EncodeDate(2019, 1, 15) + EncodeTime(8, 9, 0, 0);
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn", value, fs), "15.01.2019 08-09");
  EXPECT_EQ(DateToStr(value, fs), "15.01.2019");
  // The call without settings reads the shared ones; SetUp puts them back for the next test.
  FormatSettings() = fs;
  EXPECT_EQ(DateToStr(value), "15.01.2019");
}

TEST_F(DatesTest, StrToDateReadsTheShortDateOrder) {
  struct Case {
    const char *format;
    QChar separator;
    // A missing year is the clock's. Two digits are placed in a century, 68 as 2068 and 69 as
    // 1969, while four digits are taken literally, so 0019 is the year 19. Blanks around the date
    // are allowed, but a trailing separator or letter is not.
    const char *text;
    bool ok;
    QDate expected;
  } cases[] = {
      {"MM/dd/yyyy", '/', "01/15/2019", true, {2019, 1, 15}},
      {"MM/dd/yyyy", '/', " 1/15/2019 ", true, {2019, 1, 15}},
      {"MM/dd/yyyy", '/', "1/15", true, {2019, 1, 15}},
      {"MM/dd/yyyy", '/', "1/15/68", true, {2068, 1, 15}},
      {"MM/dd/yyyy", '/', "1/15/69", true, {1969, 1, 15}},
      {"MM/dd/yyyy", '/', "1/15/0019", true, {19, 1, 15}},
      {"dd.MM.yyyy", '.', "15.01.2019", true, {2019, 1, 15}},
      {"dd.MM.yyyy", '.', "15.1", true, {2019, 1, 15}},
      {"yyyy-MM-dd", '-', "2019-01-15", true, {2019, 1, 15}},
      {"MM/dd/yyyy", '/', "15/01/2019", false, {}},
      {"MM/dd/yyyy", '/', "02/29/2019", false, {}},
      {"MM/dd/yyyy", '/', "1-15-2019", false, {}},
      {"MM/dd/yyyy", '/', "1/15/2019x", false, {}},
      {"MM/dd/yyyy", '/', "1/15/", false, {}},
      {"MM/dd/yyyy", '/', "", false, {}},
      {"MM/dd/yyyy", '/', "12345/1/1", false, {}},
  };
  for (const Case &c : cases) {
    TFormatSettings fs = TFormatSettings::Invariant();
    fs.ShortDateFormat = c.format;
    fs.DateSeparator = c.separator;
    TDateTime date = -1;
    EXPECT_EQ(TryStrToDate(c.text, date, fs), c.ok) << c.text << " as " << c.format;
    // A refused text has no expected date to compare with.
    if (c.ok) {
      EXPECT_EQ(ToQDate(date), c.expected) << c.text << " as " << c.format;
    }
  }
  const TDateTime written = EncodeDate(2024, 12, 31);
  TDateTime read = 0;
  // With one and the same settings, what DateToStr writes must be readable by TryStrToDate.
  ASSERT_TRUE(TryStrToDate(DateToStr(written), read));
  EXPECT_EQ(read, written);
}
