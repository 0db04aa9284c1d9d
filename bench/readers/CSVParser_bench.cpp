// Reading a generated CSV statement of 100,000 rows (about 6 MB: date, description, debit, credit, balance)
// with a guessed layout: file to transactions, the window's post-processing apart, and the stages alone.
// The file stays in the temporary folder (fernwise-bench-100k.csv) so that other programs can be timed on
// the same input.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include "model/ParsedTransaction.h"
#include "platform/rtl/StringList.h"
#include "readers/CSVParser.h"
#include "readers/StatementLoader.h"

namespace {

constexpr int RowCount = 100000;

QByteArray Row(int i, qint64 &balance) {
  const int cents = (i * 7919) % 50000 - 25000;
  balance += cents;
  const QString amount =
      QStringLiteral("%1.%2").arg(qAbs(cents) / 100).arg(qAbs(cents) % 100, 2, 10, QLatin1Char('0'));
  const QString date = QStringLiteral("%1/%2/2024")
                           .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                           .arg(1 + i % 28, 2, 10, QLatin1Char('0'));
  const QString description = (i % 3 == 0 ? QStringLiteral("CARD PURCHASE HILLSIDE GROCERY ")
                                          : QStringLiteral("DIRECT DEBIT RIVER CAFE LTD ")) +
                              QString::number(100000 + i);
  const QString balanceText = QString::number(double(balance) / 100, 'f', 2);
  return (date + u',' + description + u',' + (cents < 0 ? amount : QString()) + u',' +
          (cents < 0 ? QString() : amount) + u',' + balanceText + u'\n')
      .toLatin1();
}

QString GeneratedFile() {
  const QString path = QDir::temp().filePath(QStringLiteral("fernwise-bench-100k.csv"));
  if (!QFile::exists(path)) {
    QByteArray bytes = "Date,Description,Debit,Credit,Balance\n";
    qint64 balance = 100000;
    for (int i = 0; i < RowCount; ++i)
      bytes += Row(i, balance);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
      file.write(bytes);
  }
  return path;
}

QStringList FileLines() {
  rtl::TStringList lines;
  lines.LoadFromFile(GeneratedFile(), 1252);
  return lines.Items();
}

void FreeEverything(TParsedTransactionList &list) {
  list.Clear();
  FreeAccounts();
}

// Read, decode, repair, guess, rows to transactions; no post-processing.
void BM_CSVFileToTransactions(benchmark::State &state) {
  const QString path = GeneratedFile();
  for (auto _ : state) {
    rtl::TStringList file;
    file.LoadFromFile(path, 1252);
    QStringList lines = std::move(file.Items());
    TStatementLoader::RepairDelimitedLines(lines);
    const TCSVConfig config = GuessCSVConfig(lines, QStringLiteral("m/d/y"));
    TParsedTransactionList list;
    benchmark::DoNotOptimize(
        ParseCSVLines(lines, config, nullptr, &list, {}, {}, QStringLiteral("bench.csv")));
    state.PauseTiming();
    FreeEverything(list);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * RowCount);
  state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}

// The window's post-processing of those transactions: memo, and the payee derived from it.
void BM_CSVPostParse(benchmark::State &state) {
  QStringList lines = FileLines();
  TStatementLoader::RepairDelimitedLines(lines);
  const TCSVConfig config = GuessCSVConfig(lines, QStringLiteral("m/d/y"));
  TParsedTransactionList list;
  ParseCSVLines(lines, config, nullptr, &list, {}, {}, QStringLiteral("bench.csv"));
  for (auto _ : state)
    TStatementLoader::PostParse(list, true);
  state.SetItemsProcessed(state.iterations() * list.Count());
  FreeEverything(list);
}

// The whole road of the dump tool and the window: ReadCSVFile, post-processing included.
void BM_CSVReadCSVFileWhole(benchmark::State &state) {
  const QString path = GeneratedFile();
  TCSVReadOptions options;
  options.Encoding = QStringLiteral("Western (ANSI)");
  options.DateFormat = QStringLiteral("m/d/y");
  for (auto _ : state) {
    TParsedTransactionList list;
    benchmark::DoNotOptimize(TStatementLoader::ReadCSVFile(path, list, options).Found);
    state.PauseTiming();
    FreeEverything(list);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * RowCount);
}

// Stages alone, on lines already in memory.
void BM_CSVRepairLines(benchmark::State &state) {
  const QStringList lines = FileLines();
  for (auto _ : state) {
    QStringList copy = lines;
    TStatementLoader::RepairDelimitedLines(copy);
    benchmark::DoNotOptimize(copy.size());
  }
  state.SetItemsProcessed(state.iterations() * RowCount);
}

void BM_CSVGuessLayout(benchmark::State &state) {
  const QStringList lines = FileLines();
  for (auto _ : state)
    benchmark::DoNotOptimize(GuessCSVConfig(lines, QStringLiteral("m/d/y")).ReadyWithoutReview);
}

void BM_CSVSplitLines(benchmark::State &state) {
  const QStringList lines = FileLines();
  QStringList fields;
  for (auto _ : state)
    for (const QString &line : lines)
      SplitCSVLine(line, fields, u',');
  state.SetItemsProcessed(state.iterations() * RowCount);
}

BENCHMARK(BM_CSVFileToTransactions)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CSVPostParse)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CSVReadCSVFileWhole)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CSVRepairLines)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CSVGuessLayout)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CSVSplitLines)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
