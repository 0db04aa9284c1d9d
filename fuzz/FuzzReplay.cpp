// The replay entry of a fuzz target, for builds without libFuzzer: runs the target once on every file named
// or found under the folders named (in name order), and fails when an input takes more processor time than
// the fuzzer's time limit (processor time, so that a busy machine does not fail a sound input). A folder
// that does not exist is skipped with a note. Sanitizer reports end the run.
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <ctime>

#include "fuzz/FuzzSupport.h"

namespace {

constexpr qint64 kInputTimeLimitMs = 10000;

qint64 ProcessorMs() { return static_cast<qint64>(std::clock()) * 1000 / CLOCKS_PER_SEC; }

QStringList InputsOf(const QString &path) {
  const QFileInfo info(path);
  if (info.isFile())
    return {path};
  QStringList files;
  QDirIterator it(path, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext())
    files << it.next();
  std::sort(files.begin(), files.end());
  return files;
}

} // namespace

int main(int argc, char **argv) {
  fuzz::StartProcess();
  int inputs = 0;
  int slow = 0;
  QElapsedTimer total;
  total.start();
  for (int i = 1; i < argc; ++i) {
    const QString path = QString::fromLocal8Bit(argv[i]);
    if (!QFileInfo::exists(path)) {
      std::printf("skipped (missing): %s\n", argv[i]);
      continue;
    }
    for (const QString &file : InputsOf(path)) {
      QFile f(file);
      if (!f.open(QIODevice::ReadOnly)) {
        std::printf("cannot read %s\n", qPrintable(file));
        return 1;
      }
      const QByteArray bytes = f.readAll();
      const qint64 start = ProcessorMs();
      LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.constData()),
                             static_cast<size_t>(bytes.size()));
      const qint64 ms = ProcessorMs() - start;
      ++inputs;
      if (ms > kInputTimeLimitMs) {
        std::printf("too slow (%lld ms of processor time): %s\n", static_cast<long long>(ms),
                    qPrintable(file));
        ++slow;
      }
    }
  }
  std::printf("%d inputs replayed in %lld ms\n", inputs, static_cast<long long>(total.elapsed()));
  return slow == 0 ? 0 : 1;
}
