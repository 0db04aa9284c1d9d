// Test entry: a core application object, and before every test a fresh unit state and the default locale
// pinned to US English, whatever the machine's locale.
#include <QCoreApplication>
#ifdef FERNWISE_WIDGET_TESTS
#include <QApplication>
#endif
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
#ifdef FERNWISE_WIDGET_TESTS
  // The window's tests: widgets need the full application object, and no display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
#else
  QCoreApplication app(argc, argv);
#endif
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshUnitState);
  return RUN_ALL_TESTS();
}
