// The statement dump tool: usage, exit status, line format, and every OFX-family file of the corpus.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "model/DateHelper.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Dates.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/UnitState.h"
#include "readers/QIFParser.h"
#include "readers/StatementLoader.h"
#include "tests/support/StatementTestSettings.h"
#include "tests/support/UnreadableFiles.h"
#include "tools/StatementDump.h"

namespace {

// Runs the statement dump tool in-process over fixture and corpus files and checks its exit
// status, output and error text. Tests call the fixture's Run, which leaves both texts in out and
// err until the next call; two tests call TStatementDump::Line directly to check single fields.
// Expected results are written out or worked out a second way, for instance by counting tags in
// the raw file or asking the QIF reader itself. Corpus tests skip when their files are absent. S
// converts to std::string so that a failed comparison prints readable text.
std::string S(const QString &s) { return s.toStdString(); }

// Ends in a slash, so tests append a bare file name. The macro must be a string literal, as it is
// joined to the rest at compile time.
const QString Fixtures = QStringLiteral(FERNWISE_FIXTURES "/readers/ofx/");

class StatementDumpTest : public ::testing::Test {
protected:
  void SetUp() override { FixStatementReadingSettings(); }
  // Gives the ANSI code page back after each test, so that no test decodes its files by a page
  // left over from another.
  void TearDown() override { rtl::ResetAnsiCodePage(); }

  // Both texts are cleared first, so after a call they hold that run alone. A test that needs an
  // earlier run's output must copy it before calling again.
  int Run(const QStringList &args) {
    out.clear();
    err.clear();
    QTextStream o(&out), e(&err);
    return TStatementDump::Run(args, o, e);
  }

