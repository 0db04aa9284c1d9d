// Reading a generated OFX statement of 100,000 transactions (about 30 MB), line by line and as one line.
// The generated files stay in the temporary folder (fernwise-bench-100k*.ofx) so that other readers can be
// timed on the same input, e.g. `time ofxdump FILE >/dev/null` or ofxparse's OfxParser.parse in python3.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include "bench/readers/GeneratedOFX.h"
#include "model/ParsedTransaction.h"
#include "readers/OFXParser.h"
#include "readers/StatementLoader.h"

namespace {

constexpr int TransactionCount = 100000;

QString Statement() { return bench::GeneratedOFXStatement(0, TransactionCount); }

// The header lines as they are, the body joined onto one line.
QString OneLine(const QString &text) {
  const qsizetype root = text.indexOf(QLatin1String("<OFX>"));
  QString body = text.mid(root);
  body.remove(QLatin1Char('\n'));
  return text.left(root) + body + QLatin1Char('\n');
}

QString GeneratedFile(bool oneLine) {
  const QString path = QDir::temp().filePath(oneLine ? QStringLiteral("fernwise-bench-100k-oneline.ofx")
                                                     : QStringLiteral("fernwise-bench-100k.ofx"));
  if (!QFile::exists(path)) // WriteGeneratedFile would keep it too; this saves generating the text
    bench::WriteGeneratedFile(path, oneLine ? OneLine(Statement()) : Statement());
  return path;
}

void FreeEverything(TParsedTransactionList &list) {
  list.Clear();
  FreeAccounts();
}

void ParseLines(benchmark::State &state, bool oneLine) {
  QStringList lines;
  TStatementLoader::LoadLines(GeneratedFile(oneLine), lines);
  for (auto _ : state) {
    TParsedTransactionList list;
    benchmark::DoNotOptimize(TOFXParser::ParseStrings(lines, list, {}));
    state.PauseTiming();
    FreeEverything(list);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * TransactionCount);
}

// The whole path of the dump tool: read and decode the file, parse, post-process.
void ReadFile(benchmark::State &state, bool oneLine) {
  const QString path = GeneratedFile(oneLine);
  for (auto _ : state) {
    TParsedTransactionList list;
    benchmark::DoNotOptimize(TStatementLoader::ReadStatementFile(path, list, {}).Found);
    state.PauseTiming();
    FreeEverything(list);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}

void BM_OFXParseLines(benchmark::State &state) { ParseLines(state, false); }
void BM_OFXParseOneLine(benchmark::State &state) { ParseLines(state, true); }
void BM_OFXReadFileWhole(benchmark::State &state) { ReadFile(state, false); }
void BM_OFXReadFileWholeOneLine(benchmark::State &state) { ReadFile(state, true); }

BENCHMARK(BM_OFXParseLines)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OFXParseOneLine)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OFXReadFileWhole)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OFXReadFileWholeOneLine)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
