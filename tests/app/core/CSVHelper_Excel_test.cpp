#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "app/core/CSVHelper.h"
#include "app/core/ParsedTransactionView.h"
#include "model/DateHelper.h"
#include "platform/sheets/SheetReader.h"
#include "tests/app/core/OutputTestSupport.h"
#include "tests/support/QtPrinters.h"

namespace {

using H = TCSVHelper;
using View = TParsedTransactionView;
using ExcelTest = OutputTest;

// The cells of each workbook as python3-xlrd or python3-openpyxl reads them: per file, its rows; per row,
// "kind:value|format" cells (see read_workbook.py).
QList<QStringList> ReadWorkbook(const char *library, const QString &path, QString *allOutput = nullptr) {
  QProcess python;
  python.start(
      QStringLiteral("/usr/bin/python3"),
      {QStringLiteral(FERNWISE_FIXTURES "/app/core/read_workbook.py"), QString::fromUtf8(library), path});
  python.waitForFinished(60000);
  const QString out = QString::fromUtf8(python.readAllStandardOutput());
  EXPECT_EQ(python.exitCode(), 0) << library << " " << python.readAllStandardError().toStdString();
  if (allOutput != nullptr)
    *allOutput = out;
  QList<QStringList> rows;
  for (const QString &line : out.split(u'\n', Qt::SkipEmptyParts))
    if (!line.startsWith(u'#'))
      rows.append(line.split(u'\t'));
  return rows;
}

QString Cell(const QList<QStringList> &rows, int row, int column) {
  return row < rows.size() && column < rows[row].size() ? rows[row][column] : QStringLiteral("(none)");
}

// Master columns as CSVHeader places them (no check-box column).
constexpr int kRow = 0, kDate = 1, kAmount = 2, kDeposit = 3, kMemo = 6, kCheck = 9, kRate = 11,
              kReference = 12, kAccountNumber = 30, kSettle = 32, kTrade = 33;

struct Reader {
  const char *library;
  const char *extension;
  int target;
  bool formats; // the library reads number formats of this kind of workbook
};
constexpr Reader kReaders[] = {
    {"openpyxl", ".xlsx", H::XLSXExcel, true},
    {"xlrd", ".xlsx", H::XLSXExcel, false},
    {"xlrd", ".xls", H::XLSExcel, true},
};

// Set FERNWISE_UPDATE_GOLDEN=1 to write the outputs as the new golden files (then read them by eye).
void ExpectGoldenText(const QString &actual, const QString &name) {
  const QString path = FixturePath(name);
  if (qEnvironmentVariableIsSet("FERNWISE_UPDATE_GOLDEN")) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(actual.toUtf8());
    return;
  }
  EXPECT_EQ(actual, QString::fromUtf8(ReadBytes(path))) << name.toStdString();
}

