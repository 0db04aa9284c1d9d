#pragma once
// Files the user may not read, for real: a folder every user may enter, copies of files made unreadable
// (mode 000), and a block run as a user who is not root. Root reads a file whatever its bits say, so a test
// that runs as root runs that block as "nobody" (real and effective user; the saved user stays root, which
// gives root back at its end). A test that runs as another user needs no switch.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

class UnreadableFolder {
public:
  UnreadableFolder() : dir_(OpenTemporaryFolder() + QStringLiteral("/unreadable-XXXXXX")) {
    EXPECT_TRUE(dir_.isValid()) << dir_.errorString().toStdString();
    EXPECT_EQ(chmod(QFile::encodeName(dir_.path()).constData(), 0755), 0);
  }
  QString Path(const QString &name) const { return dir_.filePath(name); }
  QString Folder() const { return dir_.path(); }
  // A copy of source under name that no one but root may read.
  QString Unreadable(const QString &source, const QString &name) const {
    const QString path = Path(name);
    EXPECT_TRUE(QFile::copy(source, path)) << source.toStdString();
    EXPECT_EQ(chmod(QFile::encodeName(path).constData(), 0), 0);
    return path;
  }
  // A copy of source under name that every user may read.
  QString Readable(const QString &source, const QString &name) const {
    const QString path = Path(name);
    EXPECT_TRUE(QFile::copy(source, path)) << source.toStdString();
    EXPECT_EQ(chmod(QFile::encodeName(path).constData(), 0644), 0);
    return path;
  }

private:
  // Whether every user may pass through each folder from the root down to path.
  static bool EveryUserMayEnter(const QString &path) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
      return false;
    for (QDir dir(canonical);; dir.cdUp()) {
      struct stat st {};
      if (stat(QFile::encodeName(dir.path()).constData(), &st) != 0 || (st.st_mode & S_IXOTH) == 0)
        return false;
      if (dir.isRoot())
        return true;
    }
  }

  // The temporary folder when every user may reach it; else (a private TMPDIR) the system's own, which is
  // open to every user. The folder is made there and removed again whole.
  static QString OpenTemporaryFolder() {
    const QString temporary = QDir::tempPath();
    return EveryUserMayEnter(temporary) ? temporary : QStringLiteral("/tmp");
  }

  QTemporaryDir dir_;
};

// While it lives, the process is not root.
class NotRoot {
public:
  static constexpr uid_t kNobody = 65534;
  NotRoot() : switched_(geteuid() == 0) {
    if (switched_) {
      EXPECT_EQ(setresuid(kNobody, kNobody, 0), 0) << "cannot run as nobody";
    }
  }
  ~NotRoot() {
    if (switched_) {
      EXPECT_EQ(setresuid(0, 0, 0), 0);
    }
  }
  NotRoot(const NotRoot &) = delete;
  NotRoot &operator=(const NotRoot &) = delete;

private:
  bool switched_;
};
