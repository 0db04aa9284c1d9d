/*
 * Checks that log calls do nothing until a string list is attached, and that afterwards Log adds
 * time-stamped lines while LogValue adds the bare number.
 */
#include "model/applog.h"

#include <gtest/gtest.h>

#include "platform/rtl/Clock.h"
#include "platform/rtl/FormatSettings.h"

class applog : public ::testing::Test {
protected:
  void SetUp() override {
    rtl::FormatSettings() = rtl::TFormatSettings::Invariant();
    rtl::FormatSettings().LongTimeFormat = QStringLiteral("hh:nn:ss");
    rtl::SetClock(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
  }
  // The lists are locals of the test bodies, so the shared pointer must be cleared before another
  // test logs.
  void TearDown() override { SetLogTarget(nullptr); }
};

TEST_F(applog, SendsNothingAnywhereUntilAListIsAttached) {
  EXPECT_EQ(LogTarget(), nullptr);
  Log("before");
  LogValue(1);
  QStringList lines;
  SetLogTarget(&lines);
  EXPECT_TRUE(lines.isEmpty());
  SetLogTarget(nullptr);
  Log("after");
  EXPECT_TRUE(lines.isEmpty());
}

TEST_F(applog, AppendsTimeStampedLinesAndValuesToTheAttachedList) {
  QStringList lines = {"kept"};
  SetLogTarget(&lines);
  Log("Page 1: 42 elements");
  LogValue(-7);
  Log("");
  // The time format is read at each call, so this change affects just the next line.
  rtl::FormatSettings().LongTimeFormat = QStringLiteral("h:nn:ss ampm");
  Log("x");
  EXPECT_EQ(lines.join(u'|').toStdString(), "kept|14:07:09:Page 1: 42 elements|-7|14:07:09:|2:07:09 PM:x");
}
