/*
 * Gives fuzz targets one Qt application object, a reset process state, and a memory file whose
 * bytes change with each input while its path stays the same.
 */
#include "fuzz/FuzzSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <cstdio>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/rtl/UnitState.h"
#include "tests/support/StatementTestSettings.h"
#include "tests/support/TestSettings.h"

namespace fuzz {

void StartProcess() {
  // QCoreApplication keeps a reference to argc, so these must live as long as it does.
  static int argc = 1;
  static char name[] = "fernwise-fuzz";
  static char *argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
}

void FreshState() {
  QLocale::setDefault(fernwise_test::TestLocale());
  rtl::ResetAllUnitState();
  FixStatementReadingSettings();
}

TFuzzFile::TFuzzFile(const QString &fileName) {
  fd_ = memfd_create("fernwise-fuzz", 0);
  if (fd_ < 0) {
    std::perror("memfd_create");
    std::abort();
  }
  dir_ = QDir::tempPath() + QStringLiteral("/fernwise-fuzz-") + QString::number(getpid());
  QDir().mkpath(dir_);
  path_ = dir_ + QLatin1Char('/') + fileName;
  // A link left under this name would make QFile::link fail.
  QFile::remove(path_);
  const QString target = QStringLiteral("/proc/%1/fd/%2").arg(getpid()).arg(fd_);
  if (!QFile::link(target, path_)) {
    std::fprintf(stderr, "cannot link %s\n", qPrintable(path_));
    std::abort();
  }
}

TFuzzFile::~TFuzzFile() {
  QFile::remove(path_);
  // Files of one process share this folder; rmdir removes it only once the last link is gone.
  QDir().rmdir(dir_);
  close(fd_);
}

bool TFuzzFile::Write(const uint8_t *data, size_t size) {
  // Emptied first, so a shorter input keeps no tail of a longer one.
  if (ftruncate(fd_, 0) != 0)
    return false;
  size_t done = 0;
  while (done < size) {
    // pwrite may write only part, so the loop continues from done.
    const ssize_t n = pwrite(fd_, data + done, size - done, static_cast<off_t>(done));
    if (n <= 0)
      return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

} // namespace fuzz
