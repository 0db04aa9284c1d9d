// The PDF walk tool: usage, fixtures, the password on standard input, and every PDF of the corpus and of
// the kit's fixtures, checked word by word against pdftotext.
#include "tools/PdfWalk.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <map>
#include <set>

#include "pdf/PDFExtractorDebenu.h"
#include "pdf/PDFExtractorFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/StatementTestSettings.h"

namespace {

const QString KitPath = QStringLiteral(FERNWISE_PDFKIT_LIBRARY);
const QString KitFixtures = QStringLiteral(FERNWISE_FIXTURES "/pdfkit/");
const QString PdfFixtures = QStringLiteral(FERNWISE_FIXTURES "/pdf/");
const QString CorpusPdfs = QStringLiteral(FERNWISE_CORPUS "/pdf/");

// The password of each protected kit fixture.
QString PasswordOf(const QString &file) {
  if (file.endsWith(u"encrypted-aes256.pdf") || file.endsWith(u"encrypted-rc4.pdf"))
    return QStringLiteral("secret");
  if (file.endsWith(u"encrypted-rc4-umlaut.pdf"))
    return QStringLiteral("Gr\u00fcn");
  return QString();
}

class PdfWalkTest : public ::testing::Test {
protected:
  void SetUp() override { FixStatementReadingSettings(); }

  int Run(const QStringList &args, const QString &password = QString()) {
    out.clear();
    err.clear();
    QTextStream o(&out), e(&err);
    return TPdfWalk::Run(args, o, e, KitPath, [&] {
      ++questions;
      return password;
    });
  }

  QString out, err;
  int questions = 0;
};

} // namespace

TEST_F(PdfWalkTest, WrongUsageExitsWithTwo) {
  const QStringList cases[] = {
      {},
      {QStringLiteral("--texts")},
      {QStringLiteral("--password"), QStringLiteral("secret"), KitFixtures + "statement.pdf"},
      {KitFixtures + "statement.pdf", KitFixtures + "layout.pdf"},
      {QStringLiteral("--tables"), QStringLiteral("--headers"), KitFixtures + "statement.pdf"}};
  for (const QStringList &args : cases) {
    SCOPED_TRACE(args.join(u' ').toStdString());
    EXPECT_EQ(Run(args), 2);
    EXPECT_EQ(err, TPdfWalk::Usage);
    EXPECT_TRUE(out.isEmpty());
  }
}

TEST_F(PdfWalkTest, PrintsLinesThenTextsOfAFixture) {
  ASSERT_EQ(Run({PdfFixtures + "joins.pagefix"}), 0);
  EXPECT_TRUE(out.startsWith(u"page 1 2550x3300\n"
                             "line 1 top 100 bottom 109 left 0 right 70\n"
                             "  \"PAY\" text top 100 left 0 height 10 width 30\n"
                             "  \"MENT\" text top 100 left 31 height 10 width 40\n"
                             "line 2 top 200 bottom 229 left 0 right 173\n"))
      << out.toStdString();
  EXPECT_TRUE(out.contains(u"texts\n  \"PAYMENT\" text top 100 left 0 height 10 width 71\n"));
}

TEST_F(PdfWalkTest, TextsOptionWritesAFixtureThatReadsBackTheSame) {
  ASSERT_EQ(Run({QStringLiteral("--texts"), KitFixtures + "statement.pdf"}), 0);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("statement.pagefix"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(out.toUtf8());
  f.close();
  TPageList pages;
  TPDFExtractorFixture fixture;
  fixture.Process(path, pages);
  EXPECT_EQ(TPDFExtractorFixture::Write(pages, TPageFixLevel::Texts), out);
  EXPECT_TRUE(out.contains(u"\"Opening balance\"\n"));
}

TEST_F(PdfWalkTest, LogOptionAddsTheReadersLogAsComments) {
  ASSERT_EQ(Run({QStringLiteral("--log"), QStringLiteral("--texts"), KitFixtures + "statement.pdf"}), 0);
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^# .*:parse\n")).match(out).hasMatch());
  EXPECT_TRUE(out.contains(u":extract: p. 1:Fernwise Bank;(t:"));
  EXPECT_TRUE(out.contains(u":final page:1\nlevel texts\n"));
}

TEST_F(PdfWalkTest, TablesOptionPrintsTheWalksLogThenItsTables) {
  ASSERT_EQ(Run({QStringLiteral("--tables"), QStringLiteral("--log"), PdfFixtures + "walk/sections.pagefix"}),
            0);
  EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("\n# [0-9:]+:walk page 1\n"))));
  const qsizetype tables = out.indexOf(u"\nbank 0 type 1 year 2023\ntable 1 \"\" -\n");
  EXPECT_GT(tables, out.lastIndexOf(u"\n# ")) << out.toStdString();
  EXPECT_TRUE(out.endsWith(u"\ntables 8, with rows 3, rows 5\n")) << out.toStdString();
}

