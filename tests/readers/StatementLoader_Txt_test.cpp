// How a ".txt" file splits: at its delimiter, or at the columns it aligns with blanks, cut as a fixed-width
// file is cut; a file aligned with blanks reads as the same file with a TAB between its columns.
#include <gtest/gtest.h>

#include <QFile>

#include "model/DateHelper.h"
#include "model/ParsedTransaction.h"
#include "platform/rtl/Dates.h"
#include "platform/rtl/Numbers.h"
#include "readers/StatementLoader.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/StatementTestSettings.h"

using namespace Qt::StringLiterals;

namespace {

const QString kFolder = QStringLiteral(FERNWISE_FIXTURES "/readers/csv/");

QStringList FileLines(const QString &name) {
  QFile file(kFolder + name);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
  QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
  if (!lines.isEmpty() && lines.back().isEmpty())
    lines.removeLast();
  return lines;
}

class TxtColumnsTest : public ::testing::Test {
protected:
  void SetUp() override { FixStatementReadingSettings(); }
  void TearDown() override { transactions.Clear(); }

  // The rows the lines of a ".txt" file read as: date, amount, memo.
  QStringList Read(const QStringList &lines, const QString &order, TCSVReadResult *kept = nullptr) {
    transactions.Clear();
    TCSVReadOptions options;
    options.DateFormat = order;
    TCSVReadResult result =
        TStatementLoader::ReadDelimitedLines(lines, u"t.txt"_s, true, transactions, options);
    QStringList rows;
    for (const auto &t : transactions)
      rows << (t->Date() == 0 ? QString() : rtl::FormatDateTime(u"yyyy-mm-dd"_s, t->Date())) + u' ' +
                  rtl::FormatFloat(u"0.00"_s, t->Amount()) + u' ' + t->Memo();
    if (kept)
      *kept = std::move(result);
    return rows;
  }

