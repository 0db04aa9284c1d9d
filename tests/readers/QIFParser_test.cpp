/*
 * Checks the QIF reader from a single line up to whole files. One test cuts lines with
 * ParseQIFLine alone; the others hand a list of lines to TQIFParser::ParseStrings and examine the
 * returned record count, the transactions list it fills and the accounts behind it. ReadText
 * supplies inline text, ReadFixture a file loaded by LoadLines, and tests that need a progress
 * callback call ParseStrings directly. The parser appends to its list, so tests that read
 * repeatedly clear it in between unless appending is the point. The last test compares the parser
 * with a separate count over a corpus directory.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <stdexcept>
#include <vector>

#include "model/ParsedTransaction.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Dates.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"
#include "readers/QIFParser.h"
#include "tests/support/QtPrinters.h"

namespace {

// FERNWISE_FIXTURES must expand to a string literal, since it is joined to "/qif/" at compile
// time.
QString Fixture(const QString &name) { return QStringLiteral(FERNWISE_FIXTURES "/qif/") + name; }

rtl::TDateTime Day(int y, int m, int d) { return rtl::EncodeDate(y, m, d); }

// Lines of a file as the window loads them: byte-order mark or UTF-8, else the ANSI code page.
QStringList LoadLines(const QString &path) {
  rtl::TStringList lines;
  // The second load runs only when the first returns false. If both fail, ADD_FAILURE marks the
  // test as failed without stopping it, and the caller continues with whatever lines holds.
  if (!lines.LoadFromFile(path) && !lines.LoadFromFile(path, rtl::AnsiCodePage()))
    ADD_FAILURE() << "cannot load " << path.toStdString();
  return lines.Items();
}

// Each test gets a new instance and so starts with an empty transactions list. Format settings,
// code page and clock live outside the instance, which is why SetUp pins them before every test
// instead of relying on the machine's own.
class QIFParserTest : public ::testing::Test {
protected:
  void SetUp() override {
    rtl::FormatSettings() = rtl::TFormatSettings::Invariant();
    rtl::SetAnsiCodePage(1252);
    // A record with an unreadable date takes today's date, so the expected Day(2024, 6, 15) in the
    // tests below depends on this fixed clock.
    rtl::SetClock(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
  }
  void TearDown() override {
    transactions.Clear();
    rtl::ResetClock();
  }

  // Appends to transactions without clearing it. The result is the parser's record count, which
  // can be larger than the number listed, because memorized records count but are not listed.
  int ReadText(const QString &text, const QString &currency = QString()) {
    rtl::TStringList lines;
    lines.SetText(text);
    return TQIFParser::ParseStrings(lines, transactions, nullptr, "m/d/y", currency);
  }
  // Goes through LoadLines, so decoding the file is part of what a fixture test covers.
  int ReadFixture(const QString &name, const QString &dateFormat = QStringLiteral("m/d/y")) {
    return TQIFParser::ParseStrings(LoadLines(Fixture(name)), transactions, nullptr, dateFormat, QString());
  }
  // Does no range check of its own; assert a count before indexing, or a short read turns into a
  // bad access instead of a plain failure.
  TParsedTransaction &At(int i) { return *transactions[i]; }

  TParsedTransactionList transactions;
};

} // namespace

// The tag is normally the first character, but K takes a following letter (KC) and XA is a tag of
// two. The colon splits off a SubTag for "!" and "M" lines, yet "PShop: Main St" stays whole, as a
// payee may contain a colon.
TEST(QIFLine, CutsTagSubTagAndValue) {
  struct Case {
    QString line, tag, subTag, value, fullValue;
  };
  // FullValue is the text after the tag before any split: "! Type : Cat " keeps its inner blanks
  // as " Type : Cat", while SubTag and Value are trimmed to "Type" and "Cat". An opening quote is
  // dropped even without a closing one, but a lone quote becomes the tag itself.
  const std::vector<Case> cases = {
      {"!Type:Bank", "!", "Type", "Bank", "Type:Bank"},
      {"! Type : Cat ", "!", "Type", "Cat", " Type : Cat"},
      {"!Account", "!", "", "Account", "Account"},
      {"KC", "KC", "", "", ""},
      {"K", "K", "", "", ""},
      {"XAPO Box 7", "XA", "", "PO Box 7", "PO Box 7"},
      {"MRent: May", "M", "Rent", "May", "Rent: May"},
      {"PShop: Main St", "P", "", "Shop: Main St", "Shop: Main St"},
      {"  T-10.00 \t", "T", "", "-10.00", "-10.00"},
      {"\"D01/02/2020\"", "D", "", "01/02/2020", "01/02/2020"},
      {"\"Pno closing quote", "P", "", "no closing quote", "no closing quote"},
      {"\"", "\"", "", "", ""},
      {"\"\"", "", "", "", ""},
      {"^", "^", "", "", ""},
      {"", "", "", "", ""},
  };
  for (const Case &c : cases) {
    // Names the failing input line in the output, since the expectations in the loop are the same
    // for each case.
    SCOPED_TRACE(c.line.toStdString());
    const TagValue tv = ParseQIFLine(c.line);
    EXPECT_EQ(tv.Tag, c.tag);
    EXPECT_EQ(tv.SubTag, c.subTag);
    EXPECT_EQ(tv.Value, c.value);
    EXPECT_EQ(tv.FullValue, c.fullValue);
  }
}

TEST_F(QIFParserTest, BankListFillsEveryFieldInFileOrder) {
  ASSERT_EQ(ReadFixture("bank-us.qif"), 4);
  ASSERT_EQ(transactions.Count(), 4);
  TParsedAccount *account = At(0).Account();
  // An ASSERT, because the lines below dereference the pointer.
  ASSERT_NE(account, nullptr);
  EXPECT_EQ(account->AccountType(), 1);
  EXPECT_EQ(account->AccountRawType(), "Bank");
  EXPECT_EQ(account->AccountName(), "Bank");

  TParsedTransaction &rent = At(0);
  EXPECT_EQ(rent.Row(), 1);
  EXPECT_EQ(rtl::DateOf(rent.Date()), Day(2020, 1, 2));
  // Money going out is stored here as a positive number; the direction shows in the running
  // balance, which is -1234.56 after this record.
  EXPECT_DOUBLE_EQ(rent.AmountOut(), 1234.56); // the later "U" line is ignored
  EXPECT_DOUBLE_EQ(rent.AmountIn(), 0);
  EXPECT_EQ(rent.CheckNum(), "");
  EXPECT_EQ(rent.Memo(), "Rent: May");
  EXPECT_EQ(rent.Payee(), "Corner Grocery");
  EXPECT_EQ(rent.Address(), "12 Main St Springfield");
  EXPECT_EQ(rent.Address2(), "PO Box 7 Shelbyville");
  EXPECT_EQ(rent.RawJustCategory(), "Food:Groceries");
  EXPECT_EQ(rent.Cleared(), "X");

  TParsedTransaction &pay = At(1);
  EXPECT_EQ(pay.Row(), 2);
  EXPECT_EQ(rtl::DateOf(pay.Date()), Day(2020, 1, 5)) << "blanks removed; the lower-case d line is no field";
  EXPECT_DOUBLE_EQ(pay.AmountIn(), 2500);
  EXPECT_EQ(pay.CheckNum(), "1001");
  EXPECT_EQ(pay.Reimbursed(), "R");

  TParsedTransaction &refund = At(2);
  EXPECT_EQ(rtl::DateOf(refund.Date()), Day(2020, 1, 20)) << "a quoted line reads as unquoted";
  EXPECT_DOUBLE_EQ(refund.AmountIn(), 15.25) << "a U line gives the amount when there is none";
  EXPECT_EQ(refund.TransType(), "Deposit transaction");

  TParsedTransaction &undated = At(3);
  EXPECT_EQ(rtl::DateOf(undated.Date()), Day(2024, 6, 15)) << "an unreadable date gives today";
  EXPECT_EQ(undated.RawDate(), "not a date");

  // Each balance adds one record to the previous: -1234.56 + 2500 = 1265.44, + 15.25 = 1280.69,
  // and the undated record takes off 3.50 to leave 1277.19. The comparison allows 1e-9 because
  // sums of decimal fractions are not exact in binary.
  const std::vector<double> balances = {-1234.56, 1265.44, 1280.69, 1277.19};
  for (std::size_t i = 0; i < 4; ++i)
    EXPECT_NEAR(At(static_cast<int>(i)).Balance(), balances[i], 1e-9)
        << "running balance of record " << i + 1;
  EXPECT_NEAR(account->Balance(), 1277.19, 1e-9);
}

TEST_F(QIFParserTest, AddressLinesJoinWithOneBlankAndAreCleaned) {
  // Blanks at the ends of a line are dropped, an empty line adds nothing.
  ASSERT_EQ(ReadFixture("addresses.qif"), 2);
  EXPECT_EQ(At(0).Address(), QStringLiteral("Hillside Grocery and Deli Unit 4 - Market Square Springfield"));
  EXPECT_EQ(At(0).Address2(), QStringLiteral("Accounts dept. PO Box 7"));
  // Qt treats a null string and an empty one as equal, so either passes.
  EXPECT_EQ(At(1).Address(), QString());

  // A long address reads whole.
  transactions.Clear();
  QString text = QStringLiteral("!Type:Bank\nD03/01/2020\nT-1\n");
  QStringList expected;
  for (int i = 0; i < 5000; ++i) {
    text += QStringLiteral("ALine %1\n").arg(i);
    expected << QStringLiteral("Line %1").arg(i);
  }
  ASSERT_EQ(ReadText(text + u'^'), 1);
  EXPECT_EQ(At(0).Address(), expected.join(u' '));
}

TEST_F(QIFParserTest, RepairsCaretLinesAndBlankLinesBeforeClearedStatus) {
  ASSERT_EQ(ReadFixture("repairs.qif"), 3);
  ASSERT_EQ(transactions.Count(), 3);
  EXPECT_EQ(At(0).Account()->AccountType(), 2) << "headers are read in any letter case";
  EXPECT_EQ(At(1).Payee(), "Second");
  EXPECT_EQ(rtl::DateOf(At(1).Date()), Day(2020, 6, 2)) << "the text after ^ starts the next record";
  EXPECT_EQ(At(2).Payee(), "Third");
  EXPECT_EQ(At(2).Cleared(), "X");
  // Row 3 shows that the records separated by the repairs are numbered like ordinary ones.
  EXPECT_EQ(At(2).Row(), 3);
}

TEST_F(QIFParserTest, SplitLinesCarryCategoryMemoAndAmount) {
  ASSERT_EQ(ReadFixture("splits.qif"), 3);
  ASSERT_EQ(transactions.Count(), 3);

  TParsedTransaction &market = At(0);
  EXPECT_TRUE(market.SplitParent());
  ASSERT_EQ(market.Splits().Count(), 2);
  EXPECT_EQ(market.Splits()[0]->RawJustCategory(), "Food");
  EXPECT_DOUBLE_EQ(market.Splits()[0]->Amount(), -10);
  EXPECT_EQ(market.Splits()[1]->RawJustCategory(), "Rent");
  EXPECT_DOUBLE_EQ(market.Splits()[1]->Amount(), -5);
  // Split lines have no payee or date of their own in these expectations; both must equal the
  // parent's, the date including its time part.
  for (const auto &split : market.Splits()) {
    EXPECT_TRUE(split->SplitPart());
    EXPECT_EQ(split->Payee(), "Market");
    EXPECT_EQ(split->Date(), market.Date());
  }

  EXPECT_FALSE(At(1).SplitParent()) << "split lines without amounts are dropped";
  EXPECT_TRUE(At(1).Splits().IsEmpty());

  TParsedTransaction &memos = At(2);
  // Guards the indexing below. The two parts, -20 and -10, add up to the parent's -30.
  ASSERT_EQ(memos.Splits().Count(), 2);
  EXPECT_EQ(memos.Splits()[0]->RawJustCategory(), "Food");
  EXPECT_EQ(memos.Splits()[0]->Memo(), "First half");
  EXPECT_DOUBLE_EQ(memos.Splits()[0]->Amount(), -20);
  EXPECT_EQ(memos.Splits()[1]->Memo(), "Stray memo") << "a second E line starts a split line";
  EXPECT_DOUBLE_EQ(memos.Splits()[1]->Amount(), -10);
  EXPECT_DOUBLE_EQ(memos.Amount(), -30);
}

TEST_F(QIFParserTest, InvestmentActionsAndSecurityList) {
  ASSERT_EQ(ReadFixture("investment.qif"), 2);
  ASSERT_EQ(transactions.Count(), 2);
  TParsedAccount *account = At(0).Account();
  EXPECT_EQ(account->AccountName(), "Brokerage");
  EXPECT_EQ(account->AccountType(), 4);

  TParsedTransaction &buy = At(0);
  EXPECT_EQ(buy.InvestmentAction(), "Buy");
  EXPECT_EQ(buy.RawInvestmentAction(), "Buy");
  EXPECT_EQ(buy.CheckNum(), "") << "N is the action in an investment account";
  EXPECT_EQ(buy.SecurityName(), "Acme Corp");
  EXPECT_DOUBLE_EQ(buy.Price(), 11.25);
  EXPECT_DOUBLE_EQ(buy.Quantity(), 100);
  EXPECT_DOUBLE_EQ(buy.Commission(), 9.95);
  // The figures agree with each other: 100 at 11.25 is 1125, and the commission of 9.95 brings it
  // to 1134.95.
  EXPECT_DOUBLE_EQ(buy.AmountIn(), 1134.95);
  EXPECT_DOUBLE_EQ(buy.AmountTransferred(), 1134.95) << "$ after T is the transferred amount";
  EXPECT_DOUBLE_EQ(At(1).Amount(), 42.10) << "$ without T is the amount";

  TSecurityList &securities = GetSecurities();
  // Looked up in capitals, although the transaction above keeps the name as "Acme Corp".
  // Securities are reached through GetSecurities(), not through the transactions list.
  const TSecurity *acme = securities.Find("ACME CORP");
  ASSERT_NE(acme, nullptr);
  EXPECT_EQ(acme->Ticker, "ACME");
  EXPECT_EQ(acme->TypeID, "Stock");
  EXPECT_EQ(securities.Find("NO TICKER FUND"), nullptr) << "an entry without ticker registers nothing";
  const TSecurity *globex = securities.Find("GLOBEX");
  ASSERT_NE(globex, nullptr);
  EXPECT_EQ(globex->Ticker, "GBX");
}

TEST_F(QIFParserTest, AutoSwitchAccountListThenSeveralAccounts) {
  ASSERT_EQ(ReadFixture("autoswitch.qif"), 3);
  ASSERT_EQ(transactions.Count(), 3);
  TParsedAccount *checking = At(0).Account();
  TParsedAccount *visa = At(2).Account();
  // Compares pointers: records of one account share a single TParsedAccount object, and a switch
  // of account must lead to another.
  ASSERT_NE(checking, visa);
  EXPECT_EQ(At(1).Account(), checking);
  EXPECT_EQ(checking->AccountName(), "Checking");
  EXPECT_EQ(checking->AccountType(), 1);
  EXPECT_NEAR(checking->Balance(), 60, 1e-9);
  EXPECT_EQ(visa->AccountName(), "Visa Gold") << "the type header does not rename a typed account";
  EXPECT_EQ(visa->AccountType(), 2);
  EXPECT_NEAR(visa->Balance(), -12.5, 1e-9);
  // Rows keep counting across accounts; the first Visa record is the third of the file, not row 1.
  EXPECT_EQ(At(2).Row(), 3);
  EXPECT_EQ(Accounts().size(), 2) << "accounts left without transactions are freed";
}

TEST_F(QIFParserTest, CategoryClassPriceAndTagListsMakeNoTransaction) {
  ASSERT_EQ(ReadFixture("lists.qif"), 1);
  ASSERT_EQ(transactions.Count(), 1);
  EXPECT_EQ(At(0).Payee(), "Bakery");
  // Entries of these lists do not advance the row number, unlike memorized records, which do.
  EXPECT_EQ(At(0).Row(), 1);
}

TEST_F(QIFParserTest, ReadsDatesInTheGivenOrder) {
  struct Case {
    QString fixture, dateFormat;
    int accountType;
    std::vector<rtl::TDateTime> dates;
  };
  // 22 January can only be read one way, but 5 February would become 2 May if day and month were
  // swapped, so the European file really tests the given order.
  const std::vector<Case> cases = {
      {"bank-us.qif", "m/d/y", 1, {Day(2020, 1, 2), Day(2020, 1, 5), Day(2020, 1, 20), Day(2024, 6, 15)}},
      {"dates-european.qif", "d/m/y", 1, {Day(2021, 1, 22), Day(2021, 2, 5)}},
      {"dates-iso.qif", "y/m/d", 3, {Day(2022, 9, 23), Day(2022, 10, 1)}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.fixture.toStdString());
    // Without this the records of the previous case would stay at the front and At(0) would look
    // at the wrong file.
    transactions.Clear();
    ReadFixture(c.fixture, c.dateFormat);
    ASSERT_EQ(transactions.Count(), int(c.dates.size()));
    EXPECT_EQ(At(0).Account()->AccountType(), c.accountType);
    for (size_t i = 0; i < c.dates.size(); ++i)
      EXPECT_EQ(rtl::DateOf(At(int(i)).Date()), c.dates[i]) << "record " << i + 1;
  }
}

TEST_F(QIFParserTest, MemorizedRecordsAreCountedButNeverListedOrBalanced) {
  ASSERT_EQ(ReadFixture("memorized.qif"), 4);
  ASSERT_EQ(transactions.Count(), 2);
  EXPECT_EQ(At(0).Row(), 1);
  EXPECT_EQ(At(1).Row(), 4) << "rows count the memorized records";
  TParsedAccount *account = At(0).Account();
  // The account balance equals the running balance of the last listed record, so the two memorized
  // records between them added nothing.
  EXPECT_NEAR(account->Balance(), -845, 1e-9);
  EXPECT_NEAR(At(1).Balance(), -845, 1e-9);
  std::vector<QString> memorizedTypes;
  // Memorized records are missing from transactions but still belong to the account, so they are
  // found through it, by their rows 2 and 3.
  for (TParsedTransaction *t : account->Transactions())
    if (t->Row() == 2 || t->Row() == 3)
      memorizedTypes.push_back(t->TransType());
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(memorizedTypes, (std::vector<QString>{"Check transaction", "Payment transaction"}));
}

TEST_F(QIFParserTest, AppendsToTheGivenListAndNeverEmptiesIt) {
  ReadFixture("lists.qif");
  // Kept to prove that the second read leaves the same object in first place, not merely an equal
  // one.
  TParsedTransaction *first = transactions.First();
  ASSERT_EQ(ReadFixture("dates-iso.qif", "y/m/d"), 2);
  ASSERT_EQ(transactions.Count(), 3);
  EXPECT_EQ(transactions.First(), first);
  EXPECT_EQ(At(0).Payee(), "Bakery");
  EXPECT_EQ(At(1).Payee(), "Market");
  EXPECT_NE(At(0).Account(), At(1).Account());
}

TEST_F(QIFParserTest, RecordWithoutCaretEndsAtTheNextHeader) {
  // The first record has no "^". It must be closed when the second "!Account" arrives and before
  // the account changes; otherwise its -1 would be lost or land in "Second".
  const QString text = "!Account\nNFirst\nTBank\n^\n!Type:Bank\nD01/01/2020\nT-1\n"
                       "!Account\nNSecond\nTBank\n^\n!Type:Bank\nD01/02/2020\nT-2\n^\n";
  ASSERT_EQ(ReadText(text, "CAD"), 2);
  ASSERT_EQ(transactions.Count(), 2);
  EXPECT_EQ(At(0).Account()->AccountName(), "First");
  EXPECT_EQ(At(1).Account()->AccountName(), "Second");
  EXPECT_EQ(At(0).Account()->Currency(), "CAD");
  EXPECT_EQ(At(1).Currency(), "CAD");
  EXPECT_NEAR(At(0).Account()->Balance(), -1, 1e-9);
  EXPECT_NEAR(At(1).Account()->Balance(), -2, 1e-9);
}

TEST_F(QIFParserTest, TypeHeaderKeepsTheNameOfAnAccountWithAnUnknownType) {
  ASSERT_EQ(ReadText("!Account\nNPortfolio\nTPort\n^\n!Type:Invst\nD01/01/2020\nNBuy\n^\n"), 1);
  // "Port" is not a type the parser knows, so "!Type:Invst" supplies type 4. The typed name must
  // survive that, whereas a file with only a type header names its account after the type, as
  // "Bank" above.
  TParsedAccount *account = At(0).Account();
  EXPECT_EQ(account->AccountName(), "Portfolio");
  EXPECT_EQ(account->AccountType(), 4);
  EXPECT_EQ(At(0).InvestmentAction(), "Buy");
}

TEST_F(QIFParserTest, BrokenInputEndsWithWhatWasRead) {
  struct Case {
    QString text;
    // The result counts finished records and listed those in transactions; they differ only in the
    // memorized case.
    int result;
    int listed;
  };
  // Empty records count for nothing, so "^^^^" gives 0, while "^^^PX" ends the first record and
  // opens a second with payee X. A record still open at the end of the text is finished, with or
  // without a header. In the last case the blank line before the second C acts as a record end,
  // giving 2.
  const std::vector<Case> cases = {
      {"", 0, 0},
      {"^^^^", 0, 0},
      {"D01/01/2020\n^^^PX", 2, 2},
      {"!Type:Bank\nD01/01/2020\nT-5.00", 1, 1},
      {"!Type:Bank\nD01/01/2020\nT-5.0", 1, 1},
      {"!Account", 0, 0},
      {"!Account\nNOnly a name", 0, 0},
      {"!Type:Security\nNAcme\nSACM", 0, 0},
      {"!Type:", 0, 0},
      {"!\n\"\nK\nX\n", 0, 0},
      {"$5", 1, 1},
      {"E\n$\nS\n", 1, 1},
      {"!Type:Memorized\nKC\nT-1", 1, 0},
      {"\n\n\nC\n\nC", 2, 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    transactions.Clear();
    EXPECT_EQ(ReadText(c.text), c.result);
    EXPECT_EQ(transactions.Count(), c.listed);
  }
  transactions.Clear();
  ASSERT_EQ(ReadFixture("truncated.qif"), 2);
  EXPECT_EQ(At(1).Payee(), "Cut off");
  EXPECT_DOUBLE_EQ(At(1).Amount(), -6);
}

TEST_F(QIFParserTest, AFailureWhileReadingReachesTheCallerAndLosesNothing) {
  rtl::TStringList lines;
  lines.SetText("!Type:Bank\nD01/02/2020\nT-1\n^\nD01/03/2020\nT-2\nPShop\n^\n");
  std::vector<std::pair<int, int>> calls;
  int progressCalls = 0;
  const TLoadCallback failing = [&](int mode, int progress) {
    calls.emplace_back(mode, progress);
    // The left side is tested first, so only progress calls advance the counter. The call comes
    // before its line is handled: the seventh precedes "PShop", when D and T of the second record
    // are already read.
    if (mode == kLoadProgress && ++progressCalls == 7) // before "PShop": the second record is open
      throw std::runtime_error("failed");
    return true;
  };
  EXPECT_THROW(TQIFParser::ParseStrings(lines, transactions, failing, "m/d/y", ""), std::runtime_error);
  // The end call is made even when an exception passes through, and reports the one finished
  // record.
  EXPECT_EQ(calls.back(), std::make_pair(kLoadEnd, 1));
  ASSERT_EQ(transactions.Count(), 1);
  // The open record was not finished: it stays with its account, which frees it in the end.
  ASSERT_EQ(Accounts().size(), 1);
  EXPECT_EQ(Accounts()[0]->Transactions().size(), 2);
  EXPECT_DOUBLE_EQ(Accounts()[0]->Transactions()[1]->Amount(), -2);

  // A failure before any record: the account that got nothing is freed.
  transactions.Clear();
  // The account from the first half still holds the unfinished record; the final check for an
  // empty Accounts() needs a fresh start.
  FreeAccounts();
  progressCalls = 5;
  lines.SetText("!Type:Bank\nD01/02/2020\n");
  EXPECT_THROW(TQIFParser::ParseStrings(lines, transactions, failing, "m/d/y", ""), std::runtime_error);
  EXPECT_TRUE(Accounts().isEmpty());
}

TEST_F(QIFParserTest, CallbackSeesEveryLineAndCanStop) {
  std::vector<std::pair<int, int>> calls;
  rtl::TStringList lines;
  lines.SetText("!Type:Bank\nD01/01/2020\nT-1\n^D01/02/2020\nT-2\n^\nD01/03/2020\nT-3\n^\n");
  TLoadCallback record = [&](int mode, int progress) {
    calls.emplace_back(mode, progress);
    return true;
  };
  ASSERT_EQ(TQIFParser::ParseStrings(lines, transactions, record, "m/d/y", ""), 3);
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls.front(), std::make_pair(0, 0));
  EXPECT_EQ(calls.back(), std::make_pair(2, 3));
  // The text has nine lines; "^D01/02/2020" is handled as two, making ten progress calls, plus one
  // at the start and one at the end.
  EXPECT_EQ(calls.size(), 2u + 10u) << "one progress call per line, the split ^ line counting twice";
  // Index 0 is the start call and 1 to 4 are the header, D, T and "^", so index 5 is the date cut
  // from the "^" line, with one record finished.
  EXPECT_EQ(calls[5], std::make_pair(1, 1)) << "progress is the number of records finished";

  transactions.Clear();
  calls.clear();
  TLoadCallback stopAfterFirst = [&](int mode, int progress) {
    calls.emplace_back(mode, progress);
    // Returning false stops the read. It happens at the first call reporting one finished record,
    // before the second record's date is read, so only one is listed; the end call still follows.
    return !(mode == 1 && progress == 1);
  };
  ASSERT_EQ(TQIFParser::ParseStrings(lines, transactions, stopAfterFirst, "m/d/y", ""), 1);
  EXPECT_EQ(transactions.Count(), 1);
  EXPECT_EQ(calls.back(), std::make_pair(2, 1));
}

// Every QIF file of the corpus: the transactions listed equal the records of its transaction lists,
// counted here by a plain walk over the "^" lines.
namespace {
int CountRegisterRecords(const QStringList &lines) {
  static const QSet<QString> nonRegister = {"CAT",     "CLASS",    "TAG",      "PRICES",   "BUDGET",
                                            "INVITEM", "TEMPLATE", "SECURITY", "MEMORIZED"};
  // Starts as true because records before any header are read as transactions.
  bool inRegister = true;
  bool recordOpen = false;
  int records = 0;
  for (const QString &raw : lines) {
    const QString line = raw.trimmed();
    if (line.startsWith('!')) {
      // Counted before inRegister changes, as an open record belongs to the list above the header.
      // The bool adds 0 or 1.
      records += inRegister && recordOpen;
      recordOpen = false;
      // "! Type : Cat " becomes "TYPE:CAT", and mid(5) leaves "CAT" to look up in the set. Headers
      // that match neither test below leave inRegister as it was.
      const QString header = line.mid(1).toUpper().remove(' ');
      if (header.startsWith("TYPE:"))
        inRegister = !nonRegister.contains(header.mid(5));
      else if (header == "ACCOUNT" || header.endsWith(":AUTOSWITCH"))
        inRegister = false;
    } else if (line.startsWith('^')) {
      records += inRegister && recordOpen;
      recordOpen = false;
    } else if (!line.isEmpty() && !line.startsWith('#')) {
      recordOpen = true;
    }
  }
  // A last record without "^" counts too, as it does in the parser.
  return records + (inRegister && recordOpen);
}
} // namespace

TEST_F(QIFParserTest, CorpusFilesListEveryRegisterRecord) {
  const QDir dir(QStringLiteral(FERNWISE_CORPUS "/qif"));
  const QStringList files = dir.entryList({"*.qif", "*.QIF", "*.qmtf", "*.QMTF"}, QDir::Files, QDir::Name);
  // A missing or empty directory skips the test instead of passing it without having read
  // anything.
  if (files.isEmpty())
    GTEST_SKIP() << "no corpus at " << dir.path().toStdString();
  for (const QString &name : files) {
    SCOPED_TRACE(name.toStdString());
    transactions.Clear();
    const QStringList lines = LoadLines(dir.filePath(name));
    // The date order may not suit every file, but an unreadable date falls back to today and the
    // record is still listed, so the counts are unaffected.
    const int result = TQIFParser::ParseStrings(lines, transactions, nullptr, "m/d/y", "");
    EXPECT_GE(result, int(transactions.Count()));
    EXPECT_EQ(int(transactions.Count()), CountRegisterRecords(lines));
    for (const auto &t : transactions)
      EXPECT_NE(t->Account(), nullptr);
  }
}
