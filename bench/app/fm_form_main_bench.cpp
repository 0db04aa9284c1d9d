// The window on big statements, offscreen, with its settings in a temporary home:
// - the OFX benchmark's 100,000-transaction file (fernwise-bench-100k.ofx in the temporary folder) opened
//   through the window's loading path until the grid's model holds it, beside the loading path alone
//   (TStatementLoader::ReadStatementFile) on the same file; goal: within 1.5 times.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "app/fm_form_main.h"
#include "bench/readers/GeneratedOFX.h"
#include "model/ParsedTransaction.h"
#include "readers/StatementLoader.h"

namespace {

constexpr int kTransactions = 100000;

// One offscreen application and one window for the whole program, with HOME and the settings in a
// temporary folder.
struct Desktop {
  Desktop() {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
      qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    app = std::make_unique<QApplication>(argc, argv);
    // The window is never idle here (no event is processed), so its open dialog never opens.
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

Desktop &TheDesktop() {
  static Desktop desktop;
  return desktop;
}

// The file of the OFX benchmark, written there when it is not.
QString OFXFile() {
  const QString path = QDir::temp().filePath(QStringLiteral("fernwise-bench-100k.ofx"));
  if (!QFile::exists(path))
    bench::WriteGeneratedFile(path, bench::GeneratedOFXStatement(0, kTransactions));
  return path;
}

void BM_WindowOpensOFX100k(benchmark::State &state) {
  TfmMain &window = *TheDesktop().window;
  const QString path = OFXFile();
  for (auto _ : state) {
    window.LoadFile(path);
    if (window.GridModel()->rowCount() != kTransactions)
      state.SkipWithError("the grid does not hold the file");
    state.PauseTiming();
    window.ClearListView();
    FreeAccounts();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kTransactions);
}

void BM_LoaderAloneOFX100k(benchmark::State &state) {
  TheDesktop();
  const QString path = OFXFile();
  for (auto _ : state) {
    TParsedTransactionList list;
    if (TStatementLoader::ReadStatementFile(path, list, {}).Found != kTransactions)
      state.SkipWithError("wrong transaction count");
    state.PauseTiming();
    list.Clear();
    FreeAccounts();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kTransactions);
}

BENCHMARK(BM_WindowOpensOFX100k)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LoaderAloneOFX100k)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
