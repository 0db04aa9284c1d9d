// The window on big statements, offscreen (bench/app/WindowBench.h):
// - the OFX benchmark's 100,000-transaction file (fernwise-bench-100k.ofx in the temporary folder) opened
//   through the window's loading path until the grid's model holds it, beside the loading path alone
//   (TStatementLoader::ReadStatementFile) on the same file; goal: within 1.5 times;
// - "Convert" of those 100,000 checked transactions to "Regular CSV" and to "XLSX Excel", the name given in
//   the real save dialog, beside the writers alone (TCSVHelper::CreateCSV on the same transactions); goal:
//   within 1.2 times;
// - "Change amount sign" and a change of the year on the 100,000 transactions.
#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <vector>

#include "app/core/CSVHelper.h"
#include "app/fm_form_main.h"
#include "bench/app/WindowBench.h"
#include "bench/readers/GeneratedOFX.h"
#include "model/ParsedTransaction.h"
#include "readers/StatementLoader.h"

namespace {

constexpr int kTransactions = 100000;

// The file of the OFX benchmark, written there when it is not.
QString OFXFile() {
  const QString path = QDir::temp().filePath(QStringLiteral("fernwise-bench-100k.ofx"));
  if (!QFile::exists(path))
    bench::WriteGeneratedFile(path, bench::GeneratedOFXStatement(0, kTransactions));
  return path;
}

void BM_WindowOpensOFX100k(benchmark::State &state) {
  TfmMain &window = *bench::TheWindowDesktop().window;
  const QString path = OFXFile();
  window.ClearListView(); // another benchmark may have left its statement in the window
  bench::TimeReads(
      state, kTransactions, "the grid does not hold the file",
      [&] {
        window.LoadFile(path);
        return window.GridModel()->rowCount() == kTransactions;
      },
      [&] { window.ClearListView(); });
}

void BM_LoaderAloneOFX100k(benchmark::State &state) {
  bench::TheWindowDesktop();
  const QString path = OFXFile();
  TParsedTransactionList list;
  bench::TimeReads(
      state, kTransactions, "wrong transaction count",
      [&] { return TStatementLoader::ReadStatementFile(path, list, {}).Found == kTransactions; },
      [&] { list.Clear(); });
}

// The window holding the 100,000 transactions of the OFX benchmark's file, every one checked.
TfmMain &LoadedWindow() {
  TfmMain &window = *bench::TheWindowDesktop().window;
  if (window.GridModel()->rowCount() != kTransactions) {
    window.ClearListView();
    window.LoadFile(OFXFile());
  }
  return window;
}

void ConvertThroughWindow(benchmark::State &state, int target) {
  TfmMain &window = LoadedWindow();
  window.findChild<QComboBox *>(QStringLiteral("cbCSVTarget"))->setCurrentIndex(target);
  const QString path =
      bench::TheWindowDesktop().home.filePath(QStringLiteral("converted") + TfmMain::OutputExtension(target));
  for (auto _ : state) {
    state.PauseTiming();
    QFile::remove(path); // the dialog would ask before replacing it
    state.ResumeTiming();
    // The name is typed into the dialog's name field, as selectFile leaves the field alone once it has focus.
    bench::AnswerNextDialog([path](QFileDialog &dialog) {
      dialog.setDirectory(QFileInfo(path).absolutePath());
      dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(QFileInfo(path).fileName());
      QMetaObject::invokeMethod(&dialog, "accept");
    });
    window.btSaveClick();
    if (!QFile::exists(path)) {
      state.SkipWithError("nothing written");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * kTransactions);
}

void WritersAlone(benchmark::State &state, int target) {
  TfmMain &window = LoadedWindow();
  const auto list = window.PrepareTransactionList();
  const QString path =
      bench::TheWindowDesktop().home.filePath(QStringLiteral("direct") + TfmMain::OutputExtension(target));
  for (auto _ : state)
    if (!TCSVHelper::CreateCSV(target, list, path, 1252)) {
      state.SkipWithError("the write failed");
      break;
    }
  state.SetItemsProcessed(state.iterations() * kTransactions);
}

void BM_ConvertRegularCSV100k(benchmark::State &state) {
  ConvertThroughWindow(state, TCSVHelper::RegularCSV);
}
void BM_WritersRegularCSV100k(benchmark::State &state) { WritersAlone(state, TCSVHelper::RegularCSV); }
void BM_ConvertXLSX100k(benchmark::State &state) { ConvertThroughWindow(state, TCSVHelper::XLSXExcel); }
void BM_WritersXLSX100k(benchmark::State &state) { WritersAlone(state, TCSVHelper::XLSXExcel); }

void BM_ChangeAmountSign100k(benchmark::State &state) {
  TfmMain &window = LoadedWindow();
  for (auto _ : state)
    window.btChangeAmountSignClick();
  state.SetItemsProcessed(state.iterations() * kTransactions);
}

void BM_YearChange100k(benchmark::State &state) {
  TfmMain &window = LoadedWindow();
  int year = 2020;
  for (auto _ : state)
    window.AdjustYear(year = year == 2020 ? 2019 : 2020);
  state.SetItemsProcessed(state.iterations() * kTransactions);
}

BENCHMARK(BM_WindowOpensOFX100k)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LoaderAloneOFX100k)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ConvertRegularCSV100k)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WritersRegularCSV100k)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ConvertXLSX100k)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WritersXLSX100k)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ChangeAmountSign100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearChange100k)->Unit(benchmark::kMillisecond);

} // namespace
