/*
 * Turns a transaction into the texts of its columns, for the grid and for the general output rows.
 * One process-wide state holds the three format sets, the caption list and the last text of each
 * number column. Header builds the list and records where each master column stands, so whatever
 * works by position calls it first. ColumnText maps a position to a column and formats its value;
 * ColumnValue and the row builders go through it. A row builder picks its format set before it
 * asks for the first cell.
 */
#include "app/core/ParsedTransactionView.h"

#include <array>

#include "model/DateHelper.h"
#include "model/ParsedTransactionColumnNames.h"
#include "platform/rtl/Dates.h"
#include "platform/rtl/Numbers.h"
#include "platform/rtl/UnitState.h"

namespace {

// The number columns, each with the last text it formatted.
enum class NumberColumn { Amount, Deposit, Withdrawal, Rate, Balance, Price, Quantity, Commission, Count };

// The statement's rows repeat many numbers (a rate of 1, no price, no commission) and formatting is the
// costliest part of a row, so each number column keeps its last text with what it was made from.
struct NumberMemo {
  // The format, the value and the two separators are the key of the memo: the text depends on all
  // four, so a change in one of them must lead to a new text.
  QString format;
  double value = 0;
  QChar decimalSeparator;
  QChar thousandSeparator;
  QString text;
  // False until the first text is stored. The value cannot tell this by itself, as its default of
  // 0 is also a number a column may hold.
  bool filled = false;
};

// The mutable state behind the static methods, kept in one struct so that a reset can replace it
// as a whole.
struct ViewState {
  TViewFormatSet view;
  TViewFormatSet output;
  // A copy, not a reference to one of the other two: a format set after SetFormats reaches this
  // set only with the next SetFormats.
  TViewFormatSet current;
  QStringList header; // the master list, empty until first built
  // Indexed by NumberColumn, whose last entry, Count, gives the size and is no column.
  std::array<NumberMemo, size_t(NumberColumn::Count)> numbers;
};

// "MM/DD/YYYY" with its separators quoted, so it prints 12/31/2020 whatever the date separator.
const QString &InitialDateFormat() {
  static const QString format = TDateHelper::NormalizeDateFormat(QStringLiteral("MM/DD/YYYY"));
  return format;
}

// The view formats group thousands and the output formats do not: with "," and "." as separators,
// 1234.5 is 1,234.50 in the grid and 1234.50 in an output row. The part after the semicolon is for
// negative numbers.
ViewState InitialState() {
  ViewState st;
  // The texts are assigned by place, in the field order of TViewFormatSet: date, amount, price,
  // quantity.
  st.view = {InitialDateFormat(), QStringLiteral(",0.00;-,0.00"), QStringLiteral(",0.000000;-,0.000000"),
             QStringLiteral(",0.000000;-,0.000000")};
  st.output = {InitialDateFormat(), QStringLiteral("0.00;-0.00"), QStringLiteral("0.000000;-0.000000"),
               QStringLiteral("0.000000;-0.000000")};
  // Until the first output row is built, the current set is the view set.
  st.current = st.view;
  return st;
}

// Created on the first call, so it does not depend on the order in which static objects of other
// files are initialised.
ViewState &State() {
  static ViewState st = InitialState();
  return st;
}

// Drops the caption list and the memos along with the formats. A reference taken from Header
// earlier stays valid, but its list is empty until Header runs again.
void ResetParsedTransactionView() { State() = InitialState(); }
FERNWISE_UNIT_RESET(ResetParsedTransactionView);

QStringList CaptionList(std::initializer_list<QStringView> captions) {
  QStringList list;
  list.reserve(qsizetype(captions.size()));
  for (QStringView caption : captions)
    list.append(caption.toString());
  return list;
}

// Gives back the stored text while nothing in its key has changed, else formats and refills the
// memo. Each column has its own memo, so after a row with amount 25 and rate 1, a row with amount
// 30 and rate 1 formats only the amount again.
QString FormatNumber(NumberColumn column, const QString &format, double value) {
  NumberMemo &memo = State().numbers[size_t(column)];
  const rtl::TFormatSettings &fs = rtl::FormatSettings();
  // The format text is compared last, after the cheaper tests. A NaN differs from itself, so it is
  // formatted on each call.
  if (!memo.filled || memo.value != value || memo.decimalSeparator != fs.DecimalSeparator ||
      memo.thousandSeparator != fs.ThousandSeparator || memo.format != format) {
    memo.text = rtl::FormatFloat(format, value, fs);
    memo.format = format;
    memo.value = value;
    memo.decimalSeparator = fs.DecimalSeparator;
    memo.thousandSeparator = fs.ThousandSeparator;
    memo.filled = true;
  }
  return memo.text;
}

// Deposit and Withdrawal leave a part that is exactly 0 empty.
QString FormatPart(NumberColumn column, const QString &format, double value) {
  // The test is exact: 0.001 is not 0 and still prints as 0.00 under the format "0.00". A zero
  // does not touch the memo, which keeps the last text it made.
  return value == 0 ? QString() : FormatNumber(column, format, value);
}

// The position of a master column, as built by Header.
int PositionOf(TMasterColumn column) {
  // Called for its side effect: the index variables hold the positions only once the list is
  // built.
  TParsedTransactionView::Header();
  return ParsedColumnIndex(column);
}

} // namespace