  TParsedTransactionList transactions;
};

// Each aligned fixture against its twin with TABs between the columns: the same rows, and a guess of the
// kept lines (the window's "[auto]") gives the layout of the read.
TEST_F(TxtColumnsTest, AFileAlignedWithBlanksReadsAsItsTwinWithTabs) {
  const struct {
    const char *file;
    const char *order;
    QStringList rows; // for the files whose rows are spelled out; the twin's for the others
    int count;
    const char *was;
  } cases[] = {
      {"aligned-debit-credit-empties",
       "m/d/y",
       {"2023-03-05 -45.10 POS PURCHASE WALMART, AUSTIN TX",
        "2023-03-06 1200.00 ACH CREDIT, ACME CORP, PAYROLL", "2023-03-08 -950.00 CHECK 1024  RENT",
        "2023-03-10 300.00 TRANSFER FROM SAVINGS"},
       4,
       "-1,200.00, +950.00, -300.00: the empty cells vanished and the amounts slid"},
      {"aligned-one-blank-after-date",
       "m/d/y",
       {"2023-03-02 -12.40 CARD PAYMENT CORNER SHOP", "2023-03-04 850.00 BANK GIRO CREDIT ACME LTD",
        "2023-03-09 -120.00 DIRECT DEBIT CITY COUNCIL"},
       3,
       "two rows dated today, 837.60 and 717.60"},
      {"aligned-double-blank-texts", "m/d/y", {}, 3, "memos \"CHECK 1024\" and \"POS  SHELL\""},
      {"aligned-check-column", "m/d/y", {}, 4, "memos and amounts in the wrong columns"},
      {"aligned-title-lines", "m/d/y", {}, 3, "the deposit read as a withdrawal"},
      {"aligned-day-first", "d/m/y", {}, 3, "amounts in the wrong columns"},
      {"aligned-month-names", "m/d/y", {}, 3, "nothing"},
      // One blank after dates of different widths: "13 May 2023" is one date, not "13 May".
      {"aligned-day-month-year", "m/d/y", {}, 3, "nothing"},
      {"aligned-tab-stops", "m/d/y", {}, 3, "nothing"},
      {"aligned-pushed-row", "m/d/y", {}, 11, "the same"},
      {"aligned-pushed-row-short", "m/d/y", {}, 3, "the same"},
      {"aligned-text-one-blank-before-amount", "m/d/y", {}, 3, "nothing"},
      {"aligned-one-blank-money", "m/d/y", {}, 3, "nothing"},
      {"aligned-page-break", "m/d/y", {}, 4, "the credits read as debits"},
      {"aligned-date-once", "m/d/y", {}, 3, "the undated row's amount lost"},
      {"aligned-lone-credit", "m/d/y", {}, 14, "the credit read as a debit"},
  };
  for (const auto &c : cases) {
    const QString name = QString::fromLatin1(c.file);
    SCOPED_TRACE(testing::Message() << c.file << ", was: " << c.was);
    const QString order = QString::fromLatin1(c.order);
    const QStringList twin = Read(FileLines(name + u".tabbed.txt"_s), order);
    TCSVReadResult result;
    const QStringList rows = Read(FileLines(name + u".txt"_s), order, &result);
    EXPECT_EQ(rows, c.rows.isEmpty() ? twin : c.rows);
    EXPECT_EQ(rows, twin);
    EXPECT_EQ(rows.size(), c.count);
    ASSERT_TRUE(result.Separator.has_value());
    EXPECT_EQ(*result.Separator, u'\t');
    const TCSVConfig again = TStatementLoader::GuessDelimitedLayout(result.Lines, order, result.Separator);
    EXPECT_EQ(again.AmountField + again.AmountInField + again.AmountOutField + again.MemoField,
              result.Config.AmountField + result.Config.AmountInField + result.Config.AmountOutField +
                  result.Config.MemoField);
  }
}

// The cut itself: each line of the table gets a field for every column, empty where its cell is; the lines
// above the caption and below the rows split at their runs of blanks as before.
TEST_F(TxtColumnsTest, TheTableIsCutAtTheColumnsItsRowsShare) {
  const QStringList lines{
      u"FIRST COUNTY BANK                       Statement"_s,
      u"Date        Description            Debit     Credit"_s,
      u"03/05/2023  CHECK 1024  RENT        950.00"_s,
      u"03/06/2023  ACH CREDIT, PAYROLL             1,200.00"_s,
      u"03/08/2023  CARD                     45.10"_s,
      u"            Totals                995.10  1,200.00"_s,
  };
  EXPECT_EQ(TStatementLoader::SplitAlignedFile(lines),
            (QStringList{u"FIRST COUNTY BANK\t                      Statement"_s,
                         u"Date\tDescription\tDebit\tCredit"_s, u"03/05/2023\tCHECK 1024  RENT\t950.00\t"_s,
                         u"03/06/2023\tACH CREDIT, PAYROLL\t\t1,200.00"_s, u"03/08/2023\tCARD\t45.10\t"_s,
                         u"            Totals\t               995.10\t 1,200.00"_s}));
  // One blank after dates that stand in one place; "May 3, 2023" is one date.
  EXPECT_EQ(TStatementLoader::SplitAlignedFile(
                {u"May 3, 2023 COFFEE SHOP   -4.50"_s, u"May 4, 2023 BOOKS       -12.00"_s}),
            (QStringList{u"May 3, 2023\tCOFFEE SHOP\t-4.50"_s, u"May 4, 2023\tBOOKS\t-12.00"_s}));
  // Words one blank apart in every row stay one text.
  EXPECT_EQ(TStatementLoader::SplitAlignedFile(
                {u"03/05/2023  POS CAFE   -4.50"_s, u"03/06/2023  POS SHOP  -12.00"_s}),
            (QStringList{u"03/05/2023\tPOS CAFE\t-4.50"_s, u"03/06/2023\tPOS SHOP\t-12.00"_s}));
  // Without a row (no line with a date and an amount) every line splits at its runs of blanks.
  EXPECT_EQ(TStatementLoader::SplitAlignedFile({u"Name  Value"_s, u"a  1"_s}),
            (QStringList{u"Name\t Value"_s, u"a\t 1"_s}));
  // The dates are looked at, not read: no vote is cast for their order.
  TDateHelper::ResetDateOrder(u"m/d/y"_s);
  TStatementLoader::SplitAlignedFile({u"13/02/2020  RENT  9.00"_s, u"14/02/2020  BOOKS  1.00"_s});
  EXPECT_EQ(TDateHelper::DateFormatWeights(), (std::array<int, 3>{0, 0, 0}));
}

// A comma-delimited file named .txt whose quoted texts hold dates and amounts one blank apart: no column is
// cut inside its quotes, and it splits at its commas.
TEST_F(TxtColumnsTest, QuotedFieldsAreNeverCut) {
  QStringList lines{u"\"Account No\",\"Date\",\"Details\",\"Amount\""_s};
  for (int r = 0; r < 3; ++r) {
    QStringList fields;
    for (int k = 0; k < 4; ++k)
      fields << u"\"Card payment %1.30 15.31 EUR 81643%2 STORE #%3 Springfield 2014-10-%4 ref 44%5\""_s
                    .arg(k + 100 * r)
                    .arg(k, 2, 10, QChar(u'0'))
                    .arg(k)
                    .arg(k + 1, 2, 10, QChar(u'0'))
                    .arg(k, 2, 10, QChar(u'0'));
    lines << fields.join(u',');
  }
  TDateHelper::ResetDateOrder(u"m/d/y"_s);
  EXPECT_EQ(TStatementLoader::ChooseTxtSplit(lines), TTxtSplit::Delimiter); // was: cut one blank before dates
}

// The way a file splits is chosen once, from all its lines; a tie between the lines that read as
// transactions each way goes to the delimiter.
TEST_F(TxtColumnsTest, ATieGoesToTheDelimiter) {
  TDateHelper::ResetDateOrder(u"m/d/y"_s);
  EXPECT_EQ(
      TStatementLoader::ChooseTxtSplit({u"01/02/2020  RENT, FLAT  9.00"_s, u"01/03/2020,SHOP  X,3.50"_s}),
      TTxtSplit::Delimiter);
  // The read keeps the lines as they are: no TAB put between their columns.
  TCSVReadResult result;
  Read({u"01/02/2020  RENT, FLAT  9.00"_s, u"01/03/2020,SHOP  X,3.50"_s}, u"m/d/y"_s, &result);
  EXPECT_FALSE(result.Separator.has_value());
  EXPECT_EQ(result.Lines, (QStringList{u"01/02/2020  RENT, FLAT  9.00"_s, u"01/03/2020,SHOP  X,3.50"_s}));
}

// A field that reads both as an amount and as a compact date is the date where another field holds the
// amount.
TEST_F(TxtColumnsTest, ACompactDateBesideAnAmountIsTheDate) {
  const QStringList lines{u"-4.50     COFFEE SHOP     20230305"_s, u"-12.00    BOOK STORE      20230306"_s};
  EXPECT_EQ(TStatementLoader::ChooseTxtSplit(lines), TTxtSplit::Blanks);
  EXPECT_EQ(Read(lines, u"m/d/y"_s),
            (QStringList{u"2023-03-05 -4.50 COFFEE SHOP"_s, u"2023-03-06 -12.00 BOOK STORE"_s}));
}

} // namespace
