#include <gtest/gtest.h>

#include "platform/rtl/UnitState.h"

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

TEST(UnitState, EachTestStartsFresh) {
  EXPECT_EQ(counter, 0);
  counter = 7;
}
