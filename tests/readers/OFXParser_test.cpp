// OFX-family reading: SGML and XML forms, card, investment and multi-statement files, dates, broken input.
#include <gtest/gtest.h>

#include <QDateTime>
#include <stdexcept>
#include <vector>

#include "model/DateHelper.h"
#include "model/ParsedTransaction.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Dates.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Numbers.h"
#include "readers/OFXParser.h"
#include "readers/StatementLoader.h"

namespace {

std::string S(const QString &s) { return s.toStdString(); }

QStringList FixtureLines(const QString &name) {
  QStringList lines;
  const QString path = QStringLiteral(FERNWISE_FIXTURES "/readers/ofx/") + name;
  EXPECT_EQ(TStatementLoader::LoadLines(path, lines), TStatementLoad::Loaded) << S(path);
  return lines;
}

QString DateTimeText(rtl::TDateTime d) {
  return d == 0 ? QString() : rtl::FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss.zzz"), d);
}

QString Money(double v) {
  return rtl::FormatFloat(QStringLiteral("0.00"), v, rtl::TFormatSettings::Invariant());
}

// Everything the reader fills, on one line, for comparing whole transactions.
QString Describe(const TParsedTransaction &t) {
  return QStringList{QString::number(t.Row()),
                     DateTimeText(t.Date()),
                     Money(t.Amount()),
                     t.Payee(),
                     t.Memo(),
                     t.CheckNum(),
                     t.Reference(),
                     t.Reference2(),
                     t.TransType(),
                     t.InvestmentAction(),
                     t.AccountID(),
                     t.Currency()}
      .join(QLatin1Char('|'));
}

QStringList DescribeAll(const TParsedTransactionList &list) {
  QStringList all;
  for (const auto &t : list)
    all << Describe(*t);
  return all;
}

class OFXParserTest : public ::testing::Test {
protected:
  void SetUp() override {
    rtl::FormatSettings() = rtl::TFormatSettings::Invariant();
    rtl::SetClock(QDateTime(QDate(2024, 6, 30), QTime(12, 0)));
    TDateHelper::SetPreferredDateFormat(QStringLiteral("m/d/y"));
  }

  int Read(const QStringList &lines, const TLoadCallback &callback = {}) {
    return TOFXParser::ParseStrings(lines, list, callback);
  }
  int ReadFixture(const QString &name) { return Read(FixtureLines(name)); }
  int ReadText(const QString &text) { return Read(text.split(QLatin1Char('\n'))); }

