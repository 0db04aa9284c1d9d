// Workbooks read as the window reads them: the sheet's lines through the CSV reader with a guessed layout,
// appended to what earlier files gave; a workbook that cannot be read gives nothing and says why.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "model/ParsedTransaction.h"
#include "platform/rtl/Dates.h"
#include "platform/rtl/FormatSettings.h"
#include "readers/StatementLoader.h"
#include "tests/support/StatementTestSettings.h"

namespace {

QString Fixture(const char *name) {
  return QStringLiteral(FERNWISE_FIXTURES "/sheets/") + QLatin1String(name);
}

std::string DateText(rtl::TDateTime date) {
  return rtl::FormatDateTime(QStringLiteral("yyyy-mm-dd"), date).toStdString();
}

// A file of the given bytes in dir.
QString WriteFile(const QTemporaryDir &dir, const char *name, const QByteArray &bytes) {
  const QString path = dir.filePath(QLatin1String(name));
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
  return path;
}

class StatementLoaderExcelTest : public ::testing::Test {
protected:
  void SetUp() override { FixStatementReadingSettings(); }
  void TearDown() override { rtl::ResetAnsiCodePage(); }
};

TEST_F(StatementLoaderExcelTest, KnowsWorkbooksByAnExtensionBeginningWithXls) {
  for (const char *name : {"a.xls", "b.XLSX", "dir.csv/c.xlsm", "d.xlsb", "e.Xls"})
    EXPECT_TRUE(TStatementLoader::IsExcelFile(QLatin1String(name))) << name;
  for (const char *name : {"a.csv", "xls", "b.xls.csv", "dir.xls/c", "c.txt", "d.pdf"})
    EXPECT_FALSE(TStatementLoader::IsExcelFile(QLatin1String(name))) << name;
}

TEST_F(StatementLoaderExcelTest, ReadsEveryFormOfTheStatementSheetAlike) {
  for (const char *name : {"statement.xlsx", "statement.xls", "date1904.xlsx"}) {
    SCOPED_TRACE(name);
    TParsedTransactionList transactions;
    const TExcelReadResult result = TStatementLoader::ReadExcelFile(Fixture(name), transactions, {});
    EXPECT_EQ(result.SheetFailure, sheets::TSheetReadFailure::None);
    EXPECT_EQ(result.Load, TStatementLoad::Loaded);
    ASSERT_GE(transactions.Count(), 3);
    EXPECT_EQ(result.Found, transactions.Count());
    EXPECT_EQ(DateText(transactions[0]->Date()), "2024-01-05");
    EXPECT_DOUBLE_EQ(transactions[0]->Amount(), -3.5);
    EXPECT_EQ(transactions[0]->Payee().toStdString(), "Coffee large"); // PostParse ran
    EXPECT_EQ(DateText(transactions[1]->Date()), "2024-01-06");
    EXPECT_DOUBLE_EQ(transactions[1]->Amount(), 1000);
    EXPECT_EQ(DateText(transactions[2]->Date()), "2024-02-29");
    EXPECT_EQ(result.Lines.value(0).toStdString(), ",Date,Description,Amount,Balance,Rate,Posted");
  }
}

TEST_F(StatementLoaderExcelTest, TakesTheFormatSettingsSeparatorsForTheSheetText) {
  rtl::FormatSettings().DecimalSeparator = u',';
  rtl::FormatSettings().ListSeparator = u';';
  TParsedTransactionList transactions;
  const TExcelReadResult result =
      TStatementLoader::ReadExcelFile(Fixture("statement.xlsx"), transactions, {});
  ASSERT_EQ(result.SheetFailure, sheets::TSheetReadFailure::None);
  EXPECT_EQ(result.Lines.value(1).toStdString(), ";2024-01-05;Coffee, large;-3,50;1234,50;0,012500;TRUE");
  ASSERT_GE(transactions.Count(), 1);
  EXPECT_DOUBLE_EQ(transactions[0]->Amount(), -3.5);
}

TEST_F(StatementLoaderExcelTest, AppendsToTheTransactionsEarlierFilesGave) {
  TParsedTransactionList transactions;
  TStatementLoader::ReadExcelFile(Fixture("statement.xls"), transactions, {});
  const int first = transactions.Count();
  ASSERT_GT(first, 0);
  const TExcelReadResult second =
      TStatementLoader::ReadExcelFile(Fixture("spreadsheetml.xls"), transactions, {});
  EXPECT_EQ(transactions.Count(), first + second.Found);
  EXPECT_GT(second.Found, 0);
  EXPECT_EQ(DateText(transactions[0]->Date()), "2024-01-05"); // the first file's rows are still there
}

TEST_F(StatementLoaderExcelTest, AWorkbookThatCannotBeReadGivesNothingAndSaysWhy) {
  struct Case {
    const char *name;
    sheets::TSheetReadFailure failure;
  } cases[] = {
      {"encrypted.xlsx", sheets::TSheetReadFailure::Encrypted},
      {"truncated.xls", sheets::TSheetReadFailure::Damaged},
      {"binary.xlsb", sheets::TSheetReadFailure::Unsupported},
      {"missing.xlsx", sheets::TSheetReadFailure::CannotOpen},
  };
  TParsedTransactionList transactions;
  TStatementLoader::ReadExcelFile(Fixture("statement.xls"), transactions, {});
  const int before = transactions.Count();
  for (const Case &c : cases) {
    const TExcelReadResult result = TStatementLoader::ReadExcelFile(Fixture(c.name), transactions, {});
    EXPECT_EQ(result.SheetFailure, c.failure) << c.name;
    EXPECT_EQ(result.Load, TStatementLoad::Unreadable) << c.name;
    EXPECT_EQ(result.Found, 0) << c.name;
    EXPECT_TRUE(result.Lines.isEmpty()) << c.name;
    EXPECT_EQ(transactions.Count(), before) << c.name;
  }
}

// A workbook is bounded as a CSV file is: its text by the CSV file's size bound; and its rows, each counted
// with the splits of the layout, by the transactions a workbook may make (the caption line makes none: 55,556
// short rows with eight split columns under it could make 500,004).
TEST_F(StatementLoaderExcelTest, BoundsAWorkbookAsACSVFileAndByTheTransactionsItCouldMake) {
  EXPECT_EQ(sheets::TSheetReadOptions().MaxSheetChars, TCSVReadOptions().MaxFileBytes);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const auto write = [&](const char *name, const QByteArray &caption, const QByteArray &row, int rows) {
    const QString path = dir.filePath(QLatin1String(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(caption + '\n' + (row + '\n').repeated(rows));
    return path;
  };
  ASSERT_EQ(TCSVReadOptions::kMaxTransactions, 500000);
  TParsedTransactionList transactions;
  const TExcelReadResult split =
      TStatementLoader::ReadExcelFile(write("splits.xls", "Date,Amount,Split1,Split2,Split3,Split4,Split5,Split6,"
                                                          "Split7,Split8",
                                            "01/02/2020,-8,-1,-1,-1,-1,-1,-1,-1,-1", 55556),
                                      transactions, {});
  EXPECT_EQ(split.SheetFailure, sheets::TSheetReadFailure::TooLarge);
  EXPECT_EQ(split.Load, TStatementLoad::TooLarge);
  EXPECT_EQ(transactions.Count(), 0);
  EXPECT_TRUE(split.Lines.isEmpty());
}

// The bound itself: a caption line and 500,000 rows make 500,000 transactions, and all of them read.
TEST_F(StatementLoaderExcelTest, ReadsExactlyTheBoundOfRowsUnderACaption) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path =
      WriteFile(dir, "full.xls", "Date,Amount\n" + QByteArray("01/02/2020,-8\n").repeated(500000));
  ASSERT_EQ(TCSVReadOptions::kMaxTransactions, 500000);
  TParsedTransactionList transactions;
  const TExcelReadResult full = TStatementLoader::ReadExcelFile(path, transactions, {});
  EXPECT_EQ(full.SheetFailure, sheets::TSheetReadFailure::None);
  EXPECT_EQ(full.Load, TStatementLoad::Loaded);
  EXPECT_EQ(full.Found, 500000);
  EXPECT_EQ(transactions.Count(), 500000);
}

// A workbook's amount column read as the CSV reader reads it: CR beside an amount is money in, and in a sheet
// that marks only its credits the unmarked amounts are money out.
TEST_F(StatementLoaderExcelTest, ReadsCreditMarkersBesideTheAmountsAsACSVFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QByteArray rows;
  for (const char *row : {"Date|Description|Amount", "03/05/2023|Salary|3,400.00 Cr",
                          "03/06/2023|Rent|950.00", "03/08/2023|Bakery|12.35"}) {
    rows += "<Row>";
    for (const QByteArray &cell : QByteArray(row).split('|'))
      rows += "<Cell><Data ss:Type=\"String\">" + cell + "</Data></Cell>";
    rows += "</Row>";
  }
  const QString path =
      WriteFile(dir, "marked.xls",
                "<?xml version=\"1.0\"?><Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
                "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"><Worksheet ss:Name=\"S\"><Table>" +
                    rows + "</Table></Worksheet></Workbook>");
  TParsedTransactionList transactions;
  const TExcelReadResult result = TStatementLoader::ReadExcelFile(path, transactions, {});
  EXPECT_EQ(result.Load, TStatementLoad::Loaded);
  ASSERT_EQ(transactions.Count(), 3);
  EXPECT_DOUBLE_EQ(transactions[0]->Amount(), 3400);
  EXPECT_DOUBLE_EQ(transactions[1]->Amount(), -950);
  EXPECT_DOUBLE_EQ(transactions[2]->Amount(), -12.35);
}

} // namespace
