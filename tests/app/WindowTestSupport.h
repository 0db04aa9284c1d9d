#pragma once
// What the window's tests share: a home of their own, and a script that answers the modal dialogs the window
// opens, in the order they appear, as a user would.
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

#include "app/core/settings_helper.h"
#include "platform/rtl/Clock.h"

namespace fernwise_test {

// HOME and the XDG folders in a temporary folder for the length of a test: settings, Downloads. Once the
// folder is gone nothing writes there any more: the settings store lets go of a file in it (another home's
// window would write it once more when it binds the store anew), and Qt's own settings (the file dialog's),
// whose folder Qt takes from the environment once for the whole process, follow the home while it lives.
class TempHome {
public:
  TempHome() {
    for (const char *name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"})
      saved_.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
    qputenv("HOME", dir_.path().toUtf8());
    qputenv("XDG_DATA_HOME", DataHome().toUtf8());
    qputenv("XDG_CONFIG_HOME", dir_.filePath(QStringLiteral("config")).toUtf8());
    FollowConfigFolder();
    QDir().mkpath(DataHome());
    QDir().mkpath(Downloads());
    rtl::SetClock(QDateTime(QDate(2026, 6, 15), QTime(10, 0)));
  }
  ~TempHome() {
    if (AppStorage().FileName().startsWith(dir_.path() + u'/'))
      AppStorage().Detach();
    for (const Saved &s : saved_) {
      if (s.set)
        qputenv(s.name, s.value);
      else
        qunsetenv(s.name);
    }
    FollowConfigFolder();
  }
  TempHome(const TempHome &) = delete;
  TempHome &operator=(const TempHome &) = delete;
  QString DataHome() const { return dir_.filePath(QStringLiteral("data")); }
  QString Downloads() const { return dir_.filePath(QStringLiteral("Downloads")); }
  QString IniPath() const { return DataHome() + QStringLiteral("/Kestrelton/Fernwise.ini"); }
  QString Path(const QString &name) const { return dir_.filePath(name); }

private:
  struct Saved {
    const char *name;
    QByteArray value;
    bool set;
  };
  static void FollowConfigFolder() {
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
      QSettings::setPath(format, QSettings::UserScope, config);
  }

  QTemporaryDir dir_;
  std::vector<Saved> saved_;
};

// Answers each new modal widget with the next step; what a step does not expect fails the test.
class ModalScript {
public:
  using Step = std::function<void(QWidget *)>;
  ModalScript() {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start(5);
  }
  void Then(Step step) { steps_.push_back(std::move(step)); }
  bool Done() const { return steps_.empty(); }
  int Answered() const { return answered_; }
  QStringList Messages() const { return messages_; }

  // A message box: its text is recorded, then it is closed.
  void ThenMessage() {
    Then([this](QWidget *w) {
      auto *box = qobject_cast<QMessageBox *>(w);
      ASSERT_NE(box, nullptr) << "expected a message box, got " << w->metaObject()->className();
      EXPECT_TRUE(box->windowTitle().isEmpty());
      messages_ << box->text();
      box->accept();
    });
  }
  // The open dialog: names typed into its file-name field in folder, then Enter; no names cancels it.
  void ThenOpen(const QString &folder, const QStringList &names, QString *seenFolder = nullptr) {
    Then([folder, names, seenFolder](QWidget *w) {
      auto *dialog = qobject_cast<QFileDialog *>(w);
      ASSERT_NE(dialog, nullptr) << "expected the open dialog, got " << w->metaObject()->className();
      EXPECT_EQ(dialog->windowTitle(), u"Please select a bank file to convert");
      if (seenFolder)
        *seenFolder = dialog->directory().absolutePath();
      if (names.isEmpty()) {
        dialog->reject();
        return;
      }
      dialog->setDirectory(folder);
      // The dialog lists the folder in the background and clears the name field once it has: type after.
      auto *list = dialog->findChild<QAbstractItemView *>(QStringLiteral("listView"));
      ASSERT_NE(list, nullptr);
      QDeadlineTimer listed(3000);
      while (list->model()->rowCount(list->rootIndex()) == 0 && !listed.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 10);
      QApplication::processEvents(QEventLoop::AllEvents, 50);
      auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
      ASSERT_NE(edit, nullptr);
      QStringList typed;
      for (const QString &name : names)
        typed << (names.size() > 1 ? u'"' + name + u'"' : name);
      edit->clear();
      QTest::keyClicks(edit, typed.join(u' '));
      // The name completer's list would take the Return key.
      if (QCompleter *completer = edit->completer(); completer && completer->popup()->isVisible())
        completer->popup()->hide();
      EXPECT_EQ(edit->text(), typed.join(u' '));
      QTest::keyClick(edit, Qt::Key_Return);
    });
  }

