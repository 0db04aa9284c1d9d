// The PDF reader's entry on a scripted kit: the password remembered from file to file, the progress
// report, why a file gave nothing, and the pages freed on every way out.
#include "pdf/PDFStatementParser.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>
#include <string>

#include "model/DateHelper.h"
#include "model/ParsedTransaction.h"
#include "model/applog.h"
#include "pdf/PDFExtractorDebenu.h"
#include "pdf/PDFExtractorFixture.h"
#include "platform/rtl/Dates.h"
#include "platform/rtl/UnitState.h"
#include "tests/support/FakePdfKit.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/StatementTestSettings.h"

namespace {
using namespace fernwise_test;

class ParseTest : public ::testing::Test {
protected:
  void SetUp() override {
    FixStatementReadingSettings();
    file = QStringLiteral(FERNWISE_FIXTURES "/pdfkit/statement.pdf"); // any file that exists
    script.pages[0].blocks = {Block(QStringLiteral("Statement"), 3300, 100, 100, 20, 200)};
  }

  // One file read by a parser of its own, as the window reads each file; the answers are given in turn.
  bool Read(const QString &password, std::vector<QString> answers = {}, bool ask = true) {
    script.password = password;
    script.opens.clear();
    TPDFStatementParser parser(
        std::make_unique<TPDFExtractorDebenu>([this] { return std::make_unique<FakeKit>(script); }));
    TPDFAskForPassword asker;
    if (ask)
      asker = [this, answers = std::move(answers)] {
        return asked < int(answers.size()) ? answers[size_t(asked++)] : QString();
      };
    const bool result = parser.Parse(
        file, list,
        [this](int stage, const QString &text) { progress << QString::number(stage) + u' ' + text; }, asker);
    failure = parser.Failure();
    return result;
  }

  Script script;
  QString file;
  TParsedTransactionList list;
  int asked = 0;
  QStringList progress;
  TExtractFailure failure = TExtractFailure::None;
};

} // namespace

TEST_F(ParseTest, TwoFilesWithOnePasswordAskOnce) {
  EXPECT_TRUE(Read(QStringLiteral("s3cret"), {QStringLiteral("s3cret")}));
  EXPECT_EQ(TPDFStatementParser::LastPDFPassword(), QStringLiteral("s3cret"));
  EXPECT_TRUE(Read(QStringLiteral("s3cret"), {QStringLiteral("never asked")}));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(script.opens, (std::vector<QString>{QString(), QStringLiteral("s3cret")}));
  EXPECT_EQ(failure, TExtractFailure::None);
}

TEST_F(ParseTest, ACancelledQuestionEmptiesTheRememberedPassword) {
  Read(QStringLiteral("first"), {QStringLiteral("first")});
  EXPECT_TRUE(Read(QStringLiteral("second"), {QStringLiteral("first"), QString()}));
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(failure, TExtractFailure::PasswordCancelled);
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_TRUE(TPDFStatementParser::LastPDFPassword().isEmpty());
}

TEST_F(ParseTest, AWrongAnswerIsRememberedAndTriedFirstNextTime) {
  EXPECT_TRUE(Read(QStringLiteral("right"), {QStringLiteral("wrong")}));
  EXPECT_EQ(failure, TExtractFailure::PasswordRefused);
  EXPECT_EQ(TPDFStatementParser::LastPDFPassword(), QStringLiteral("wrong"));
  asked = 0;
  Read(QStringLiteral("right"), {QStringLiteral("right")});
  EXPECT_EQ(script.opens,
            (std::vector<QString>{QString(), QStringLiteral("wrong"), QStringLiteral("right")}));
  EXPECT_EQ(asked, 1);
}

TEST_F(ParseTest, AFileWithoutPasswordKeepsTheRememberedOne) {
  Read(QStringLiteral("kept"), {QStringLiteral("kept")});
  asked = 0;
  EXPECT_TRUE(Read(QString(), {QStringLiteral("never asked")}));
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(TPDFStatementParser::LastPDFPassword(), QStringLiteral("kept"));
}

TEST_F(ParseTest, ReportsExtractOnceAlsoForAFileWithoutPages) {
  Read(QString());
  script.pages.clear();
  Read(QString());
  file = QStringLiteral(FERNWISE_FIXTURES "/pdfkit/no such file.pdf");
  Read(QString());
  EXPECT_EQ(progress, QStringList(3, QStringLiteral("1 extract")));
}

