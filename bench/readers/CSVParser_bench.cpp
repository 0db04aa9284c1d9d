// Reading a generated CSV statement of 100,000 rows (about 6 MB: date, description, debit, credit, balance)
// with a guessed layout: file to transactions, the window's post-processing apart, and the stages alone.
// The file is bench/readers/GeneratedCSV.h's.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include "bench/readers/GeneratedCSV.h"
#include "model/ParsedTransaction.h"
#include "platform/rtl/StringList.h"
#include "readers/CSVParser.h"
#include "readers/StatementLoader.h"

namespace {

constexpr int RowCount = bench::kGeneratedCSVRows;

QString GeneratedFile() { return bench::GeneratedCSVFile(); }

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

// Times reading the file at path whole, the transactions freed outside the timing.
void TimeFileReads(benchmark::State &state, const QString &path, const TCSVReadOptions &options) {
  for (auto _ : state) {
    TParsedTransactionList list;
    benchmark::DoNotOptimize(TStatementLoader::ReadCSVFile(path, list, options).Found);
    state.PauseTiming();
    FreeEverything(list);
    state.ResumeTiming();
  }
}

// The whole road of the dump tool and the window: ReadCSVFile, post-processing included.
void BM_CSVReadCSVFileWhole(benchmark::State &state) {
  const QString path = GeneratedFile();
  TCSVReadOptions options;
  options.Encoding = QStringLiteral("Western (ANSI)");
  options.DateFormat = QStringLiteral("m/d/y");
  TimeFileReads(state, path, options);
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

// The layout guessed from 20 lines of 45 long free-text fields, none a known column's name: every caption
// search runs through every field, and every field is tried as a date (the shape of a workbook the fuzzers
// found slow).
void BM_CSVGuessLayoutLongFields(benchmark::State &state) {
  QStringList lines;
  for (int row = 0; row < 20; ++row) {
    QStringList fields;
    for (int col = 0; col < 45; ++col)
      fields << QStringLiteral("\"Card payment N%1 %2.30 15.31 EUR %3 GROCERY STORE Springfield 2014-10-01\"")
                    .arg(col)
                    .arg(row * 100 + col)
                    .arg(8164339 + col);
    lines << fields.join(u',');
  }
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

// A file whose one quoted field is n quote characters (doubled quotes), read whole: linear in n (a field of
// 1,600,000 passes the line bound of the window's road, lifted here).
void BM_CSVDoubledQuotesField(benchmark::State &state) {
  const qint64 quotes = state.range(0);
  const QString path = QDir::temp().filePath(QStringLiteral("fernwise-bench-quotes-%1.csv").arg(quotes));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    state.SkipWithError("cannot write the input");
    return;
  }
  file.write("Date,Description,Amount\n01/02/2024,\"" + QByteArray(quotes, '"') + "\",-1.00\n");
  file.close();
  TCSVReadOptions options;
  options.DateFormat = QStringLiteral("m/d/y");
  options.MaxLineChars = qsizetype(1) << 24; // the line bound apart: the reading itself is timed
  TimeFileReads(state, path, options);
  state.SetComplexityN(quotes);
  QFile::remove(path);
}

// A .txt statement of n rows whose columns are aligned with blanks (date, description, debit, credit,
// balance; an empty cell on every row), read whole: cut at the columns its rows share, then read as
// delimited text. Beside it the same rows with a TAB between their columns, read as the file would be had
// it been cut already. Both grow linearly in n.
QString AlignedTxtFile(int rows, bool tabbed) {
  const QString path = QDir::temp().filePath(
      QStringLiteral("fernwise-bench-aligned-%1%2.txt").arg(rows).arg(tabbed ? QStringLiteral("-tabbed") : QString()));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return {};
  const auto line = [tabbed](const QString &date, const QString &text, const QString &debit,
                             const QString &credit, const QString &balance) {
    if (tabbed)
      return QStringList{date, text, debit, credit, balance}.join(u'\t') + u'\n';
    return date.leftJustified(12) + text.leftJustified(40) + debit.rightJustified(10) +
           credit.rightJustified(12) + balance.rightJustified(14) + u'\n';
  };
  QString text = line(QStringLiteral("Date"), QStringLiteral("Description"), QStringLiteral("Debit"), QStringLiteral("Credit"), QStringLiteral("Balance"));
  qint64 balance = 100000;
  for (int i = 0; i < rows; ++i) {
    const int cents = (i * 7919) % 50000 - 25000;
    balance += cents;
    const QString amount = QString::number(qAbs(cents) / 100.0, 'f', 2);
    text += line(QStringLiteral("%1/%2/2024")
                     .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                     .arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                 (i % 3 == 0 ? QStringLiteral("CARD PURCHASE  HILLSIDE GROCERY ") : QStringLiteral("CHECK 1024  RIVER CAFE ")) +
                     QString::number(100000 + i),
                 cents < 0 ? amount : QString(), cents < 0 ? QString() : amount,
                 QString::number(double(balance) / 100, 'f', 2));
  }
  file.write(text.toLatin1());
  return path;
}

void ReadTxt(benchmark::State &state, bool tabbed) {
  const int rows = int(state.range(0));
  const QString path = AlignedTxtFile(rows, tabbed);
  if (path.isEmpty()) {
    state.SkipWithError("cannot write the input");
    return;
  }
  TCSVReadOptions options;
  options.DateFormat = QStringLiteral("m/d/y");
  TimeFileReads(state, path, options);
  state.SetComplexityN(rows);
  QFile::remove(path);
}

void BM_TxtAlignedWithBlanks(benchmark::State &state) { ReadTxt(state, false); }
void BM_TxtAlignedWithTabs(benchmark::State &state) { ReadTxt(state, true); }

// 25,000, 50,000 and 100,000 rows, fitted to a line.
void TxtSizes(benchmark::internal::Benchmark *b) {
  b->Unit(benchmark::kMillisecond)->Arg(25000)->Arg(50000)->Arg(100000)->Complexity(benchmark::oN);
}
BENCHMARK(BM_TxtAlignedWithBlanks)->Apply(TxtSizes);
BENCHMARK(BM_TxtAlignedWithTabs)->Apply(TxtSizes);
BENCHMARK(BM_CSVDoubledQuotesField)
    ->Unit(benchmark::kMillisecond)
    ->Arg(400000)
    ->Arg(800000)
    ->Arg(1600000)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_CSVFileToTransactions)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CSVPostParse)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CSVReadCSVFileWhole)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CSVRepairLines)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CSVGuessLayout)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CSVGuessLayoutLongFields)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CSVSplitLines)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