QString TParsedTransactionView::FormatDate(const QString &format, rtl::TDateTime date) {
  return date == 0 ? QString() : rtl::FormatDateTime(format, date);
}

// --- Master columns ---

const QStringList &TParsedTransactionView::Header() {
  ViewState &st = State();
  if (st.header.isEmpty()) {
    for (size_t i = 0; i < kMasterCaptions.size(); ++i) {
      // i picks the caption here and the enum value below, so kMasterCaptions must stand in the
      // order of TMasterColumn.
      st.header.append(kMasterCaptions[i].toString());
      // Runs after the append, so the size less one is this caption's own index: with three
      // captions in the list it stores 2. A quint8 has room for positions up to 255.
      SetParsedColumnIndex(TMasterColumn(i), quint8(st.header.size() - 1));
    }
  }
  return st.header;
}

QVariant TParsedTransactionView::ColumnValue(const TParsedTransaction &T, int N) {
  Header();
  // A position without a column gives an empty optional, which is not equal to Check, so N = -1
  // goes on to ColumnText and its empty text.
  if (MasterColumnAt(N) == TMasterColumn::Check)
    return QVariant(T.Selected());
  return QVariant(ColumnText(T, N));
}

QString TParsedTransactionView::ColumnText(const TParsedTransaction &T, int N) {
  Header();
  const std::optional<TMasterColumn> column = MasterColumnAt(N);
  if (!column)
    return QString();
  const ViewState &st = State();
  const TViewFormatSet &fmt = st.current;
  switch (*column) {
  case TMasterColumn::Check:
    return QString();
  case TMasterColumn::RowNumber:
    return QString::number(T.Row());
  case TMasterColumn::Date:
    // Reads the view set and not fmt: with DD.MM.YYYY for the view and YYYYMMDD for the output, an
    // output row shows 31.12.2020 here but 20201231 under the three other dates.
    return FormatDate(st.view.Date, T.Date());
  case TMasterColumn::Amount:
    return FormatNumber(NumberColumn::Amount, fmt.Amount, T.Amount());
  case TMasterColumn::Deposit:
    return FormatPart(NumberColumn::Deposit, fmt.Amount, T.AmountIn());
  case TMasterColumn::Withdrawal:
    return FormatPart(NumberColumn::Withdrawal, fmt.Amount, T.AmountOut());
  case TMasterColumn::Payee:
    return T.MappedPayee();
  case TMasterColumn::Memo:
    return T.Memo();
  case TMasterColumn::Category:
    return T.MappedCategory();
  case TMasterColumn::Class:
    return T.RawClass();
  case TMasterColumn::CheckNumber:
    return T.CheckNum();
  case TMasterColumn::Currency:
    return T.Currency();
  case TMasterColumn::Rate:
    // Rate has no format of its own and shares the price format, so a rate of 1 prints as 1.000000
    // under the initial sets.
    return FormatNumber(NumberColumn::Rate, fmt.Price, T.Rate());
  case TMasterColumn::Reference:
    // Reference2 belongs here; T.Reference is the value of the UniqueTransID column below.
    return T.Reference2();
  case TMasterColumn::Balance:
    return FormatNumber(NumberColumn::Balance, fmt.Amount, T.Balance());
  case TMasterColumn::Address:
    return T.Address();
  case TMasterColumn::Address2:
    return T.Address2();
  case TMasterColumn::Cleared:
    return T.Cleared();
  case TMasterColumn::Reimburse:
    return T.Reimbursed();
  case TMasterColumn::InvestmentAction:
    return T.InvestmentAction();
  case TMasterColumn::SecurityID:
    return T.SecurityID();
  case TMasterColumn::SecurityName:
    return T.SecurityName();
  case TMasterColumn::Ticker:
    return T.Ticker();
  case TMasterColumn::Price:
    return FormatNumber(NumberColumn::Price, fmt.Price, T.Price());
  case TMasterColumn::Quantity:
    return FormatNumber(NumberColumn::Quantity, fmt.Quantity, T.Quantity());
  case TMasterColumn::Commission:
    return FormatNumber(NumberColumn::Commission, fmt.Amount, T.Commission());
  case TMasterColumn::DebitCredit:
    return T.TransType();
  case TMasterColumn::AccountName:
    return T.AccountName();
  case TMasterColumn::AccountType:
    return T.AccountRawType();
  case TMasterColumn::UniqueTransID:
    return T.Reference();
  case TMasterColumn::BankID:
    return T.BankID();
  case TMasterColumn::AccountNumber:
    return T.AccountID();
  case TMasterColumn::Initiated:
    return FormatDate(fmt.Date, T.InitiatedDate());
  case TMasterColumn::SettleDate:
    return FormatDate(fmt.Date, T.SettleDate());
  case TMasterColumn::TradeDate:
    return FormatDate(fmt.Date, T.TradeDate());
  }
  // Reached only by a value that matches no case. As the switch has no default, a compiler's enum
  // warning can point to a column that was left out.
  return QString();
}