  QString out, err;
};

TEST_F(StatementDumpTest, WrongUsageExitsWithTwo) {
  // One case for each way the arguments can be refused: no file, an option without its value, an
  // unknown date order, an unknown encoding, an unknown option. All are refused before a file is
  // opened, so out stays empty.
  const QStringList cases[] = {
      {},
      {QStringLiteral("--date-order")},
      {QStringLiteral("--date-order"), QStringLiteral("dym"), Fixtures + "card.qfx"},
      {QStringLiteral("--encoding"), QStringLiteral("Klingon"), Fixtures + "card.qfx"},
      {QStringLiteral("--verbose"), Fixtures + "card.qfx"}};
  for (const QStringList &args : cases) {
    SCOPED_TRACE(S(args.join(' ')));
    EXPECT_EQ(Run(args), 2);
    EXPECT_TRUE(err.contains(QStringLiteral("usage: stmtdump")));
    EXPECT_TRUE(out.isEmpty());
  }
}

TEST_F(StatementDumpTest, PrintsOneLinePerTransactionAndACountPerFile) {
  ASSERT_EQ(Run({QStringLiteral("--date-order"), QStringLiteral("dmy"), QStringLiteral("--encoding"),
                 QStringLiteral("UTF8"), Fixtures + "sgml-bank.ofx", Fixtures + "decimal-comma.ofx"}),
            0);
  const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  // Four transactions and a count line for the first file, three and a count line for the second:
  // 4 + 1 + 3 + 1 = 9. The count lines are therefore at indexes 4 and 8.
  ASSERT_EQ(lines.size(), 9);
  EXPECT_EQ(S(lines[0]), "sgml-bank.ofx\t2024-02-05\t-45.10\tAT&T Wireless\tPhone bill forFebruary\t\tA1001");
  // The fields are file, date, amount, payee, memo, check number and reference. An empty memo
  // still keeps its tab, so 1042 stays in the sixth place.
  EXPECT_EQ(S(lines[2]), "sgml-bank.ofx\t2024-02-15\t-80.00\tCity Water\t\t1042\tA1003");
  EXPECT_EQ(S(lines[4]), "# sgml-bank.ofx: 4 transactions");
  // Amounts are printed with the invariant settings: a point for the decimals and no thousands
  // separator, whatever the statement uses.
  EXPECT_EQ(S(lines[7]), "decimal-comma.ofx\t2024-04-04\t-1234.56\tLoyer\t\t\tE3");
  EXPECT_EQ(S(lines[8]), "# decimal-comma.ofx: 3 transactions");
  EXPECT_TRUE(err.isEmpty());
}

TEST_F(StatementDumpTest, QIFAndOFXFilesKeepTheirOwnEncodingRuleWhateverEncodingIsGiven) {
  // latin1.qfx is not UTF-8 and has no byte-order mark: it is read in the ANSI code page every time.
  ASSERT_EQ(Run({Fixtures + "latin1.qfx"}), 0);
  // A copy, because each Run in the loop below overwrites out.
  const QString expected = out;
  ASSERT_TRUE(expected.contains(QStringLiteral("Caf\u00e9 M\u00e9tro")));
  for (const char *encoding : {"UTF8", "Western (ANSI)", "Unicode", "Polish", "Hebrew", "Japanese"}) {
    SCOPED_TRACE(encoding);
    EXPECT_EQ(Run({QStringLiteral("--encoding"), QString::fromLatin1(encoding), Fixtures + "latin1.qfx"}), 0);
    EXPECT_EQ(S(out), S(expected));
  }
}

TEST_F(StatementDumpTest, FileNotReadGivesOneAndTheOthersStillPrint) {
  // The readable file stands between two that fail: the loop must go on after a failure, and a
  // later success must not set the status back to 0.
  EXPECT_EQ(Run({Fixtures + "missing.ofx", Fixtures + "card.qfx", Fixtures + "notes.txt.bak"}), 1);
  EXPECT_TRUE(err.contains(QStringLiteral("missing.ofx")));
  EXPECT_TRUE(err.contains(QStringLiteral("notes.txt.bak")));
  EXPECT_TRUE(out.contains(QStringLiteral("# card.qfx: 3 transactions")));
  // A file without a statement in it is read: zero transactions, status 0, and the window's reason.
  EXPECT_EQ(Run({Fixtures + "download-failed.ofx"}), 0);
  // The count line is printed even for zero transactions, while the reason goes to err. Only a
  // file that could not be read changes the status.
  EXPECT_EQ(S(out), "# download-failed.ofx: 0 transactions\n");
  EXPECT_EQ(S(err), "stmtdump: No transactions were found in \"download-failed.ofx\".\n");
}

// A file of each kind the user may not read (run as a user who is not root) is told in the window's words;
// the other files still print.
TEST_F(StatementDumpTest, AFileTheUserMayNotReadSaysSoInTheWindowsWords) {
  const UnreadableFolder folder;
  const QString app = QStringLiteral(FERNWISE_FIXTURES "/app/");
  // Passed as the second file of each run, to show that the refused file before it does not stop
  // the tool.
  const QString card = folder.Readable(Fixtures + "card.qfx", QStringLiteral("card.qfx"));
  const QString excel =
      QStringLiteral("Cannot open the file. If you have it opened in Excel, please close there and try again. ");
  // The before member is the sentence that precedes the file name in the message. Delimited files
  // and workbooks have one; PDF, OFX and QIF files do not.
  const struct {
    QString source, name, before;
  } cases[] = {
      {app + "comma.csv", QStringLiteral("locked.csv"), excel},
      {app + "aligned.txt", QStringLiteral("locked.txt"), excel},
      {app + "statement.xls", QStringLiteral("locked.xls"), excel},
      {app + "second-sheet.xlsx", QStringLiteral("locked.xlsx"), excel},
      {QStringLiteral(FERNWISE_FIXTURES "/pdfkit/statement.pdf"), QStringLiteral("locked.pdf"), QString()},
      {QStringLiteral(FERNWISE_FIXTURES "/pdf/lines.pagefix"), QStringLiteral("locked.pagefix"), QString()},
      {app + "checking.ofx", QStringLiteral("locked.ofx"), QString()},
      {app + "splits.qif", QStringLiteral("locked.qif"), QString()},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(S(c.name));
    const QString path = folder.Unreadable(c.source, c.name);
    int status = 0;
    {
      // The guard lives only for this block, so the run happens under it and the checks after it
      // do not. The status is declared outside to outlive it.
      const NotRoot user;
      status = Run({path, card});
    }
    EXPECT_EQ(status, 1);
    // Compares the whole error text, so it also shows that the readable card file adds no message
    // of its own.
    EXPECT_EQ(S(err), S(QStringLiteral("stmtdump: ") + c.before + u'"' + c.name +
                        QStringLiteral("\" cannot be read. You have no permission to read it.\n")));
    EXPECT_TRUE(out.contains(QStringLiteral("# card.qfx: 3 transactions"))) << S(out);
  }
}

TEST_F(StatementDumpTest, ReadsCSVFilesInTheChosenEncoding) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString latin1 = dir.filePath(QStringLiteral("latin1.csv"));
  QFile file(latin1);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // In Latin-1 the accented letter is the single byte E9. Followed by a comma, that byte is not
  // valid UTF-8, which is what makes the second run below fail.
  file.write(QStringLiteral("Date,Description,Amount\n01/02/2020,Caf\u00e9,-3.50\n").toLatin1());
  // Closing writes out what QFile still buffers; the tool opens the file by its path and would
  // otherwise find it incomplete.
  file.close();
  // The default is the ANSI code page.
  ASSERT_EQ(Run({latin1}), 0);
  // With no --date-order the system date format applies, and 01/02/2020 comes out month first as
  // 2020-01-02. The single description column fills both payee and memo.
  EXPECT_EQ(out,
            QStringLiteral(
                "latin1.csv\t2020-01-02\t-3.50\tCaf\u00e9\tCaf\u00e9\t\t\n# latin1.csv: 1 transactions\n"));
  // Not UTF-8: nothing is printed for it, never a half-read file.
  EXPECT_EQ(Run({QStringLiteral("--encoding"), QStringLiteral("UTF8"), latin1}), 1);
  EXPECT_TRUE(out.isEmpty());
  EXPECT_EQ(err, QStringLiteral("stmtdump: Cannot open the file. If you have it opened in Excel, please close "
                                "there and try again. \"latin1.csv\" is not text in the \"UTF8\" encoding. "
                                "Please choose another Input Encoding.\n"));
}

