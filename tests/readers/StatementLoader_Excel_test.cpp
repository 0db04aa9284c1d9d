// Workbooks read as the window reads them: the sheet's lines through the CSV reader with a guessed layout,
// appended to what earlier files gave; a workbook that cannot be read gives nothing and says why.
#include <gtest/gtest.h>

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

} // namespace
