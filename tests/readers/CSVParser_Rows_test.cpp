// Data rows to transactions: amounts and markers, dropped lines, memos, splits, accounts, investments, and
// the scope of the sign fix and the date rescan.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "model/DateHelper.h"
#include "model/ParsedTransaction.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Dates.h"
#include "readers/CSVParser.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/StatementTestSettings.h"

using namespace Qt::StringLiterals;

namespace {

// The header and the list are filled by the parse calls. One list serves a whole test and parsing
// appends to it, so a test that reads two inputs either clears the list in between or looks for
// the new rows behind the old ones.
class CSVRowsTest : public ::testing::Test {
protected:
  void SetUp() override { FixStatementReadingSettings(); }
  void TearDown() override { transactions.Clear(); }

  // Reads the lines with a layout of the given columns (header on line 1).
  int Parse(QStringList lines, const TCSVConfig &config) {
    // The list goes in as it stands and is not cleared here, which lets a test check that a second
    // call leaves earlier rows alone. The label at the end turns up as the file name of the rows'
    // account.
    return ParseCSVLines(lines, config, &header, &transactions, {}, {}, QStringLiteral("test.csv"));
  }

  // Settings other than these three keep what InitCSVConfig gives them. An empty name stands for a
  // column the layout does not have, such as the amount where separate Debit and Credit columns
  // are used.
  static TCSVConfig Layout(const QString &date, const QString &memo, const QString &amount) {
    TCSVConfig c = InitCSVConfig();
    c.DateField = date;
    c.MemoField = memo;
    c.AmountField = amount;
    return c;
  }