QStringList TParsedTransactionView::CSVHeader() {
  // A copy, so the removal leaves the master list alone. Captions behind the removed one move down
  // by one, so master positions do not apply to the result.
  QStringList captions = Header();
  captions.removeAt(PositionOf(TMasterColumn::Check));
  return captions;
}

QStringList TParsedTransactionView::CSVSplitsHeader() {
  QStringList captions = CSVHeader();
  // CSVSplitsRow has to add its two amount cells in this same order, "Amount" and then "Split".
  captions.insert(captions.indexOf(kCaptionAmount) + 1, kCaptionSplit.toString());
  return captions;
}

QStringList TParsedTransactionView::CSVRow(const TParsedTransaction &T, bool output) {
  QStringList row;
  CSVRow(T, output, row);
  return row;
}

void TParsedTransactionView::CSVRow(const TParsedTransaction &T, bool output, QStringList &existingRow) {
  existingRow.clear();
  SetFormats(output);
  const int count = int(Header().size());
  const int check = PositionOf(TMasterColumn::Check);
  existingRow.reserve(count - 1);
  for (int position = 0; position < count; ++position) {
    // Only the check column is skipped; an empty text still takes its cell, which keeps the row in
    // line with CSVHeader.
    if (position != check)
      existingRow.append(ColumnText(T, position));
  }
}

