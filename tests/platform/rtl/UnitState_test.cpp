#include <QLocale>
#include <gtest/gtest.h>

#include "platform/rtl/UnitState.h"
#include "tests/support/TestSettings.h"

namespace {
int counter = 0;
void ResetCounter() { counter = 0; }
FERNWISE_UNIT_RESET(ResetCounter);
} // namespace

TEST(UnitState, ResetRunsEveryRegisteredReset) {
  counter = 5;
  rtl::ResetAllUnitState();
  EXPECT_EQ(counter, 0);
}

// The two tests below leave state behind for each other: in the run of the whole program in one process,
// whichever comes second sees what the test main put back.
TEST(UnitState, EachTestStartsFresh) {
  EXPECT_EQ(counter, 0);
  EXPECT_EQ(QLocale(), fernwise_test::TestLocale());
  counter = 7;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

TEST(UnitState, EachTestStartsFreshWhicheverRunsFirst) {
  EXPECT_EQ(counter, 0);
  EXPECT_EQ(QLocale(), fernwise_test::TestLocale());
  counter = 9;
  QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
}
