// The view's hot paths: an output row for each of 100,000 transactions (a big "Regular CSV" file), and
// every cell of a screen of the grid (50 rows x 35 columns, asked on each repaint).
#include <benchmark/benchmark.h>

#include <QStringList>
#include <memory>

#include "app/core/ParsedTransactionView.h"
#include "bench/app/core/BenchStatement.h"
#include "platform/rtl/Dates.h"
#include "platform/rtl/FormatSettings.h"

namespace {

void CSVRowOf100000Transactions(benchmark::State &state) {
  const Statement statement(100000);
  QStringList row;
  for (auto _ : state) {
    qsizetype cells = 0;
    for (const auto &T : statement.List()) {
      TParsedTransactionView::CSVRow(*T, true, row);
      cells += row.size();
    }
    benchmark::DoNotOptimize(cells);
  }
  state.SetItemsProcessed(state.iterations() * statement.List().Count());
}
BENCHMARK(CSVRowOf100000Transactions)->Unit(benchmark::kMillisecond);

void ColumnValueOfOneScreen(benchmark::State &state) {
  const Statement statement(50);
  TParsedTransactionView::Header();
  TParsedTransactionView::SetFormats(false);
  for (auto _ : state) {
    for (const auto &T : statement.List()) {
      for (int column = 0; column < 35; ++column)
        benchmark::DoNotOptimize(TParsedTransactionView::ColumnValue(*T, column));
    }
  }
  state.SetItemsProcessed(state.iterations() * 50 * 35);
}
BENCHMARK(ColumnValueOfOneScreen)->Unit(benchmark::kMicrosecond);

} // namespace
