// The statement dump tool on PDF files: the password asked once for files that share it, each reason a
// file does not open, and a file without a statement table.
#include <gtest/gtest.h>

#include <QStringList>

#include "pdf/PDFStatementParser.h"
#include "tests/support/StatementTestSettings.h"
#include "tools/StatementDump.h"

namespace {

std::string S(const QString &s) { return s.toStdString(); }

const QString KitPath = QStringLiteral(FERNWISE_PDFKIT_LIBRARY);
QString Kit(const char *name) { return QStringLiteral(FERNWISE_FIXTURES "/pdfkit/") + QLatin1String(name); }

class StatementDumpPdfTest : public ::testing::Test {
protected:
  void SetUp() override { FixStatementReadingSettings(); }

  // Runs the tool; each question for a password takes the next answer (empty once they run out).
  int Run(const QStringList &args, const QStringList &answers = {}, const QString &kitPath = KitPath) {
    out.clear();
    err.clear();
    QTextStream o(&out), e(&err);
    const int status = TStatementDump::Run(args, o, e, kitPath, [&] {
      return questions < answers.size() ? answers[questions++] : (++questions, QString());
    });
    o.flush();
    e.flush();
    return status;
  }

  QString out, err;
  qsizetype questions = 0;
};

} // namespace

TEST_F(StatementDumpPdfTest, FilesSharingAPasswordAskOnce) {
  EXPECT_EQ(Run({Kit("encrypted-aes256.pdf"), Kit("encrypted-rc4.pdf"), Kit("owner-only.pdf")},
                {QStringLiteral("secret")}),
            0)
      << S(err);
  EXPECT_EQ(questions, 1);
  EXPECT_TRUE(out.contains(u"# encrypted-aes256.pdf: ")) << S(out);
  EXPECT_TRUE(out.contains(u"# encrypted-rc4.pdf: ")) << S(out);
  EXPECT_TRUE(out.contains(u"# owner-only.pdf: ")) << S(out);
  EXPECT_EQ(TPDFStatementParser::LastPDFPassword(), QStringLiteral("secret"));
  questions = 0;
  EXPECT_EQ(Run({Kit("encrypted-rc4-umlaut.pdf")}, {QStringLiteral("Gr\u00fcn")}), 0) << S(err);
}

TEST_F(StatementDumpPdfTest, AFileThatDoesNotOpenSaysWhyAndTheOthersStillPrint) {
  struct Case {
    QString file;
    QStringList answers;
    QString kitPath;
    const char *reason;
  };
  const Case cases[] = {
      {Kit("encrypted-aes256.pdf"), {QStringLiteral("not-it")}, KitPath, "password refused"},
      {Kit("encrypted-aes256.pdf"), {QString()}, KitPath, "password cancelled"},
      {Kit("not-a-pdf.pdf"), {}, KitPath, "file damaged or not a PDF"},
      {Kit("no such file.pdf"), {}, KitPath, "file not found"},
      {Kit("statement.pdf"), {}, QStringLiteral("/nowhere/libfernwise-pdfkit.so"), "PDF kit not loaded"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.reason);
    questions = 0;
    EXPECT_EQ(Run({c.file, Kit("owner-only.pdf")}, c.answers, c.kitPath), 1);
    const QString line = QStringLiteral("stmtdump: cannot open ") + c.file + QStringLiteral(" (") +
                         QLatin1String(c.reason) + QStringLiteral(")\n");
    EXPECT_TRUE(err.startsWith(line)) << S(err);
    EXPECT_FALSE(err.contains(u"not-it"));
    if (c.kitPath == KitPath) {
      EXPECT_EQ(err, line);
      EXPECT_TRUE(out.contains(u"# owner-only.pdf: ")) << S(out);
    }
  }
}

TEST_F(StatementDumpPdfTest, AFileWithoutStatementTableHasNoTransactions) {
  EXPECT_EQ(Run({Kit("crowd.pdf"), QStringLiteral(FERNWISE_FIXTURES "/pdf/lines.pagefix")}), 0) << S(err);
  EXPECT_EQ(S(out), "# crowd.pdf: 0 transactions\n# lines.pagefix: 0 transactions\n");
}
