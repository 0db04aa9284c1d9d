// The window on a big CSV statement, offscreen, with its settings in a temporary home: the CSV benchmark's
// 100,000-row file (bench/readers/GeneratedCSV.h) chosen in the window until the grid's model holds it and
// the "Source" tab shows it, beside what the statement dump tool does with the same file
// (TStatementLoader::ReadCSVFile); goal: within 1.5 times.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <memory>

#include "app/fm_form_main.h"
#include "bench/readers/GeneratedCSV.h"
#include "model/ParsedTransaction.h"
#include "readers/StatementLoader.h"

namespace {

constexpr int kRows = bench::kGeneratedCSVRows;

QString CSVFile() { return bench::GeneratedCSVFile(); }

// One offscreen application (shared with the other window benchmarks when they made it first) and one window
// with its settings in a temporary folder.
struct CSVDesktop {
  CSVDesktop() {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
      qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    if (!QApplication::instance())
      app = std::make_unique<QApplication>(argc, argv);
    // No event is processed before the reads, so the window's open dialog never opens.
    window = std::make_unique<TfmMain>();
    window->show();
  }
  QTemporaryDir home;
  int argc = 1;
  char name[9] = "fernwise";
  char *argv[2] = {name, nullptr};
  std::unique_ptr<QApplication> app;
  std::unique_ptr<TfmMain> window;
};

CSVDesktop &TheCSVDesktop() {
  static CSVDesktop desktop;
  return desktop;
}

void BM_WindowOpensCSV100k(benchmark::State &state) {
  TfmMain &window = *TheCSVDesktop().window;
  const QString path = CSVFile();
  for (auto _ : state) {
    window.ReadChoice({path});
    if (window.GridModel()->rowCount() != kRows ||
        window.findChild<QPlainTextEdit *>(QStringLiteral("meSource"))->blockCount() < kRows)
      state.SkipWithError("the grid or the Source tab does not hold the file");
    state.PauseTiming();
    window.ClearListView();
    FreeAccounts();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

// What stmtdump does with the file: read, repair, guess, rows to transactions, post-processing.
void BM_DumpToolReadsCSV100k(benchmark::State &state) {
  TheCSVDesktop();
  const QString path = CSVFile();
  TCSVReadOptions options;
  options.Encoding = QStringLiteral("Western (ANSI)");
  options.DateFormat = QStringLiteral("m/d/y");
  for (auto _ : state) {
    TParsedTransactionList list;
    if (TStatementLoader::ReadCSVFile(path, list, options).Found != kRows)
      state.SkipWithError("wrong transaction count");
    state.PauseTiming();
    list.Clear();
    FreeAccounts();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

BENCHMARK(BM_WindowOpensCSV100k)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DumpToolReadsCSV100k)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