TEST_F(StatementDumpTest, ShowsAndTakesMappings) {
  const QString csv = QStringLiteral(FERNWISE_FIXTURES "/readers/csv/pipe-debit-credit.csv");
  ASSERT_EQ(Run({QStringLiteral("--show-mapping"), csv}), 0);
  // The layout block comes before the file's transactions, because it is printed while the file is
  // read and the transactions only afterwards.
  EXPECT_TRUE(out.startsWith(
      QStringLiteral("# pipe-debit-credit.csv: layout\nDATE=Date\nMEMO=Description\nIN=Credit\n"
                     "OUT=Debit\nHASHEADER=1\nSTARTLINE=1\nFIELDSEPARATOR=|\n"
                     "pipe-debit-credit.csv\t2024-04-01\t-80.25\t")));

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString mapping = dir.filePath(QStringLiteral("swap.csvmap"));
  QFile file(mapping);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // Debit and credit are swapped against the guessed layout, so -80.25 above becomes 80.25. The
  // description is mapped to NAME instead of MEMO, which puts Electricity in the payee field.
  file.write("DATE=Date\nNAME=Description\nIN=Debit\nOUT=Credit\nHASHEADER=1\nFIELDSEPARATOR=|\n");
  file.close();
  ASSERT_EQ(Run({QStringLiteral("--mapping"), mapping, csv}), 0);
  EXPECT_TRUE(out.startsWith(QStringLiteral("pipe-debit-credit.csv\t2024-04-01\t80.25\tElectricity\t")));
  // A mapping that cannot be loaded ends the run with 1 before any statement is opened, unlike
  // wrong usage, which gives 2.
  EXPECT_EQ(Run({QStringLiteral("--mapping"), dir.filePath(QStringLiteral("missing.csvmap")), csv}), 1);
  EXPECT_TRUE(err.contains(QStringLiteral("missing.csvmap")));
  EXPECT_TRUE(out.isEmpty());
}

