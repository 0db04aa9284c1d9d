// The window on a big CSV statement, offscreen (bench/app/WindowBench.h): the CSV benchmark's
// 100,000-row file (bench/readers/GeneratedCSV.h) chosen in the window until the grid's model holds it and
// the "Source" tab shows it, beside what the statement dump tool does with the same file
// (TStatementLoader::ReadCSVFile); goal: within 1.5 times.
#include <benchmark/benchmark.h>

#include <QPlainTextEdit>

#include "app/fm_form_main.h"
#include "bench/app/WindowBench.h"
#include "bench/readers/GeneratedCSV.h"
#include "model/ParsedTransaction.h"
#include "readers/StatementLoader.h"

namespace {

constexpr int kRows = bench::kGeneratedCSVRows;

QString CSVFile() { return bench::GeneratedCSVFile(); }

void BM_WindowOpensCSV100k(benchmark::State &state) {
  TfmMain &window = *bench::TheWindowDesktop().window;
  const QString path = CSVFile();
  window.ClearListView(); // another benchmark may have left its statement in the window
  bench::TimeReads(
      state, kRows, "the grid or the Source tab does not hold the file",
      [&] {
        window.ReadChoice({path});
        return window.GridModel()->rowCount() == kRows &&
               window.findChild<QPlainTextEdit *>(QStringLiteral("meSource"))->blockCount() >= kRows;
      },
      [&] { window.ClearListView(); });
}

// What stmtdump does with the file: read, repair, guess, rows to transactions, post-processing.
void BM_DumpToolReadsCSV100k(benchmark::State &state) {
  bench::TheWindowDesktop();
  const QString path = CSVFile();
  TCSVReadOptions options;
  options.Encoding = QStringLiteral("Western (ANSI)");
  options.DateFormat = QStringLiteral("m/d/y");
  TParsedTransactionList list;
  bench::TimeReads(
      state, kRows, "wrong transaction count",
      [&] { return TStatementLoader::ReadCSVFile(path, list, options).Found == kRows; }, [&] { list.Clear(); });
}

BENCHMARK(BM_WindowOpensCSV100k)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DumpToolReadsCSV100k)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
