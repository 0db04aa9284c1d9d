/*
 * Checks the grid cells and CSV rows made from a transaction, and the column list and formats
 * behind them. Header() builds the master list once and records each column's position; until then
 * a position reads 255. Apart from the Date column, cell texts follow a current format set, which
 * is either the view or the output set. SetFormats, CSVRow and CSVSplitsRow switch it and leave it
 * switched, so cells read after building a row have the formats of that row. Separators come from
 * global settings at the time of reading.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QLocale>
#include <climits>
#include <memory>
#include <utility>

#include "app/core/ParsedTransactionView.h"
#include "model/DateHelper.h"
#include "model/ParsedTransactionColumnNames.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Dates.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/UnitState.h"
#include "tests/app/core/ViewTestSupport.h"
#include "tests/support/QtPrinters.h"

namespace {

using View = TParsedTransactionView;

// --- Master columns ---

TEST_F(ViewTest, HeaderIsBuiltOnceAndRecordsEachPosition) {
  // The index in this list is the position that other tests use as a bare number, such as 2 for
  // Date, 3 for Amount and 32 for Initiated. Moving or inserting a caption shifts the columns
  // behind it in those tests, in kFullColumns and in the CSV rows.
  const QStringList expected = {
      QString::fromUtf16(u"\u2714"),
      QStringLiteral("Row #"),
      QStringLiteral("Date"),
      QStringLiteral("Amount"),
      QStringLiteral("Deposit"),
      QStringLiteral("Withdrawal"),
      QStringLiteral("Name (Payee/r)"),
      QStringLiteral("Memo"),
      QStringLiteral("Category"),
      QStringLiteral("Class"),
      QStringLiteral("Doc/Check #"),
      QStringLiteral("Currency"),
      QStringLiteral("Rate"),
      QStringLiteral("Reference"),
      QStringLiteral("Balance"),
      QStringLiteral("Address"),
      QStringLiteral("Address2"),
      QStringLiteral("Cleared"),
      QStringLiteral("Reimburse"),
      QStringLiteral("Investment Action"),
      QStringLiteral("Security ID"),
      QStringLiteral("Security Name"),
      QStringLiteral("Ticker"),
      QStringLiteral("Price"),
      QStringLiteral("Quantity of Shares"),
      QStringLiteral("Commission"),
      QStringLiteral("DEBIT/CREDIT"),
      QStringLiteral("Account Name"),
      QStringLiteral("Account Type"),
      QStringLiteral("Unique Trans. ID"),
      QStringLiteral("Bank ID"),
      QStringLiteral("Account #"),
      QStringLiteral("Initiated"),
      QStringLiteral("Settle Date"),
      QStringLiteral("Trade Date"),
  };
  // Has to come before the first Header() call, because building the list is what replaces this
  // initial value.
  EXPECT_EQ(ParsedColumnIndex(TMasterColumn::Check), kNotInMasterList);
  const QStringList &first = View::Header();
  EXPECT_EQ(first, expected);
  const QStringList &second = View::Header();
  // Compares addresses, not contents: a second call has to hand out the same list, not an equal
  // copy.
  EXPECT_EQ(&first, &second);
  EXPECT_EQ(second.size(), 35);

  const struct {
    const char16_t *caption;
    int position;
  } positions[] = {{u"\u2714", 0}, {u"Row #", 1}, {u"Date", 2}, {u"Amount", 3}, {u"Trade Date", 34}};
  for (const auto &p : positions)
    EXPECT_EQ(ParsedColumnIndexOf(QString::fromUtf16(p.caption)), p.position)
        << QString::fromUtf16(p.caption).toStdString();
  for (int i = 0; i < kMasterColumnCount; ++i)
    EXPECT_EQ(ParsedColumnIndex(TMasterColumn(i)), i) << expected[i].toStdString();
  // Captions outside the master list keep 255.
  EXPECT_EQ(ParsedColumnIndexOf(u"Split 1"), kNotInMasterList);
  EXPECT_EQ(ParsedColumnIndexOf(u"Debit"), kNotInMasterList);
}

struct ColumnCase {
  const char *caption;
  const char16_t *englishView;
  const char16_t *germanView;
  const char16_t *output; // with "." as decimal separator, as the writers set it, under either locale
};

// Every master column of Full() but "✔", in master order.
const ColumnCase kFullColumns[] = {
    {"Row #", u"7", u"7", u"7"},
    {"Date", u"12/31/2020", u"12/31/2020", u"12/31/2020"},
    {"Amount", u"1,234.50", u"1.234,50", u"1234.50"},
    {"Deposit", u"1,234.50", u"1.234,50", u"1234.50"},
    {"Withdrawal", u"", u"", u""},
    {"Name (Payee/r)", u"River Cafe", u"River Cafe", u"River Cafe"},
    {"Memo", u"Lunch", u"Lunch", u"Lunch"},
    {"Category", u"Dining", u"Dining", u"Dining"},
    {"Class", u"Travel", u"Travel", u"Travel"},
    {"Doc/Check #", u"1001", u"1001", u"1001"},
    {"Currency", u"EUR", u"EUR", u"EUR"},
    {"Rate", u"1.080000", u"1,080000", u"1.080000"},
    {"Reference", u"REF-2", u"REF-2", u"REF-2"},
    {"Balance", u"98,765.43", u"98.765,43", u"98765.43"},
    {"Address", u"1 Main St", u"1 Main St", u"1 Main St"},
    {"Address2", u"Springfield", u"Springfield", u"Springfield"},
    {"Cleared", u"R", u"R", u"R"},
    {"Reimburse", u"Y", u"Y", u"Y"},
    {"Investment Action", u"Buy", u"Buy", u"Buy"},
    {"Security ID", u"US0378331005", u"US0378331005", u"US0378331005"},
    {"Security Name", u"Apple Inc", u"Apple Inc", u"Apple Inc"},
    {"Ticker", u"AAPL", u"AAPL", u"AAPL"},
    {"Price", u"2,345.678900", u"2.345,678900", u"2345.678900"},
    {"Quantity of Shares", u"1,500.250000", u"1.500,250000", u"1500.250000"},
    {"Commission", u"-4.50", u"-4,50", u"-4.50"},
    {"DEBIT/CREDIT", u"CREDIT", u"CREDIT", u"CREDIT"},
    {"Account Name", u"Everyday", u"Everyday", u"Everyday"},
    {"Account Type", u"Checking", u"Checking", u"Checking"},
    {"Unique Trans. ID", u"FITID-77", u"FITID-77", u"FITID-77"},
    {"Bank ID", u"021000021", u"021000021", u"021000021"},
    {"Account #", u"12345678", u"12345678", u"12345678"},
    {"Initiated", u"12/30/2020", u"12/30/2020", u"12/30/2020"},
    {"Settle Date", u"01/04/2021", u"01/04/2021", u"01/04/2021"},
    {"Trade Date", u"12/29/2020", u"12/29/2020", u"12/29/2020"},
};

TEST_F(ViewTest, EveryMasterColumnInTheViewAndOutputSetsUnderTwoLocales) {
  const TParsedTransaction &T = Full();
  const QStringList &header = View::Header();
  // 35 positions without the check box leave 34 entries. Entry n - 1 belongs to position n, and
  // the loops below index the table and the row by that rule.
  ASSERT_EQ(std::size(kFullColumns), size_t(34));
  for (int language = 0; language < 2; ++language) {
    const bool german = language == 1;
    german ? UseGerman() : UseEnglish();
    const char *locale = german ? "German" : "English";
    // Needed in each pass: the CSVRow call of the English pass leaves the output set current, and
    // the German view texts would then lose their grouping.
    View::SetFormats(false);
    for (int n = 1; n < 35; ++n) {
      const ColumnCase &c = kFullColumns[n - 1];
      ASSERT_EQ(header[n], QString::fromUtf8(c.caption));
      EXPECT_EQ(View::ColumnValue(T, n).toString(), QString::fromUtf16(german ? c.germanView : c.englishView))
          << locale << " view, " << c.caption;
    }
    // A writer sets "." while it runs; the output set has no grouping.
    rtl::FormatSettings().DecimalSeparator = u'.';
    // Also switches the current set to output, which the ColumnText checks in the loop below
    // depend on.
    const QStringList row = View::CSVRow(T, true);
    ASSERT_EQ(row.size(), 34);
    for (int n = 1; n < 35; ++n) {
      const ColumnCase &c = kFullColumns[n - 1];
      EXPECT_EQ(row[n - 1], QString::fromUtf16(c.output)) << locale << " output row, " << c.caption;
      EXPECT_EQ(View::ColumnText(T, n), QString::fromUtf16(c.output))
          << locale << " output set, " << c.caption;
    }
  }
}

TEST_F(ViewTest, ReferenceShowsTheSecondReferenceAndUniqueIdTheFirst) {
  TParsedTransaction &T = Add();
  T.SetReference(QStringLiteral("UNIQUE-1"));
  T.SetReference2(QStringLiteral("SECOND-2"));
  // Records the positions first, so that the caption lookups below lead to real columns.
  View::Header();
  EXPECT_EQ(View::ColumnText(T, ParsedColumnIndexOf(kCaptionReference)), u"SECOND-2");
  EXPECT_EQ(View::ColumnText(T, ParsedColumnIndexOf(kCaptionUniqueTransID)), u"UNIQUE-1");
  // Payee and category show the mapped fields, not the raw ones.
  T.SetRawName(QStringLiteral("RAW NAME"));
  T.SetMappedPayee(QStringLiteral("Mapped"));
  T.SetRawCategory(QStringLiteral("Raw:Cat"));
  T.SetMappedCategory(QStringLiteral("Mapped Cat"));
  EXPECT_EQ(View::ColumnText(T, ParsedColumnIndexOf(kCaptionPayee)), u"Mapped");
  EXPECT_EQ(View::ColumnText(T, ParsedColumnIndexOf(kCaptionCategory)), u"Mapped Cat");
}

TEST_F(ViewTest, CheckColumnIsABooleanAndPositionsNoColumnHoldsAreEmpty) {
  TParsedTransaction &T = Add();
  T.SetMappedPayee(QStringLiteral("Shop"));
  // 255 is what every index variable holds before the list is built: it must not pick "✔".
  const QVariant beforeBuild = View::ColumnValue(T, 255);
  EXPECT_EQ(beforeBuild.typeId(), QMetaType::QString);
  EXPECT_TRUE(beforeBuild.toString().isEmpty());

  // No Header() call comes before this in the test, so ColumnValue has to find the column without
  // that help.
  const QVariant check = View::ColumnValue(T, 0);
  EXPECT_EQ(check.typeId(), QMetaType::Bool);
  EXPECT_TRUE(check.toBool());
  T.SetSelected(false);
  EXPECT_FALSE(View::ColumnValue(T, 0).toBool());
  // As text the check box is empty, although converting the boolean itself would give "false".
  EXPECT_TRUE(View::ColumnText(T, 0).isEmpty());
  EXPECT_EQ(View::ColumnValue(T, 6).toString(), u"Shop");

  // 35 is the first position past the list. 254 to 256 surround the value for no column, and 256
  // would become 0, the check box, if a position were cut to one byte.
  for (int position : {35, 36, 100, 254, 255, 256, -1, INT_MAX, INT_MIN}) {
    const QVariant v = View::ColumnValue(T, position);
    EXPECT_EQ(v.typeId(), QMetaType::QString) << position;
    EXPECT_TRUE(v.toString().isEmpty()) << position;
  }
}

TEST_F(ViewTest, DepositAndWithdrawalShowOnlyTheirOwnSide) {
  // Money in counts as positive and money out as negative, so out 1234.5 gives an Amount of
  // -1,234.50, while Withdrawal shows it without a sign. A side column is blank when its own field
  // is exactly 0, which is why 0.004 still shows a Deposit of 0.00.
  const struct {
    double in, out;
    const char16_t *amount, *deposit, *withdrawal; // view formats
    const char16_t *outputAmount;
  } cases[] = {
      {0, 25, u"-25.00", u"", u"25.00", u"-25.00"},
      {0, 1234.5, u"-1,234.50", u"", u"1,234.50", u"-1234.50"},
      {1234.5, 0, u"1,234.50", u"1,234.50", u"", u"1234.50"},
      {0, 0, u"0.00", u"", u"", u"0.00"},
      {0.004, 0, u"0.00", u"0.00", u"", u"0.00"}, // not exactly 0: shown, rounded
      {1234567.891, 0, u"1,234,567.89", u"1,234,567.89", u"", u"1234567.89"},
  };
  for (const auto &c : cases) {
    TParsedTransaction &T = Add();
    T.SetAmountIn(c.in);
    T.SetAmountOut(c.out);
    View::SetFormats(false);
    EXPECT_EQ(View::ColumnText(T, 3), QString::fromUtf16(c.amount)) << c.in << " " << c.out;
    EXPECT_EQ(View::ColumnText(T, 4), QString::fromUtf16(c.deposit)) << c.in << " " << c.out;
    EXPECT_EQ(View::ColumnText(T, 5), QString::fromUtf16(c.withdrawal)) << c.in << " " << c.out;
    View::SetFormats(true);
    EXPECT_EQ(View::ColumnText(T, 3), QString::fromUtf16(c.outputAmount)) << c.in << " " << c.out;
  }
}

TEST_F(ViewTest, DatesThatAreNotSetAreEmptyInTheGridAndInEveryRow) {
  TParsedTransaction &T = Add();
  T.SetAmount(-3);
  // Date, Initiated, Settle Date and Trade Date in the master list.
  const int dateColumns[] = {2, 32, 33, 34};
  for (bool output : {false, true}) {
    View::SetFormats(output);
    for (int n : dateColumns)
      EXPECT_TRUE(View::ColumnText(T, n).isEmpty()) << "column " << n << (output ? " output" : " view");
  }
  const QStringList row = View::CSVRow(T, true);
  for (int n : dateColumns)
    EXPECT_TRUE(row[n - 1].isEmpty()) << "CSVRow column " << n;
  // The extra Split cell shifts the cells after Amount by one against CSVRow, so they are looked
  // up by caption here.
  const QStringList splitsRow = View::CSVSplitsRow(T);
  const QStringList splitsHeader = View::CSVSplitsHeader();
  for (const char16_t *caption : {u"Date", u"Initiated", u"Settle Date", u"Trade Date"})
    EXPECT_TRUE(splitsRow[splitsHeader.indexOf(QString::fromUtf16(caption))].isEmpty());

  // Only the date that is set shows; the posting date also fills the initiated date.
  T.SetSettleDate(Day(2021, 2, 3));
  T.SetDate(Day(2021, 2, 1));
  // mid(31, 3) covers master positions 32 to 34: Initiated, Settle Date and Trade Date. The last
  // stays empty because nothing set it.
  EXPECT_EQ(View::CSVRow(T, true).mid(31, 3), (QStringList{"02/01/2021", "02/03/2021", ""}));
}

TEST_F(ViewTest, DateColumnFollowsTheViewFormatAndTheOtherDatesTheCurrentSet) {
  TParsedTransaction &T = Full();
  // A separator that appears in neither format used below; the dots and slashes expected there
  // show that the formats bring their own.
  rtl::FormatSettings().DateSeparator = u'-';
  View::SetViewDateFormat(QStringLiteral("DD.MM.YYYY"));
  View::SetFormats(false);
  EXPECT_EQ(View::ColumnText(T, 2), u"31.12.2020");
  EXPECT_EQ(View::ColumnText(T, 33), u"04.01.2021");

  View::SetOutputDateFormat(TDateHelper::NormalizeDateFormat(QStringLiteral("YYYY/MM/DD")));
  // Called only for its side effect: it makes the output set current, so Initiated, Settle Date
  // and Trade Date change form while Date stays on the view format.
  View::CSVRow(T, true);
  EXPECT_EQ(View::ColumnText(T, 2), u"31.12.2020");
  EXPECT_EQ(View::ColumnText(T, 32), u"2020/12/30");
  EXPECT_EQ(View::ColumnText(T, 33), u"2021/01/04");
  EXPECT_EQ(View::ColumnText(T, 34), u"2020/12/29");
  // "Show Dates as" changes the Date column only.
  View::SetViewDateFormat(QStringLiteral("M/D/YYYY"));
  EXPECT_EQ(View::ColumnText(T, 2), u"12/31/2020");
  EXPECT_EQ(View::ColumnText(T, 33), u"2021/01/04");
}

TEST_F(ViewTest, CurrentSetStaysOnOutputAfterTheFirstOutputRow) {
  TParsedTransaction &T = Full();
  EXPECT_EQ(View::ColumnText(T, 3), u"1,234.50"); // the view set at start
  EXPECT_EQ(View::CurrentFormats().Amount, View::ViewFormats().Amount);

  View::CSVRow(T, true);
  // The second round shows that reading cells does not switch the set back.
  for (int repaint = 0; repaint < 2; ++repaint) {
    EXPECT_EQ(View::ColumnText(T, 3), u"1234.50");
    EXPECT_EQ(View::ColumnText(T, 14), u"98765.43");
    EXPECT_EQ(View::ColumnText(T, 24), u"1500.250000");
  }
  // The per-program rows read the output set without switching anything.
  View::SetFormats(false);
  View::XeroRow(T);
  View::MintRow(T);
  EXPECT_EQ(View::ColumnText(T, 3), u"1,234.50");
  // Like CSVRow with true, this switches the current set to output for the cells read afterwards.
  View::CSVSplitsRow(T);
  EXPECT_EQ(View::ColumnText(T, 3), u"1234.50");
  // A view row switches back.
  View::CSVRow(T, false);
  EXPECT_EQ(View::ColumnText(T, 3), u"1,234.50");
}

TEST_F(ViewTest, ChangedSeparatorsShowAtTheNextRepaint) {
  const TParsedTransaction &T = Full();
  // Amount, Deposit, Rate, Balance, Price, Quantity of Shares and Commission, which all show a
  // decimal separator. Only the separators change between the three readings, not the format
  // strings, so a text kept from an earlier reading would show up as a failure.
  const int columns[] = {3, 4, 12, 14, 23, 24, 25};
  QStringList english, german, englishAgain;
  for (int n : columns)
    english << View::ColumnText(T, n);
  UseGerman();
  for (int n : columns)
    german << View::ColumnText(T, n);
  UseEnglish();
  for (int n : columns)
    englishAgain << View::ColumnText(T, n);
  EXPECT_EQ(english, (QStringList{"1,234.50", "1,234.50", "1.080000", "98,765.43", "2,345.678900",
                                  "1,500.250000", "-4.50"}));
  EXPECT_EQ(german, (QStringList{"1.234,50", "1.234,50", "1,080000", "98.765,43", "2.345,678900",
                                 "1.500,250000", "-4,50"}));
  EXPECT_EQ(englishAgain, english);
}

TEST_F(ViewTest, FormatSettersStoreTheirSet) {
  View::SetViewDateFormat(QStringLiteral("DD-MM-YYYY"));
  // The view setter puts literal characters in quotes, while the output setter below keeps its
  // string, so a caller of the latter has to normalize beforehand.
  EXPECT_EQ(View::ViewFormats().Date, u"DD\"-\"MM\"-\"YYYY");
  View::SetOutputDateFormat(QStringLiteral("DD-MM-YYYY")); // stored unchanged
  EXPECT_EQ(View::OutputFormats().Date, u"DD-MM-YYYY");
  // Each format has its own number of decimals, so a setter that stored into the wrong place would
  // be noticed: 1, 2 and 3 for the view set, 4, 5 and 0 for output.
  View::SetViewAmountFormat(QStringLiteral("0.0"));
  View::SetViewPriceFormat(QStringLiteral("0.00"));
  View::SetViewQuantityFormat(QStringLiteral("0.000"));
  View::SetOutputAmountFormat(QStringLiteral("0.0000"));
  View::SetOutputPriceFormat(QStringLiteral("0.00000"));
  View::SetOutputQuantityFormat(QStringLiteral("0"));
  TParsedTransaction &T = Full();
  View::SetFormats(false);
  EXPECT_EQ(View::ColumnText(T, 3), u"1234.5");
  EXPECT_EQ(View::ColumnText(T, 23), u"2345.68");
  EXPECT_EQ(View::ColumnText(T, 24), u"1500.250");
  View::SetFormats(true);
  EXPECT_EQ(View::ColumnText(T, 3), u"1234.5000");
  // Rate follows the price format: 1.08 is shown with the five decimals set for output prices.
  EXPECT_EQ(View::ColumnText(T, 12), u"1.08000");
  EXPECT_EQ(View::ColumnText(T, 24), u"1500");
}

TEST_F(ViewTest, UnitResetRestoresTheInitialFormatsAndForgetsTheList) {
  View::Header();
  View::SetViewDateFormat(QStringLiteral("YYYY"));
  // Together with the two calls above, this moves the list, the view date and the current set away
  // from their initial values, so the reset has something to undo in all three.
  View::SetFormats(true);
  rtl::ResetAllUnitState();
  EXPECT_EQ(ParsedColumnIndex(TMasterColumn::Date), kNotInMasterList);
  EXPECT_EQ(View::ViewFormats().Date, u"MM\"/\"DD\"/\"YYYY");
  EXPECT_EQ(View::ViewFormats().Amount, u",0.00;-,0.00");
  EXPECT_EQ(View::ViewFormats().Price, u",0.000000;-,0.000000");
  EXPECT_EQ(View::ViewFormats().Quantity, u",0.000000;-,0.000000");
  EXPECT_EQ(View::OutputFormats().Date, u"MM\"/\"DD\"/\"YYYY");
  EXPECT_EQ(View::OutputFormats().Amount, u"0.00;-0.00");
  EXPECT_EQ(View::OutputFormats().Price, u"0.000000;-0.000000");
  EXPECT_EQ(View::OutputFormats().Quantity, u"0.000000;-0.000000");
  EXPECT_EQ(View::CurrentFormats().Amount, View::ViewFormats().Amount);
  EXPECT_EQ(View::Header().size(), 35);
  EXPECT_EQ(ParsedColumnIndex(TMasterColumn::Date), 2);
}

TEST_F(ViewTest, CSVHeadersLeaveOutTheCheckBoxAndPlaceSplitAfterAmount) {
  const QStringList header = View::CSVHeader();
  EXPECT_EQ(header, View::Header().mid(1));
  const QStringList splits = View::CSVSplitsHeader();
  ASSERT_EQ(splits.size(), 35);
  EXPECT_EQ(splits.mid(0, 4), (QStringList{"Row #", "Date", "Amount", "Split"}));
  // From Deposit on both layouts agree; the Split caption moves index 3 of the plain header to 4.
  EXPECT_EQ(splits.mid(4), header.mid(3));
}

TEST_F(ViewTest, CSVRowClearsAndFillsTheRowItIsGiven) {
  const TParsedTransaction &T = Full();
  // Leftover cells that would make the row 36 long if the call appended instead of starting
  // afresh.
  QStringList row{"left", "over"};
  View::CSVRow(T, true, row);
  EXPECT_EQ(row, View::CSVRow(T, true));
  EXPECT_EQ(row.size(), 34);
  EXPECT_EQ(row.first(), u"7");
  EXPECT_EQ(row.last(), u"12/29/2020");
}

// The cells of a split-layout row by caption.
QString Cell(const QStringList &row, const char *caption) {
  const qsizetype i = TParsedTransactionView::CSVSplitsHeader().indexOf(QString::fromUtf8(caption));
  EXPECT_GE(i, 0) << caption;
  // EXPECT_GE records a failure but lets the code run on, so a missing caption must not reach
  // row[-1].
  return i < 0 ? QStringLiteral("<no column>") : row[i];
}

TEST_F(ViewTest, SplitsRowPutsTheTotalOnTheParentAndEachPartUnderSplit) {
  TParsedTransaction &parent = Add();
  parent.SetDate(Day(2020, 3, 2));
  parent.SetAmount(-100);
  parent.SetMappedPayee(QStringLiteral("Market"));
  // A parent with split lines shows no category in its row, so this text must not turn up there.
  parent.SetMappedCategory(QStringLiteral("Split"));
  for (const auto &[amount, category] : {std::pair{-60.0, "Groceries"}, std::pair{-40.0, "Household"}}) {
    auto split = std::make_unique<TParsedTransaction>();
    split->SetAmount(amount);
    split->SetMappedCategory(QString::fromUtf8(category));
    parent.AddSplitTransaction(std::move(split));
  }
  const QStringList row = View::CSVSplitsRow(parent);
  ASSERT_EQ(row.size(), View::CSVSplitsHeader().size());
  // The total of -100 stands once, under Amount. The parent leaves Split, Deposit and Withdrawal
  // blank, so a sum over its rows of Split (-60 and -40) or of Withdrawal (60 and 40) counts the
  // money once.
  EXPECT_EQ(Cell(row, "Amount"), u"-100.00");
  EXPECT_EQ(Cell(row, "Split"), u"");
  EXPECT_EQ(Cell(row, "Category"), u"");
  EXPECT_EQ(Cell(row, "Withdrawal"), u"");
  EXPECT_EQ(Cell(row, "Deposit"), u"");
  EXPECT_EQ(Cell(row, "Name (Payee/r)"), u"Market");
  EXPECT_EQ(Cell(row, "Date"), u"03/02/2020");

  const struct {
    const char16_t *split, *category, *withdrawal;
  } parts[] = {{u"-60.00", u"Groceries", u"60.00"}, {u"-40.00", u"Household", u"40.00"}};
  for (int i = 0; i < 2; ++i) {
    const QStringList splitRow = View::CSVSplitsRow(*parent.Splits()[i]);
    ASSERT_EQ(splitRow.size(), 35);
    // The mirror image of the parent: a part leaves Amount blank, so adding up that column does
    // not count the -60 on top of the -100.
    EXPECT_EQ(Cell(splitRow, "Amount"), u"") << i;
    EXPECT_EQ(Cell(splitRow, "Split"), QString::fromUtf16(parts[i].split)) << i;
    EXPECT_EQ(Cell(splitRow, "Category"), QString::fromUtf16(parts[i].category)) << i;
    EXPECT_EQ(Cell(splitRow, "Withdrawal"), QString::fromUtf16(parts[i].withdrawal)) << i;
    EXPECT_EQ(Cell(splitRow, "Deposit"), u"") << i;
  }
}

TEST_F(ViewTest, SplitsRowOfAParentWithoutSplitLinesIsAnOrdinaryRow) {
  TParsedTransaction &ordinary = Add();
  ordinary.SetAmount(25);
  ordinary.SetMappedCategory(QStringLiteral("Salary"));
  TParsedTransaction &emptyParent = Add();
  emptyParent.SetAmount(25);
  emptyParent.SetMappedCategory(QStringLiteral("Salary"));
  // Marks the transaction as a split parent without adding a part. The row has to depend on parts
  // being there, not on this mark; otherwise the Deposit and Category cells would be lost with no
  // split rows to carry them.
  emptyParent.SetSplitParent(true);
  const QStringList expected = View::CSVSplitsRow(ordinary);
  EXPECT_EQ(View::CSVSplitsRow(emptyParent), expected);
  EXPECT_EQ(Cell(expected, "Amount"), u"25.00");
  EXPECT_EQ(Cell(expected, "Split"), u"");
  EXPECT_EQ(Cell(expected, "Deposit"), u"25.00");
  EXPECT_EQ(Cell(expected, "Category"), u"Salary");
  // Apart from the added "Split" cell, the same texts as the plain output row.
  QStringList withoutSplit = expected;
  // Split stands after Row #, Date and Amount, at index 3.
  withoutSplit.removeAt(3);
  EXPECT_EQ(withoutSplit, View::CSVRow(ordinary, true));
}

TEST_F(ViewTest, RightAndDateAmountColumnLists) {
  // Holds captions, not positions, and some of them, such as Debit and Split 1, are not in the
  // master list.
  const QStringList right = {
      "Row #",      "Debit",      "Credit",  "Amount",  "Price",   "Rate",    "Quantity of Shares",
      "Commission", "Withdrawal", "Deposit", "Balance", "Split 1", "Split 2", "Split 3",
      "Split 4",    "Split 5",    "Split 6", "Split 7", "Split 8"};
  const QStringList &first = View::RightColumns();
  EXPECT_EQ(first, right);
  EXPECT_EQ(View::DateAmountColumns(),
            right + QStringList({"Date", "Settle Date", "Trade Date", "Initiated"}));
  // Asking again leaves lists taken earlier valid and unchanged.
  const QStringList &dates = View::DateAmountColumns();
  // The combined list starts with the same captions as RightColumns(), so building it must not
  // extend that list: it has to keep its 19 entries and its address.
  EXPECT_EQ(&View::DateAmountColumns(), &dates);
  EXPECT_EQ(&View::RightColumns(), &first);
  EXPECT_EQ(first, right);
}

} // namespace
