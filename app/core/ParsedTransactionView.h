#pragma once
// The one place where a transaction becomes text: the master column list of the grid and of the general
// output layouts ("Regular CSV", "Clipboard", "CSV with Splits", the Excel targets), the value of each
// master column, and the header and row builders of the layouts of the programs we export to.
//
// Formats come in three sets of four texts (date, amount, price, quantity): the view set (the grid), the
// output set (the writers) and the current set, a copy of one of them that ColumnValue uses. Building an
// output row with CSVRow or CSVSplitsRow switches the current set to the output set, and nothing switches
// it back; the "Date" column always follows the view date format. The builders of the per-program layouts
// read the output set directly and leave the current set alone. Numbers and dates are formatted under the
// process-wide rtl::FormatSettings(), which this class never changes (the writers set "." as decimal
// separator while they run). A date that is not set (0) is an empty text in every column and row.
//
// Columns are identified by position, through the index variables of ParsedTransactionColumnNames, never
// by looking captions up. Everything that needs positions builds the master list first.
//
// Files: ParsedTransactionView.cpp holds the master columns, their values and the formats;
// ParsedTransactionView_Targets.cpp the per-program headers and rows and MintCleanup.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "model/ParsedTransaction.h"

// One set of format texts, in the run-time library's conventions (see rtl::FormatDateTime, FormatFloat).
struct TViewFormatSet {
  QString Date;
  QString Amount;
  QString Price;
  QString Quantity;
};

class TParsedTransactionView {
public:
  TParsedTransactionView() = delete;

  // --- Master columns ---

  // The 35 master captions, "✔" first; built on the first call (which sets the index variables), then the
  // same list.
  static const QStringList &Header();
  // The value of master column N for T: a Boolean for "✔" (T's Selected), text for every other column, an
  // empty text for a position no column holds (negative, 35 and above).
  static QVariant ColumnValue(const TParsedTransaction &T, int N);
  // ColumnValue as text; the check-box column has no text (empty).
  static QString ColumnText(const TParsedTransaction &T, int N);

  // The master captions without "✔".
  static QStringList CSVHeader();
  // CSVHeader with "Split" right after "Amount".
  static QStringList CSVSplitsHeader();
  // The texts of every master column but "✔", in master order, in the output formats (output) or the view
  // formats; the current set is switched accordingly. The second form clears and fills existingRow.
  static QStringList CSVRow(const TParsedTransaction &T, bool output);
  static void CSVRow(const TParsedTransaction &T, bool output, QStringList &existingRow);
  // The row of the split layout, in the output formats (switches the current set): a split line puts its
  // amount under "Split" and leaves "Amount" empty; a parent with split lines leaves "Category",
  // "Withdrawal" and "Deposit" empty and shows its total under "Amount"; everything else as CSVRow.
  static QStringList CSVSplitsRow(const TParsedTransaction &T);

  // Captions of the right-aligned columns: "Row #", the amount columns, "Price", "Rate", "Quantity of
  // Shares", "Commission", "Balance", "Split 1" to "Split 8".
  static const QStringList &RightColumns();
  // RightColumns followed by the four date captions: the cells the Excel writer stores as typed values.
  static const QStringList &DateAmountColumns();

  // --- Formats ---

  // Stores TDateHelper::NormalizeDateFormat(s), so "DD.MM.YYYY" prints 31.12.2020 whatever the system's
  // date separator.
  static void SetViewDateFormat(const QString &s);
  static void SetViewAmountFormat(const QString &s);
  static void SetViewPriceFormat(const QString &s);
  static void SetViewQuantityFormat(const QString &s);
  // Stored unchanged: the caller normalises a date format first.
  static void SetOutputDateFormat(const QString &s);
  static void SetOutputAmountFormat(const QString &s);
  static void SetOutputPriceFormat(const QString &s);
  static void SetOutputQuantityFormat(const QString &s);
  // Copies the output set (true) or the view set (false) into the current set.
  static void SetFormats(bool output);
  static const TViewFormatSet &ViewFormats();
  static const TViewFormatSet &OutputFormats();
  static const TViewFormatSet &CurrentFormats();

  // --- Layouts of the programs we export to (ParsedTransactionView_Targets.cpp) ---
  // Each returns one text per column. "Output date" is T's Date in the output date format; "output amount"
  // a number in the output amount format.

  static QStringList POSHHeader();
  static QStringList XeroHeader();
  static QStringList QBHeader();
  static QStringList MintHeader();

  // Date as 31/12/2020 whatever the output date format; Amount with "0.00;-0.00"; Memo.
  static QStringList POSHRow(const TParsedTransaction &T);
  // Output date; Amount; MappedPayee; Memo; Reference2; CheckNum.
  static QStringList XeroRow(const TParsedTransaction &T);
  // Output date; payee with fallbacks; Amount.
  static QStringList QBRow(const TParsedTransaction &T);
  // Output date; CheckNum; MappedPayee; MappedCategory; -Amount; memo and reference.
  static QStringList QBBatchCheckRow(const TParsedTransaction &T);
  // Output date; MappedPayee; MappedCategory; memo and reference; CheckNum; Amount.
  static QStringList QBBatchDepositRow(const TParsedTransaction &T);
  // Output date; MappedPayee; MappedCategory; -Amount; memo and reference.
  static QStringList QBBatchCCRow(const TParsedTransaction &T);
  // Output date; CheckNum; MappedPayee; -Amount.
  static QStringList PositivePayRow(const TParsedTransaction &T);
  // Date as 31/12/2020 whatever the output date format; Amount; payee with fallbacks.
  static QStringList FreeAgentRow(const TParsedTransaction &T);
  // Date as 1/05/2020; the cleaned-up payee twice; |Amount|; "credit" above 0, else "debit"; category,
  // account name, class and notes, each cleaned up.
  static QStringList MintRow(const TParsedTransaction &T);

  // Batch layouts no output target uses: the first three have no row; the last gives "", MappedPayee, "",
  // output date, MappedCategory, -Amount.
  static std::optional<QStringList> QBMacBatchCheckRow(const TParsedTransaction &T);
  static std::optional<QStringList> QBMacBatchCCPaymentRow(const TParsedTransaction &T);
  static std::optional<QStringList> QBMacBatchDepositRow(const TParsedTransaction &T);
  static QStringList QBMacBatchCCRow(const TParsedTransaction &T);

  // Plain ASCII for the Mint layout: accented letters lose their accents, "æ" "ß" "Œ"... become two
  // letters, "™" "‰" and every other character from code 127 up become a blank, then the text is trimmed.
  static QString MintCleanup(const QString &s);

  // --- Shared by both files ---

  // date in format; empty for a date that is not set (0).
  static QString FormatDate(const QString &format, rtl::TDateTime date);
};
