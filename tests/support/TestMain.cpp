// Test entry: a core application object, and before every test a fresh unit state and the default locale
// pinned to US English, whatever the machine's locale.
#include <QCoreApplication>
#include <QLocale>
#include <gtest/gtest.h>
#include <memory>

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

// A test program that needs a GUI application (the clipboard) defines its own CreateTestApplication.
__attribute__((weak)) std::unique_ptr<QCoreApplication> fernwise_test::CreateTestApplication(int &argc,
                                                                                             char **argv) {
  return std::make_unique<QCoreApplication>(argc, argv);
}

int main(int argc, char **argv) {
  const std::unique_ptr<QCoreApplication> app = fernwise_test::CreateTestApplication(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshUnitState);
  return RUN_ALL_TESTS();
}