TEST_F(PdfWalkTest, AFileWithoutPagesSaysWhy) {
  struct Case {
    QString file;
    QString password;
    const char *reason;
  } cases[] = {
      {KitFixtures + "not-a-pdf.pdf", "", "file damaged or not a PDF"},
      {KitFixtures + "encrypted-rc4.pdf", "wrong", "password refused"},
      {KitFixtures + "encrypted-rc4.pdf", "", "password cancelled"},
      {KitFixtures + "none.pdf", "", "file not found"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    EXPECT_EQ(Run({c.file}, c.password), 1);
    EXPECT_EQ(err, "pdfwalk: " + c.file + ": no pages (" + c.reason + ")\n");
  }
}

// As a program: the password comes as a line of standard input, and is shown nowhere.
TEST_F(PdfWalkTest, ReadsThePasswordFromStandardInputAndNeverShowsIt) {
  for (const QStringList &args :
       {QStringList{KitFixtures + "encrypted-aes256.pdf"},
        QStringList{QStringLiteral("--log"), KitFixtures + "encrypted-aes256.pdf"}}) {
    QProcess walk;
    walk.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    walk.start(QStringLiteral(FERNWISE_PDFWALK), args);
    ASSERT_TRUE(walk.waitForStarted());
    walk.write("secret\n");
    walk.closeWriteChannel();
    ASSERT_TRUE(walk.waitForFinished(120000));
    const QByteArray stdoutText = walk.readAllStandardOutput(), stderrText = walk.readAllStandardError();
    EXPECT_EQ(walk.exitCode(), 0) << stderrText.toStdString();
    EXPECT_TRUE(stdoutText.contains("\"Fernwise Bank\""));
    EXPECT_FALSE(stdoutText.contains("secret"));
    EXPECT_FALSE(stderrText.contains("secret"));
  }
}

// --- Every real PDF ---

namespace {

QStringList AllPdfs() {
  QStringList files;
  for (const QString &dir : {CorpusPdfs, KitFixtures, PdfFixtures})
    for (const QString &name : QDir(dir).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name))
      files << dir + name;
  return files;
}

// The file's folder and name, letters and digits only.
std::string TestName(const testing::TestParamInfo<QString> &info) {
  const QFileInfo f(info.param);
  return QString(f.dir().dirName() + f.completeBaseName())
      .remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")))
      .toStdString();
}

struct Word {
  double x0, x1, yBottom; // points, y from the top
  QString text;
};

// pdftotext's words per page, in page order.
std::vector<std::vector<Word>> PdftotextWords(const QString &file) {
  QStringList args{QStringLiteral("-bbox")};
  if (!PasswordOf(file).isEmpty())
    args << QStringLiteral("-upw") << PasswordOf(file);
  QProcess p;
  p.start(QStringLiteral("pdftotext"), args << file << QStringLiteral("-"));
  p.waitForFinished(30000);
  static const QRegularExpression word(QStringLiteral(
      "<word xMin=\"([-\\d.]+)\" yMin=\"[-\\d.]+\" xMax=\"([-\\d.]+)\" yMax=\"([-\\d.]+)\">(.*)</word>"));
  std::vector<std::vector<Word>> pages;
  for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n')) {
    if (line.contains(u"<page "))
      pages.emplace_back();
    const QRegularExpressionMatch m = word.match(line);
    if (m.hasMatch() && !pages.empty()) {
      QString text = m.captured(4);
      text.replace(QStringLiteral("&amp;"), QStringLiteral("&"))
          .replace(QStringLiteral("&lt;"), QStringLiteral("<"));
      text.replace(QStringLiteral("&gt;"), QStringLiteral(">"))
          .replace(QStringLiteral("&quot;"), QStringLiteral("\""));
      text.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
      text.replace(QChar(0x2013), u'-').replace(QChar(0x2014), u'-'); // as the reader writes dashes
      pages.back().push_back(
          {m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(), text});
    }
  }
  return pages;
}