  // A question: its text is recorded, then it is answered with the button given.
  void ThenAnswer(QMessageBox::StandardButton answer) {
    Then([this, answer](QWidget *w) {
      auto *box = qobject_cast<QMessageBox *>(w);
      ASSERT_NE(box, nullptr) << "expected a question, got " << w->metaObject()->className();
      messages_ << box->text();
      QAbstractButton *button = box->button(answer);
      ASSERT_NE(button, nullptr) << "the question has no such button";
      button->click();
    });
  }
  // What the save dialog showed when it opened.
  struct SaveDialogSeen {
    QString title, folder, name;
    QStringList filters;
  };
  // The save dialog: what it shows is recorded; then name is typed into its file-name field in folder (or in
  // the folder it shows, when folder is empty), then Enter; no name cancels it.
  void ThenSave(const QString &folder, const QString &name, SaveDialogSeen *seen = nullptr) {
    Then([folder, name, seen](QWidget *w) {
      auto *dialog = qobject_cast<QFileDialog *>(w);
      ASSERT_NE(dialog, nullptr) << "expected the save dialog, got " << w->metaObject()->className();
      EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
      auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
      ASSERT_NE(edit, nullptr);
      if (seen)
        *seen = {dialog->windowTitle(), dialog->directory().absolutePath(), edit->text(),
                 dialog->nameFilters()};
      if (name.isEmpty()) {
        dialog->reject();
        return;
      }
      // The dialog lists a folder in the background and clears the name field when it has: the name is typed
      // once the folder is listed. The dialog is kept between conversions, and so are the folders it listed.
      auto *files = dialog->findChild<QFileSystemModel *>();
      ASSERT_NE(files, nullptr);
      if (!files->property("fernwiseWatched").toBool()) {
        files->setProperty("fernwiseWatched", true);
        QObject::connect(files, &QFileSystemModel::directoryLoaded, files, [files](const QString &path) {
          files->setProperty("fernwiseListed", files->property("fernwiseListed").toStringList()
                                                   << QDir(path).absolutePath());
        });
      }
      const QString where =
          QDir(folder.isEmpty() ? dialog->directory().absolutePath() : folder).absolutePath();
      dialog->setDirectory(where);
      QDeadlineTimer deadline(2000);
      while (!files->property("fernwiseListed").toStringList().contains(where) &&
             files->rowCount(files->index(where)) == 0 && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 10);
      QApplication::processEvents(QEventLoop::AllEvents, 50);
      edit->clear();
      QTest::keyClicks(edit, name);
      if (QCompleter *completer = edit->completer(); completer && completer->popup()->isVisible())
        completer->popup()->hide();
      EXPECT_EQ(edit->text(), name);
      // Enter once this step has returned: the dialog may ask its own question, which the script answers.
      QTimer::singleShot(0, edit, [edit] { QTest::keyClick(edit, Qt::Key_Return); });
    });
  }

private:
  void Poll() {
    // A dialog the window keeps (its open dialog) is a new modal when it shows again once it was closed.
    if (current_ && !current_->isVisible()) {
      current_->setProperty("fernwiseAnswered", false);
      current_ = nullptr;
    }
    // A dialog a step did not close would block the test for good.
    if (current_ && current_->isVisible() && since_.elapsed() > 4000) {
      ADD_FAILURE() << "a " << current_->metaObject()->className() << " stayed open";
      if (auto *dialog = qobject_cast<QDialog *>(current_.data()))
        dialog->reject();
      current_ = nullptr;
    }
    QWidget *w = QApplication::activeModalWidget();
    // A dialog on the stack may come back at the same address: the mark, not the address, tells them apart.
    if (!w || !w->isVisible() || w->property("fernwiseAnswered").toBool())
      return;
    w->setProperty("fernwiseAnswered", true);
    // A dialog the window keeps (its save dialog) is a new one each time it opens.
    if (auto *dialog = qobject_cast<QDialog *>(w))
      QObject::connect(
          dialog, &QDialog::finished, dialog, [dialog] { dialog->setProperty("fernwiseAnswered", false); },
          Qt::SingleShotConnection);
    current_ = w;
    since_.start();
    ++answered_;
    if (steps_.empty()) {
      ADD_FAILURE() << "an unexpected modal " << w->metaObject()->className();
      if (auto *dialog = qobject_cast<QDialog *>(w))
        dialog->reject();
      return;
    }
    Step step = std::move(steps_.front());
    steps_.pop_front();
    step(w);
  }

  QTimer timer_;
  std::deque<Step> steps_;
  int answered_ = 0;
  QPointer<QWidget> current_;
  QElapsedTimer since_;
  QStringList messages_;
};

// Processes events until done() or a few seconds have passed.
inline bool RunUntil(const std::function<bool()> &done, int ms = 5000) {
  QDeadlineTimer deadline(ms);
  while (!done() && !deadline.hasExpired())
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

} // namespace fernwise_test
