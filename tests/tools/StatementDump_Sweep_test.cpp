// The corpus sweep: every file under the corpus folder read by its extension through the dump tool's
// reading code, one file at a time. No list of kinds: a file added to the corpus is swept as it stands.
// Each file ends with a clear result (its count of transactions, or a message naming it) within the
// fuzzers' time limit, in processor time so that a busy machine does not fail a sound file; a sanitizer
// report ends the run.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFileInfo>
#include <ctime>

#include "tests/support/StatementTestSettings.h"
#include "tools/StatementDump.h"

namespace {

constexpr qint64 kFileTimeLimitMs = 10000;

QStringList CorpusFiles() {
  QStringList files;
  QDirIterator it(QStringLiteral(FERNWISE_CORPUS), QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext())
    files << it.next();
  files.sort();
  return files;
}

TEST(StatementDumpSweep, ReadsEveryCorpusFileToAClearResultInTime) {
  const QStringList files = CorpusFiles();
  ASSERT_FALSE(files.isEmpty()) << "no corpus at " FERNWISE_CORPUS;
  for (const QString &path : files) {
    SCOPED_TRACE(path.toStdString());
    FixStatementReadingSettings();
    QString out, err;
    QTextStream o(&out), e(&err);
    const std::clock_t start = std::clock();
    const int status = TStatementDump::Run({path}, o, e, QStringLiteral(FERNWISE_PDFKIT_LIBRARY));
    const qint64 ms = static_cast<qint64>(std::clock() - start) * 1000 / CLOCKS_PER_SEC;
    o.flush();
    e.flush();
    EXPECT_LT(ms, kFileTimeLimitMs);
    const QString name = QFileInfo(path).fileName();
    if (status == 0) {
      EXPECT_TRUE(out.contains(QStringLiteral("# ") + name + QStringLiteral(": "))) << out.toStdString();
      EXPECT_TRUE(err.isEmpty()) << err.toStdString();
    } else {
      EXPECT_EQ(status, 1);
      EXPECT_TRUE(err.contains(name)) << err.toStdString();
    }
  }
}

} // namespace
