// The writers on a big statement: 100,000 transactions to "Regular CSV" and to "XLSX Excel". The CSV file is
// left in the temporary folder (fernwise-bench-100000.csv), so other programs can write the same rows as a
// workbook (bench/app/core/openpyxl_write.py).
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <vector>

#include "app/core/CSVHelper.h"
#include "bench/app/core/BenchStatement.h"

namespace {

std::vector<const TParsedTransaction *> Refs(const Statement &statement) {
  std::vector<const TParsedTransaction *> refs;
  for (const auto &T : statement.List())
    refs.push_back(T.get());
  return refs;
}

void WriteTarget(benchmark::State &state, int target, const QString &name) {
  const Statement statement(100000);
  const auto refs = Refs(statement);
  const QString path = QDir::temp().filePath(name);
  for (auto _ : state) {
    if (!TCSVHelper::CreateCSV(target, refs, path, 1252))
      state.SkipWithError("the write failed");
  }
  state.SetItemsProcessed(state.iterations() * qint64(refs.size()));
}

void RegularCSVOf100000Transactions(benchmark::State &state) {
  WriteTarget(state, TCSVHelper::RegularCSV, QStringLiteral("fernwise-bench-100000.csv"));
}
BENCHMARK(RegularCSVOf100000Transactions)->Unit(benchmark::kMillisecond);

void XLSXExcelOf100000Transactions(benchmark::State &state) {
  WriteTarget(state, TCSVHelper::XLSXExcel, QStringLiteral("fernwise-bench-100000.xlsx"));
}
BENCHMARK(XLSXExcelOf100000Transactions)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