// Words that lie outside our texts by design or by a difference of font metrics, with the reason.
const std::set<std::pair<QString, QString>> kWordExceptions = {
    // Large titles: pdftotext puts the lower edge 2 to 5 points above the kit's (other descender metrics).
    {"ccparser-cfpb-sample-cc.pdf", "Sample"},
    {"ccparser-cfpb-sample-cc.pdf", "credit"},
    {"ccparser-cfpb-sample-cc.pdf", "card"},
    {"ccparser-cfpb-sample-cc.pdf", "statement"},
    {"coohee-us-current-3p.pdf", "CHASE"},
    // Turned and slanted text is left out; a zero-size page is taken as 10000 units high; text of size
    // 0, on a flat matrix or of an absurd size cannot be placed; upside-down text is left out.
    {"layout.pdf", "Turned"},
    {"layout.pdf", "text"},
    {"layout.pdf", "Sla"},
    {"layout.pdf", "n"},
    {"layout.pdf", "ted"},
    {"layout.pdf", "Tiny"},
    {"layout.pdf", "h"},
    {"layout.pdf", "u"},
    {"layout.pdf", "g"},
    {"layout.pdf", "e"},
    {"layout.pdf", "flat"},
    {"layout.pdf", "upside"},
    {"layout.pdf", "zero"},
    // A font that claims a whole em for every letter: pdftotext follows the claimed widths and splits the
    // word, the kit follows where the letters are drawn.
    {"layout.pdf", "SAVI"},
    {"layout.pdf", "NGS"},
    // Drawn half a point apart: one word to pdftotext; a text and a number (or a date) to the reader,
    // which never joins those.
    {"joins.pdf", "AMOUNT12.50"},
    {"joins.pdf", "01/02/2019COFFEE"},
    // Letters 900,000 points high lie far outside any page.
    {"huge-glyph.pdf", "A"},
    {"huge-glyph.pdf", "AB"},
};

// Pages (as pdftotext counts them) shown turned: their text does not run left to right on the page as
// shown, so the kit leaves it out.
const std::map<QString, std::set<size_t>> kTurnedPages = {{"page-tree.pdf", {33, 64, 65, 66, 67, 68, 69}}};

class EveryPdf : public ::testing::TestWithParam<QString> {
protected:
  void SetUp() override { FixStatementReadingSettings(); }
};

} // namespace

// No crash and no sanitizer report; a file that opens gives its pages, one that does not says why.
TEST_P(EveryPdf, WalksWithoutFault) {
  const QString file = GetParam();
  QString out, err;
  QTextStream o(&out), e(&err);
  const int status =
      TPdfWalk::Run({QStringLiteral("--log"), file}, o, e, KitPath, [&] { return PasswordOf(file); });
  static const std::set<QString> unreadable = {"cut-stream.pdf", "not-a-pdf.pdf", "truncated.pdf"};
  const bool readable = !unreadable.count(QFileInfo(file).fileName());
  EXPECT_EQ(status, readable ? 0 : 1) << err.toStdString();
  EXPECT_EQ(out.contains(u"\npage "), readable);
}

// The page walk ends on every file and prints its tables, with no sanitizer report. statement50.pdf, which
// repeats statement.pdf fifty times, would only take long.
TEST_P(EveryPdf, WalksTheTablesWithoutFault) {
  const QString file = GetParam();
  if (file.endsWith(u"statement50.pdf"))
    GTEST_SKIP();
  QString out, err;
  QTextStream o(&out), e(&err);
  const int status = TPdfWalk::Run({QStringLiteral("--tables"), QStringLiteral("--log"), file}, o, e, KitPath,
                                   [&] { return PasswordOf(file); });
  if (status == 0)
    EXPECT_TRUE(
        out.contains(QRegularExpression(QStringLiteral("\ntables \\d+, with rows \\d+, rows \\d+\n$"))))
        << out.right(400).toStdString();
  else
    EXPECT_EQ(status, 1) << err.toStdString();
}

TEST_P(EveryPdf, EveryPdftotextWordLiesInOneOfOurTexts) {
  const QString file = GetParam();
  TPDFExtractorDebenu extractor(KitPath);
  extractor.SetPassword(PasswordOf(file));
  TPageList pages;
  extractor.Process(file, pages);
  const std::vector<std::vector<Word>> words = PdftotextWords(file);
  const double unitsPerPoint = 300.0 / 72.0, tolerance = 2 * unitsPerPoint;
  QStringList missed;
  const auto turned = kTurnedPages.find(QFileInfo(file).fileName());
  for (size_t p = 0; p < words.size() && p < pages.size(); ++p) {
    if (turned != kTurnedPages.end() && turned->second.count(p + 1))
      continue;
    for (const Word &w : words[p]) {
      if (kWordExceptions.count({QFileInfo(file).fileName(), w.text}))
        continue;
      bool found = false;
      for (const TTextElement *t : pages[p]->Texts)
        found = found || (t->Value().contains(w.text) && w.x0 * unitsPerPoint >= t->Left - tolerance &&
                          w.x1 * unitsPerPoint <= t->Right() + 1 + tolerance &&
                          std::fabs(w.yBottom * unitsPerPoint - t->Top) <= tolerance);
      if (!found)
        missed << QStringLiteral("page %1 \"%2\" at %3,%4").arg(p + 1).arg(w.text).arg(w.x0).arg(w.yBottom);
    }
  }
  EXPECT_TRUE(missed.isEmpty()) << missed.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(CorpusAndKitFixtures, EveryPdf, ::testing::ValuesIn(AllPdfs()), TestName);
