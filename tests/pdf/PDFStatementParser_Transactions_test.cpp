// Transactions from statement tables built in code: header texts and rows, no geometry.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "model/DateHelper.h"
#include "model/ParsedTransaction.h"
#include "pdf/PDFStatementParser.h"
#include "platform/rtl/Dates.h"
#include "platform/rtl/FormatSettings.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/StatementTestSettings.h"

namespace {

using Texts = std::initializer_list<const char *>;

// Because page is declared before tables and list, it is destroyed after them and outlasts the
// lines that point at its elements.
class TransactionsTest : public ::testing::Test {
protected:
  void SetUp() override {
    FixStatementReadingSettings();
    // The default year is static in TDateHelper, so a year set by an earlier test could otherwise
    // reach texts such as 28 DEC, which name none.
    TDateHelper::SetDefaultYear(2024);
  }

  // A table with these header texts and rows; "" is an empty cell.
  TCompleteTable &Table(Texts header, std::initializer_list<Texts> rows) {
    // The list holds pointers, so the reference returned stays good when a later call adds another
    // table and the vector grows.
    tables.push_back(std::make_unique<TCompleteTable>());
    TCompleteTable &table = *tables.back();
    // Titles and cells step by the same 100, so the n-th cell has the left of the n-th title.
    int left = 0;
    for (const char *h : header)
      table.Header.AddText(page.NewElement(QString::fromUtf8(h), 50, left += 100, 20, 90));
    for (const Texts &row : rows)
      AddRow(table, row);
    return table;
  }
  // An empty cell still becomes an element and keeps the cells after it in their places. A row
  // with fewer cells than the header has titles simply ends early.
  void AddRow(TCompleteTable &table, Texts cells) {
    TLine *line = table.NewLine();
    int left = 0;
    for (const char *c : cells)
      line->AddText(page.NewElement(QString::fromUtf8(c), 100, left += 100, 20, 90));
    table.Lines.Add(line);
  }

  // Each transaction as "date|amount|memo|check|reference".
  std::vector<QString> Read() {
    // The transactions stay in the fixture, so a test can also look at what the text form leaves
    // out, such as the balance.
    TablesToTransactions(tables, list);
    std::vector<QString> out;
    for (const auto &t : list)
      out.push_back(Line(*t));
    return out;
  }
  static QString Line(const TParsedTransaction &t) {
    // A date of 0 or less becomes an empty field, and the format drops the time of day.
    const QString date =
        t.Date() > 0 ? rtl::FormatDateTime(QStringLiteral("yyyy-mm-dd"), t.Date()) : QString();
    // Amounts get two fixed decimals and no thousands separator: 12.5 prints as 12.50, and a cell
    // of 1,000.00 would print as 1000.00.
    return date + u'|' + QString::number(t.Amount(), 'f', 2) + u'|' + t.RawMemo() + u'|' + t.CheckNum() +
           u'|' + t.Reference2();
  }

  TPage page;
  TCompleteTableList tables;
  TParsedTransactionList list;
};

std::vector<QString> V(std::initializer_list<const char *> texts) {
  std::vector<QString> out;
  for (const char *t : texts)
    out.push_back(QString::fromUtf8(t));
  return out;
}

} // namespace

