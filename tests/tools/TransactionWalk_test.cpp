// The transaction walk of pdfwalk --tx: the transactions of each table, with the columns they were read by.
#include <gtest/gtest.h>

#include "model/DateHelper.h"
#include "pdf/PDFExtractorFixture.h"
#include "tests/support/StatementTestSettings.h"
#include "tools/TransactionWalk.h"

// Sends the pages of one fixture through TTransactionWalk::Print and compares the whole text, so a
// change in table cutting, column choice, check numbers or layout shows up here.
TEST(TransactionWalk, PrintsEachTablesTransactions) {
  FixStatementReadingSettings();
  // Both years are set before the extraction, so that the result does not depend on the day the
  // test runs.
  TDateHelper::SetCurrentYear(2024);
  TDateHelper::SetDefaultYear(2024);
  TPDFExtractorFixture extractor;
  TPageList pages;
  extractor.Process(QStringLiteral(FERNWISE_FIXTURES "/pdf/walk/no-header.pagefix"), pages);
  QString out;
  QTextStream s(&out);
  TTransactionWalk::Print(pages, s);
  s.flush();
  // Checks printed three to a line give three column groups, with dates in columns 1, 4 and 7.
  // Tables 3 and 6 have no columns and list nothing; the others give 1 + 1 + 3 + 2 = 7
  // transactions.
  EXPECT_EQ(
      out.toStdString(),
      "bank 0 type 1\n"
      "table 1 \"\" - columns date=0 amount=2 description=1\n"
      "  2023-03-02\t1000.00\tPayroll\t\t\n"
      "table 2 \"\" - columns date=0 amount=2 description=1\n"
      "  2023-03-05\t-4.50\tCoffee Shop\t\t\n"
      "table 3 \"\" - columns \n"
      "table 4 \"CHECKS PAID\" debits,checks columns date=1 amount=2 check=0 2.date=4 2.check=3 2.amount=5 "
      "3.date=7 3.check=6 3.amount=8\n"
      "  2023-03-07\t-120.00\tCheck #1041\t1041\t\n"
      "  2023-03-09\t-75.25\tCheck #1042\t1042\t\n"
      "  2023-03-12\t-30.00\tCheck #1043\t1043\t\n"
      "table 5 \"CHECKS PAID\" debits,checks columns date=1 amount=2 check=0 2.date=4 2.check=3 2.amount=5\n"
      "  2023-03-20\t-12.00\tCheck #1044\t1044\t\n"
      "  2023-03-22\t-48.00\tCheck #1045\t1045\t\n"
      "table 6 \"CHECKS PAID\" debits,checks columns \n"
      "# 7 transactions\n");
}