// Files named twice or after others in one run print what they print alone.
TEST_F(StatementDumpTest, AFileReadAgainOrAfterAnotherPrintsWhatItPrintsAlone) {
  const QString csv = QStringLiteral(FERNWISE_FIXTURES "/readers/csv/dayfirst-reread.csv");
  const QString dated = QStringLiteral(FERNWISE_FIXTURES "/pdf/years/statement-2017.pagefix");
  const QString noYear = QStringLiteral(FERNWISE_FIXTURES "/pdf/years/no-year.pagefix");
  // Each case names files whose reading could influence the next one. In the first, 2024-12-01 in
  // place of the second 2024-01-12 would mean that day and month were swapped on the second read.
  // In the second, the file without a year must not take 2017 from the statement before it. The
  // was text appears only in the failure message.
  const struct {
    QStringList args;
    QString want; // the dates printed, in order
    const char *was;
  } cases[] = {
      {{QStringLiteral("--date-order"), QStringLiteral("mdy"), csv, csv},
       QStringLiteral("2024-01-15 2024-01-12 2023-12-01 2024-01-15 2024-01-12 2023-12-01"),
       "2024-01-15 2024-01-12 2023-12-01 2024-01-15 2024-12-01 2023-01-12"},
      {{dated, noYear}, QStringLiteral("2017-01-15 2024-09-15"), "2017-01-15 2017-09-15"},
      {{dated, csv},
       QStringLiteral("2017-01-15 2024-01-15 2024-01-12 2023-12-01"),
       "2017-01-15 2024-01-15 2024-01-12 2023-12-01"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(S(c.args.join(u' ')));
    // Every case starts from the same state, whatever the case before it read. The settings are
    // fixed after the reset, so that the reset cannot undo them.
    rtl::ResetAllUnitState();
    FixStatementReadingSettings();
    ASSERT_EQ(Run(c.args), 0) << S(err);
    QStringList dates;
    // Lines starting with # are counts and have no date; in the others the date is section 1,
    // after the file name.
    for (const QString &line : out.split(u'\n', Qt::SkipEmptyParts))
      if (!line.startsWith(u'#'))
        dates << line.section(u'\t', 1, 1);
    EXPECT_EQ(dates.join(u' '), c.want) << "was: " << c.was;
  }
}

TEST_F(StatementDumpTest, LineReplacesTabsAndLineBreaksAndLeavesNoDateEmpty) {
  TParsedTransaction t;
  t.SetAmount(-0.005);
  t.SetPayee(QStringLiteral("A\tB"));
  t.SetMemo(QStringLiteral("line one\r\nline two"));
  t.SetReference(QStringLiteral("R\n1"));
  const QStringList fields = TStatementDump::Line(QStringLiteral("f.ofx"), t).split(QLatin1Char('\t'));
  // Empty fields count here, as split keeps them. The tab inside the payee would make eight fields
  // if it were not replaced.
  ASSERT_EQ(fields.size(), 7);
  // No date was set, so the field is empty but its tab remains and the amount stays at index 2.
  EXPECT_EQ(S(fields[1]), "");
  EXPECT_FALSE(fields[3].contains(QLatin1Char('\t')));
  EXPECT_FALSE(fields[4].contains(QLatin1Char('\n')) || fields[4].contains(QLatin1Char('\r')));
  EXPECT_FALSE(fields[6].contains(QLatin1Char('\n')));
}

// Line builds the usual years digit by digit and leaves years outside 1 to 9999 to FormatDateTime;
// both roads must agree with the formatter. No value tested may be 0, which Line takes as no date
// and prints as an empty field.
TEST_F(StatementDumpTest, LineGivesTheDateAsYearMonthDayFormatsIt) {
  std::vector<double> days = {-693593.0, -1.5, -0.25, 0.75, 1.0, 59.0, 60.0, 61.0, 45293.5416, 2958465.99};
  // About 38,000 values. The quarter in the step makes the fraction run through .00, .25, .50 and
  // .75, so days with and without a time of day are both covered.
  for (double d = -700000.0; d < 3000000.0; d += 97.25)
    days.push_back(d);
  for (const double day : days) {
    TParsedTransaction t;
    t.SetDate(day);
    const QString want = rtl::FormatDateTime(QStringLiteral("yyyy-mm-dd"), day);
    // Asserts instead of expecting, so one wrong rule stops at the first bad day and does not
    // report thousands.
    ASSERT_EQ(S(TStatementDump::Line(QStringLiteral("f"), t).section(u'\t', 1, 1)), S(want)) << day;
  }
}

// Transaction records counted straight from the file's text: bank transactions and investment aggregates.
int CountTransactionRecords(const QString &path) {
  QFile file(path);
  // The -1 can never equal a printed count, so a file that does not open fails the comparison.
  if (!file.open(QIODevice::ReadOnly))
    return -1;
  // Latin-1 gives every byte a character, so the ASCII tags survive whatever encoding the file
  // uses. Upper case lets lower-case tags count too.
  const QString text = QString::fromLatin1(file.readAll()).toUpper();
  // The closing bracket is part of the pattern, so <STMTTRN> counts and <STMTTRNRS> does not. End
  // tags do not match either, because a slash follows their opening bracket; each record counts
  // once.
  static const QRegularExpression record(QStringLiteral(
      "<(STMTTRN|BUYDEBT|BUYMF|BUYOPT|BUYOTHER|BUYSTOCK|CLOSUREOPT|INCOME|INVEXPENSE|JRNLFUND|JRNLSEC|"
      "MARGININTEREST|REINVEST|RETOFCAP|SELLDEBT|SELLMF|SELLOPT|SELLOTHER|SELLSTOCK|SPLIT|TRANSFER)>"));
  int count = 0;
  for (auto it = record.globalMatch(text); it.hasNext(); it.next())
    ++count;
  return count;
}

TEST_F(StatementDumpTest, ReadsEveryOFXFamilyFileOfTheCorpus) {
  const QDir corpus(QStringLiteral(FERNWISE_CORPUS "/ofx"));
  const QStringList files =
      corpus.entryList({QStringLiteral("*.ofx"), QStringLiteral("*.qfx"), QStringLiteral("*.qbo"),
                        QStringLiteral("*.ofc"), QStringLiteral("*.aso")},
                       QDir::Files, QDir::Name);
  if (files.isEmpty())
    GTEST_SKIP() << "no corpus at " FERNWISE_CORPUS;
  for (const QString &name : files) {
    SCOPED_TRACE(S(name));
    const QString path = corpus.filePath(name);
    ASSERT_EQ(Run({path}), 0) << S(err);
    const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    // All lines but the last are transactions; the last is the count line, which must state the
    // same number.
    const int printed = int(lines.size()) - 1;
    EXPECT_EQ(S(lines.last()), S(QStringLiteral("# %1: %2 transactions").arg(name).arg(printed)));
    EXPECT_EQ(printed, CountTransactionRecords(path));
  }
}

TEST_F(StatementDumpTest, ReadsEveryQIFFileOfTheCorpusAsTheQIFReaderDoes) {
  // The QIF reader's own tests count the records of each file; here the tool's path (loading, dispatch,
  // post-processing) must print every transaction that reader lists.
  const QDir corpus(QStringLiteral(FERNWISE_CORPUS "/qif"));
  const QStringList files =
      corpus.entryList({QStringLiteral("*.qif"), QStringLiteral("*.qmtf")}, QDir::Files, QDir::Name);
  if (files.isEmpty())
    GTEST_SKIP() << "no corpus at " FERNWISE_CORPUS;
  for (const QString &name : files) {
    SCOPED_TRACE(S(name));
    const QString path = corpus.filePath(name);
    ASSERT_EQ(Run({QStringLiteral("--date-order"), QStringLiteral("mdy"), path}), 0) << S(err);
    const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    const int printed = int(lines.size()) - 1;
    EXPECT_EQ(S(lines.last()), S(QStringLiteral("# %1: %2 transactions").arg(name).arg(printed)));
    QStringList fileLines;
    // Loads the lines with the tool's own loader and parses them with m/d/y, the format that mdy
    // stands for, so both sides start from the same text and date order.
    ASSERT_EQ(TStatementLoader::LoadLines(path, fileLines), TStatementLoad::Loaded);
    TParsedTransactionList listed;
    TQIFParser::ParseStrings(fileLines, listed, {}, QStringLiteral("m/d/y"), QString());
    EXPECT_EQ(printed, listed.Count());
  }
}

} // namespace

