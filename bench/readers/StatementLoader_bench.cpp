// Loading many statement files into one list, as the window does when several files are picked: 160 OFX
// files of 1,000 transactions against one file of 160,000. Each file post-processes only what it added, so
// the many files should take at most about 1.5 times the one file.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QStringList>

#include "bench/readers/GeneratedOFX.h"
#include "model/ParsedTransaction.h"
#include "readers/StatementLoader.h"

namespace {

constexpr int kFiles = 160;
constexpr int kPerFile = 1000;

// The generated files stay in the temporary folder between runs.
QStringList GeneratedFiles(int files, int perFile) {
  const QDir dir(QDir::temp().filePath(QStringLiteral("fernwise-bench-loader")));
  dir.mkpath(QStringLiteral("."));
  QStringList paths;
  for (int f = 0; f < files; ++f) {
    const QString path =
        dir.filePath(QStringLiteral("statement-%1x%2-%3.ofx").arg(files).arg(perFile).arg(f));
    if (!bench::WriteGeneratedFile(path, bench::GeneratedOFXStatement(f * perFile, perFile)))
      return {};
    paths << path;
  }
  return paths;
}

void LoadAll(benchmark::State &state, const QStringList &paths, int expected) {
  if (paths.isEmpty()) {
    state.SkipWithError("cannot write the generated files");
    return;
  }
  for (auto _ : state) {
    TParsedTransactionList list;
    for (const QString &path : paths)
      TStatementLoader::ReadStatementFile(path, list, {});
    if (list.Count() != expected)
      state.SkipWithError("wrong transaction count");
    state.PauseTiming();
    list.Clear();
    FreeAccounts();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * expected);
}

void BM_LoadManyOFXFiles(benchmark::State &state) {
  LoadAll(state, GeneratedFiles(kFiles, kPerFile), kFiles * kPerFile);
}
void BM_LoadOneOFXFileOfAsMany(benchmark::State &state) {
  LoadAll(state, GeneratedFiles(1, kFiles * kPerFile), kFiles * kPerFile);
}

BENCHMARK(BM_LoadManyOFXFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadOneOFXFileOfAsMany)->Unit(benchmark::kMillisecond);

} // namespace