TEST_F(ParseTest, SaysWhyAFileGaveNothing) {
  struct Case {
    const char *name;
    bool loaded = true;
    int openError = 0;
    const char *filePassword = "";
    std::vector<QString> answers = {};
    bool ask = true;
    bool missingFile = false;
    TExtractFailure want = TExtractFailure::None;
  };
  const Case cases[] = {
      {.name = "opened", .want = TExtractFailure::None},
      {.name = "missing file", .missingFile = true, .want = TExtractFailure::FileMissing},
      {.name = "no kit", .loaded = false, .want = TExtractFailure::KitMissing},
      {.name = "damaged", .openError = 3, .want = TExtractFailure::Damaged},
      {.name = "refused",
       .filePassword = "pw",
       .answers = {QStringLiteral("no")},
       .want = TExtractFailure::PasswordRefused},
      {.name = "cancelled",
       .filePassword = "pw",
       .answers = {QString()},
       .want = TExtractFailure::PasswordCancelled},
      {.name = "no way to ask", .filePassword = "pw", .ask = false, .want = TExtractFailure::PasswordNeeded},
  };
  for (const Case &c : cases) {
    script = Script{};
    script.loaded = c.loaded;
    script.openError = c.openError;
    file = c.missingFile ? QStringLiteral(FERNWISE_FIXTURES "/pdfkit/missing.pdf")
                         : QStringLiteral(FERNWISE_FIXTURES "/pdfkit/statement.pdf");
    asked = 0;
    EXPECT_TRUE(Read(QString::fromUtf8(c.filePassword), c.answers, c.ask)) << c.name;
    EXPECT_EQ(failure, c.want) << c.name;
    EXPECT_TRUE(list.IsEmpty()) << c.name;
  }
}

TEST_F(ParseTest, ThePasswordNeverReachesTheLog) {
  QStringList log;
  SetLogTarget(&log);
  Read(QStringLiteral("Tr0ub4dor"), {QStringLiteral("wrong-answer"), QStringLiteral("Tr0ub4dor")});
  Read(QStringLiteral("Tr0ub4dor"));
  SetLogTarget(nullptr);
  EXPECT_FALSE(log.isEmpty());
  for (const QString &line : log) {
    EXPECT_FALSE(line.contains(u"Tr0ub4dor")) << line.toStdString();
    EXPECT_FALSE(line.contains(u"wrong-answer")) << line.toStdString();
  }
}

TEST_F(ParseTest, UnsetCallbacksAreNotCalled) {
  script.password = QStringLiteral("pw");
  TPDFStatementParser parser(
      std::make_unique<TPDFExtractorDebenu>([this] { return std::make_unique<FakeKit>(script); }));
  EXPECT_TRUE(parser.Parse(file, list, {}, {}, {}));
  EXPECT_EQ(parser.Failure(), TExtractFailure::PasswordNeeded);
}

// LeakSanitizer checks that the pages went with the error.
TEST_F(ParseTest, AnErrorAfterExtractionStillFreesThePages) {
  TPDFStatementParser parser(
      std::make_unique<TPDFExtractorDebenu>([this] { return std::make_unique<FakeKit>(script); }));
  EXPECT_THROW(parser.Parse(file, list, [](int, const QString &) { throw std::runtime_error("stop"); }, {}),
               std::runtime_error);
}

TEST(PDFLibraries, FillLeavesOneItem) {
  QStringList list{QStringLiteral("a"), QStringLiteral("b")};
  TPDFStatementParser::FillPDFLibraries(list);
  EXPECT_EQ(list, QStringList{QStringLiteral("Foxit")});
}

// --- End to end: files through Parse with the real kit and with page fixtures ---

namespace {

const QString KitPath = QStringLiteral(FERNWISE_PDFKIT_LIBRARY);

class EndToEndTest : public ::testing::Test {
protected:
  void SetUp() override { FixStatementReadingSettings(); }

