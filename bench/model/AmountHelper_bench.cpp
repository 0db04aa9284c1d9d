// Amount parsing over the cells a reader meets: amount columns in the usual styles, and the mix of
// dates, descriptions and references that layout guessing tests with isThisAmount.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include "model/AmountHelper.h"
#include "platform/rtl/FormatSettings.h"

namespace {

// The list is built once, on the first call, and handed out by reference. Signs, brackets, DR and
// CR marks, currency signs and both decimal separators are mixed on purpose, so a pass does not
// measure one style alone.
const QStringList &amountCells() {
  static const QStringList cells = {
      "1,234.56", "-45.00",   "(12.50)",  "$1,234.56",  "45.00 DR",     "12.00CR",
      "1.234,56", "-3,40",    "219,95",   "USD 100.00", "0.00",         "£67.40",
      "8.99",     "2040.59",  "+5257,28", "-337,49",    "1 234,56",     "11'373.94",
      "999.99-",  "€ 12,50",  "1000.00",  "-20.00",     "1,120.00",     "26.851,95",
      "45.00D",   "CR 45.00", "-0,42",    "130.44",     "50.00 REFUND", "$ (2,500.00)",
      "12,3456",  "350",      "-350",     "0,58",       "1290",         "2345.56",
  };
  return cells;
}

// Several of these hold digits, dots or commas without being an amount as a whole, such as
// "15.03.2017" or the text with 9.95 USD inside it.
const QStringList &otherCells() {
  static const QStringList cells = {
      "28/02/2018",
      "2018-12-06",
      "CLOUDFLARE 650-3198939, US 9.95 USD, 1 USD = 0.88241 EUR",
      "ACME STORE CD 1417    14JAN24",
      "NL77RABO0311467415",
      "Payment - Thank You",
      "EUR",
      "Pending",
      "VOTRE ORDRE PERMANENT AU PROFIT 07-01 10,00-DU COMPTE 000-0000028-28",
      "",
      "XYZ1",
      "Recurring Payment Sent",
      "15.03.2017",
      "'99-88-74",
      "DEB",
      "Kapitalertragsteuer",
  };
  return cells;
}

// Three of every four cells that layout guessing tests are not amounts.
QStringList mixedCells() {
  QStringList cells;
  const QStringList &amounts = amountCells();
  const QStringList &others = otherCells();
  // With 36 amounts this makes 144 cells: i = 4 takes amounts[1], while i = 5 takes others[5]. The
  // shorter list wraps around by the remainder.
  for (int i = 0; i < 4 * amounts.size(); ++i)
    cells.append(i % 4 == 0 ? amounts[i / 4] : others[i % others.size()]);
  return cells;
}

// Every cell of the CSV files of the corpus, split at the separator a first line suggests.
QStringList corpusCells() {
  QStringList cells;
  const QDir dir(QStringLiteral(FERNWISE_CORPUS "/csv"));
  for (const QString &name : dir.entryList({QStringLiteral("*.csv")}, QDir::Files)) {
    QFile file(dir.filePath(name));
    // A file that cannot be opened is left out, and the rest are still read.
    if (!file.open(QIODevice::ReadOnly))
      continue;
    const QString text = QString::fromUtf8(file.readAll());
    const QStringList lines =
        text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")), Qt::SkipEmptyParts);
    // An empty file, or one of line breaks alone, leaves no line here, and first() needs one.
    if (lines.isEmpty())
      continue;
    // The first line decides for the whole file. "Date;Amount" has one semicolon against no comma,
    // so it splits at semicolons; a tie, or neither sign, means the comma.
    const QChar separator = lines.first().count(u';') > lines.first().count(u',') ? u';' : u',';
    for (const QString &line : lines)
      for (QString cell : line.split(separator)) {
        cell.remove(u'"');
        cells.append(cell);
      }
  }
  return cells;
}

// The format settings are shared by the whole process, so each benchmark here sets them before its
// loop and does not depend on what ran earlier.
void useDotSettings() { rtl::FormatSettings() = rtl::TFormatSettings{}; }

void BM_ConvertAmount_AmountColumn(benchmark::State &state) {
  useDotSettings();
  const QStringList &cells = amountCells();
  for (auto _ : state)
    for (const QString &cell : cells)
      benchmark::DoNotOptimize(TAmountHelper::ConvertAmount(cell));
  // One iteration is a pass over the whole list, so the rate is given in cells, not in passes.
  state.SetItemsProcessed(state.iterations() * cells.size());
}
BENCHMARK(BM_ConvertAmount_AmountColumn);

void BM_IsThisAmount_MixedCells(benchmark::State &state) {
  useDotSettings();
  // Built before the timed loop, so that putting the list together does not count.
  const QStringList cells = mixedCells();
  for (auto _ : state)
    for (const QString &cell : cells)
      benchmark::DoNotOptimize(TAmountHelper::isThisAmount(cell));
  state.SetItemsProcessed(state.iterations() * cells.size());
}
BENCHMARK(BM_IsThisAmount_MixedCells);

void BM_IsThisAmount_CorpusCells(benchmark::State &state) {
  useDotSettings();
  const QStringList cells = corpusCells();
  // The list is empty when the folder is not there or holds no readable cells; a loop over nothing
  // would report a meaningless time.
  if (cells.isEmpty()) {
    state.SkipWithError("no CSV files in the corpus");
    return;
  }
  for (auto _ : state)
    for (const QString &cell : cells)
      benchmark::DoNotOptimize(TAmountHelper::isThisAmount(cell));
  state.SetItemsProcessed(state.iterations() * cells.size());
  // The time of an iteration grows with the corpus, so the cell count is reported beside it: times
  // compare directly only when the counts agree.
  state.counters["cells"] = double(cells.size());
}
BENCHMARK(BM_IsThisAmount_CorpusCells);

void BM_AmountCleanup_CurrencyCodes(benchmark::State &state) {
  useDotSettings();
  // Codes stand before and after the number, with a space and without one.
  const QStringList cells = {"USD 100.00", "100 EUR", "GBP12.34", "CHF 1'234.50", "0.5 BTC"};
  for (auto _ : state)
    for (const QString &cell : cells)
      benchmark::DoNotOptimize(TAmountHelper::AmountCleanup(cell));
  state.SetItemsProcessed(state.iterations() * cells.size());
}
BENCHMARK(BM_AmountCleanup_CurrencyCodes);

} // namespace
