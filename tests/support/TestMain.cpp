// Test entry: a core application object, and a fresh unit state before every test.
#include <QCoreApplication>
#include <gtest/gtest.h>

#include "platform/rtl/UnitState.h"

namespace {
class FreshUnitState : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo &) override { rtl::ResetAllUnitState(); }
};
} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshUnitState);
  return RUN_ALL_TESTS();
}
