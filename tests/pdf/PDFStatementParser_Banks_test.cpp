// The issuing bank and the statement type: the marker cascade, its refinements and gates, and the
// statement-type words.
#include <gtest/gtest.h>

#include "model/applog.h"
#include "pdf/PDFExtractorFixture.h"
#include "pdf/PDFStatementParser.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/StatementTestSettings.h"

namespace {

class BankTest : public ::testing::Test {
protected:
  void SetUp() override { FixStatementReadingSettings(); }
};

} // namespace

TEST_F(BankTest, CascadeGivesTheFirstRowThatApplies) {
  struct Case {
    const char *text;
    int current;
    int bank;
  } cases[] = {
      {"/home/u/CAPITALONE_2019_03.pdf", 0, 5}, // the file name alone
      {"Royal Bank of Canada", 0, 1},
      {"RBC Rewards Visa", 1, 15}, // 1 refined to 15
      {"RBC Rewards Visa", 0, 15}, // the card product row comes first
      {"RBC", 15, 15},             // a known bank stays
      {"BMO Harris Bank", 0, 30},  // row 7 before row 8
      {"Harris Bank", 26, 30},     // 26 refined to 30
      {"BMO", 30, 30},
      {"BMO", 0, 26},
      {"TD Emerald Visa", 2, 3}, // 2 refined to 3
      {"TD Bank", 0, 2},
      {"TD Canada Trust", 0, 3}, // row 5 before row 6
      {"TD Bank", 3, 3},
      {"NAB", 0, 7}, // exact
      {"N.A.B.", 0, 7},
      {"Welcome to NAB online", 0, 0},
      {"Chase Bank", 0, 6}, // at the start only
      {"JPMorgan Chase Bank, N.A.", 0, 6},
      {"Member of Chase", 0, 0},
      {"Capital One", 5, 5}, // no row lets 5 through
      {"HSBC", 5, 5},
      {"www.fnbbusiness.com", 0, 20}, // the configured marker of the row
      {"Bank of America", 0, 17},
      {"BANKOFAMERICA", 0, 17},
      {"Guilford Savings", 0, 34},
      {"Barclays", 0, 31},
      {"nothing to see", 0, 0},
      {"nothing to see", 9, 9},
  };
  for (const Case &c : cases)
    EXPECT_EQ(TPDFStatementParser::DetermineBank(QString::fromUtf8(c.text), c.current), c.bank)
        << c.text << " from " << c.current;
}

TEST_F(BankTest, UnconfiguredMarkersNeverMatch) {
  // Rows 14, 15, 19, 23, 28, 30 and 34 have only configuration values, which are not set: banks 8, 9, 12,
  // 18, 25, 14 and 33 are never found, not even for texts that normalise to nothing.
  for (const char *text : {"", "---", ". . .", " ", "18005551234", "www"})
    EXPECT_EQ(TPDFStatementParser::DetermineBank(QString::fromUtf8(text), 0), 0) << '"' << text << '"';
}

TEST_F(BankTest, LogsTheBankFound) {
  QStringList log;
  SetLogTarget(&log);
  TPDFStatementParser::DetermineBank(QStringLiteral("HSBC UK"), 0);
  TPDFStatementParser::DetermineBank(QStringLiteral("nothing"), 0);
  SetLogTarget(nullptr);
  ASSERT_EQ(log.size(), 1);
  EXPECT_TRUE(log[0].endsWith(u"bank:4")) << log[0].toStdString();
}

TEST_F(BankTest, StatementType) {
  struct Case {
    const char *text;
    int current;
    int type;
  } cases[] = {
      {"Credit Card Statement", 0, 2},
      {"Credit card payment", 0, 0}, // CREDITCARDPAYMENT vetoes the card words
      {"VISA DEBIT", 0, 0},
      {"Business Checking", 0, 1},
      {"SAVINGS ACCOUNT", 0, 1},
      {"Credit Card Statement", 1, 0}, // a known type gives 0 for every text
      {"Business Checking", 2, 0},
      {"Opening balance", 0, 0},
  };
  for (const Case &c : cases)
    EXPECT_EQ(TPDFStatementParser::DetermineType(QString::fromUtf8(c.text), c.current), c.type)
        << c.text << " from " << c.current;
}

TEST_F(BankTest, UnitStateStartsEmptyAndAFixtureMayForceTheBank) {
  EXPECT_EQ(BankOption(), 0);
  EXPECT_EQ(StatementType(), 0);
  SetBankOption(8); // the next test starts from 0 again (the test program runs shuffled too)
  SetStatementType(2);
  SetBankOption(0);

  TPDFExtractorFixture extractor;
  TPageList pages;
  extractor.Process(QStringLiteral(FERNWISE_FIXTURES "/pdf/header-bank8.pagefix"), pages);
  ASSERT_FALSE(pages.empty()) << extractor.ErrorText().toStdString();
  EXPECT_EQ(extractor.ForcedBank(), 8);
  EXPECT_EQ(BankOption(), 8);
}
