/*
 * Checks the window-side helpers: opening files and addresses, asking for a PDF password, choosing
 * a combo item and finding the downloads folder. UrlCatcher stands in for the desktop's URL
 * handlers, so a test triggers an open and then reads the collected URLs. Modal dialogs are
 * answered by steps queued in a ModalScript, which must be in place before the call or window that
 * shows the dialog.
 */
#include "app/utils_fmx.h"

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QInputDialog>
#include <QUrl>

#include "app/fm_form_main.h"
#include "app/u_browse_url.h"
#include "tests/app/WindowTestSupport.h"
#include "tests/support/TestSettings.h"

// The window's tests run in a widget application; without a display, on the offscreen platform.
std::unique_ptr<QCoreApplication> fernwise_test::CreateTestApplication(int &argc, char **argv) {
  // A platform chosen in the environment is kept. The variable has to be set before QApplication
  // is constructed, because the constructor loads the platform plugin.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  return std::make_unique<QApplication>(argc, argv);
}

using fernwise_test::ModalScript;
using fernwise_test::RunUntil;
using fernwise_test::TempHome;

// Receives what the desktop would open: no program is started.
class UrlCatcher : public QObject {
  Q_OBJECT
public:
  UrlCatcher() {
    // Qt calls the handler by its name, so Open must remain a slot that takes one QUrl.
    for (const char *scheme : {"file", "http", "https"})
      QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "Open");
  }
  ~UrlCatcher() override {
    // The handlers are registered for the whole process, so they are removed here and the next
    // test can register its own catcher.
    for (const char *scheme : {"file", "http", "https"})
      QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
  }
  QList<QUrl> urls;
public slots:
  void Open(const QUrl &url) { urls << url; }
};

namespace {

TEST(utils_fmx, OpenFileHandsOverOneFileUrl) {
  UrlCatcher catcher;
  // Blanks, quotes, shell characters and a '#' must all survive. Parsed as a URL, "report#2
  // $(id).xlsx" would lose everything from the '#' on as a fragment.
  const QStringList paths = {
      QStringLiteral("/tmp/my statement.csv"), QStringLiteral("/tmp/a \"quoted\" name.csv"),
      QStringLiteral("/tmp/x;rm -rf ~.csv"), QStringLiteral("/tmp/report#2 $(id).xlsx"),
      QStringLiteral("/tmp/caf\u00e9's `file`.csv")};
  for (const QString &path : paths)
    TFNCUI::OpenFile(path);
  ASSERT_EQ(catcher.urls.size(), paths.size());
  for (qsizetype i = 0; i < paths.size(); ++i) {
    EXPECT_TRUE(catcher.urls[i].isLocalFile()) << paths[i].toStdString();
    EXPECT_EQ(catcher.urls[i].toLocalFile(), paths[i]);
  }
}

TEST(utils_fmx, BrowseURLOpensAddressesAndFiles) {
  UrlCatcher catcher;
  // The same '#' begins a fragment in the web address but belongs to the file name in the path
  // below.
  BrowseURL(QStringLiteral("https://example.org/help?x=1#top"));
  BrowseURL(QStringLiteral("/tmp/help page#1.html"));
  ASSERT_EQ(catcher.urls.size(), 2);
  EXPECT_EQ(catcher.urls[0].toString(), u"https://example.org/help?x=1#top");
  EXPECT_EQ(catcher.urls[1].toLocalFile(), u"/tmp/help page#1.html");
}

TEST(utils_fmx, OnlineHelpOpensThePageBesideTheProgram) {
  TempHome home;
  UrlCatcher catcher;
  ModalScript script;
  script.ThenOpen(QString(), {}); // the first idle's open dialog, cancelled
  TfmMain window;
  // The menu item is triggered only after the scripted dialog has been dealt with.
  ASSERT_TRUE(RunUntil([&] { return script.Done(); }));
  auto *help = window.findChild<QAction *>(QStringLiteral("MenuItem2"));
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->text(), u"Online Help");
  help->trigger();
  ASSERT_EQ(catcher.urls.size(), 1);
  EXPECT_TRUE(catcher.urls[0].isLocalFile());
  EXPECT_EQ(catcher.urls[0].toLocalFile(),
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("fernwise-help.html")));
}

TEST(utils_fmx, AskPDFPasswordIsMaskedAndCancelGivesEmpty) {
  ModalScript script;
  script.Then([](QWidget *w) {
    auto *dialog = qobject_cast<QInputDialog *>(w);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->windowTitle().isEmpty());
    EXPECT_EQ(dialog->labelText(), u"PDF Password:");
    auto *edit = dialog->findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    QTest::keyClicks(edit, QStringLiteral("s3 cr#t;!"));
    QTest::keyClick(edit, Qt::Key_Return);
  });
  EXPECT_EQ(AskPDFPassword(), u"s3 cr#t;!");
  // Text is typed before the dialog is rejected, to show that cancelling discards it.
  script.Then([](QWidget *w) {
    QTest::keyClicks(w->findChild<QLineEdit *>(), QStringLiteral("typed"));
    qobject_cast<QDialog *>(w)->reject();
  });
  EXPECT_EQ(AskPDFPassword(), u"");
  script.Then([](QWidget *w) { qobject_cast<QDialog *>(w)->accept(); });
  EXPECT_EQ(AskPDFPassword(), u"") << "nothing typed";
}

TEST(utils_fmx, SetComboBoxFallsBackToTheFirstItem) {
  QComboBox combo;
  TUIUtils::SetComboBox(&combo, QStringLiteral("x"));
  EXPECT_EQ(combo.currentIndex(), -1) << "an empty combo stays empty";
  combo.addItems({QStringLiteral("M/D/Y"), QStringLiteral("D/M/Y"), QStringLiteral("Y/M/D")});
  struct Case {
    const char *value;
    int index;
  };
  // "d/m/y" expects 0 and not 1, so the match is case-sensitive.
  for (const Case &c :
       {Case{"D/M/Y", 1}, Case{"Y/M/D", 2}, Case{"d/m/y", 0}, Case{"", 0}, Case{"Klingon", 0}}) {
    // Starting from the last item makes a fallback to index 0 a visible change.
    combo.setCurrentIndex(2);
    TUIUtils::SetComboBox(&combo, QString::fromUtf8(c.value));
    EXPECT_EQ(combo.currentIndex(), c.index) << c.value;
  }
}

TEST(utils_fmx, DownloadsFolderOfTheUser) {
  TempHome home;
  EXPECT_EQ(GetDownloadsFolder(), home.Downloads());
}

} // namespace

#include "utils_fmx_test.moc"
