/*
 * Checks that a clock set by SetClock stands still for its readers and that ResetClock returns
 * them to system time.
 */
#include <gtest/gtest.h>

#include "platform/rtl/Clock.h"

using namespace rtl;

namespace {
class ClockTest : public ::testing::Test {
protected:
  void SetUp() override { SetClock(QDateTime(QDate(2019, 1, 15), QTime(13, 30))); }
};
} // namespace

TEST_F(ClockTest, FixedClockGivesTodayNowAndYear) {
  EXPECT_EQ(CurrentYear(), 2019);
  EXPECT_EQ(Today(), 43480);
  // 13:30 is 13.5 hours, so the day fraction is 13.5 / 24 = 0.5625.
  EXPECT_DOUBLE_EQ(Now(), 43480 + 13.5 / 24);
  EXPECT_EQ(CurrentDateTime(), QDateTime(QDate(2019, 1, 15), QTime(13, 30)));
  const quint64 tick = GetTickCount64();
  EXPECT_EQ(GetTickCount64(), tick);
}

TEST_F(ClockTest, ResetGoesBackToTheSystemClock) {
  ResetClock();
  const int year = QDate::currentDate().year();
  // The year was read first, so New Year may pass in between.
  EXPECT_GE(CurrentYear(), year);
  EXPECT_LE(CurrentYear(), year + 1);
  EXPECT_GE(GetTickCount64() + 1, GetTickCount64());
}

TEST(Clock, EachTestStartsWithTheSystemClock) { EXPECT_GT(CurrentYear(), 2019); }