// The fixture list as both workbooks, under two locales: captions, typed numbers and dates in the formats
// that made their texts, texts kept as they are, unset dates empty; the same cells from each library.
TEST_F(ExcelTest, WorkbooksOfTheFixtureListReadBack) {
  AddFixtureList();
  QTemporaryDir dir;
  for (const bool german : {false, true}) {
    german ? UseGerman() : UseEnglish();
    const QChar decimal = rtl::FormatSettings().DecimalSeparator;
    for (const Reader &reader : kReaders) {
      SCOPED_TRACE(std::string(reader.library) + reader.extension + (german ? " German" : " English"));
      const QString path = dir.filePath(QStringLiteral("book") + QString::fromUtf8(reader.extension));
      ASSERT_TRUE(H::CreateCSV(reader.target, Refs(), path, 1252));
      EXPECT_EQ(rtl::FormatSettings().DecimalSeparator, decimal);
      QString all;
      const QList<QStringList> rows = ReadWorkbook(reader.library, path, &all);
      ASSERT_EQ(rows.size(), 7);
      const auto f = [&](const char *format) {
        return reader.formats ? QString::fromUtf8(format) : QString();
      };
      EXPECT_EQ(Cell(rows, 0, kRow), u"s:Row #");
      EXPECT_EQ(rows[0].size(), 34);
      EXPECT_EQ(Cell(rows, 1, kRow), QStringLiteral("n:1.0") + f("|0"));
      EXPECT_EQ(Cell(rows, 1, kDate), QStringLiteral("d:2020-12-31") + f("|mm\"/\"dd\"/\"yyyy"));
      EXPECT_EQ(Cell(rows, 1, kAmount), QStringLiteral("n:-42.1") + f("|0.00;-0.00"));
      EXPECT_EQ(Cell(rows, 1, kDeposit), u"e:");
      EXPECT_EQ(Cell(rows, 1, kMemo), u"s:Lunch, with \"Sam\"\\nand team");
      EXPECT_EQ(Cell(rows, 1, kRate), QStringLiteral("n:1.0") + f("|0.000000;-0.000000"));
      EXPECT_EQ(Cell(rows, 1, kSettle), QStringLiteral("d:2021-01-02") + f("|mm\"/\"dd\"/\"yyyy"));
      EXPECT_EQ(Cell(rows, 1, kTrade), u"e:");
      EXPECT_EQ(Cell(rows, 1, kAccountNumber), u"s:12345678");
      EXPECT_EQ(Cell(rows, 2, kCheck), u"s:3000000001");
      EXPECT_EQ(Cell(rows, 2, kMemo), u"s:Rent\\tJanuary");
      EXPECT_EQ(Cell(rows, 3, kDeposit), QStringLiteral("n:2500.0") + f("|0.00;-0.00"));
      EXPECT_EQ(Cell(rows, 3, kReference), u"s:123456789012");
      EXPECT_EQ(Cell(rows, 4, 5), u"s:Café Łódź €");
      EXPECT_EQ(Cell(rows, 5, kAmount), QStringLiteral("n:0.0") + f("|0.00;-0.00"));
      if (!german)
        ExpectGoldenText(all.section(u'\n', 1),
                         QStringLiteral("workbook.%1%2.txt")
                             .arg(QString::fromUtf8(reader.library), QString::fromUtf8(reader.extension)));
    }
  }
}

// "Date" is read in the view date format, the other dates in the output date format, each shown as made; a
// text that its format does not read back stays text.
TEST_F(ExcelTest, EachTypedColumnReadInTheFormatThatMadeIt) {
  TParsedTransaction &T = Add();
  T.SetRow(3);
  T.SetDate(Day(2020, 12, 31));
  T.SetSettleDate(Day(2021, 1, 2));
  T.SetTradeDate(Day(1899, 12, 31));
  T.SetAmountIn(1234.5);
  View::SetViewDateFormat(QStringLiteral("DD.MM.YYYY"));
  View::SetOutputDateFormat(TDateHelper::NormalizeDateFormat(QStringLiteral("YYYY-MM-DD")));
  View::SetOutputAmountFormat(QStringLiteral(",0.00;-,0.00"));
  View::SetOutputPriceFormat(QStringLiteral("0.00\" each\""));
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("typed.xlsx"));
  ASSERT_TRUE(H::CreateExcel(H::XLSXExcel, Refs(), path));
  const QList<QStringList> rows = ReadWorkbook("openpyxl", path);
  EXPECT_EQ(Cell(rows, 1, kDate), u"d:2020-12-31|dd\".\"mm\".\"yyyy");
  EXPECT_EQ(Cell(rows, 1, kSettle), u"d:2021-01-02|yyyy\"-\"mm\"-\"dd");
  EXPECT_EQ(Cell(rows, 1, kTrade), u"s:1899-12-31");
  EXPECT_EQ(Cell(rows, 1, kAmount), u"n:1234.5|#,##0.00;-#,##0.00");
  EXPECT_EQ(Cell(rows, 1, kRate), u"s:1.00 each");
}

// --- Failures ---

TEST_F(ExcelTest, MoreRowsThanAnXLSSheetHoldsAreRefusedAndTheOldFileStays) {
  Add().SetMappedPayee(QStringLiteral("Same"));
  const std::vector<const TParsedTransaction *> many(65536, list_.First());
  UseGerman();
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("big.xls"));
  {
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the old file");
  }
  EXPECT_EQ(H::WriteTarget(H::XLSExcel, many, path, 1252), TCSVWriteResult::TooManyRows);
  EXPECT_EQ(ReadBytes(path), QByteArray("the old file"));
  EXPECT_EQ(rtl::FormatSettings().DecimalSeparator, u',');
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"big.xls"});
}

