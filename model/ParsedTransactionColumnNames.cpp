/*
 * Gives each grid caption its column attributes and tracks at which grid position each master
 * column currently sits. Positions are written through SetParsedColumnIndex, which also rebuilds a
 * reverse table, so lookups by column, by caption and by position all read the same process-wide
 * state. Until a position is set, and again after a unit reset, a column counts as not placed,
 * which is the value kNotInMasterList.
 */
#include "model/ParsedTransactionColumnNames.h"

#include "platform/rtl/UnitState.h"

namespace {

using enum TParsedColumnType;

struct CaptionAttributes {
  QStringView caption;
  TParsedColumnAttributes attributes;
};

// The grid's column kinds; a caption not listed gets DefaultColumnAttributes.
constexpr std::array kColumnAttributes = {
    CaptionAttributes{kCaptionRowNumber, {ctInteger, 5, 2}},
    CaptionAttributes{kCaptionCheck, {ctCheckbox, 2, 2}},
    CaptionAttributes{kCaptionDate, {ctString, 7, 2}},
    CaptionAttributes{kCaptionAmount, {ctCurrency, 7, 2}},
    CaptionAttributes{kCaptionDebit, {ctCurrency, 7, 2}},
    CaptionAttributes{kCaptionCredit, {ctCurrency, 7, 2}},
    CaptionAttributes{kCaptionWithdrawal, {ctCurrency, 7, 2}},
    CaptionAttributes{kCaptionDeposit, {ctCurrency, 7, 2}},
    CaptionAttributes{kCaptionPayee, {ctString, 11, 2}},
    CaptionAttributes{kCaptionNameType, {ctString, 11, 2}},
    CaptionAttributes{kCaptionMemo, {ctString, 12, 2}},
    CaptionAttributes{kCaptionNotes, {ctString, 12, 2}},
    CaptionAttributes{kCaptionDescription, {ctString, 12, 2}},
    CaptionAttributes{kCaptionCheckNumber, {ctString, 4, 2}},
    CaptionAttributes{kCaptionBalance, {ctCurrency, 8, 2}},
    CaptionAttributes{kCaptionUniqueTransID, {ctString, 8, 2}},
    CaptionAttributes{kCaptionAddress, {ctString, 10, 2}},
    CaptionAttributes{kCaptionAddress2, {ctString, 10, 2}},
    CaptionAttributes{kCaptionCategory, {ctString, 6, 2}},
    CaptionAttributes{kCaptionCleared, {ctString, 4, 2}},
    CaptionAttributes{kCaptionReimburse, {ctString, 4, 2}},
    CaptionAttributes{kCaptionInvestmentAction, {ctString, 4, 2}},
    CaptionAttributes{kCaptionSecurityID, {ctString, 4, 2}},
    CaptionAttributes{kCaptionSecurityName, {ctString, 4, 2}},
    CaptionAttributes{kCaptionTicker, {ctString, 4, 2}},
    CaptionAttributes{kCaptionPrice, {ctCurrency, 6, 6}},
    CaptionAttributes{kCaptionRate, {ctCurrency, 6, 6}},
    CaptionAttributes{kCaptionQuantity, {ctCurrency, 10, 6}},
    CaptionAttributes{kCaptionCommission, {ctCurrency, 10, 2}},
    CaptionAttributes{kCaptionInitiated, {ctString, 6, 2}},
    CaptionAttributes{kCaptionSettleDate, {ctString, 6, 2}},
    CaptionAttributes{kCaptionTradeDate, {ctString, 6, 2}},
    CaptionAttributes{kCaptionCurrency, {ctString, 7, 2}},
    CaptionAttributes{kCaptionBankID, {ctString, 6, 2}},
    CaptionAttributes{kCaptionDebitCredit, {ctString, 5, 2}},
    CaptionAttributes{kCaptionAccountName, {ctString, 12, 2}},
    CaptionAttributes{kCaptionAccountType, {ctString, 12, 2}},
    CaptionAttributes{kCaptionAccountNumber, {ctString, 12, 2}},
    CaptionAttributes{kCaptionSplitAmounts[0], {ctCurrency, 10, 2}},
    CaptionAttributes{kCaptionSplitAmounts[1], {ctCurrency, 10, 2}},
    CaptionAttributes{kCaptionSplitAmounts[2], {ctCurrency, 10, 2}},
    CaptionAttributes{kCaptionSplitAmounts[3], {ctCurrency, 10, 2}},
    CaptionAttributes{kCaptionSplitAmounts[4], {ctCurrency, 10, 2}},
    CaptionAttributes{kCaptionSplitAmounts[5], {ctCurrency, 10, 2}},
    CaptionAttributes{kCaptionSplitAmounts[6], {ctCurrency, 10, 2}},
    CaptionAttributes{kCaptionSplitAmounts[7], {ctCurrency, 10, 2}},
};

using IndexVariables = std::array<quint8, kMasterColumnCount>;

// Two views of one mapping: indexes goes from column to position, columnAt from position to
// column. Several columns may hold the same position; columnAt then names the lowest one.
struct ColumnIndexState {
  IndexVariables indexes;
  // For each position 0 to 254, 1 + the first master column (in master order) whose variable holds it;
  // 0 when none does. Kept in step with the variables so that a grid cell finds its column at once.
  std::array<quint8, kNotInMasterList> columnAt;