TEST_F(TransactionsTest, ColumnPassesNameEachHeaderTextOnce) {
  struct Case {
    Texts header;
    bool checks;
    TTableColumns want;
  };
  // Fields not named keep the value of a new TTableColumns. The checks below compare them too, so
  // a column found beyond those listed fails the case.
  auto cols = [](std::initializer_list<std::pair<int TTableColumns::*, int>> set) {
    TTableColumns c;
    for (const auto &[field, position] : set)
      c.*field = position;
    return c;
  };
  using C = TTableColumns;
  // Positions count from 0. In the third header Debit Card No. at 2 belongs to no field, so the
  // wanted columns go from description at 1 to amount at 3.
  const Case cases[] = {
      // A posting date gives way to the transaction date found in the loosest pass.
      {{"POST DATE", "TRAN DATE", "DESCRIPTION", "AMOUNT"},
       false,
       cols({{&C::postdate, 0}, {&C::date, 1}, {&C::description, 2}, {&C::amount, 3}})},
      // Alone, a posting date stays the date.
      {{"POST DATE", "DESCRIPTION", "AMOUNT"},
       false,
       cols({{&C::date, 0}, {&C::description, 1}, {&C::amount, 2}})},
      // The card number column is claimed by nobody, so it cannot become the debit column.
      {{"DATE", "DESCRIPTION", "Debit Card No.", "AMOUNT"},
       false,
       cols({{&C::date, 0}, {&C::description, 1}, {&C::amount, 3}})},
      {{"DATE", "Debit Card No.", "DEBIT", "CREDIT", "BALANCE"},
       false,
       cols({{&C::date, 0}, {&C::debit, 2}, {&C::credit, 3}, {&C::balance, 4}})},
      // "ROW" is a check column only in a checks table.
      {{"ROW", "DATE", "AMOUNT"}, true, cols({{&C::check, 0}, {&C::date, 1}, {&C::amount, 2}})},
      {{"ROW", "DATE", "AMOUNT"}, false, cols({{&C::date, 1}, {&C::amount, 2}})},
  };
  for (const Case &c : cases) {
    TCompleteTable &table = Table(c.header, {});
    // Must be set before the search: the same ROW header gives a check column at 0 with the flag
    // and none without it.
    table.checks = c.checks;
    const TTableColumns got = FindTableColumns(table);
    const std::string where = std::string(*c.header.begin()) + " header";
    EXPECT_EQ(got.date, c.want.date) << where;
    EXPECT_EQ(got.postdate, c.want.postdate) << where;
    EXPECT_EQ(got.debit, c.want.debit) << where;
    EXPECT_EQ(got.credit, c.want.credit) << where;
    EXPECT_EQ(got.amount, c.want.amount) << where;
    EXPECT_EQ(got.check, c.want.check) << where;
    EXPECT_EQ(got.description, c.want.description) << where;
    EXPECT_EQ(got.balance, c.want.balance) << where;
  }
}

TEST_F(TransactionsTest, TheDateFurtherRightWinsOverThePostingDate) {
  // The first row has both dates and takes the one under TRAN DATE. The second has none there and
  // falls back on its posting date, 01/05.
  Table({"POST DATE", "TRAN DATE", "DESCRIPTION", "AMOUNT"},
        {{"01/03/2024", "01/02/2024", "COFFEE", "12.50"}, {"01/05/2024", "", "TEA", "2.00"}});
  EXPECT_EQ(Read(), V({"2024-01-02|12.50|COFFEE||", "2024-01-05|2.00|TEA||"}));
}

// The bank, the statement type, the table's flags and the signs already present decide together.
// In a bank account's debits table 12.50 and 3.00 become negative, but 12.50 and -3.00 stay as
// they are, since mixed signs already tell the directions.
TEST_F(TransactionsTest, SignsFollowTheTableAndStatementKind) {
  struct Case {
    const char *name;
    int bank, type;
    bool debits, credits;
    Texts amounts;
    std::vector<QString> want;
  };
  // The two bank 26 cases differ in type alone. On a card the credits flag has no effect, and
  // 12.50 becomes -12.50 as in a plain card table; on a bank account it stays 12.50.
  const Case cases[] = {
      {"bank account, plain", 0, 1, false, false, {"12.50", "3.00"}, V({"12.50", "3.00"})},
      {"bank account, debits", 0, 1, true, false, {"12.50", "3.00"}, V({"-12.50", "-3.00"})},
      {"bank account, credits", 0, 1, false, true, {"-12.50", "-3.00"}, V({"12.50", "3.00"})},
      {"bank account, mixed signs keep them", 0, 1, true, false, {"12.50", "-3.00"}, V({"12.50", "-3.00"})},
      {"bank 20 reads bank amounts reversed", 20, 1, false, false, {"12.50", "-3.00"}, V({"-12.50", "3.00"})},
      {"bank 20 on a card", 20, 2, false, false, {"12.50"}, V({"-12.50"})},
      {"card, plain: purchases are money out", 0, 2, false, false, {"12.50", "-5.00"}, V({"-12.50", "5.00"})},
      {"card, debits: CR is money in", 0, 2, true, false, {"12.50 CR"}, V({"12.50"})},
      // "CR" reads as a minus, so beside a plain amount the table holds both signs and is only reversed.
      {"card, debits, CR among charges", 0, 2, true, false, {"12.50", "12.50 CR"}, V({"-12.50", "12.50"})},
      {"card, credits", 0, 2, false, true, {"12.50"}, V({"12.50"})},
      {"bank 26 card: no credits table", 26, 2, false, true, {"12.50"}, V({"-12.50"})},
      {"bank 26 bank account keeps credits", 26, 1, false, true, {"12.50"}, V({"12.50"})},
  };
  for (const Case &c : cases) {
    SetBankOption(c.bank);
    SetStatementType(c.type);
    // Both lists belong to the fixture, not to the case. Left full, they would bring the rows of
    // earlier cases into this one.
    tables.clear();
    list.Clear();
    TCompleteTable &table = Table({"DATE", "DESCRIPTION", "AMOUNT"}, {});
    for (const char *a : c.amounts)
      AddRow(table, {"01/02/2024", "ITEM", a});
    // The flags may be set after the rows, but must be in place before the conversion, which
    // chooses the signs by them.
    table.debits = c.debits;
    table.credits = c.credits;
    TablesToTransactions(tables, list);
    std::vector<QString> got;
    for (const auto &t : list)
      got.push_back(QString::number(t->Amount(), 'f', 2));
    EXPECT_EQ(got, c.want) << c.name;
  }
}