  // Each transaction as "date|amount|memo|check|reference|balance".
  static QStringList Read(const QString &file) {
    TPDFStatementParser parser = TPDFExtractorFixture::IsPageFix(file)
                                     ? TPDFStatementParser(std::make_unique<TPDFExtractorFixture>())
                                     : TPDFStatementParser(0, KitPath);
    TParsedTransactionList list;
    parser.Parse(file, list, {}, {});
    EXPECT_EQ(parser.Failure(), TExtractFailure::None) << file.toStdString();
    QStringList out;
    for (const auto &t : list)
      out << QStringList{rtl::FormatDateTime(QStringLiteral("yyyy-mm-dd"), t->Date()),
                         QString::number(t->Amount(), 'f', 2),
                         t->RawMemo(),
                         t->CheckNum(),
                         t->Reference2(),
                         QString::number(t->Balance(), 'f', 2)}
                 .join(u'|');
    return out;
  }
};

} // namespace

// The long statement's first five pages give the first 220 rows of its truth file: date, amount,
// description and balance, as printed.
TEST_F(EndToEndTest, TheLongStatementGivesItsTruthRows) {
  QFile truth(QStringLiteral(FERNWISE_FIXTURES "/pdfkit/statement50.csv"));
  ASSERT_TRUE(truth.open(QIODevice::ReadOnly | QIODevice::Text));
  QStringList want;
  truth.readLine(); // the column names
  while (want.size() < 220) {
    const QStringList f = QString::fromUtf8(truth.readLine()).trimmed().split(u',');
    want << QStringList{f[0], f[2], f[1], QString(), QString(), f[3]}.join(u'|');
  }
  EXPECT_EQ(Read(QStringLiteral(FERNWISE_FIXTURES "/pdfkit/statement5.pdf")), want);
}

// A statement period gives the year of year-less rows, whether its dates stand apart or are joined by a
// bare dash, and whatever separates their own parts.
TEST_F(EndToEndTest, APeriodGivesTheRowsItsYear) {
  const struct {
    const char *file;
    QStringList rows;
    const char *was;
  } cases[] = {
      {"dash-dated-period.pagefix",
       {"2023-07-02|-4.20|COFFEE SHOP|||0.00", "2023-07-03|-11.90|BOOK STORE|||0.00"},
       "2024-07-02 and 2024-07-03, the clock's year"},
      // "Statement Period: 07/01/2023-07/31/2023" in one text
      {"slash-period.pagefix",
       {"2023-07-05|-52.10|GROCERY MARKET|||0.00", "2023-07-18|1250.00|PAYROLL|||0.00"},
       "2024-07-05 and 2024-07-18"},
      // "01-07-2023-24-07-2023": the third dash joins the dates
      {"joined-dash-period.pagefix",
       {"2023-07-02|3.10|BAKERY|||0.00", "2023-07-03|2.50|BUS FARE|||0.00"},
       "2024-02-07 and 2024-03-07, month first with the clock's year"},
  };
  for (const auto &c : cases) {
    FixStatementReadingSettings(); // each file read first, without the date order the one before proved
    EXPECT_EQ(Read(QStringLiteral(FERNWISE_FIXTURES "/pdf/") + QString::fromLatin1(c.file)), c.rows)
        << c.file << ", was: " << c.was;
  }
}

// An amount whose middle digit is drawn in another font, touching its neighbours, is one amount: the row
// was 5.00 with the memo "Taxi ride 2,3 9".
TEST_F(EndToEndTest, AnAmountDrawnInTwoFontsReadsWhole) {
  const QStringList want = {"2023-09-21|2395.00|Taxi ride|||0.00", "2023-09-22|4.50|Coffee|||0.00"};
  EXPECT_EQ(Read(QStringLiteral(FERNWISE_FIXTURES "/pdfkit/font-split-amount.pdf")), want);
}