QStringList TParsedTransactionView::CSVSplitsRow(const TParsedTransaction &T) {
  QStringList row;
  SetFormats(true);
  // The parent flag alone is not enough: a parent with an empty split list keeps its category,
  // withdrawal and deposit.
  const bool parentWithSplits = T.SplitParent() && T.Splits().Count() > 0;
  const int count = int(Header().size());
  for (int position = 0; position < count; ++position) {
    // A position without a column is handled like the check column and adds no cell.
    switch (MasterColumnAt(position).value_or(TMasterColumn::Check)) {
    case TMasterColumn::Check:
      break;
    // Both branches add two cells, so the later columns stay under their captions. With the
    // initial output format, -40 gives an empty text and "-40.00" for a split line, "-40.00" and
    // an empty text for any other.
    case TMasterColumn::Amount:
      // The second cell is the "Split" column.
      if (T.SplitPart()) {
        row.append(QString());
        row.append(ColumnText(T, position));
      } else {
        row.append(ColumnText(T, position));
        row.append(QString());
      }
      break;
    case TMasterColumn::Category:
    case TMasterColumn::Withdrawal:
    case TMasterColumn::Deposit:
      row.append(parentWithSplits ? QString() : ColumnText(T, position));
      break;
    default:
      row.append(ColumnText(T, position));
    }
  }
  return row;
}

const QStringList &TParsedTransactionView::RightColumns() {
  // Built once, from captions and not positions, so a reset of the state does not affect it. It
  // also names captions outside the master list, such as "Split 1".
  static const QStringList captions = CaptionList({
      kCaptionRowNumber,       kCaptionDebit,           kCaptionCredit,
      kCaptionAmount,          kCaptionPrice,           kCaptionRate,
      kCaptionQuantity,        kCaptionCommission,      kCaptionWithdrawal,
      kCaptionDeposit,         kCaptionBalance,         kCaptionSplitAmounts[0],
      kCaptionSplitAmounts[1], kCaptionSplitAmounts[2], kCaptionSplitAmounts[3],
      kCaptionSplitAmounts[4], kCaptionSplitAmounts[5], kCaptionSplitAmounts[6],
      kCaptionSplitAmounts[7],
  });
  return captions;
}

const QStringList &TParsedTransactionView::DateAmountColumns() {
  // Starts from RightColumns, so a caption added there is included here as well.
  static const QStringList captions =
      RightColumns() + CaptionList({kCaptionDate, kCaptionSettleDate, kCaptionTradeDate, kCaptionInitiated});
  return captions;
}

// --- Formats ---

void TParsedTransactionView::SetViewDateFormat(const QString &s) {
  State().view.Date = TDateHelper::NormalizeDateFormat(s);
}
void TParsedTransactionView::SetViewAmountFormat(const QString &s) { State().view.Amount = s; }
void TParsedTransactionView::SetViewPriceFormat(const QString &s) { State().view.Price = s; }
void TParsedTransactionView::SetViewQuantityFormat(const QString &s) { State().view.Quantity = s; }
void TParsedTransactionView::SetOutputDateFormat(const QString &s) { State().output.Date = s; }
void TParsedTransactionView::SetOutputAmountFormat(const QString &s) { State().output.Amount = s; }
void TParsedTransactionView::SetOutputPriceFormat(const QString &s) { State().output.Price = s; }
void TParsedTransactionView::SetOutputQuantityFormat(const QString &s) { State().output.Quantity = s; }

void TParsedTransactionView::SetFormats(bool output) {
  ViewState &st = State();
  // The memos need no clearing: FormatNumber compares the format, so a text made under the other
  // set is not reused where the formats differ.
  st.current = output ? st.output : st.view;
}

// These return references into the state, so a reference that is kept shows later setter calls and
// resets too.
const TViewFormatSet &TParsedTransactionView::ViewFormats() { return State().view; }
const TViewFormatSet &TParsedTransactionView::OutputFormats() { return State().output; }
const TViewFormatSet &TParsedTransactionView::CurrentFormats() { return State().current; }
