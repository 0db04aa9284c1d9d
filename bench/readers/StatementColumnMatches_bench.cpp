// Keyword matching over CSV header captions, as the CSV reader's layout guess does it: each field's column
// list against the captions, and the header line search against the combined header vocabulary.
#include <benchmark/benchmark.h>

#include "model/MatchHelper.h"
#include "readers/StatementColumnMatches.h"

namespace {

const QStringList &CsvCaptions() {
  static const QStringList captions = {
      "Transaction Date", "Post Date", "Description",     "Category", "Type",      "Debit",
      "Credit",           "Balance",   "Check or Slip #", "Memo",     "Amount #2", "Reference"};
  return captions;
}

// The layout guess: each field claims its column from the header captions in turn.
void BM_MapCsvHeaderCaptions(benchmark::State &state) {
  const QString *lists[] = {&DateColumnMatches,   &MemoColumnMatches,   &DebitColumnMatches,
                            &CreditColumnMatches, &AmountColumnMatches, &BalanceColumnMatches,
                            &CheckColumnMatches,  &PayeeColumnMatches,  &CategoryColumnMatches,
                            &TypeColumnMatches};
  for (auto _ : state) {
    QStringList claimed;
    for (const QString *list : lists)
      benchmark::DoNotOptimize(TMatchHelper::MatchList(CsvCaptions(), *list, false, false, "", &claimed));
  }
  state.SetItemsProcessed(state.iterations() * std::ssize(lists));
}
BENCHMARK(BM_MapCsvHeaderCaptions);

// The header line search: every field of a line tested against the combined header vocabulary.
void BM_CountHeaderWordsOfCsvLine(benchmark::State &state) {
  for (auto _ : state)
    for (const QString &caption : CsvCaptions())
      benchmark::DoNotOptimize(TMatchHelper::Match(caption, CSVHeaderMatches, false, false));
  state.SetItemsProcessed(state.iterations() * CsvCaptions().size());
}
BENCHMARK(BM_CountHeaderWordsOfCsvLine);

} // namespace