// The captions and 65,535 transactions fill an XLS sheet and are accepted. (Empty places in the list keep
// the test fast: the sheet layer's own tests write the last row a sheet holds.)
TEST_F(ExcelTest, AsManyTransactionsAsAnXLSSheetHoldsAreAccepted) {
  Add().SetMappedPayee(QStringLiteral("Same"));
  std::vector<const TParsedTransaction *> many(65535, nullptr);
  many.back() = list_.First();
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("full.xls"));
  ASSERT_EQ(H::WriteTarget(H::XLSExcel, many, path, 1252), TCSVWriteResult::Written);
  const sheets::TSheetReadResult read = sheets::ReadSheetLines(path, {});
  ASSERT_EQ(read.Failure, sheets::TSheetReadFailure::None);
  ASSERT_EQ(read.Lines.size(), 2);
  EXPECT_TRUE(read.Lines.last().contains(QStringLiteral("Same"))) << read.Lines.last().toStdString();
}

TEST_F(ExcelTest, AFolderWhereTheWorkbookMustGoFails) {
  AddFixtureList();
  UseGerman();
  QTemporaryDir dir;
  for (const QString &name : {QStringLiteral("taken.xlsx"), QStringLiteral("taken.xls")}) {
    const QString path = dir.filePath(name);
    ASSERT_TRUE(QDir(dir.path()).mkpath(name + QStringLiteral("/inside")));
    const int target = name.endsWith(QStringLiteral(".xls")) ? H::XLSExcel : H::XLSXExcel;
    EXPECT_FALSE(H::CreateCSV(target, Refs(), path, 1252)) << name.toStdString();
    EXPECT_EQ(H::WriteTarget(target, Refs(), path, 1252), TCSVWriteResult::IsAFolder);
    EXPECT_TRUE(QDir(path).exists(QStringLiteral("inside")));
    EXPECT_EQ(rtl::FormatSettings().DecimalSeparator, u',');
  }
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// --- Real statements ---

// Every statement the readers read, written as a workbook; each library given opens every file (one run over
// all of them) and finds the caption row and one row per transaction.
void WriteCorpusAndReadBack(const QStringList &folders, int target, const QString &extension,
                            std::initializer_list<const char *> libraries) {
  QTemporaryDir dir;
  QStringList files;
  QList<int> counts;
  ForEachCorpusStatement(folders, [&](const QString &path, const auto &refs) {
    files.append(dir.filePath(QString::number(counts.size()) + extension));
    counts.append(int(refs.size()) + 1);
    EXPECT_TRUE(H::CreateCSV(target, refs, files.last(), 1252)) << path.toStdString();
  });
  ASSERT_GE(counts.size(), 25);
  for (const char *library : libraries) {
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 QStringList{QStringLiteral(FERNWISE_FIXTURES "/app/core/read_workbook.py"),
                             QString::fromUtf8(library)} +
                     files);
    python.waitForFinished(120000);
    EXPECT_EQ(python.exitCode(), 0) << library << " " << python.readAllStandardError().toStdString();
    QList<int> rows;
    for (const QString &line : QString::fromUtf8(python.readAllStandardOutput()).split(u'\n'))
      if (line.startsWith(u'#'))
        rows.append(line.section(u' ', -1).toInt());
    EXPECT_EQ(rows, counts) << library;
  }
}

TEST_F(ExcelTest, CorpusCSVAndWorkbookStatementsAsXLSX) {
  WriteCorpusAndReadBack({"csv", "xls"}, H::XLSXExcel, QStringLiteral(".xlsx"), {"openpyxl", "xlrd"});
}

TEST_F(ExcelTest, CorpusQIFAndOFXStatementsAsXLSX) {
  WriteCorpusAndReadBack({"qif", "ofx"}, H::XLSXExcel, QStringLiteral(".xlsx"), {"openpyxl", "xlrd"});
}

TEST_F(ExcelTest, EveryCorpusStatementAsXLS) {
  WriteCorpusAndReadBack({"csv", "xls", "qif", "ofx"}, H::XLSExcel, QStringLiteral(".xls"), {"xlrd"});
}

} // namespace