  TParsedTransactionList list;
};

TEST_F(OFXParserTest, ReadsSGMLBankStatementWithUnclosedLeaves) {
  ASSERT_EQ(ReadFixture(QStringLiteral("sgml-bank.ofx")), 4);
  ASSERT_EQ(list.Count(), 4);
  EXPECT_EQ(S(Describe(*list[0])),
            "1|2024-02-05 12:00:00.000|-45.10|AT&T Wireless|Phone bill forFebruary||A1001||"
            "DEBIT||123456789|USD");
  EXPECT_EQ(S(Describe(*list[2])),
            "3|2024-02-15 00:00:00.000|-80.00|City Water||1042|A1003|R-77|CHECK||123456789|USD");
  // Only "&amp;" is decoded.
  EXPECT_EQ(S(list[3]->Memo()), "Salary &lt;Feb&gt;");

  const TParsedAccount *account = list[0]->Account();
  ASSERT_NE(account, nullptr);
  EXPECT_EQ(S(account->BankID()), "021000021");
  EXPECT_EQ(S(account->BranchID()), "77");
  EXPECT_EQ(S(account->AccountRawType()), "CHECKING");
  EXPECT_EQ(account->AccountType(), 1);
  // The sign-on block's organisation never reaches an account.
  EXPECT_EQ(S(account->FinancialOrganization()), "");
  EXPECT_EQ(S(account->IntuBID()), "");
  // Listed oldest first: the ledger balance is the last transaction's, earlier ones step back from it.
  EXPECT_DOUBLE_EQ(list[3]->Balance(), 2174.90);
  EXPECT_DOUBLE_EQ(list[2]->Balance(), 674.90);
  EXPECT_DOUBLE_EQ(list[0]->Balance(), 954.90);
}

TEST_F(OFXParserTest, TransferTargetNeverOverwritesStatementAccount) {
  // The second transaction carries <BANKACCTTO> with its own bank, branch, account and type.
  ASSERT_EQ(ReadFixture(QStringLiteral("sgml-bank.ofx")), 4);
  const TParsedAccount *account = list[1]->Account();
  EXPECT_EQ(S(account->AccountID()), "123456789");
  EXPECT_EQ(S(account->BankID()), "021000021");
  EXPECT_EQ(S(account->BranchID()), "77");
  EXPECT_EQ(S(account->AccountRawType()), "CHECKING");
  EXPECT_EQ(Accounts().size(), 1);
  // A statement whose own identifiers come after a transfer target still gets them.
  list.Clear();
  ASSERT_EQ(
      ReadText(QStringLiteral(
          "<OFX><STMTRS><BANKTRANLIST><STMTTRN><TRNAMT>1<BANKACCTTO><ACCTID>OTHER</BANKACCTTO></STMTTRN>"
          "<STMTTRN><TRNAMT>2</STMTTRN></BANKTRANLIST><BANKACCTFROM><ACCTID>MINE</BANKACCTFROM></STMTRS>")),
      2);
  EXPECT_EQ(S(list[0]->AccountID()), "MINE");
}

TEST_F(OFXParserTest, SGMLXMLAndOneLineFormsReadTheSame) {
  ASSERT_EQ(ReadFixture(QStringLiteral("sgml-bank.ofx")), 4);
  const QStringList expected = DescribeAll(list);
  for (const char *name : {"xml-bank.ofx", "one-line.ofx"}) {
    SCOPED_TRACE(name);
    TParsedTransactionList other;
    EXPECT_EQ(TOFXParser::ParseStrings(FixtureLines(QString::fromLatin1(name)), other, {}), 4);
    EXPECT_EQ(DescribeAll(other), expected);
  }
}

TEST_F(OFXParserTest, LargeOneLineFileReadsLikeItsLineBrokenForm) {
  // Large enough for the reader to drop consumed text while it walks the line.
  QString oneLine = QStringLiteral("<OFX><STMTRS><BANKACCTFROM><ACCTID>9</BANKACCTFROM><BANKTRANLIST>");
  QStringList broken = {QStringLiteral("OFXHEADER:100"), QString(), oneLine};
  for (int i = 1; i <= 3000; ++i) {
    const QString trn = QStringLiteral("<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240105<TRNAMT>-%1.25<FITID>F%1"
                                       "<NAME>Payee number %1<MEMO>Memo text for transaction %1</STMTTRN>")
                            .arg(i);
    oneLine += trn;
    for (const QString &piece : trn.split(QLatin1Char('<'), Qt::SkipEmptyParts))
      broken << QLatin1Char('<') + piece;
  }
  oneLine += QStringLiteral("</BANKTRANLIST></STMTRS></OFX>");
  broken << QStringLiteral("</BANKTRANLIST></STMTRS></OFX>");
  ASSERT_EQ(Read({oneLine}), 3000);
  TParsedTransactionList other;
  ASSERT_EQ(TOFXParser::ParseStrings(broken, other, {}), 3000);
  EXPECT_EQ(DescribeAll(list), DescribeAll(other));
  EXPECT_EQ(S(list[2999]->Payee()), "Payee number 3000");
}

TEST_F(OFXParserTest, CardStatementStartsAnAccountPerTargetAccount) {
  ASSERT_EQ(ReadFixture(QStringLiteral("card.qfx")), 3);
  ASSERT_EQ(Accounts().size(), 2);
  const TParsedAccount *first = Accounts()[0];
  const TParsedAccount *second = Accounts()[1];
  EXPECT_EQ(S(first->SubAccountID()), "A");
  EXPECT_EQ(first->Transactions().size(), 2);
  EXPECT_EQ(S(second->SubAccountID()), "B");
  EXPECT_EQ(second->Transactions().size(), 1);
  for (const TParsedAccount *a : {first, second}) {
    EXPECT_EQ(S(a->AccountID()), "4111000011112222");
    EXPECT_EQ(a->AccountType(), 2);
    EXPECT_EQ(S(a->Currency()), "USD");
  }
  EXPECT_EQ(list[2]->Account(), second);

  // Fractional seconds kept, time zone ignored.
  EXPECT_EQ(S(DateTimeText(list[0]->Date())), "2024-03-12 08:30:15.250");
  // A general card-purchase payee gives way to the memo.
  EXPECT_EQ(S(list[0]->Payee()), "RIVER CAFE 5521");

  // Only <DTUSER>: it is the date, and every other date follows it.
  const TParsedTransaction &userOnly = *list[1];
  EXPECT_EQ(S(DateTimeText(userOnly.Date())), "2024-03-05 00:00:00.000");
  EXPECT_EQ(userOnly.InitiatedDate(), userOnly.Date());
  EXPECT_EQ(userOnly.SettleDate(), userOnly.Date());
  EXPECT_EQ(userOnly.TradeDate(), userOnly.Date());
  EXPECT_DOUBLE_EQ(userOnly.Rate(), 1.0); // <CURRATE>0 keeps the default
  EXPECT_EQ(S(userOnly.Currency()), "EUR");
  // The next transaction does not inherit <DTUSER>.
  EXPECT_EQ(S(DateTimeText(list[2]->Date())), "2024-03-01 00:00:00.000");
  EXPECT_EQ(list[2]->InitiatedDate(), list[2]->Date());
  EXPECT_DOUBLE_EQ(list[2]->Rate(), 1.085);
}

TEST_F(OFXParserTest, InvestmentStatementTakesSecuritiesFromTheSecurityList) {
  ASSERT_EQ(ReadFixture(QStringLiteral("invest.ofx")), 3);
  const TParsedTransaction &buy = *list[0];
  EXPECT_EQ(S(buy.InvestmentAction()), "BUYSTOCK");
  EXPECT_EQ(S(DateTimeText(buy.Date())), "2024-05-07 00:00:00.000"); // settle date comes before trade date
  EXPECT_EQ(S(DateTimeText(buy.TradeDate())), "2024-05-03 00:00:00.000");
  EXPECT_DOUBLE_EQ(buy.Quantity(), 100);
  EXPECT_DOUBLE_EQ(buy.Price(), 50.25);
  EXPECT_DOUBLE_EQ(buy.Commission(), 9.99);
  EXPECT_DOUBLE_EQ(buy.Amount(), -5034.99);
  EXPECT_EQ(S(buy.SecurityID()), "123456789");
  EXPECT_EQ(S(buy.SecurityType()), "CUSIP");
  EXPECT_EQ(S(buy.SecurityName()), "Acme Corp");
  EXPECT_EQ(S(buy.Ticker()), "ACME");
  EXPECT_EQ(S(buy.Memo()), "Buy Acme");

  const TParsedTransaction &income = *list[1];
  EXPECT_EQ(S(income.InvestmentAction()), "INCOME");
  EXPECT_DOUBLE_EQ(income.Amount(), 12.50);
  // The entry before it had no identifier: its name and ticker do not carry over.
  EXPECT_EQ(S(income.SecurityName()), "");
  EXPECT_EQ(S(income.Ticker()), "");

  EXPECT_EQ(S(list[2]->InvestmentAction()), ""); // <STMTTRN> inside <INVBANKTRAN>
  EXPECT_DOUBLE_EQ(list[2]->Amount(), 1000);

  ASSERT_NE(Securities(), nullptr);
  EXPECT_EQ(Securities()->Count(), 2);
  EXPECT_EQ(S(list[0]->AccountID()), "X-9001");
  EXPECT_EQ(list[0]->AccountType(), 4);
}

TEST_F(OFXParserTest, SeveralStatementsGiveOneAccountEachWithRowsRunningOn) {
  ASSERT_EQ(ReadFixture(QStringLiteral("two-statements.ofx")), 4);
  // The statement without transactions leaves no account.
  ASSERT_EQ(Accounts().size(), 2);
  EXPECT_EQ(S(Accounts()[0]->AccountID()), "CHK-1");
  EXPECT_EQ(S(Accounts()[1]->AccountID()), "SAV-2");
  QStringList payees;
  for (const auto &t : list)
    payees << QString::number(t->Row()) + t->Payee();
  EXPECT_EQ(S(payees.join(',')), "1One,2Two,3Three,4Four");
  EXPECT_EQ(S(list[2]->Currency()), "EUR");
  // Listed newest first: the ledger balance goes to the first (newest) one.
  EXPECT_DOUBLE_EQ(list[2]->Balance(), 100.0);
  EXPECT_DOUBLE_EQ(list[3]->Balance(), 70.0);
}

TEST_F(OFXParserTest, ReadsDecimalCommaAmounts) {
  ASSERT_EQ(ReadFixture(QStringLiteral("decimal-comma.ofx")), 3);
  EXPECT_DOUBLE_EQ(list[0]->Amount(), -19.78);
  EXPECT_DOUBLE_EQ(list[1]->Amount(), 150.00);
  EXPECT_DOUBLE_EQ(list[2]->Amount(), -1234.56);
  EXPECT_EQ(S(list[0]->BranchID()), "00123");
}

TEST_F(OFXParserTest, ConvertsOFXDateTimes) {
  const rtl::TDateTime jan31 = rtl::EncodeDate(2024, 1, 31);
  const struct {
    const char *text;
    rtl::TDateTime expected;
  } cases[] = {
      {"20240131120000[-5:EST]", jan31 + 0.5},
      {"20240131", jan31},
      {"20240131120000.500", jan31 + rtl::EncodeTime(12, 0, 0, 500)},
      {"20240131120000.123[+9:JST]", jan31 + rtl::EncodeTime(12, 0, 0, 123)},
      {"202401311230", jan31 + rtl::EncodeTime(12, 30, 0, 0)},
      {"20240131250000", 0}, // hour 25: no OFX date, and no date for the general parser either
      {"", 0},
      {"garbage", 0},
      {"2024-01-31", jan31 + 13.0 / 24}, // not OFX: the general parser reads it (its dates carry 13:00)
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_DOUBLE_EQ(TOFXParser::OFXStrToDate(QString::fromLatin1(c.text)), c.expected);
  }
  // 31 February is no OFX date; the general parser decides.
  rtl::TDateTime general = 0;
  TDateHelper::ConvertDate(QStringLiteral("20240231"), general, 0);
  EXPECT_DOUBLE_EQ(TOFXParser::OFXStrToDate(QStringLiteral("20240231")), general);
}

TEST_F(OFXParserTest, BrokenInputEndsWithWhatWasRead) {
  const struct {
    const char *text;
    int expected;
  } cases[] = {
      {"Download <OFX> failed", 0},
      {"<OFX>", 0},
      {"<OFX", 0},
      {"<OFX>>>>> <<<<", 0},
      {"<OFX><STMTRS><STMTTRN><TRNAMT>5</STMTTRN><STMTTRN><NAME>Cut off", 1},
      {"<OFX><STMTRS><STMTTRN><TRNAMT>5</STMTTRN><NAME", 1},
      {"<OFX><STMTRS><STMTTRN><TRNAMT>5</STMTTRN>", 1},
      {"<OFX><STMTRS><STMTTRN><TRNAMT>5</STMTTRN>\n<STMTTRN><TRNAMT>6</STMTTRN>\n", 2},
      {"<OFX><STMTRS><STMTTRN><TRNAMT>5</STMTTRN><STMTTRN><TRNAMT>6<STMTTRN", 1},
      {"<OFX><STMTRS><STMTTRN><TRNAMT>5</STMTTRN>\n\n   \n<STMTTRN><TRNAMT>6</STMTTRN> trailing text", 2},
      {"<OFX><STMTRS><STMTTRN><TRNAMT>5\n</STMTTRN>text > without < tags", 1},
      {"<ofx><STMTRS><STMTTRN><TRNAMT>5</STMTTRN>", 0}, // the root tag is case-sensitive
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    list.Clear();
    EXPECT_EQ(ReadText(QString::fromLatin1(c.text)), c.expected);
    EXPECT_EQ(list.Count(), c.expected);
  }
}

TEST_F(OFXParserTest, DecodesOnlyTheAmpersandEntityInNamesAndMemos) {
  ASSERT_EQ(ReadText(QStringLiteral("<OFX><STMTRS><STMTTRN><NAME>AT&AMP;T<MEMO>R&amp;D &lt;x&gt;</STMTTRN>"
                                    "<STMTTRN><NAME>ACME</NAME><MEMO>Rent</MEMO></STMTTRN></OFX>")),
            2);
  EXPECT_EQ(S(list[0]->Payee()), "AT&T");
  EXPECT_EQ(S(list[0]->Memo()), "R&D &lt;x&gt;");
  EXPECT_EQ(S(list[1]->Payee()), "ACME");
  EXPECT_EQ(S(list[1]->Memo()), "Rent");
}

TEST_F(OFXParserTest, CDataSectionGivesTheTextInsideIt) {
  const struct {
    const char *transaction; // lines joined by "\n"
    const char *payee;
    const char *memo;
  } cases[] = {
      {"<NAME><![CDATA[ALDI STORE]]>\n<MEMO>Groceries", "ALDI STORE", "Groceries"},
      {"<NAME><![CDATA[ALDI STORE]]></NAME><MEMO><![CDATA[a <b> & c]]></MEMO>", "ALDI STORE", "a <b> & c"},
      {"<NAME><![CDATA[ AT&amp;T ]]>", "AT&T", ""}, // trimmed; "&amp;" read as everywhere in names
      {"<NAME>ACME <![CDATA[<&>]]> CO<MEMO><![CDATA[]]>", "ACME <&> CO", ""},
      {"<MEMO><![CDATA[Rent for\nMay]]>", "", "Rent forMay"}, // lines join without a blank
      {"<NAME><![CD\nATA[Split marker]]>", "Split marker", ""},
      {"<NAME><![CDATA[x]]\n>y]]>", "xy]]>", ""}, // "]]>" broken over two lines still closes it
      {"<NAME><![CDATA[]]]]><![CDATA[>]]>", "]]>", ""},
      // markup of any shape, tags the reader does not know among it
      {"<MEMO><![CDATA[Line1<BR>Line2]]>", "", "Line1<BR>Line2"},
      {"<MEMO><![CDATA[see <B>bold</B> text]]>", "", "see <B>bold</B> text"},
      {"<NAME><![CDATA[<NAMES>x</NAMES> <PAYEE> <STMTTRN2> <INTU.XID>]]>",
       "<NAMES>x</NAMES> <PAYEE> <STMTTRN2> <INTU.XID>", ""},
      {"<MEMO><![CDATA[a <B>b\n</B> c]]>", "", "a <B>b</B> c"},
      {"<MEMO><![CDATA[a <BR\n>b]]>", "", "a <BR>b"}, // a tag over two lines, not known
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.transaction);
    list.Clear();
    ASSERT_EQ(ReadText(QStringLiteral("<OFX><STMTRS><BANKTRANLIST>\n<STMTTRN>\n") +
                       QString::fromUtf8(c.transaction) + QStringLiteral("\n</STMTTRN>\n</BANKTRANLIST>")),
              1);
    EXPECT_EQ(S(list[0]->RawName()), c.payee);
    EXPECT_EQ(S(list[0]->Memo()), c.memo);
  }
}

