// Layout guessing from captions and cell contents; each case's layout is shown as mapping-file lines.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "platform/rtl/StringList.h"
#include "readers/CSVParser.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/StatementTestSettings.h"

namespace {

// The layout's mapping-file lines without the three that every layout has, plus them when they differ from
// a header on line 1 separated by commas.
QString Shown(const TCSVConfig &c) {
  rtl::TStringList lines;
  CSVConfigToStrings(c, lines);
  QStringList shown;
  for (const QString &line : lines.Items())
    if (line != u"HASHEADER=1" && line != u"STARTLINE=1" && line != u"FIELDSEPARATOR=,")
      shown << line;
  return shown.join(u' ');
}

class CSVLayoutTest : public ::testing::Test {
protected:
  void SetUp() override { FixStatementReadingSettings(); }
};

TEST_F(CSVLayoutTest, GuessesLayoutsFromCaptionsAndContents) {
  const struct {
    QStringList lines;
    const char *layout;
    bool ready;
  } cases[] = {
      {{"Date,Description,Debit,Credit,Balance", "01/02/2020,Coffee,3.50,,96.50"},
       "DATE=Date MEMO=Description IN=Credit OUT=Debit BALANCE=Balance",
       true},
      // A lone withdrawal column is the amount.
      {{"Date,Details,Withdrawals", "01/02/2020,Coffee,3.50"},
       "DATE=Date MEMO=Details AMOUNT=Withdrawals",
       true},
      // A money word keeps a caption from being the date column; the contents find it.
      {{"Date (USD),Posted,Memo,Amount", "x,01/02/2020,Coffee,1.00"},
       "DATE=Posted MEMO=Memo AMOUNT=Amount",
       true},
      {{"Date,Check Number,Account Number,Amount", "01/02/2020,101,12345,1.00"},
       "DATE=Date CHECK=Check Number AMOUNT=Amount",
       true},
      {{"Date,Description,Amount,Category,Split 1 Amount,Split 1 Category", "01/02/2020,a,1.00,b,1.00,c"},
       "DATE=Date MEMO=Description AMOUNT=Amount CATEGORY=Category SPLIT1=Split 1 Amount "
       "SPLIT1CATEGORY=Split 1 "
       "Category",
       true},
      {{"Date,Description,Split 1 Amount,Split 1 Category", "01/02/2020,a,1.00,c"},
       "DATE=Date MEMO=Description AMOUNT=Split 1 Amount CATEGORY=Split 1 Category",
       true},
      {{"Date,Description,Amount,Split", "01/02/2020,a,1.00,c"},
       "DATE=Date MEMO=Description AMOUNT=Amount CATEGORY=Split",
       true},
      {{"Date,Gross,Fee,Net,Description", "01/02/2020,10.00,-0.50,9.50,a"},
       "DATE=Date MEMO=Description AMOUNT=Net SPLIT1=Gross SPLIT2=Fee",
       true},
      // No captions: only the date column is mapped during the scan.
      {{"01/02/2020,Coffee,-3.50", "01/03/2020,Tea,-1.25"},
       "DATE=Field1 MEMO=Field2 AMOUNT=Field3 HASHEADER=0",
       false},
      // Two amount columns never filled on one row: withdrawals first.
      {{"01/02/2020,Coffee,3.50,", "01/03/2020,Salary,,100.00"},
       "DATE=Field1 MEMO=Field2 IN=Field4 OUT=Field3 HASHEADER=0",
       false},
      // Whole numbers are no amount candidates.
      {{"01/02/2020,Coffee,12", "01/03/2020,Tea,7"}, "DATE=Field1 MEMO=Field2 HASHEADER=0", false},
      {{"Date,Description,Amount,Flag", "01/02/2020,Coffee,3.50,DR", "01/03/2020,Salary,100.00,CR"},
       "DATE=Date MEMO=Description AMOUNT=Amount COLUMNTYPE=Flag",
       true},
      // A caption-mapped type column whose values are no markers loses its mapping...
      {{"Date,Description,Amount,Type", "01/02/2020,Coffee,3.50,Purchase"},
       "DATE=Date MEMO=Description AMOUNT=Amount",
       true},
      // ... unless its caption names a code.
      {{"Date,Description,Amount,BAI Code", "01/02/2020,Coffee,3.50,475"},
       "DATE=Date MEMO=Description AMOUNT=Amount COLUMNTYPE=BAI Code",
       true},
      {{"Date,Amount,Currency,Notes", "01/02/2020,3.50,EUR,Lunch with a client"},
       "DATE=Date MEMO=Notes AMOUNT=Amount CURRENCY=Currency",
       true},
      {{"Date,Amount,Cur,Notes", "01/02/2020,3.50,EUR,x"}, "DATE=Date MEMO=Notes AMOUNT=Amount", true},
      {{"Date,Amount,Cleared,Payee", "01/02/2020,3.50,*,Shop"},
       "DATE=Date AMOUNT=Amount NAME=Payee CLEAR=Cleared",
       true},
  };
  for (const auto &c : cases) {
    const TCSVConfig config = GuessCSVConfig(c.lines, QStringLiteral("m/d/y"));
    EXPECT_EQ(Shown(config), QString::fromUtf8(c.layout)) << c.lines.join(u'/').toStdString();
    EXPECT_EQ(config.ReadyWithoutReview, c.ready) << c.lines.join(u'/').toStdString();
    EXPECT_EQ(config.CDateFormat, QStringLiteral("m/d/y"));
  }
}

TEST_F(CSVLayoutTest, FindsTheDataBelowATitleBlock) {
  const QStringList lines{"Statement for account 1234", "Period,01/01/2020,01/31/2020", "",
                          "Date,Description,Amount,Balance", "01/02/2020,Coffee,-3.50,96.50"};
  const TCSVConfig c = GuessCSVConfig(lines, QStringLiteral("m/d/y"));
  EXPECT_EQ(c.StartLine, 4);
  EXPECT_TRUE(c.CHasHeader);
  EXPECT_EQ(c.DateField, QStringLiteral("Date"));
}

TEST_F(CSVLayoutTest, ProcessAsIsUsesOnlyTheContents) {
  SetProcessAsIs(true);
  const TCSVConfig c =
      GuessCSVConfig({"Date,Description,Amount", "01/02/2020,Coffee,-3.50"}, QStringLiteral("m/d/y"));
  EXPECT_EQ(c.StartLine, 0);
  EXPECT_FALSE(c.CHasHeader);
  EXPECT_EQ(Shown(c), QStringLiteral("DATE=Field1 MEMO=Field2 AMOUNT=Field3 HASHEADER=0 STARTLINE=0"));
}

TEST_F(CSVLayoutTest, MapColumnsByContentAddsToWhatCaptionsFound) {
  TCSVConfig c = InitCSVConfig();
  EXPECT_FALSE(MapColumnsByContent({}, c));
  c.MemoField = QStringLiteral("What");
  c.AmountField = QStringLiteral("Value");
  EXPECT_TRUE(MapColumnsByContent({"When,What,Value", "01/02/2020,Coffee,3.50", "01/03/2020,Tea,3.25"}, c));
  EXPECT_EQ(c.DateField, QStringLiteral("When")); // every column mapped after the first row
  TCSVConfig partial = InitCSVConfig();
  partial.DateField = QStringLiteral("When");
  EXPECT_FALSE(
      MapColumnsByContent({"When,What,Value", "01/02/2020,Coffee,3.50", "OPENING BALANCE,x,1.25"}, partial));
  EXPECT_EQ(partial.AmountField, QStringLiteral("Value"));
  EXPECT_EQ(partial.MemoField, QStringLiteral("What"));
}

TEST_F(CSVLayoutTest, AVeryWideLineIsGuessedQuickly) {
  QStringList lines{"Date,Description,Amount", QString(100000, u','), "01/02/2020,Coffee,-3.50"};
  QElapsedTimer timer;
  timer.start();
  const TCSVConfig c = GuessCSVConfig(lines, QStringLiteral("m/d/y"));
  EXPECT_EQ(Shown(c), QStringLiteral("DATE=Date MEMO=Description AMOUNT=Amount"));
  TParsedTransactionList transactions;
  EXPECT_EQ(ParseCSVLines(lines, c, nullptr, &transactions, {}, {}, QStringLiteral("wide.csv")), 1);
  EXPECT_LT(timer.elapsed(), 120000); // a walk quadratic in the width takes hours
}

// An amount written with a debit or credit marker has its two decimals as the same amount without it, so a
// file without captions finds its amount column by the contents; a balance beside it on the same rows is no
// second amount column.
TEST_F(CSVLayoutTest, FindsAmountsWrittenWithMarkersByTheirContents) {
  const QStringList cases[] = {
      {"03/05/2023,Salary,3400.00 CR", "03/06/2023,Rent,950.00 DR"},
      {"03/05/2023,Salary,\"3,400.00 Cr\"", "03/06/2023,Rent,950.00"},
      {"03/05/2023,Salary,25.00Cr", "03/06/2023,Rent,12.35 Debit"},
      {"03/05/2023,Salary,3400.00 CR,5120.00 CR", "03/06/2023,Rent,950.00 DR,4170.00 CR"},
  };
  for (const QStringList &lines : cases)
    EXPECT_EQ(Shown(GuessCSVConfig(lines, QStringLiteral("m/d/y"))),
              QStringLiteral("DATE=Field1 MEMO=Field2 AMOUNT=Field3 HASHEADER=0"))
        << lines.join(u'/').toStdString();
}

} // namespace
