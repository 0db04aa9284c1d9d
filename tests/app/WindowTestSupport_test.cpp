#include "tests/app/WindowTestSupport.h"

#include <QFileInfo>

#include "app/core/settings_helper.h"
#include "app/fm_form_main.h"
#include "tests/support/OwnTemporaryFolder.h"

using fernwise_test::LeftInOwnTemporaryFolder;
using fernwise_test::ModalScript;
using fernwise_test::RunUntil;
using fernwise_test::TempHome;

namespace {

// The window started (its open dialog cancelled) and closed, as a user does: it writes its settings.
void OpenAndCloseTheWindow() {
  ModalScript script;
  script.ThenOpen(QString(), {});
  TfmMain window;
  window.show();
  EXPECT_TRUE(RunUntil([&] { return script.Done(); })) << "the open dialog did not show";
  window.close();
}

// A home's window has written its settings there; once the home is gone, nothing makes it again: not the
// next home's window (which binds the settings store anew, and whose file dialog writes Qt's own settings),
// nor the store's last write when the program ends.
TEST(WindowTestSupport, NothingWritesToAHomeOnceItIsGone) {
  QString gone;
  {
    const TempHome home;
    gone = QFileInfo(home.Path(QStringLiteral("data"))).absolutePath();
    OpenAndCloseTheWindow();
    EXPECT_TRUE(QFileInfo(home.IniPath()).isFile());
    EXPECT_TRUE(QFileInfo(home.Path(QStringLiteral("config/QtProject.conf"))).isFile())
        << "Qt's settings are written in the home";
  }
  ASSERT_FALSE(QFileInfo::exists(gone));
  {
    const TempHome next;
    OpenAndCloseTheWindow();
    EXPECT_TRUE(QFileInfo(next.IniPath()).isFile());
  }
  // What the program's end does with the store.
  AppStorage().WriteString(QStringLiteral("formleft"), QStringLiteral("1"));
  EXPECT_TRUE(AppStorage().Flush());
  EXPECT_FALSE(QFileInfo::exists(gone)) << gone.toStdString();
}

// The test above, run by this program in a process of its own with a temporary folder of its own: the folder
// is left as it was found. Neither the homes nor a runtime folder of Qt's making stay behind.
TEST(WindowTestSupport, ATestOfTheWindowLeavesTheTemporaryFolderAsItFoundIt) {
  EXPECT_EQ(LeftInOwnTemporaryFolder(QStringLiteral("WindowTestSupport.NothingWritesToAHomeOnceItIsGone")),
            QStringList());
}

} // namespace