// A year that a statement's period gives dates that file's rows only: the next file's year-less dates take
// the year in force before (the window's year box), as when it is read alone.
TEST_F(EndToEndTest, AStatementsYearHoldsForThatFileOnly) {
  const QString dated = QStringLiteral(FERNWISE_FIXTURES "/pdf/years/statement-2017.pagefix");
  const QString noYear = QStringLiteral(FERNWISE_FIXTURES "/pdf/years/no-year.pagefix");
  const struct {
    int yearBox;
    QStringList before; // files read first
    const char *want;   // no-year's row date
    const char *was;
  } cases[] = {
      {2024, {}, "2024-09-15", "2024-09-15"},
      {2024, {dated}, "2024-09-15", "2017-09-15"},
      {2022, {dated}, "2022-09-15", "2017-09-15"},
      {2022, {dated, noYear, dated}, "2022-09-15", "2017-09-15"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.before.size());
    rtl::ResetAllUnitState();
    FixStatementReadingSettings();
    TDateHelper::SetDefaultYear(c.yearBox);
    for (const QString &file : c.before) {
      const QStringList rows = Read(file);
      if (file == dated) {
        EXPECT_EQ(rows.value(0).section(u'|', 0, 0), u"2017-01-15");
      }
    }
    EXPECT_EQ(Read(noYear).value(0).section(u'|', 0, 0), QLatin1String(c.want)) << "was: " << c.was;
    EXPECT_EQ(TDateHelper::DefaultYear(), c.yearBox);
  }
}

// Every statement fixture of the page walk, written as a PDF, reads as the fixture does.
TEST_F(EndToEndTest, StatementFixturesAndTheirPdfsGiveTheSameTransactions) {
  const QDir walk(QStringLiteral(FERNWISE_FIXTURES "/pdf/walk"));
  const QStringList fixtures = walk.entryList({QStringLiteral("*.pagefix")});
  ASSERT_GE(fixtures.size(), 17);
  for (const QString &name : fixtures) {
    SCOPED_TRACE(name.toStdString());
    const QString pdf = walk.filePath(QFileInfo(name).completeBaseName() + QStringLiteral(".pdf"));
    ASSERT_TRUE(QFileInfo::exists(pdf));
    const QStringList fromFixture = Read(walk.filePath(name));
    EXPECT_FALSE(fromFixture.isEmpty());
    EXPECT_EQ(Read(pdf), fromFixture);
  }
}