  ColumnIndexState() {
    indexes.fill(kNotInMasterList);
    columnAt.fill(0);
  }
};

// Built on first call, so code running during static initialization can use it without depending
// on the order of translation units.
ColumnIndexState &State() {
  static ColumnIndexState st;
  return st;
}

void ResetColumnIndexes() { State() = ColumnIndexState(); }
FERNWISE_UNIT_RESET(ResetColumnIndexes);

} // namespace

// The match is exact, including letter case, and the first matching entry wins.
TParsedColumnAttributes GetColumnAttributes(QStringView caption) {
  for (const CaptionAttributes &entry : kColumnAttributes) {
    if (entry.caption == caption)
      return entry.attributes;
  }
  return DefaultColumnAttributes;
}

quint8 ParsedColumnIndex(TMasterColumn column) { return State().indexes[size_t(column)]; }

// Rebuilds the whole reverse table instead of patching one slot, because moving a column away may
// uncover another that shares its old position. With columns 3 and 7 both at 5, columnAt[5] is 4;
// moving column 3 to 6 makes columnAt[5] 8 and columnAt[6] 4.
void SetParsedColumnIndex(TMasterColumn column, quint8 position) {
  ColumnIndexState &st = State();
  st.indexes[size_t(column)] = position;
  st.columnAt.fill(0);
  // Runs from the last column to the first so that the lowest column writes last and wins a shared
  // position.
  for (size_t i = st.indexes.size(); i-- > 0;) {
    // An unplaced column must be skipped: kNotInMasterList is also the size of columnAt, so using
    // it as a subscript would write past the end.
    if (st.indexes[i] != kNotInMasterList)
      st.columnAt[st.indexes[i]] = quint8(i + 1);
  }
}

// Relies on kMasterCaptions being in the same order as TMasterColumn. An unknown caption and a
// known but unplaced column both give kNotInMasterList.
quint8 ParsedColumnIndexOf(QStringView caption) {
  for (size_t i = 0; i < kMasterCaptions.size(); ++i) {
    if (kMasterCaptions[i] == caption)
      return State().indexes[i];
  }
  return kNotInMasterList;
}

std::optional<TMasterColumn> MasterColumnAt(int position) {
  // Takes an int so that negative or too large positions are rejected here, before they index the
  // table.
  if (position < 0 || position >= kNotInMasterList)
    return std::nullopt;
  const quint8 entry = State().columnAt[size_t(position)];
  if (entry == 0)
    return std::nullopt;
  // Undoes the 1 added when storing, which keeps 0 free to mean an empty position.
  return TMasterColumn(entry - 1);
}
