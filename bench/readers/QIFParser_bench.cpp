// Reading a generated QIF file of 100,000 bank transactions (a fifth of them split), from lines in
// memory and from a file on disk loaded the way the window loads it.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include "model/ParsedTransaction.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/UnitState.h"
#include "readers/QIFParser.h"

namespace {

// Builds QIF text in memory and times TQIFParser::ParseStrings on it. The generated lines are made
// once and shared: one benchmark parses them directly, the other writes them to a temporary file
// and loads that again on each pass. Both go through ParseLines, which checks the count and drops
// the parser's state, so that each pass starts afresh. The last benchmark builds its own input, a
// single record with a very long address.
constexpr int kTransactions = 100000;

QStringList GenerateQIF(int count) {
  QStringList lines;
  // Eight lines for a plain record; the five more of each split one are not counted, so 100,000
  // records make 900,005 lines and the list still grows.
  lines.reserve(count * 8 + 8);
  lines << "!Account"
        << "NEveryday Checking"
        << "TBank"
        << "^"
        << "!Type:Bank";
  for (int i = 0; i < count; ++i) {
    // Days stop at 28, so the date is valid in every month: i = 27 gives 4/28/2003.
    const int month = i % 12 + 1, day = i % 28 + 1, year = 2000 + i % 24;
    lines << QStringLiteral("D%1/%2/%3").arg(month).arg(day).arg(year);
    // Runs from -250000 to 249999; i = 1 gives -242081, written T-2420.81. The sign is written
    // apart because whole units of an amount such as -5 cents are 0 and would lose it.
    const int cents = (i * 7919) % 500000 - 250000;
    lines << QStringLiteral("T%1%2.%3")
                 .arg(cents < 0 ? "-" : "")
                 .arg(std::abs(cents) / 100)
                 .arg(std::abs(cents) % 100, 2, 10, QChar('0'));
    lines << QStringLiteral("PPAYEE NUMBER %1 STORE").arg(i % 977);
    lines << QStringLiteral("MMemo for transaction %1").arg(i);
    lines << QStringLiteral("N%1").arg(1000 + i);
    lines << "LGroceries:Food"
          << "CX";
    if (i % 5 == 0)
      lines << "SGroceries"
            << "$-1.00"
            << "EFirst part"
            << "SHousehold"
            << "$1.00";
    lines << "^";
  }
  return lines;
}

const QStringList &Lines() {
  static const QStringList lines = GenerateQIF(kTransactions);
  return lines;
}

void ParseLines(const QStringList &lines, benchmark::State &state) {
  TParsedTransactionList transactions;
  const int n = TQIFParser::ParseStrings(lines, transactions, nullptr, "m/d/y", "");
  if (n != kTransactions)
    state.SkipWithError("wrong transaction count");
  // Emptied before the accounts go, and inside the timing, so freeing the transactions counts.
  transactions.Clear();
  // Pausing needs a running timer, so ParseLines may be called only from within a state loop.
  state.PauseTiming();
  rtl::ResetAllUnitState(); // frees the accounts the reading made
  state.ResumeTiming();
}

void BM_QIFParseLines100k(benchmark::State &state) {
  // Fetched before the loop to keep the generating out of the timing.
  const QStringList &lines = Lines();
  for (auto _ : state)
    ParseLines(lines, state);
  state.SetItemsProcessed(state.iterations() * kTransactions);
}
BENCHMARK(BM_QIFParseLines100k)->Unit(benchmark::kMillisecond);

void BM_QIFLoadAndParseFile100k(benchmark::State &state) {
  // Deletes the folder and the file when it goes out of scope, so it must outlive the loop.
  QTemporaryDir dir;
  const QString path = dir.filePath("generated.qif");
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    state.SkipWithError("cannot write the generated file");
    return;
  }
  file.write(Lines().join('\n').toUtf8());
  // Flushes what is buffered, so the size below and the loader see the whole file.
  file.close();
  state.counters["bytes"] = double(QFile(path).size());
  for (auto _ : state) {
    rtl::TStringList loaded;
    loaded.LoadFromFile(path);
    ParseLines(loaded.Items(), state);
  }
  state.SetItemsProcessed(state.iterations() * kTransactions);
}
BENCHMARK(BM_QIFLoadAndParseFile100k)->Unit(benchmark::kMillisecond);

// One record whose address runs over 64,000 "A" lines: each line is added to the address, never the whole
// address rebuilt and cleaned again. Goal: under 0.2 s.
void BM_QIFAddressLines64k(benchmark::State &state) {
  constexpr int kAddressLines = 64000;
  QStringList lines = {"!Type:Bank", "D01/02/2020", "T-1.00"};
  for (int i = 0; i < kAddressLines; ++i)
    lines << QStringLiteral("A%1 Long Road &amp; Side Street").arg(i);
  lines << "^";
  for (auto _ : state) {
    TParsedTransactionList transactions;
    // The one "^" closes all the address lines into a single transaction.
    if (TQIFParser::ParseStrings(lines, transactions, nullptr, "m/d/y", "") != 1)
      state.SkipWithError("wrong transaction count");
    transactions.Clear();
    state.PauseTiming();
    rtl::ResetAllUnitState();
    state.ResumeTiming();
  }
  // Counts address lines, not transactions, so the rate shown is per line.
  state.SetItemsProcessed(state.iterations() * kAddressLines);
}
BENCHMARK(BM_QIFAddressLines64k)->Unit(benchmark::kMillisecond);

} // namespace