// The six workbooks of the corpus, each in its form (a CSV text and an XML Spreadsheet named ".xls", an XLS,
// three XLSX): how many transactions, and the first one's date and amount. What the layout guess makes of
// each is the CSV reader's: the Italian card sheet's "Importo" and the new Hungarian sheet's header below its
// metadata block are not recognised, so their amounts (and the latter's dates) are not read.
TEST_F(StatementDumpTest, ReadsTheWorkbooksOfTheCorpus) {
  struct Case {
    const char *name;
    int count;
    const char *first; // date and amount of the first transaction
  } cases[] = {
      {"bank2ynab-lt-swedbank-csv-as.xls", 17, "2014-10-01\t10374.04"},
      {"beangulp-spreadsheetml-broker.xls", 6, "2013-07-04\t0.00"},
      {"ofxstatement-fineco-it-cards.xls", 2, "2024-12-31\t0.00"},
      {"ofxstatement-fineco-it-movements.xlsx", 2, "2024-12-31\t-9.99"},
      {"ofxstatement-otp-hu-new.xlsx", 16, "2024-06-30\t0.00"},
      {"ofxstatement-otp-hu-old.xlsx", 10, "2024-01-02\t0.00"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = QStringLiteral(FERNWISE_CORPUS "/xls/") + QLatin1String(c.name);
    if (!QFile::exists(path))
      GTEST_SKIP() << "no corpus at " FERNWISE_CORPUS;
    ASSERT_EQ(Run({path}), 0) << S(err);
    const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(S(lines.last()),
              S(QStringLiteral("# %1: %2 transactions").arg(QLatin1String(c.name)).arg(c.count)));
    // Sections 1 to 2 are the date and the amount with the tab between them, the form in which the
    // table above gives them.
    EXPECT_EQ(S(lines.first().section(QLatin1Char('\t'), 1, 2)), c.first);
  }
}

TEST_F(StatementDumpTest, AWorkbookThatCannotBeReadSaysWhy) {
  const QString path = QStringLiteral(FERNWISE_FIXTURES "/sheets/encrypted.xlsx");
  EXPECT_EQ(Run({path}), 1);
  // The reason takes the place of a count: a workbook that was not read prints nothing to out, not
  // even a line with 0 transactions.
  EXPECT_EQ(S(err), S(QStringLiteral("stmtdump: ") + TStatementLoader::CannotOpenText +
                      QStringLiteral(" \"encrypted.xlsx\" is protected by a password, and cannot be read.\n")));
  EXPECT_TRUE(out.isEmpty());
}
