// Test entry: a core application object, and before every test a fresh unit state and the default locale
// pinned to US English, whatever the machine's locale.
#include <QCoreApplication>
#include <QLocale>
#include <gtest/gtest.h>

#include "platform/rtl/UnitState.h"
#include "tests/support/TestSettings.h"

namespace {
class FreshUnitState : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo &) override {
    QLocale::setDefault(fernwise_test::TestLocale());
    rtl::ResetAllUnitState();
  }
};
} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshUnitState);
  return RUN_ALL_TESTS();
}