TEST_F(TransactionsTest, TypeColumnSignsTheAmountAndJoinsTheMemo) {
  // DEBIT turns 12.50 into -12.50 and CR turns -900.00 into 900.00. Other names no direction and
  // leaves 1.00 as it is, yet its word joins the memo all the same.
  Table({"DATE", "DESCRIPTION", "TYPE", "AMOUNT"}, {{"01/02/2024", "COFFEE", "DEBIT", "12.50"},
                                                    {"01/03/2024", "SALARY", "CR", "-900.00"},
                                                    {"01/04/2024", "FEE", "Other", "1.00"}});
  EXPECT_EQ(Read(), V({"2024-01-02|-12.50|COFFEE DEBIT||", "2024-01-03|900.00|SALARY CR||",
                       "2024-01-04|1.00|FEE Other||"}));
}

TEST_F(TransactionsTest, BalanceTotalAndEmptyRowsAreDropped) {
  // The word BALANCE alone does not drop a row: CREDIT BALANCE ADJUSTMENT stays while BALANCE
  // FORWARD goes. NOTHING HERE goes for its zero amount, and 7.00 because nothing else in its row
  // is filled.
  Table({"DATE", "DESCRIPTION", "AMOUNT", "BALANCE"},
        {{"01/01/2024", "BALANCE FORWARD", "1,234.56", ""},
         {"01/02/2024", "CREDIT BALANCE ADJUSTMENT", "5.00", "1,239.56"},
         {"01/03/2024", "TOTAL", "5.00", ""},
         {"01/04/2024", "NOTHING HERE", "0.00", ""},
         {"", "", "7.00", ""},
         {"", "CARRIED ROW", "8.00", ""}});
  // An empty date takes the last row date, also from the table before.
  Table({"DATE", "DESCRIPTION", "AMOUNT"}, {{"", "NEXT TABLE", "9.00"}});
  // CARRIED ROW and NEXT TABLE are dated 01/04, the date of NOTHING HERE: a dropped row still sets
  // the date that later rows take over.
  EXPECT_EQ(Read(), V({"2024-01-02|5.00|CREDIT BALANCE ADJUSTMENT||", "2024-01-04|8.00|CARRIED ROW||",
                       "2024-01-04|9.00|NEXT TABLE||"}));
  // Index 0 is the adjustment row, as BALANCE FORWARD before it gave no transaction.
  EXPECT_EQ(list[0]->Balance(), 1239.56);
}

TEST_F(TransactionsTest, ARowWithoutAmountContinuesTheMemoOnce) {
  // SHOP NO 5 has no amount and joins COFFEE. LOST LINE would be a second continuation and is
  // dropped. BALANCE FORWARD would be the first one after TEA, but a balance row is not taken for
  // memo text.
  Table({"DATE", "DESCRIPTION", "AMOUNT"}, {{"01/02/2024", "COFFEE", "12.50"},
                                            {"01/02/2024", "SHOP NO 5", ""},
                                            {"01/02/2024", "LOST LINE", ""},
                                            {"01/03/2024", "TEA", "2.00"},
                                            {"01/03/2024", "BALANCE FORWARD", ""}});
  EXPECT_EQ(Read(), V({"2024-01-02|12.50|COFFEE SHOP NO 5||", "2024-01-03|2.00|TEA||"}));
}