// Statements as printed: balance summaries are skipped, also where they go on under their header repeated
// on the next page (dotted, in a web browser's print, below the account number and other lines a page
// prints at its top, past a footer line) or past a gap between their rows, until a section title or
// another table's header opens a table that reads; each row keeps its own date, and a section title after a
// checks section opens its own table; an amount printed into its description is an amount of its own, and a
// marker beside it in the amount column keeps its meaning. What a page prints above its table (account
// number, statement date, page number) never changes the section going on below it, and a header that
// differs from a skipped section's own opens a table that reads. Each case with what was read before
// beside it.
TEST_F(EndToEndTest, SectionsAndRowsAsPrinted) {
  TDateHelper::SetCurrentYear(2026);
  struct Case {
    const char *fixture;
    QStringList rows;
    const char *was;
  } cases[] = {
      {"balance-summary.pagefix",
       {"2026-12-13|-80.32|USAA FUNDS TRANSFER DB|||0.00",
        "2026-12-16|-10.00|POS DEBIT 123456 TARGET SOME CITY ST|||0.00",
        "2026-12-16|-15.89|POS DEBIT 123456 TARGET SOME CITY ST|||0.00",
        "2026-12-20|-16.12|DEBIT CARD PURCHASE 654987 Amazon.com AMZN.COM/BILLWA|||0.00",
        "2026-12-26|-33.89|USAA FUNDS TRANSFER DB|||0.00",
        "2026-12-27|-11.99|DEBIT CARD PURCHASE 654987 AMAZON MKTPLACE AMZN.COM/BILLWA|||0.00"},
       "was: the daily balances -217.00, -136.68, -110.79, -94.67 as four more withdrawals; then 80.32 and "
       "33.89 as deposits, 10.00 in a memo and 15.89 lost (amounts printed into their descriptions)"},
      {"amount-words.pagefix",
       {"2026-04-01|500.00|PAYROLL DEPOSIT|||0.00",
        "2026-04-02|-62.40|DEBIT CARD PURCHASE 771122 CORNER MARKET|||0.00",
        "2026-04-05|-18.00|POS DEBIT 445566 GAS STATION|||0.00", "2026-04-09|-1250.00|RENT PAYMENT|||0.00",
        "2026-04-09|-37.25|CARD FEE DEBIT|||0.00", "2026-04-12|-9.99|ONLINE SUBSCRIPTION|||0.00"},
       "was: \"DEBIT\" of the description read as 62.40's direction, so 1250.00 and 9.99 as deposits; 18.00 "
       "in the memo above it; 37.25 in the rent's memo"},
      {"amount-markers.pagefix",
       {"2026-05-03|-45.00|COFFEE SHOP|||0.00", "2026-05-04|12.50|STORE REFUND|||0.00",
        "2026-05-06|-45.00|MONTHLY FEE|||0.00", "2026-05-08|-20.00|BOOKSHOP|||0.00"},
       "markers inside the AMOUNT column keep their meaning, also before words that run on"},
      {"lone-balance.pagefix",
       {"2024-03-15|4.50|Coffee shop|||0.00", "2024-03-16|2.00|Tea house|||93.50",
        "2024-03-17|3.00|Bakery|||90.50"},
       "was: Tea house on 2024-03-15"},
      {"checks-total-footnote.pagefix",
       {"2024-02-27|-55.21|Check #2778|2778||0.00", "2024-02-09|-27.97|Check #2779|2779||0.00",
        "2024-02-01|-53.71|POS Purchase Blue Door Cafe Omaha NE|||0.00",
        "2024-02-05|-35.54|POS Purchase Sunrise Gas Omaha NE|||0.00"},
       "was: checks \"#02/01 POS Purchase ...\" and \"#02/05 ...\", both on 2024-02-09"},
      {"checks-footnote.pagefix",
       {"2024-02-27|-55.21|Check #2778|2778||0.00", "2024-02-09|-27.97|Check #2779|2779||0.00",
        "2024-02-01|-53.71|POS Purchase Blue Door Cafe Omaha NE|||0.00",
        "2024-02-05|-35.54|POS Purchase Sunrise Gas Omaha NE|||0.00"},
       "was: checks \"#02/01 POS Purchase ...\" and \"#02/05 ...\", both on 2024-02-09"},
      {"summary-pages.pagefix",
       {"2026-12-03|-45.10|Grocery store|||0.00", "2026-12-08|-12.00|Pharmacy|||0.00"},
       "was: the balances under the header repeated on page 2, 442.90 and 430.00, as deposits"},
      {"summary-gap.pagefix",
       {"2026-12-03|-45.10|Grocery store|||0.00", "2026-12-08|-12.00|Pharmacy|||0.00"},
       "was: the balances after the gap, 442.90 and 430.00, as deposits"},
      {"summary-then-deposits.pagefix",
       {"2026-12-03|-45.10|Grocery store|||0.00", "2026-12-10|1200.00|Payroll|||0.00",
        "2026-12-20|30.00|Refund|||0.00"},
       "was: the balance 454.90 on page 2 as a deposit"},
      {"summary-then-header.pagefix",
       {"2026-12-03|-45.10|Grocery store|||0.00", "2026-12-09|-20.00|Bookshop|||434.90",
        "2026-12-12|900.00|Salary|||1334.90"},
       "a header of another table at the top of page 2 ends the skipped summary"},
      {"summary-account-line.pagefix",
       {"2026-12-03|-45.10|Grocery store|||0.00", "2026-12-08|-12.00|Pharmacy|||0.00",
        "2026-12-10|1200.00|Payroll|||0.00", "2026-12-20|30.00|Refund|||0.00"},
       "was: the balances below the account number and statement date, 442.90 and 430.00, as deposits"},
      {"summary-dotted-pages.pagefix",
       {"2026-12-03|-45.10|Grocery store|||0.00", "2026-12-08|-12.00|Pharmacy|||0.00"},
       "the dotted header repeated on page 2 is the summary's own: its balances stay out"},
      {"summary-web-pages.pagefix",
       {"2026-12-03|-45.10|Grocery store|||0.00", "2026-12-08|-12.00|Pharmacy|||0.00"},
       "was: past the print's footer line, 442.90 and 430.00 as withdrawals"},
      {"summary-footer-then-header.pagefix",
       {"2026-12-03|-45.10|Grocery store|||0.00", "2026-12-08|-12.00|Pharmacy|||0.00",
        "2026-12-09|-20.00|Bookshop|||434.90", "2026-12-12|900.00|Salary|||1334.90"},
       "another header below the account number, past a footer line, ends the skipped summary"},
      {"summary-rows-then-deposits.pagefix",
       {"2026-12-03|-45.10|Grocery store|||0.00", "2026-12-08|-12.00|Pharmacy|||0.00",
        "2026-12-10|1200.00|Payroll|||0.00", "2026-12-20|30.00|Refund|||0.00"},
       "was: the balances above the deposits title, 442.90 and 430.00, as deposits"},
      {"summary-then-account-table.pagefix",
       {"2026-12-03|-45.10|Grocery store|||0.00", "2026-12-08|1200.00|Payroll|||0.00"},
       "the account's table under the account number is read, the summary above it is not"},
      // What a page prints above its table matter passes unseen: the section goes on below it.
      {"pagetop-statement-date.pagefix",
       {"2023-10-02|-88.20|Utility payment|||0.00", "2023-10-05|-140.00|Insurance premium|||0.00",
        "2023-10-17|-61.99|Phone bill|||0.00", "2023-10-24|-35.00|Gym membership|||0.00"},
       "was: 61.99 and 35.00 below the statement date as deposits"},
      {"pagetop-account-date.pagefix",
       {"2023-10-02|-88.20|Utility payment|||0.00", "2023-10-05|-140.00|Insurance premium|||0.00",
        "2023-10-17|-61.99|Phone bill|||0.00", "2023-10-24|-35.00|Gym membership|||0.00"},
       "was: 61.99 and 35.00 below the account number as deposits"},
      {"pagetop-label-values.pagefix",
       {"2023-10-02|-88.20|Utility payment|||0.00", "2023-10-17|-61.99|Phone bill|||0.00", "2023-10-24|-35.00|Gym membership|||0.00"},
       "was: 61.99 and 35.00 below the labels as deposits"},
      {"pagetop-month-dates.pagefix",
       {"2023-10-02|-88.20|Utility payment|||0.00", "2023-10-17|-61.99|Phone bill|||0.00", "2023-10-24|-35.00|Gym membership|||0.00"},
       "was: 61.99 and 35.00 below the account number as deposits"},
      {"pagetop-card-credits.pagefix",
       {"2023-10-02|500.00|Payment thank you|||0.00", "2023-10-17|61.99|Store return|||0.00",
        "2023-10-24|35.00|Statement credit|||0.00"},
       "was: the credits on page 2 as charges"},
      {"pagetop-period-through.pagefix", {"2023-11-02|1250.00|Payroll deposit|||0.00"},
       "was: the balances 1560.00 and 1150.00 as transactions"},
      // A table whose header differs from a skipped section's is read, wherever it follows.
      {"summary-then-register.pagefix",
       {"2023-11-02|1250.00|Payroll deposit|||0.00", "2023-11-14|-410.00|Car repair|||1150.00",
        "2023-11-20|25.00|Refund|||1175.00"},
       "was: the register below the summary's repeated header lost"},
      {"summary-page-number-register.pagefix",
       {"2023-11-02|1250.00|Payroll deposit|||0.00", "2023-11-14|-410.00|Car repair|||1150.00",
        "2023-11-20|25.00|Refund|||1175.00"},
       "was: the register below the summary's repeated header lost"},
      {"summary-register-same-page.pagefix",
       {"2023-11-02|1250.00|Payroll deposit|||0.00", "2023-11-14|-410.00|Car repair|||1150.00",
        "2023-11-20|25.00|Refund|||1175.00"},
       "was: the register below the summary's rows lost"},
      {"summary-rows-then-register.pagefix",
       {"2023-11-02|1250.00|Payroll deposit|||0.00", "2023-11-14|-410.00|Car repair|||1150.00",
        "2023-11-20|25.00|Refund|||1175.00"},
       "was: the summary's balance 1560.00 at the top of page 2 as a transaction"},
      {"summary-register-amount.pagefix",
       {"2023-11-02|1250.00|Payroll deposit|||0.00", "2023-11-14|-410.00|Car repair|||1150.00",
        "2023-11-20|25.00|Refund|||1175.00"},
       "was: the register below the summary's repeated header lost"},
      {"summary-lines-then-register.pagefix",
       {"2023-11-14|-410.00|Car repair|||1150.00", "2023-11-20|25.00|Refund|||1175.00"},
       "was: nothing read"},
      // A direction marker printed after an amount stays with it wherever it ends: past the amount
      // column's edge, under the next title, past a balance title; only the words after it are the
      // description. A DEBIT or CREDIT that begins a name ("CREDIT UNION", "DEBIT CARD") is the
      // description's. The amount is the whole number at the start, also before words that begin with
      // digits.
      {"marker-past-title.pagefix",
       {"2026-03-02|-250.00|CITY RATES COUNCIL|||0.00", "2026-03-06|1000.00|TAX REFUND|||0.00",
        "2026-03-09|-74.15|WATER BOARD|||0.00"},
       "was: 250.00 \"DR CITY RATES COUNCIL\", 1000.00 \"CR TAX REFUND\", 74.15 \"DR WATER BOARD\""},
      {"marker-past-balance.pagefix",
       {"2026-04-01|3400.00|Salary Northwind Ltd|||5120.00",
        "2026-04-03|-512.35|Card purchase Bakery|||4607.65"},
       "was: -3400.00 and 512.35 (the markers cut off and read the other way)"},
      {"marker-balance.pagefix",
       {"2026-04-01|3400.00|Salary Northwind Ltd|||5120.00",
        "2026-04-03|-512.35|Card purchase Bakery|||4607.65", "2026-04-05|-74.15|Water Board|||4533.50",
        "2026-04-07|-7.25|Bus fare|||4526.25"},
       "was: -3400.00 (its Cr cut off and read as a minus); Cr, DB and a minus past the balance title"},
      {"marker-forms.pagefix",
       {"2026-03-02|-250.00|CITY RATES COUNCIL|||0.00", "2026-03-06|1000.00|TAX REFUND|||0.00",
        "2026-03-09|-74.15|WATER BOARD|||0.00", "2026-03-09|-37.25|CARD FEE|||0.00",
        "2026-03-11|-12.00|76 PARKING LOT|||0.00", "2026-03-12|-9.50|BUS FARE|||0.00",
        "2026-03-14|2150.00|PAYROLL NORTHWIND|||0.00"},
       "was: 250.00, 74.15, 37.25 and 12.00 as deposits, their markers in the descriptions"},
      {"marker-words.pagefix",
       {"2026-03-02|-250.00|CITY RATES COUNCIL|||0.00", "2026-03-06|1000.00|TAX REFUND|||0.00",
        "2026-03-09|-20.00|CREDIT CARD PAYMENT|||0.00", "2026-03-10|-74.15|DEBIT CARD FEE|||0.00",
        "2026-03-12|45.00|CREDIT UNION DIVIDEND|||0.00"},
       "was: 250.00, 20.00 and 74.15 as deposits, DEBIT and CREDIT in the descriptions"},
      {"marker-names.pagefix",
       {"2026-09-02|-45.00|CREDIT UNION PAYMENT|||0.00", "2026-09-03|-12.00|DEBIT CARD PURCHASE|||0.00",
        "2026-09-04|-7.50|7-ELEVEN 3345|||0.00", "2026-09-05|-30.00|76 GAS STATION|||0.00",
        "2026-09-06|-1218.75|99 RANCH MARKET|||0.00", "2026-09-07|-6.40|1ST STREET CAFE|||0.00"},
       "was: -30.01 \"GAS STATION\" and -1218.76 \"RANCH MARKET\""},
      {"amount-digit-names.pagefix",
       {"2026-09-04|-18.75|99 RANCH MARKET|||0.00", "2026-09-06|-6.40|1ST STREET CAFE|||0.00",
        "2026-09-09|-22.00|PARKING GARAGE|||0.00"},
       "was: -18.76 \"RANCH MARKET\""},
      {"marker-own-text.pagefix",
       {"2026-03-02|-250.00|CITY RATES COUNCIL|||0.00", "2026-03-06|1000.00|TAX REFUND|||0.00",
        "2026-03-06|-74.15|WATER BOARD|||0.00"},
       "was: 250.00 \"DR CITY RATES COUNCIL\", -1000.00, 74.15 \"DR WATER BOARD\""},
      {"marker-wide-column.pagefix",
       {"2026-03-02|-1250.00|MIETE WOHNUNG|||0.00", "2026-03-06|2400.00|GEHALT FIRMA|||0.00",
        "2026-03-09|-74.15|STADTWERKE|||0.00"},
       "markers that end inside a wide amount column stay with their amounts, as before"},
      // An undated row at the top of page 2, under the header printed again, that begins with its amount
      // drawn with its words (was lost without the cut at the row's start).
      {"amount-page-top.pagefix",
       {"2026-04-02|-62.40|DEBIT CARD PURCHASE 771122 CORNER MARKET|||0.00",
        "2026-04-02|-18.00|POS DEBIT 445566 GAS STATION|||0.00", "2026-04-09|-1250.00|RENT PAYMENT|||0.00"},
       "the row keeps its amount and description under the repeated header"},
      // A credit marker beside an amount is money in and a debit marker money out, in any letter case. A
      // table that marks only its credits has its unmarked amounts as debits; one that marks only its
      // debits keeps its unmarked amounts as printed. A section of withdrawals or deposits keeps the sign
      // of its unmarked amounts; a credit card statement reads as before.
      {"credit-marks-only.pagefix",
       {"2026-03-02|-250.00|CITY RATES COUNCIL|||0.00", "2026-03-06|1000.00|TAX REFUND|||0.00",
        "2026-03-09|-74.15|WATER BOARD|||0.00", "2026-03-10|20.00|SHOP REFUND|||0.00",
        "2026-03-11|12.50|BANK FEE REFUND|||0.00"},
       "was: 250.00 and 74.15 as deposits, -1000.00, -20.00 and -12.50 (the credits as debits)"},
      {"credit-marks-past-balance.pagefix",
       {"2026-04-01|3400.00|Salary Northwind Ltd|||5120.00",
        "2026-04-03|-512.35|Card purchase Bakery|||4607.65"},
       "was: -3400.00 and 512.35"},
      {"credit-marks-words.pagefix",
       {"2026-03-02|-250.00|CITY RATES COUNCIL|||0.00", "2026-03-06|1000.00|TAX REFUND|||0.00",
        "2026-03-09|-74.15|WATER BOARD|||0.00", "2026-03-10|20.00|SHOP REFUND|||0.00"},
       "was: -1000.00 (the CR read as a minus beside DEBIT, DB and CREDIT)"},
      {"debit-marks-only.pagefix",
       {"2026-03-02|-250.00|CITY RATES COUNCIL|||0.00", "2026-03-06|1000.00|TAX REFUND|||0.00",
        "2026-03-09|-74.15|WATER BOARD|||0.00"},
       "the unmarked amount of a table that marks only its debits stays a deposit"},
      {"credit-marks-sections.pagefix",
       {"2026-03-02|-250.00|CITY RATES COUNCIL|||0.00", "2026-03-06|40.00|FEE REVERSAL|||0.00",
        "2026-03-09|-74.15|WATER BOARD|||0.00", "2026-03-12|250.00|PAYROLL NORTHWIND|||0.00",
        "2026-03-16|1000.00|TAX REFUND|||0.00", "2026-03-19|7.15|INTEREST|||0.00"},
       "was: 250.00 and 74.15 as deposits, -40.00 and -1000.00 (a CR turned each section's signs)"},
      {"credit-marks-card.pagefix",
       {"2026-04-01|300.00|PAYMENT THANK YOU|||0.00", "2026-04-03|-12.35|Bakery Downtown|||0.00",
        "2026-04-05|-45.10|Fuel Station|||0.00"},
       "a card's payment marked CR is money in, its purchases money out, as before"},
      {"credit-marks-pages.pagefix",
       {"2026-03-02|-250.00|CITY RATES COUNCIL|||0.00", "2026-03-06|1000.00|TAX REFUND|||0.00",
        "2026-03-09|-74.15|WATER BOARD|||0.00", "2026-03-10|-20.00|SHOP|||0.00"},
       "was: 250.00, 74.15 and 20.00 as deposits (page 2 has no marker of its own)"},
      {"credit-marks-then-deposits.pagefix",
       {"2026-03-02|-250.00|CITY RATES COUNCIL|||0.00", "2026-03-06|1000.00|TAX REFUND|||0.00",
        "2026-03-09|74.15|INTEREST|||0.00", "2026-03-10|20.00|PAYROLL|||0.00"},
       "was: 250.00 as a deposit; the deposits section after the register stays deposits"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.fixture) + ", " + c.was);
    TDateHelper::SetDefaultYear(2026);
    EXPECT_EQ(Read(QStringLiteral(FERNWISE_FIXTURES "/pdf/") + QString::fromUtf8(c.fixture)), c.rows);
  }
}