  QStringList header;
  TParsedTransactionList transactions;
};

// A date read from a row carries the time 13:00, which is 13/24 of a day, so an expected date
// needs the same fraction to compare equal.
rtl::TDateTime Day(int y, int m, int d) { return rtl::EncodeDate(y, m, d) + 13.0 / 24; }

TEST_F(CSVRowsTest, ReadsSignedAmountsAndNumbersTheRows) {
  const TCSVConfig c = Layout("Date", "Description", "Amount");
  // The sign picks the side: -3.50 is expected as 3.50 out, 1000.00 as 1000.00 in. Rows count from
  // 1 at the first line below the header.
  ASSERT_EQ(Parse({"Date,Description,Amount", "01/15/2020,Coffee,-3.50", "01/16/2020,Salary,1000.00"}, c), 2);
  EXPECT_EQ(header, (QStringList{"Date", "Description", "Amount"}));
  EXPECT_EQ(transactions[0]->Row(), 1);
  EXPECT_EQ(transactions[0]->Date(), Day(2020, 1, 15));
  EXPECT_EQ(transactions[0]->AmountOut(), 3.50);
  EXPECT_EQ(transactions[0]->RawMemo(), QStringLiteral("Coffee"));
  EXPECT_EQ(transactions[1]->Row(), 2);
  EXPECT_EQ(transactions[1]->AmountIn(), 1000.00);
  EXPECT_EQ(transactions[1]->Account()->FileName(), QStringLiteral("test.csv"));
}

TEST_F(CSVRowsTest, DropsBalanceLinesAndStopsAtAClosingTotal) {
  const TCSVConfig c = Layout("Date", "Description", "Amount");
  // Two of the five data lines remain. The undated opening balance of 0.00, the line without a
  // separator and the line of empty cells are dropped, while the dated opening balance of 100.00
  // stays as a transaction.
  ASSERT_EQ(Parse({"Date,Description,Amount", ",OPENING BALANCE,0.00", "01/01/2020,OPENING BALANCE,100.00",
                   "no separator here", ",,,", "01/02/2020,Coffee,-3.50"},
                  c),
            2);
  EXPECT_EQ(transactions[0]->AmountIn(), 100.00);

  // Below a header on line 2 or later, a last line "TOTAL:" ends reading...
  transactions.Clear();
  TCSVConfig second = c;
  second.StartLine = 2;
  EXPECT_EQ(Parse({"Title", "Date,Description,Amount", "01/02/2020,Coffee,-3.50", "TOTAL:,,-3.50"}, second),
            1);
  // ... on line 1 it is an ordinary row without a date.
  transactions.Clear();
  ASSERT_EQ(Parse({"Date,Description,Amount", "01/02/2020,Coffee,-3.50", "TOTAL:,,-3.50"}, c), 2);
  // A date of 0 means that the row gave none.
  EXPECT_EQ(transactions[1]->Date(), 0);
  EXPECT_EQ(transactions[1]->AmountOut(), 3.50);
}

TEST_F(CSVRowsTest, HandsEveryDataRowToTheCallbackEvenWithoutAList) {
  // The Coffee row has two cells under a header of three. The callback is still expected to see
  // 3/3, so a short row reaches it filled up to the width of the header.
  QStringList lines{"Date,Description,Amount", "01/02/2020,Coffee", "no separator", ",,",
                    "01/03/2020,Tea,-1"};
  std::vector<unsigned> rows;
  QStringList widths;
  const auto callback = [&](unsigned row, const QStringList &h, const QStringList &r, const TCSVConfig &,
                            const QString &label) {
    rows.push_back(row);
    widths << QString::number(h.size()) + u'/' + QString::number(r.size()) + u'/' + label;
    return false; // ignored
  };
  // Header and list are both null, and the rows must reach the callback all the same. As the
  // callback turns each row down, the returned count is 0.
  EXPECT_EQ(ParseCSVLines(lines, Layout("Date", "Description", "Amount"), nullptr, nullptr, {}, callback,
                          QStringLiteral("f.csv")),
            0);
  // Dropped lines still use up a number: the line without a separator is row 2 and the one of
  // commas row 3, so Tea arrives as row 4.
  EXPECT_EQ(rows, (std::vector<unsigned>{1, 4}));
  EXPECT_EQ(widths, (QStringList{"3/3/f.csv", "3/3/f.csv"}));
}

TEST_F(CSVRowsTest, AppliesDebitAndCreditMarkers) {
  TCSVConfig c = Layout("Date", "Description", "Amount");
  c.ColumnTypeField = QStringLiteral("Type");
  // CR and dep make the amount positive even if it is written with a minus, so CR with -3.50 gives
  // 3.50. DR, 475 and POS turn a positive amount negative. 175 leaves the sign alone: 3.50 stays
  // 3.50 and -3.50 stays -3.50.
  const struct {
    const char *type;
    const char *amount;
    double expected;
  } cases[] = {
      {"DR", "3.50", -3.50},   {"CR", "-3.50", 3.50}, {"475", "3.50", -3.50}, {"175", "3.50", 3.50},
      {"175", "-3.50", -3.50}, {"dep", "-2", 2},      {"POS", "2", -2},
  };
  for (const auto &k : cases) {
    transactions.Clear();
    // The second row is marked DR so that each file has a debit marker too. With credits alone
    // marked, the rule for unmarked amounts, tested below, could come into play.
    ASSERT_EQ(Parse({"Date,Description,Amount,Type",
                     QStringLiteral("01/02/2020,x,%1,%2")
                         .arg(QString::fromLatin1(k.amount), QString::fromLatin1(k.type)),
                     "01/03/2020,marked,1.00,DR"},
                    c),
              2)
        << k.type;
    EXPECT_EQ(transactions[0]->Amount(), k.expected) << k.type << " " << k.amount;
  }
}

TEST_F(CSVRowsTest, CreditOnlyFilesGetNegativeDebitsButEarlierFilesStayAsTheyWere) {
  TCSVConfig c = Layout("Date", "Description", "Amount");
  c.ColumnTypeField = QStringLiteral("Type");
  // This layout names no type column, so the unmarked 5.00 stays positive.
  ASSERT_EQ(Parse({"Date,Description,Amount,Type", "01/02/2020,Earlier,5.00,"},
                  Layout("Date", "Description", "Amount")),
            1);
  // CR is the one marker in this file, so the unmarked 3.50 has to become -3.50. That can be known
  // only from the file as a whole, and the change must begin at the first transaction of this
  // call: applied to the whole list, it would make the earlier 5.00 negative.
  ASSERT_EQ(
      Parse({"Date,Description,Amount,Type", "01/02/2020,Coffee,3.50,", "01/03/2020,Salary,1000.00,CR"}, c),
      2);
  EXPECT_EQ(transactions[0]->Amount(), 5.00); // read before this file: untouched
  EXPECT_EQ(transactions[1]->Amount(), -3.50);
  EXPECT_EQ(transactions[2]->Amount(), 1000.00);
  EXPECT_EQ(transactions[2]->Row(), 3);
}

// A debit or credit marker beside an amount says which way the money went, as a type column does. A file
// that marks only its credits, either way, has its unmarked amounts as debits; where it marks them beside the
// amounts, a number written with a sign of its own keeps it. Separate Debit and Credit columns decide alone.
TEST_F(CSVRowsTest, ReadsMarkersBesideTheAmountsAsATypeColumnDoes) {
  const TCSVConfig plain = Layout("Date", "Description", "Amount");
  TCSVConfig typed = plain;
  typed.ColumnTypeField = QStringLiteral("Type");
  TCSVConfig pair = Layout("Date", "Description", QString());
  pair.AmountOutField = QStringLiteral("Debit");
  pair.AmountInField = QStringLiteral("Credit");
  // Both directions name the same column, so the column cannot tell them apart and the marker in
  // the cell has to. With the pair above the column decides, and "12.00 CR" under Debit is still
  // -12.
  TCSVConfig shared = Layout("Date", "Description", QString());
  shared.AmountInField = shared.AmountOutField = QStringLiteral("Amount");
  const char *amountType = "Date,Description,Amount,Type";
  // In "signs of their own" just credits are marked, so the bare 7.00 becomes -7, while -12.35,
  // (4.00) and +0.50 keep their signs and "-25.00 CR" becomes 25. In "type credits, debit beside"
  // the DR beside 950.00 shows that debits are marked too, so the bare 12.35 stays positive. In
  // "type over beside" the type column wins: "25.00 CR" with DR gives -25.
  const struct {
    const char *name;
    // A reference, so the layouts above must outlive the table.
    const TCSVConfig &config;
    const char *header;
    std::vector<const char *> rows; // each after a date
    std::vector<double> amounts;
  } cases[] = {
      {"both",
       plain,
       amountType,
       {"a,\"3,400.00 CR\"", "b,950.00 DR", "c,12.35 Dr", "d,25.00Cr"},
       {3400, -950, -12.35, 25}},
      {"credits only", plain, amountType, {"a,3400.00 CR", "b,950.00", "c,12.35"}, {3400, -950, -12.35}},
      {"signs of their own",
       plain,
       amountType,
       {"a,3400.00 CR", "b,-12.35", "c,(4.00)", "d,+0.50", "e,7.00", "f,-25.00 CR"},
       {3400, -12.35, -4, 0.5, -7, 25}},
      {"debits only", plain, amountType, {"a,3400.00", "b,950.00 DR"}, {3400, -950}},
      {"none", plain, amountType, {"a,3400.00", "b,-950.00"}, {3400, -950}},
      {"words and leading",
       plain,
       amountType,
       {"a,CR 45.00", "b,45.00 Debit", "c,DR 1.00", "d,2.00 Credit"},
       {45, -45, -1, 2}},
      {"letters",
       plain,
       amountType,
       {"a,\"1.234,56 C\"", "b,\"950,00 D\"", "c,\"12,35\""},
       {1234.56, -950, 12.35}},
      {"memo ends in CR", plain, amountType, {"TRANSFER CR,3400.00", "PAYMENT DR,-950.00"}, {3400, -950}},
      {"type and beside", typed, amountType, {"a,3400.00,CR", "b,25.00 CR,", "c,950.00,"}, {3400, 25, -950}},
      {"type credits, debit beside",
       typed,
       amountType,
       {"a,3400.00,CR", "b,950.00 DR,", "c,12.35,"},
       {3400, -950, 12.35}},
      {"type over beside", typed, amountType, {"a,25.00 CR,DR", "b,3.00,CR"}, {-25, 3}},
      {"type credits, signs of their own",
       typed,
       amountType,
       {"a,3400.00,CR", "b,-12.35,", "c,(4.00),", "d,7.00,"},
       {3400, -12.35, -4, -7}},
      {"debit and credit columns",
       pair,
       "Date,Description,Debit,Credit",
       {"a,,3400.00 CR", "b,950.00 DR,", "c,12.00 CR,"},
       {3400, -950, -12}},
      {"one column for both", shared, amountType, {"a,3400.00 CR", "b,950.00"}, {3400, -950}},
  };
  for (const auto &k : cases) {
    SCOPED_TRACE(k.name);
    transactions.Clear();
    QStringList lines{QString::fromLatin1(k.header)};
    for (const char *row : k.rows)
      lines << u"01/02/2020,"_s + QString::fromLatin1(row);
    // The count is asserted first, since the loop below uses it to index the list.
    ASSERT_EQ(Parse(lines, k.config), int(k.rows.size()));
    for (std::size_t r = 0; r < k.amounts.size(); ++r)
      EXPECT_DOUBLE_EQ(transactions[int(r)]->Amount(), k.amounts[r]) << k.rows[r];
  }
  // Balances and a single row read the markers beside them too.
  transactions.Clear();
  TCSVConfig balanced = plain;
  balanced.BalanceField = QStringLiteral("Balance");
  // The marker gives the balance its sign as well: "4170.00 DR" is expected as -4170.
  ASSERT_EQ(Parse({"Date,Description,Amount,Balance", "01/02/2020,a,3400.00 CR,\"5,120.00 CR\"",
                   "01/03/2020,b,950.00,4170.00 DR"},
                  balanced),
            2);
  EXPECT_EQ(transactions[0]->Balance(), 5120.00);
  EXPECT_EQ(transactions[1]->Balance(), -4170.00);
  TParsedTransaction t;
  // A single row has no file around it to show which markers are in use, so the sign must come
  // from the cell itself.
  ASSERT_TRUE(RowToTransaction(0, {"Date", "Description", "Amount"}, {"01/02/2020", "a", "12.35 Cr"}, plain,
                               u"test.csv"_s, t));
  EXPECT_EQ(t.Amount(), 12.35);
}

TEST_F(CSVRowsTest, ReadsDebitAndCreditColumns) {
  TCSVConfig c = Layout("Date", "Description", QString());
  c.AmountOutField = QStringLiteral("Debit");
  c.AmountInField = QStringLiteral("Credit");
  // The Debit column means money out whichever sign is written, so 12.00 and -12.00 both give
  // 12.00 out. A 0.00 under Debit does not hide the 5.00 under Credit in the last row.
  ASSERT_EQ(Parse({"Date,Description,Debit,Credit", "01/02/2020,a,12.00,", "01/03/2020,b,-12.00,",
                   "01/04/2020,c,,7.25", "01/05/2020,d,0.00,5.00"},
                  c),
            4);
  EXPECT_EQ(transactions[0]->AmountOut(), 12.00);
  EXPECT_EQ(transactions[1]->AmountOut(), 12.00);
  EXPECT_EQ(transactions[2]->AmountIn(), 7.25);
  EXPECT_EQ(transactions[3]->AmountIn(), 5.00);
  // One column for both: its sign decides.
  transactions.Clear();
  c.AmountOutField = c.AmountInField = QStringLiteral("Amount");
  ASSERT_EQ(Parse({"Date,Description,Amount", "01/02/2020,a,-4.00"}, c), 1);
  EXPECT_EQ(transactions[0]->AmountOut(), 4.00);
}

TEST_F(CSVRowsTest, JoinsNumberedMemoColumnsAndFindsCheckNumbers) {
  TCSVConfig c = Layout("Date", "Description1", "Amount");
  c.CheckField = QStringLiteral("Check");
  c.NameField = QStringLiteral("Payee");
  // The layout names Description1 alone; the columns numbered 2 and 3 are found from it and joined
  // on with blanks.
  ASSERT_EQ(Parse({"Date,Description1,Description2,Description3,Amount,Check,Payee",
                   "01/02/2020,one,two,,-1.00,0,CHECK 1234", "01/02/2020,a,b,c,-1.00,'00042',x"},
                  c),
            2);
  EXPECT_EQ(transactions[0]->RawMemo(),
            QStringLiteral("one two ")); // an empty third column still adds its blank
  EXPECT_EQ(transactions[0]->CheckNum(),
            QStringLiteral("1234")); // a check number 0 leaves room for the payee's
  EXPECT_EQ(transactions[1]->RawMemo(), QStringLiteral("a b c"));
  // The quotes around the number go, but its leading zeros stay, so it must be kept as text.
  EXPECT_EQ(transactions[1]->CheckNum(), QStringLiteral("00042"));

  transactions.Clear();
  TCSVConfig numbered = Layout("Field3", "Field1", "Field4");
  // Without a header the columns go by their place, Field1 to Field4 here, and the first line is
  // already data.
  numbered.CHasHeader = false;
  ASSERT_EQ(Parse({"one,two,01/02/2020,-1.00"}, numbered), 1);
  EXPECT_EQ(transactions[0]->RawMemo(), QStringLiteral("one")); // "Field1" is never joined with "Field2"
}

TEST_F(CSVRowsTest, SplitColumnsBecomeSplitLines) {
  TCSVConfig c = Layout("Date", "Description", "Amount");
  // Split 1 has an amount column but no category column, so the column's own name, Groceries,
  // becomes the category. Split 2 takes its category from the cell of a second column.
  c.Split1Field = QStringLiteral("Groceries");
  c.Split2Field = QStringLiteral("Split 2 Amount");
  c.Split2CategoryField = QStringLiteral("Split 2 Category");
  ASSERT_EQ(Parse({"Date,Description,Amount,Groceries,Split 2 Amount,Split 2 Category",
                   "01/02/2020,Market,-40.00,25.00,15.00,Household"},
                  c),
            1);
  const TParsedTransaction &t = *transactions[0];
  ASSERT_EQ(t.Splits().Count(), 2);
  EXPECT_EQ(t.Splits()[0]->RawJustCategory(), QStringLiteral("Groceries"));
  EXPECT_EQ(t.Splits()[0]->Amount(), 25.00);
  EXPECT_EQ(t.Splits()[0]->Date(), t.Date());
  EXPECT_EQ(t.Splits()[1]->RawJustCategory(), QStringLiteral("Household"));
  EXPECT_EQ(t.Splits()[1]->Amount(), 15.00);
  // The second split carries no date of its own, unlike the first, which has the date of its
  // transaction.
  EXPECT_EQ(t.Splits()[1]->Date(), 0);
}

TEST_F(CSVRowsTest, AccountColumnsNameTheAccountAndOtherRowsJoinTheDefaultOne) {
  TCSVConfig c = Layout("Date", "Description", "Amount");
  c.AccountField = QStringLiteral("Account");
  c.AccountIDField = QStringLiteral("Number");
  c.CurrencyField = QStringLiteral("Ccy");
  // The second row leaves name and number empty, so it must not end up in the account of the row
  // before it.
  ASSERT_EQ(Parse({"Date,Description,Amount,Account,Number,Ccy", "01/02/2020,a,-1,Visa Card,4111,USD",
                   "01/03/2020,b,-2,,,123"},
                  c),
            2);
  const TParsedAccount *visa = transactions[0]->Account();
  EXPECT_EQ(visa->AccountName(), QStringLiteral("Visa Card"));
  EXPECT_EQ(visa->AccountID(), QStringLiteral("4111"));
  EXPECT_EQ(visa->Currency(), QStringLiteral("USD"));
  EXPECT_NE(transactions[1]->Account(), visa);
  EXPECT_EQ(transactions[1]->Account()->Currency(), QString()); // a number is no currency code
}

TEST_F(CSVRowsTest, FillsInvestmentFields) {
  TCSVConfig c = Layout("Date", "Description", "Amount");
  c.PriceField = QStringLiteral("Price");
  c.QuantityField = QStringLiteral("Qty");
  c.ColumnTypeField = QStringLiteral("Type");
  // The name loses its share class, so "ACME CORP CL A COMMON" becomes "ACME CORP". Price and
  // quantity are stored without their minus, as SELL already tells the direction. The interest row
  // has 0 for both and gets no action.
  ASSERT_EQ(Parse({"Date,Description,Amount,Price,Qty,Type",
                   "01/02/2020,ACME CORP CL A COMMON,-100.00,-10.00,-10,Sale",
                   "01/03/2020,Cash interest,1.00,0,0,"},
                  c),
            2);
  const TParsedTransaction &t = *transactions[0];
  EXPECT_EQ(t.SecurityName(), QStringLiteral("ACME CORP"));
  EXPECT_EQ(t.InvestmentAction(), QStringLiteral("SELL"));
  EXPECT_EQ(t.Price(), 10.00);
  EXPECT_EQ(t.Quantity(), 10.0);
  EXPECT_TRUE(transactions[1]->InvestmentAction().isEmpty());
}

TEST_F(CSVRowsTest, AFileWithoutADateColumnGetsTodaysDate) {
  ASSERT_EQ(Parse({"Description,Amount", "Coffee,-1.00"}, Layout(QString(), "Description", "Amount")), 1);
  // DateOf drops the time of day, so the check rests on the day alone.
  EXPECT_EQ(rtl::DateOf(transactions[0]->Date()), rtl::EncodeDate(2024, 6, 30));
}

TEST_F(CSVRowsTest, AProvenDayFirstOrderRereadsOnlyTheDatesOfThisCall) {
  TCSVConfig c = Layout("Date", "Description", "Amount");
  // With no date format given, the order of day and month has to be found from the dates
  // themselves.
  c.CDateFormat = QString();
  ASSERT_EQ(Parse({"Date,Description,Amount", "05/06/2020,earlier file,-1"}, c), 1);
  EXPECT_EQ(transactions[0]->Date(), Day(2020, 5, 6));
  // 03/04 fits both orders, but 25/04 can only be day first, as there is no month 25. The row read
  // before that proof must then be read again and becomes 3 April, while 05/06 from the earlier
  // call stays 6 May.
  ASSERT_EQ(Parse({"Date,Description,Amount", "03/04/2020,a,-1", "25/04/2020,b,-1", "26/04/2020,c,-1"}, c),
            3);
  EXPECT_EQ(TDateHelper::GetCurrentDateFormat(), QStringLiteral("d/m/y"));
  EXPECT_EQ(transactions[0]->Date(), Day(2020, 5, 6)); // read before this call: untouched
  EXPECT_EQ(transactions[1]->Date(), Day(2020, 4, 3));
  EXPECT_EQ(transactions[2]->Date(), Day(2020, 4, 25));
}

TEST_F(CSVRowsTest, DecidedSplittingFaultsKeepTheAmount) {
  const TCSVConfig c = Layout("Date", "Description", "Amount");
  // The first data line has a bare quote inside an unquoted cell. The second is fully quoted with
  // the inner quote doubled, and has its amount before its memo.
  QStringList lines{"Date,Description,Amount", "01/02/2020,12\" PIZZA,-3.50",
                    "\"01/02/2020\",\"-3.50\",\"Pizza 12\"\"\""};
  NormalizeCSVLines(lines, u',');
  // The header line is shared, so for the second data line the amount stands under Description and
  // the memo under Amount.
  TCSVConfig swapped = c;
  swapped.AmountField = QStringLiteral("Description");
  swapped.MemoField = QStringLiteral("Amount");
  ASSERT_EQ(Parse(lines.mid(0, 2), c), 1);
  EXPECT_EQ(transactions[0]->AmountOut(), 3.50);
  EXPECT_EQ(transactions[0]->RawMemo(), QStringLiteral("12\" PIZZA"));
  ASSERT_EQ(Parse({lines[0], lines[2]}, swapped), 1);
  EXPECT_EQ(transactions[1]->AmountOut(), 3.50);
  EXPECT_EQ(transactions[1]->RawMemo(), QStringLiteral("Pizza 12\""));
}

TEST_F(CSVRowsTest, AStartLineBeyondTheFileReadsNothingQuickly) {
  TCSVConfig c = Layout("Date", "Description", "Amount");
  // This is the largest 32-bit signed integer, so adding 1 to it as an int would overflow, and
  // counting up to it line by line would be slow.
  c.StartLine = 2147483647;
  QElapsedTimer timer;
  timer.start();
  EXPECT_EQ(Parse({"Date,Description,Amount", "01/02/2020,a,-1"}, c), 0);
  EXPECT_TRUE(header.isEmpty());
  c.CHasHeader = false;
  EXPECT_EQ(Parse({"Date,Description,Amount", "01/02/2020,a,-1"}, c), 0);
  EXPECT_FALSE(MapColumnsByContent({"01/02/2020,a,-1.00"}, c));
  // Ten seconds is a loose bound that a slow machine should meet.
  EXPECT_LT(timer.elapsed(), 10000);
}

TEST_F(CSVRowsTest, RowFieldValueFindsTheFirstColumnOfAName) {
  // Names match without regard to case, so AMOUNT fits two columns here and the first one counts.
  // The value comes back without its outer blanks.
  const QStringList h{"Date", "Amount", "amount"};
  const QStringList row{" 01/02/2020 ", " 1.00 ", "2.00"};
  EXPECT_EQ(RowFieldValue(QStringLiteral("AMOUNT"), h, row), QStringLiteral("1.00"));
  // An old value shows that a failed search empties the result and does not leave it as it was.
  QString value = QStringLiteral("stale");
  EXPECT_FALSE(TryRowFieldValue(QStringLiteral("Memo"), h, row, value));
  EXPECT_TRUE(value.isEmpty());
  EXPECT_TRUE(TryRowFieldValue(QStringLiteral("date"), h, {}, value)); // a short row: the name is there
  EXPECT_TRUE(value.isEmpty());
}

} // namespace
