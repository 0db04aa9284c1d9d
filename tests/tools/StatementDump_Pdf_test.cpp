// The statement dump tool on PDF files: the password asked once for files that share it, each reason a
// file does not open, and a file without a statement table.
#include <gtest/gtest.h>

#include <QStringList>

#include "pdf/PDFStatementParser.h"
#include "tests/support/StatementTestSettings.h"
#include "tools/StatementDump.h"

using namespace Qt::StringLiterals;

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
    QString reason; // the window's words
  };
  const Case cases[] = {
      {Kit("encrypted-aes256.pdf"), {QStringLiteral("not-it")}, KitPath,
       u"The password is not correct for \"encrypted-aes256.pdf\", so it cannot be read."_s},
      {Kit("encrypted-aes256.pdf"), {QString()}, KitPath,
       u"\"encrypted-aes256.pdf\" is protected by a password. No password was given, so it cannot be read."_s},
      {Kit("not-a-pdf.pdf"), {}, KitPath,
       u"\"not-a-pdf.pdf\" cannot be opened as a PDF file. It may be damaged, or it is not a PDF file."_s},
      {Kit("no such file.pdf"), {}, KitPath,
       u"The file \""_s + Kit("no such file.pdf") +
           u"\" cannot be found. It may have been moved, renamed or deleted."_s},
      // A message that does not name the file is followed by its path.
      {Kit("statement.pdf"), {}, QStringLiteral("/nowhere/libfernwise-pdfkit.so"),
       u"PDF files cannot be read: the PDF library that comes with Fernwise cannot be loaded. Please install "
       u"Fernwise again. ("_s + Kit("statement.pdf") + u')'},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.reason.toStdString());
    questions = 0;
    EXPECT_EQ(Run({c.file, Kit("owner-only.pdf")}, c.answers, c.kitPath), 1);
    const QString line = QStringLiteral("stmtdump: ") + c.reason + u'\n';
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
  // Each is told as the window tells it, the file named after the message.
  const QString told = QStringLiteral("stmtdump: I could not find any text data in this file. Please make sure it "
                                      "is not scanned PDF file, and it has transaction data. (");
  EXPECT_EQ(S(err), S(told + Kit("crowd.pdf") + u")\n"_s + told + QStringLiteral(FERNWISE_FIXTURES "/pdf/lines.pagefix") +
                      u")\n"_s));
}
