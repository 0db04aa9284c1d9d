/*
 * Compares the cells that the row builders give for different accounting programs with exact
 * expected texts. Several tests loop over kBuilders, which pairs each builder with its date and
 * amount columns, and run it on transactions from the fixture. The output formats are static state
 * shared by the builders, so the initial formats are checked before a test sets others. Later
 * tests cover the payee fallback and the clean-up to plain ASCII that Mint's texts go through.
 */
#include <gtest/gtest.h>

#include "app/core/ParsedTransactionView.h"
#include "model/DateHelper.h"
#include "tests/app/core/ViewTestSupport.h"
#include "tests/support/QtPrinters.h"

namespace {

using View = TParsedTransactionView;
using TargetsTest = ViewTest;

// Ties one row builder to the cells that the loops check and the texts expected there. Both column
// numbers count from 0 within the builder's own row, so a changed layout has to be followed here:
// the Mac credit card row has its date at 3 and its amount at 5.
struct Builder {
  const char *name;
  QStringList (*row)(const TParsedTransaction &);
  int dateColumn;
  int amountColumn;
  // The amount column for -12.5 and for 0.
  const char16_t *payment;
  // Kept apart from payment because the layouts that turn the sign round must still give 0.00, not
  // -0.00, for an amount of 0.
  const char16_t *zero;
  // The date column for 31 December 2020 with "Output Dates" set to "YYYY-MM-DD".
  const char16_t *isoOutput;
  // The date column for 5 January 2020 under the initial output date format.
  const char16_t *fifthOfJanuary;
};

// For -12.5 some layouts keep -12.50, payment layouts such as batch checks turn it into 12.50, and
// Mint shows 12.50 but names the direction in another column. POSH, FreeAgent and Mint have a date
// form of their own, so isoOutput differs from 2020-12-31 for these three.
const Builder kBuilders[] = {
    {"POSH", View::POSHRow, 0, 1, u"-12.50", u"0.00", u"31/12/2020", u"05/01/2020"},
    {"Xero", View::XeroRow, 0, 1, u"-12.50", u"0.00", u"2020-12-31", u"01/05/2020"},
    {"QuickBooks Online", View::QBRow, 0, 2, u"-12.50", u"0.00", u"2020-12-31", u"01/05/2020"},
    {"Batch checks", View::QBBatchCheckRow, 0, 4, u"12.50", u"0.00", u"2020-12-31", u"01/05/2020"},
    {"Batch deposits", View::QBBatchDepositRow, 0, 5, u"-12.50", u"0.00", u"2020-12-31", u"01/05/2020"},
    {"Batch credit card", View::QBBatchCCRow, 0, 3, u"12.50", u"0.00", u"2020-12-31", u"01/05/2020"},
    {"Positive Pay", View::PositivePayRow, 0, 3, u"12.50", u"0.00", u"2020-12-31", u"01/05/2020"},
    {"FreeAgent", View::FreeAgentRow, 0, 1, u"-12.50", u"0.00", u"31/12/2020", u"05/01/2020"},
    {"Mint", View::MintRow, 0, 3, u"12.50", u"0.00", u"12/31/2020", u"1/05/2020"},
    {"Mac batch credit card", View::QBMacBatchCCRow, 3, 5, u"12.50", u"0.00", u"2020-12-31", u"01/05/2020"},
};

QString Text(const char16_t *s) { return QString::fromUtf16(s); }

TEST_F(TargetsTest, HeadersOfEachLayout) {
  EXPECT_EQ(View::POSHHeader(), (QStringList{"tran_date", "tran_amount", "description"}));
  EXPECT_EQ(View::XeroHeader(),
            (QStringList{"Date", "Amount", "Payee", "Description", "Reference", "Check Number"}));
  EXPECT_EQ(View::QBHeader(), (QStringList{"Date", "Description", "Amount"}));
  EXPECT_EQ(View::MintHeader(),
            (QStringList{"Date", "Description", "Original Description", "Amount", "Transaction Type",
                         "Category", "Account Name", "Labels", "Notes"}));
}

TEST_F(TargetsTest, EveryRowOfOneTransactionUnderTwoLocales) {
  const TParsedTransaction &T = Full();
  const struct {
    const char *name;
    QStringList (*row)(const TParsedTransaction &);
    QStringList expected;
  } rows[] = {
      {"POSH", View::POSHRow, {"31/12/2020", "1234.50", "Lunch"}},
      {"Xero", View::XeroRow, {"12/31/2020", "1234.50", "River Cafe", "Lunch", "REF-2", "1001"}},
      {"QuickBooks Online", View::QBRow, {"12/31/2020", "River Cafe", "1234.50"}},
      {"Batch checks",
       View::QBBatchCheckRow,
       {"12/31/2020", "1001", "River Cafe", "Dining", "-1234.50", "Lunch REF-2"}},
      {"Batch deposits",
       View::QBBatchDepositRow,
       {"12/31/2020", "River Cafe", "Dining", "Lunch REF-2", "1001", "1234.50"}},
      {"Batch credit card",
       View::QBBatchCCRow,
       {"12/31/2020", "River Cafe", "Dining", "-1234.50", "Lunch REF-2"}},
      {"Positive Pay", View::PositivePayRow, {"12/31/2020", "1001", "River Cafe", "-1234.50"}},
      {"FreeAgent", View::FreeAgentRow, {"31/12/2020", "1234.50", "River Cafe"}},
      {"Mint",
       View::MintRow,
       {"12/31/2020", "River Cafe", "River Cafe", "1234.50", "credit", "Dining", "Everyday", "Travel",
        "Lunch REF-2"}},
      {"Mac batch credit card",
       View::QBMacBatchCCRow,
       {"", "River Cafe", "", "12/31/2020", "Dining", "-1234.50"}},
  };
  for (bool german : {false, true}) {
    german ? UseGerman() : UseEnglish();
    // Has to follow the language switch, which brings the German comma; the second pass would
    // otherwise give 1234,50.
    rtl::FormatSettings().DecimalSeparator = u'.'; // as the writers set it
    for (const auto &r : rows)
      EXPECT_EQ(r.row(T), r.expected) << r.name << (german ? " (German)" : " (English)");
  }
}

TEST_F(TargetsTest, SignsOfAPaymentAndOfZeroInEveryRow) {
  for (const double amount : {-12.5, 0.0}) {
    TParsedTransaction &T = Add();
    T.SetDate(Day(2020, 1, 5));
    T.SetAmount(amount);
    for (const Builder &b : kBuilders) {
      const QStringList row = b.row(T);
      ASSERT_GT(row.size(), b.amountColumn) << b.name;
      EXPECT_EQ(row[b.amountColumn], Text(amount < 0 ? b.payment : b.zero)) << b.name << " " << amount;
    }
    // Zero falls on the debit side; the refund of +12.5 below gets credit.
    EXPECT_EQ(View::MintRow(T)[4], u"debit") << amount;
  }
  TParsedTransaction &refund = Add();
  refund.SetAmount(12.5);
  EXPECT_EQ(View::MintRow(refund).mid(3, 2), (QStringList{"12.50", "credit"}));
  EXPECT_EQ(View::QBBatchCheckRow(refund)[4], u"-12.50");
  EXPECT_EQ(View::PositivePayRow(refund)[3], u"-12.50");
  EXPECT_EQ(View::QBBatchDepositRow(refund)[5], u"12.50");
}

TEST_F(TargetsTest, OutputDatesOnlyWhereTheLayoutHasNoDateFormOfItsOwn) {
  TParsedTransaction &newYearsEve = Add();
  newYearsEve.SetDate(Day(2020, 12, 31));
  TParsedTransaction &fifth = Add();
  fifth.SetDate(Day(2020, 1, 5));
  for (const Builder &b : kBuilders)
    EXPECT_EQ(b.row(fifth)[b.dateColumn], Text(b.fifthOfJanuary)) << b.name;

  // The setter stores the string as it is given, so the normalizing has to happen here.
  View::SetOutputDateFormat(TDateHelper::NormalizeDateFormat(QStringLiteral("YYYY-MM-DD")));
  UseGerman(); // the date separator of the system plays no part
  for (const Builder &b : kBuilders)
    EXPECT_EQ(b.row(newYearsEve)[b.dateColumn], Text(b.isoOutput)) << b.name;
}

TEST_F(TargetsTest, DatesThatAreNotSetAreEmptyInEveryRow) {
  TParsedTransaction &T = Add();
  // Amount and payee give the row some content, so an empty date cell cannot come from a blank
  // row.
  T.SetAmount(-1);
  T.SetMappedPayee(QStringLiteral("Shop"));
  for (const Builder &b : kBuilders)
    EXPECT_TRUE(b.row(T)[b.dateColumn].isEmpty()) << b.name;
}

TEST_F(TargetsTest, RowsReadTheOutputAmountFormatButPOSHKeepsItsOwn) {
  const TParsedTransaction &T = Full();
  // The part after the semicolon is the form for negative amounts. Three decimals show which
  // format a row used: 1234.5 becomes 1234.500 here and 1234.50 under POSH's own.
  View::SetOutputAmountFormat(QStringLiteral("0.000;-0.000"));
  EXPECT_EQ(View::XeroRow(T)[1], u"1234.500");
  EXPECT_EQ(View::MintRow(T)[3], u"1234.500");
  EXPECT_EQ(View::FreeAgentRow(T)[1], u"1234.500");
  EXPECT_EQ(View::POSHRow(T)[1], u"1234.50");
  // The rows above read the output set directly and left the current set on the view formats.
  EXPECT_EQ(View::CurrentFormats().Amount, View::ViewFormats().Amount);
}

TEST_F(TargetsTest, PayeeFallsBackToMemoAndReferenceThenCategory) {
  // The first text that is not empty wins: the payee, then memo and reference joined by a blank,
  // then the category. With only reference 123 and category Fees, QuickBooks Online gives 123,
  // while Mint gives Fees.
  const struct {
    const char16_t *payee, *memo, *reference2, *category;
    const char16_t *quickBooks, *mint; // FreeAgent gives what QuickBooks Online gives
  } cases[] = {
      {u"", u"Coffee", u"123", u"", u"Coffee 123", u"Coffee"},
      {u"", u"", u"", u"Fees", u"Fees", u"Fees"},
      {u"Shop", u"Coffee", u"123", u"Fees", u"Shop", u"Shop"},
      {u"", u"Coffee", u"", u"Fees", u"Coffee", u"Coffee"},
      {u"", u"", u"123", u"Fees", u"123", u"Fees"}, // Mint leaves the reference out
      {u"", u"", u"", u"", u"", u""},
      {u"", u"Café", u"", u"", u"Café", u"Cafe"}, // only Mint cleans up
  };
  for (const auto &c : cases) {
    TParsedTransaction &T = Add();
    T.SetMappedPayee(Text(c.payee));
    T.SetMemo(Text(c.memo));
    T.SetReference2(Text(c.reference2));
    T.SetMappedCategory(Text(c.category));
    const std::string label =
        (Text(c.payee) + u'|' + Text(c.memo) + u'|' + Text(c.reference2) + u'|' + Text(c.category))
            .toStdString();
    EXPECT_EQ(View::QBRow(T)[1], Text(c.quickBooks)) << label;
    EXPECT_EQ(View::FreeAgentRow(T)[2], Text(c.quickBooks)) << label;
    EXPECT_EQ(View::MintRow(T)[1], Text(c.mint)) << label;
    EXPECT_EQ(View::MintRow(T)[2], Text(c.mint)) << label;
  }
}

TEST_F(TargetsTest, MintCleanupLeavesPlainAscii) {
  // A character gives its plain form, sometimes two letters (ß gives ss), or a blank if it has
  // none; blanks at the ends are then cut off. So 日本 turns into two blanks and ends up empty,
  // while "5‰ fee" keeps two blanks in the middle.
  const struct {
    const char16_t *in, *out;
  } cases[] = {
      {u"Café Müller", u"Cafe Muller"},
      {u"Straße", u"Strasse"},
      {u"ÆON™", u"AEON"},
      {u"日本", u""},
      {u"€", u"E"},
      {u"ø", u"o"},
      {u"›‹", u"><"},
      {u"Œuvre æther", u"OEuvre aether"},
      {u"5‰ fee", u"5  fee"},
      {u"Ãá˜ˆ", u"Aa~^"},
      {u"naïve façade", u"naive fa ade"}, // "ç" has no plain form: a blank
      {u"a\U0001F600b", u"a  b"},         // two UTF-16 units, two blanks
      {u"a\u007Fb", u"a b"},
      {u"Tab\there", u"Tab\there"},
      {u"  padded \u00A0", u"padded"},
      {u"", u""},
      // The whole letter table.
      {u"âêîôûŵŷäëïöüẅÿàèìòùẁỳáéíóúẃýÂÊÎÔÛŴŶÄËÏÖÜẄŸÀÈÌÒÙẀỲÁÉÍÓÚẂÝ€øØñÑÁšŠŁłÃã˜Žž›‹ˆ",
       u"aeiouwyaeiouwyaeiouwyaeiouwyAEIOUWYAEIOUWYAEIOUWYAEIOUWYEoOnNAsSLlAa~Zz><^"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(View::MintCleanup(Text(c.in)), Text(c.out)) << Text(c.in).toStdString();
}

TEST_F(TargetsTest, MintRowCleansEveryTextColumn) {
  auto *account = new TParsedAccount();
  account->SetAccountName(QStringLiteral("Zürich Giro"));
  TParsedTransaction &T = Add(account);
  T.SetDate(Day(2021, 11, 9));
  T.SetAmount(-5);
  T.SetMemo(QStringLiteral("Crème brûlée"));
  // The sign № has no plain form. Notes are cleaned after memo and reference are joined, so the
  // joining blank and the one for № both stay. Cleaning the parts first would trim the reference
  // to 7 and leave a single blank.
  T.SetReference2(QStringLiteral("№7"));
  T.SetMappedCategory(QStringLiteral("  Café  "));
  T.SetRawClass(QStringLiteral("Ærø"));
  EXPECT_EQ(View::MintRow(T), (QStringList{"11/09/2021", "Creme brulee", "Creme brulee", "5.00", "debit",
                                           "Cafe", "Zurich Giro", "AEro", "Creme brulee  7"}));
}

TEST_F(TargetsTest, MacBatchLayoutsWithoutRows) {
  const TParsedTransaction &T = Full();
  // The result is an optional that stays empty even for a fully filled transaction, so a caller
  // has to test it before reading a row.
  EXPECT_FALSE(View::QBMacBatchCheckRow(T).has_value());
  EXPECT_FALSE(View::QBMacBatchCCPaymentRow(T).has_value());
  EXPECT_FALSE(View::QBMacBatchDepositRow(T).has_value());
}

} // namespace