TEST_F(TransactionsTest, DatesMoveIntoThePeriodAcrossNewYear) {
  TCompleteTable &table =
      Table({"DATE", "DESCRIPTION", "AMOUNT"}, {{"28 DEC", "GIFT", "20.00"}, {"05 JAN", "SALE", "5.00"}});
  // The texts name no year, so the period supplies it: 28 DEC falls in 2019 and 05 JAN in 2020,
  // and neither keeps the default year 2024.
  table.fromdate = rtl::EncodeDate(2019, 12, 20);
  table.todate = rtl::EncodeDate(2020, 1, 19);
  // 29 February moved into a year without one becomes 28 February.
  TCompleteTable &leap = Table({"DATE", "DESCRIPTION", "AMOUNT"}, {{"29 FEB", "LEAP", "1.00"}});
  // 29 FEB is a real day in the default year 2024 but not in 2023, so changing the year alone
  // would give an invalid date.
  leap.fromdate = rtl::EncodeDate(2023, 2, 10);
  leap.todate = rtl::EncodeDate(2023, 3, 9);
  EXPECT_EQ(Read(), V({"2019-12-28|20.00|GIFT||", "2020-01-05|5.00|SALE||", "2023-02-28|1.00|LEAP||"}));
  // A date counts days and its fraction is the time, so 13/24 is 13:00. The tolerance is needed
  // because that fraction has no exact binary form.
  EXPECT_NEAR(list[0]->Date() - std::floor(list[0]->Date()), 13.0 / 24, 1e-9); // the time of day stays
}

TEST_F(TransactionsTest, CheckCellsGiveNumberAndMemo) {
  // A star splits the cell, with the number before it and the memo after it, and the caret is
  // taken out of the number: 77^ A*B gives 77 A and B. Nothing follows the star in 1234*, so the
  // memo is made up as Check #1234. Without a star the caret is the split, as in 1234^ATM FEE.
  TCompleteTable &table = Table({"DATE", "CHECK NO.", "AMOUNT"}, {{"01/02/2024", "1234^ATM FEE", "3.00"},
                                                                  {"01/03/2024", "1234*", "45.00"},
                                                                  {"01/04/2024", "77^ A*B", "1.00"}});
  EXPECT_EQ(Read(), V({"2024-01-02|-3.00|ATM FEE|1234|", "2024-01-03|-45.00|Check #1234|1234|",
                       "2024-01-04|-1.00|B|77 A|"}));
  // The test set neither flag. The conversion sets both for this check column with unsigned
  // amounts, and the amounts come out negative.
  EXPECT_TRUE(table.checks);
  EXPECT_TRUE(table.debits);
}

TEST_F(TransactionsTest, ACheckColumnInACreditsTableIsDropped) {
  TCompleteTable &table = Table({"DATE", "CHECK NO.", "AMOUNT"}, {{"01/02/2024", "1234", "3.00"}});
  // With this flag the amount stays positive, and the check cell leaves no trace in the number or
  // the memo.
  table.credits = true;
  EXPECT_EQ(Read(), V({"2024-01-02|3.00|||"}));
  EXPECT_FALSE(table.checks);
}

TEST_F(TransactionsTest, GroupsSideBySideGiveTheLeftTransactionFirst) {
  // Three columns make a group. The first row gives its three transactions from left to right
  // before the second row is read, whose two empty groups give none.
  Table({"DATE", "CHECK NO.", "AMOUNT", "DATE #3", "CHECK NO. #4", "AMOUNT #5", "DATE #6", "CHECK NO. #7",
         "AMOUNT #8"},
        {{"01/02/2024", "101", "50.00", "01/03/2024", "102", "60.00", "01/04/2024", "103*", "70.00"},
         {"01/05/2024", "104", "80.00", "", "", "", "", "", ""}});
  EXPECT_EQ(Read(), V({"2024-01-02|-50.00|Check #101|101|", "2024-01-03|-60.00|Check #102|102|",
                       "2024-01-04|-70.00|Check #103|103|", "2024-01-05|-80.00|Check #104|104|"}));
}

