#pragma once
// One test of this very program run once more in a process of its own, as ctest runs it, with a temporary
// folder of its own (TMPDIR) and no runtime folder named: what the test leaves in that folder is what it
// leaves in the system's temporary folder.
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace fernwise_test {

// The names left in the temporary folder once the test named (Suite.Name) has run; the test must pass.
inline QStringList LeftInOwnTemporaryFolder(const QString &test) {
  const QTemporaryDir temporary;
  EXPECT_TRUE(temporary.isValid());
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("TMPDIR"), temporary.path());
  environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
  QProcess program;
  program.setProcessEnvironment(environment);
  program.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + test});
  EXPECT_TRUE(program.waitForFinished(240000)) << test.toStdString() << " did not end";
  const QByteArray output = program.readAllStandardOutput() + program.readAllStandardError();
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << output.constData();
  EXPECT_EQ(program.exitCode(), 0) << output.constData();
  EXPECT_TRUE(output.contains("[  PASSED  ] 1 test.")) << output.constData();
  return QDir(temporary.path())
      .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace fernwise_test
