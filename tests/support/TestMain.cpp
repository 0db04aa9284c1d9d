// Test entry: a core application object, and before every test a fresh unit state and the default locale
// pinned to US English, whatever the machine's locale. Each test's unit state is let go again when the test
// ends: what a test bound to its own folders (the settings store to its home) then writes nothing there once
// the folders are gone, not even at the program's exit.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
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
  void OnTestEnd(const ::testing::TestInfo &) override { rtl::ResetAllUnitState(); }
};

// Qt makes a runtime folder in the temporary folder when the environment names none, and leaves it there:
// without one, the program gets a folder of its own for as long as it runs.
class OwnRuntimeFolder {
public:
  OwnRuntimeFolder() {
    if (qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
      return;
    folder_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/fernwise-runtime-XXXXXX"));
    if (folder_->isValid())
      qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder_->path()));
  }
  ~OwnRuntimeFolder() {
    if (folder_)
      qunsetenv("XDG_RUNTIME_DIR");
  }
  OwnRuntimeFolder(const OwnRuntimeFolder &) = delete;
  OwnRuntimeFolder &operator=(const OwnRuntimeFolder &) = delete;

private:
  std::unique_ptr<QTemporaryDir> folder_;
};
} // namespace

// A test program that needs a GUI application (the clipboard) defines its own CreateTestApplication.
__attribute__((weak)) std::unique_ptr<QCoreApplication> fernwise_test::CreateTestApplication(int &argc,
                                                                                             char **argv) {
  return std::make_unique<QCoreApplication>(argc, argv);
}

int main(int argc, char **argv) {
  const OwnRuntimeFolder runtime;
  const std::unique_ptr<QCoreApplication> app = fernwise_test::CreateTestApplication(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshUnitState);
  return RUN_ALL_TESTS();
}