// A header made up from rows repeats its check title; every repeat is a column of its own.
TEST_F(TransactionsTest, RepeatedTitlesOfAMadeUpHeaderStillNameTheirGroups) {
  // Each group begins with its check here, not with its date. If the repeats were looked up by
  // title, all three would find column 0 and report check 1041.
  Table({"Check", "Date", "Amount", "Check", "Date 2", "Amount 2", "Check", "Date 3", "Amount 3"},
        {{"1041", "03/07/2023", "120.00", "1042", "03/09/2023", "75.25", "1043", "03/12/2023", "30.00"}});
  EXPECT_EQ(Read(), V({"2023-03-07|-120.00|Check #1041|1041|", "2023-03-09|-75.25|Check #1042|1042|",
                       "2023-03-12|-30.00|Check #1043|1043|"}));
}

TEST_F(TransactionsTest, ASkippedTableGivesNoAccountAndAnEmptyOneGivesOne) {
  // Accounts of earlier tests may still be in the list, so the checks below are relative to this
  // count.
  const qsizetype before = Accounts().size();
  Table({"DATE", "DESCRIPTION", "AMOUNT"}, {{"01/02/2024", "SKIPPED", "1.00"}}).skip = true;
  Table({"DATE", "DESCRIPTION", "AMOUNT"}, {});
  Table({"DATE", "DESCRIPTION", "AMOUNT"}, {{"01/03/2024", "KEPT", "2.00"}});
  EXPECT_EQ(Read(), V({"2024-01-03|2.00|KEPT||"}));
  // Three tables give two accounts: the skipped one adds none, and the empty one comes before the
  // one with KEPT, in table order. A wrong count has to stop the test, as the next lines index the
  // list.
  ASSERT_EQ(Accounts().size(), before + 2);
  EXPECT_FALSE(Accounts()[before]->HasTransactions());
  EXPECT_EQ(Accounts()[before + 1]->Transactions().size(), 1);
}

// A register whose amounts carry their own signs keeps its deposits beside a check column.
TEST_F(TransactionsTest, ASignedRegisterWithChecksKeepsItsDeposits) {
  SetStatementType(kStatementTypeBankAccount);
  // The amounts hold both signs, so the table does not become a debits table, unlike one with a
  // check column and unsigned amounts.
  Table({"Date", "Check No.", "Description", "Amount", "Balance"},
        {{"01/02/2024", "", "DEPOSIT", "500.00", "1,500.00"},
         {"01/03/2024", "101", "RENT", "-45.00", "1,455.00"}});
  EXPECT_EQ(Read(), V({"2024-01-02|500.00|DEPOSIT||", "2024-01-03|-45.00|RENT|101|"}));
  EXPECT_TRUE(tables[0]->checks);
  EXPECT_FALSE(tables[0]->debits);
}

TEST_F(TransactionsTest, ACardPaymentBesideAReferenceColumnStaysAPayment) {
  SetStatementType(kStatementTypeCreditCard);
  // The check column is empty in both rows, and the usual card rule holds: signs are turned, so
  // -500.00 is money in and 20.00 money out.
  Table({"Date", "Check No.", "Description", "Amount"},
        {{"01/02/2024", "", "PAYMENT THANK YOU", "-500.00"}, {"01/03/2024", "", "GROCERY", "20.00"}});
  EXPECT_EQ(Read(), V({"2024-01-02|500.00|PAYMENT THANK YOU||", "2024-01-03|-20.00|GROCERY||"}));
}

// Rows fitted before the header gained a column are shorter than the header.
TEST_F(TransactionsTest, ShortRowsHaveNoCellPastTheirEnd) {
  // AMOUNT is column 3, while the row with SHORT ends at column 1. The missing cell reads as no
  // amount, so SHORT continues COFFEE's memo, and the row with just a date adds nothing.
  TCompleteTable &table =
      Table({"DATE", "DESCRIPTION", "BALANCE", "AMOUNT"}, {{"01/02/2024", "COFFEE", "", "12.50"}});
  AddRow(table, {"01/03/2024", "SHORT"});
  AddRow(table, {"01/04/2024"});
  EXPECT_EQ(Read(), V({"2024-01-02|12.50|COFFEE SHORT||"}));
}