// A section without its "]]>" before the next tag of the reader's own never closed: its value ends at that
// tag, and the rest reads as usual.
TEST_F(OFXParserTest, UnclosedCDataSectionLosesOnlyItsOwnValue) {
  const struct {
    const char *transactions; // after "<OFX><STMTRS>", lines joined by "\n"
    const char *described;    // payee/memo of each transaction, "," between transactions
  } cases[] = {
      // was: 1 transaction, the second never finished
      {"<STMTTRN><TRNAMT>1</STMTTRN><STMTTRN><NAME><![CDATA[open\n</STMTTRN></STMTRS></OFX>", "/,open/"},
      // was: 1 transaction, its memo running to the "]]>" of the last one
      {"<STMTTRN><MEMO><![CDATA[first\n<STMTTRN><NAME>B<STMTTRN><MEMO><![CDATA[c]]></STMTTRN>",
       "/first,B/,/c"},
      // was: 0 transactions here and in the four cases below; the last two held as they are
      {"<STMTTRN><MEMO><![CDATA[a <b> x</MEMO><NAME>N</STMTTRN>", "N/a <b> x"}, // its own end tag ends it too
      {"<STMTTRN><MEMO><![CDATA[x</STMT\nTRN><STMTTRN><NAME>N</STMTTRN>", "/x,N/"}, // tag over two lines
      {"<STMTTRN><MEMO><![CDATA[x</STMTRN>\n<STMTTRN><NAME>N</STMTTRN>",
       "/x</STMTRN>,N/"}, // a name not known
      {"<STMTTRN><MEMO><![CDATA[x <B>y</stmttrn><STMTTRN><NAME>N</STMTTRN>", "/x <B>y,N/"}, // in any case
      {"<STMTTRN><MEMO><![CDATA[to <name> x]]></STMTTRN>", "x]]>/to"}, // a known tag before "]]>" ends it
      {"<STMTTRN><NAME>A<![CDATA[b]]>c<![CDATA[d\n<MEMO>m</STMTTRN>", "Abcd/m"}, // only the unclosed ends
      {"<STMTTRN><MEMO><![CDATA[x ]]\n</STMTTRN>", "/x ]]"},
      {"<STMTTRN><MEMO><![CDATA[x <\n/STMTTRN>", "/x"},
      {"<STMTTRN><MEMO><![CDATA[1 < 2]]></MEMO><NAME>N</STMTTRN>", "N/1 < 2"},     // "<" inside stays text
      {"<STMTTRN><NAME>N</STMTTRN><STMTTRN><MEMO><![CDATA[runs to the end", "N/"}, // the last is unfinished
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.transactions);
    list.Clear();
    ReadText(QStringLiteral("<OFX><STMTRS>") + QString::fromUtf8(c.transactions));
    QStringList described;
    for (const auto &t : list)
      described << t->RawName() + u'/' + t->Memo();
    EXPECT_EQ(S(described.join(u',')), c.described);
  }
}

