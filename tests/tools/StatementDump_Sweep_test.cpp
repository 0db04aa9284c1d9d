// The corpus sweep: every file under the corpus folder read by its extension through the dump tool's
// reading code, one file at a time, then again after other files. No list of kinds: a file added to the
// corpus is swept as it stands.
// Each file ends with a clear result (its count of transactions, or a message naming it) within the
// fuzzers' time limit, in processor time so that a busy machine does not fail a sound file; a sanitizer
// report ends the run.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFileInfo>
#include <ctime>

#include "platform/rtl/UnitState.h"
#include "tests/support/QtPrinters.h"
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
      // Only a file that gave nothing says something, and names itself.
      if (!out.contains(QStringLiteral("# ") + name + QStringLiteral(": 0 transactions")))
        EXPECT_TRUE(err.isEmpty()) << err.toStdString();
      else
        EXPECT_TRUE(err.startsWith(u"stmtdump: ") && err.contains(name)) << err.toStdString();
    } else {
      EXPECT_EQ(status, 1);
      EXPECT_TRUE(err.contains(name)) << err.toStdString();
    }
  }
}

// What the dump tool prints for one file read in this process after whatever was read before.
QString Dump(const QString &path) {
  QString out;
  QTextStream o(&out);
  const int status = TStatementDump::Run({path}, o, o, QStringLiteral(FERNWISE_PDFKIT_LIBRARY));
  o.flush();
  return QString::number(status) + u'\n' + out;
}

// Reading is repeatable and files do not leak into each other: every corpus file read a second time in the
// same process, and read after each of a few files of other kinds that leave date state behind (a year
// from a statement's period, a day-first order settled by votes, a QIF file's own order), prints what it
// prints when read first.
TEST(StatementDumpSweep, EveryCorpusFileReadsAgainAndAfterOtherKindsAsItReadsAlone) {
  const QStringList files = CorpusFiles();
  ASSERT_FALSE(files.isEmpty()) << "no corpus at " FERNWISE_CORPUS;
  const QStringList before = {QStringLiteral(FERNWISE_FIXTURES "/pdf/years/statement-2017.pagefix"),
                              QStringLiteral(FERNWISE_CORPUS "/csv/ofxstatement-lloyds-uk.csv"),
                              QStringLiteral(FERNWISE_CORPUS "/qif/qifparse-cash-invst-memorized.qif")};
  for (const QString &path : files) {
    SCOPED_TRACE(path.toStdString());
    rtl::ResetAllUnitState();
    FixStatementReadingSettings();
    const QString alone = Dump(path);
    EXPECT_EQ(Dump(path), alone) << "read again";
    for (const QString &other : before) {
      Dump(other);
      EXPECT_EQ(Dump(path), alone) << "after " << QFileInfo(other).fileName().toStdString();
    }
  }
}

} // namespace