TEST_F(OFXParserTest, UnclosedCDataMemoBetweenWholeTransactions) {
  // was: 3 transactions, the second memo holding the raw tags of the third
  ASSERT_EQ(ReadFixture(QStringLiteral("memo-cdata-unclosed.ofx")), 5);
  QStringList described;
  for (const auto &t : list)
    described << t->Reference() + u' ' + t->RawName() + u'/' + t->Memo();
  EXPECT_EQ(described,
            (QStringList{"B1 FIRST/", "B2 /Note: x <- y", "B3 THIRD/", "B4 FOURTH/ok", "B5 FIFTH/"}));
}

// Closed sections keep the markup they hold; unclosed ones end at the next tag of the reader's own, an
// element or an aggregate, in SGML and XML files and in lower-case tags alike.
TEST_F(OFXParserTest, CDataSectionsInFilesKeepTheirMarkup) {
  const struct {
    const char *file;
    std::vector<const char *> described; // "FITID payee/memo"
  } cases[] = {
      {"memo-cdata-markup.ofx",
       {"M1 FIRST/Line1<BR>Line2", "M2 SECOND/see <B>bold</B> text", "M3 ACME <PAYEEID>77</PAYEEID>/plain",
        "M4 FOURTH/Ref <NAMES> and <TRNAMT2>", "M5 FIFTH/open <BR> note", "M6 SIXTH/last <I>words</I>"}},
      {"memo-cdata-markup-xml.ofx",
       {"X1 FIRST/Line1<BR/>Line2<BR>Line3", "X2 <SRVRTID>A1</SRVRTID> Shop/<P>a & b</P>",
        "X3 THIRD/open <B>bold", "X4 FOURTH/no end <U>tag", "X5 FIFTH/plain"}},
      // was: 4 transactions, the third memo running over the whole fourth
      {"memo-cdata-lowercase.ofx",
       {"L1 FIRST/Line1<br>Line2", "L2 <payee>Shop</payee>/plain", "L3 THIRD/open <i>note",
        "L4 FOURTH/here]]>", "L5 FIFTH/"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.file);
    list.Clear();
    ReadFixture(QString::fromLatin1(c.file));
    QStringList described, expected;
    for (const auto &t : list)
      described << t->Reference() + u' ' + t->RawName() + u'/' + t->Memo();
    for (const char *d : c.described)
      expected << QString::fromUtf8(d);
    EXPECT_EQ(described, expected);
  }
  // The ledger balance after the last, unclosed memo is still read.
  list.Clear();
  ASSERT_EQ(ReadFixture(QStringLiteral("memo-cdata-markup.ofx")), 6);
  EXPECT_DOUBLE_EQ(list[5]->Balance(), 500.0);
}

TEST_F(OFXParserTest, InvestmentTagsOpenATransactionOnlyWithTheWholeName) {
  const struct {
    const char *tag;
    int transactions;
  } cases[] = {
      {"A", 0},         {"IN", 0},    {"SELL", 0},   {"BUY", 0},      {"STOCK", 0},  {"MF,", 0},
      {"BUYSTOCKS", 0}, {"SPLIT", 1}, {"INCOME", 1}, {"BUYSTOCK", 1}, {"SELLMF", 1}, {"TRANSFER", 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.tag);
    list.Clear();
    const QString name = QString::fromLatin1(c.tag);
    const QString text = QStringLiteral("<OFX><INVSTMTRS><INVTRANLIST><%1><TOTAL>5</%1><%1><TOTAL>6</%1>"
                                        "</INVTRANLIST></INVSTMTRS></OFX>")
                             .arg(name);
    EXPECT_EQ(ReadText(text), 2 * c.transactions);
    if (c.transactions > 0) {
      EXPECT_EQ(S(list[0]->InvestmentAction()), c.tag);
    }
  }
  // A long run of short tags makes no transaction and leaves no account.
  list.Clear();
  const qsizetype accounts = Accounts().size();
  QStringList lines = {QStringLiteral("<OFX><STMTRS><BANKTRANLIST>")};
  for (int i = 0; i < 20000; ++i)
    lines << QStringLiteral("<A>");
  EXPECT_EQ(Read(lines), 0);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(Accounts().size(), accounts);
}

TEST_F(OFXParserTest, AppendsToTheCallersListWithoutEmptyingIt) {
  list.Add(std::make_unique<TParsedTransaction>());
  TParsedTransaction *earlier = list[0];
  ASSERT_EQ(ReadFixture(QStringLiteral("two-statements.ofx")), 4);
  ASSERT_EQ(ReadFixture(QStringLiteral("decimal-comma.ofx")), 3);
  ASSERT_EQ(list.Count(), 8);
  EXPECT_EQ(list[0], earlier);
  EXPECT_EQ(S(list[1]->Payee()), "One");
  EXPECT_EQ(S(list[5]->Payee()), "Boulangerie");
}

TEST_F(OFXParserTest, AFailureWhileReadingReachesTheCallerAndLosesNothing) {
  // Two statements; the second has made one transaction when the callback fails.
  const QString text =
      QStringLiteral("<OFX><STMTRS><ACCTID>A<STMTTRN><TRNAMT>1</STMTTRN></STMTRS>"
                     "<STMTRS><ACCTID>B<LEDGERBAL><BALAMT>10</LEDGERBAL>"
                     "<STMTTRN><TRNAMT>2</STMTTRN><STMTTRN><TRNAMT>3</STMTTRN></STMTRS></OFX>");
  std::vector<std::pair<int, int>> calls;
  const TLoadCallback failing = [&calls](int mode, int progress) {
    calls.emplace_back(mode, progress);
    if (mode == kLoadProgress && progress == 2)
      throw std::runtime_error("failed");
    return true;
  };
  EXPECT_THROW(Read({text}, failing), std::runtime_error);
  EXPECT_EQ(calls.back(), std::make_pair(kLoadEnd, 0));
  // Nothing reached the list; each account keeps what it made, the current one with its balances applied.
  EXPECT_EQ(list.Count(), 0);
  ASSERT_EQ(Accounts().size(), 2);
  EXPECT_EQ(Accounts()[0]->Transactions().size(), 1);
  ASSERT_EQ(Accounts()[1]->Transactions().size(), 1);
  EXPECT_DOUBLE_EQ(Accounts()[1]->Transactions()[0]->Balance(), 10);

  // A statement that has made nothing when the failure comes leaves no account.
  FreeAccounts();
  calls.clear();
  EXPECT_THROW(Read({QStringLiteral("<OFX><STMTRS><ACCTID>A<STMTTRN><TRNAMT>1<STMTTRN><TRNAMT>2<STMTTRN>")},
                    [](int mode, int progress) {
                      if (mode == kLoadProgress && progress == 0)
                        throw std::runtime_error("failed");
                      return true;
                    }),
               std::runtime_error);
  EXPECT_TRUE(Accounts().isEmpty());
}

TEST_F(OFXParserTest, ReportsProgressAndStopsWhenTheCallbackSaysSo) {
  std::vector<std::pair<int, int>> calls;
  const auto record = [&calls](int mode, int progress) {
    calls.emplace_back(mode, progress);
    return true;
  };
  ASSERT_EQ(Read(FixtureLines(QStringLiteral("two-statements.ofx")), record), 4);
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls.front(), std::make_pair(0, 0));
  EXPECT_EQ(calls.back(), std::make_pair(2, 0));
  // The end phase reports each appended transaction's position within its account.
  const std::vector<std::pair<int, int>> tail(calls.end() - 5, calls.end() - 1);
  EXPECT_EQ(tail, (std::vector<std::pair<int, int>>{{1, 0}, {1, 1}, {1, 0}, {1, 1}}));

  // Stopped before the first step: nothing read, the end is still reported.
  calls.clear();
  list.Clear();
  EXPECT_EQ(Read(FixtureLines(QStringLiteral("two-statements.ofx")),
                 [&calls](int mode, int progress) {
                   calls.emplace_back(mode, progress);
                   return mode != 1;
                 }),
            0);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(calls.back(), std::make_pair(2, 0));

  // Stopped while appending: each account keeps only its first transaction in the list, the count keeps all.
  // (Scanning reports the count made so far; once it has reported 4, smaller numbers are end-phase
  // positions.)
  list.Clear();
  bool allMade = false;
  EXPECT_EQ(Read(FixtureLines(QStringLiteral("two-statements.ofx")),
                 [&allMade](int mode, int progress) {
                   if (mode != 1)
                     return true;
                   if (progress == 4)
                     allMade = true;
                   return !(allMade && progress < 4);
                 }),
            4);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(S(list[0]->Payee()), "One");
  EXPECT_EQ(S(list[1]->Payee()), "Three");
  EXPECT_EQ(list[0]->Account()->Transactions().size(), 2); // the skipped one stays with its account
}

} // namespace
