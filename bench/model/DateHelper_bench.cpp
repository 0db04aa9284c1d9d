// Date conversion over the cells a reader meets: date columns in the usual styles, and the mix of
// amounts, descriptions and references that layout guessing and PDF text classification test with IsDate.
#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QStringList>

#include "model/DateHelper.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/FormatSettings.h"

namespace {

// Call this before the timed loop: both the format settings and the clock are state of the
// process. Cells such as "JAN 15" name no year, so a fixed day, 15 June 2019, keeps anything taken
// from today the same on every run.
void FixEnvironment() {
  rtl::FormatSettings() = rtl::TFormatSettings();
  rtl::SetClock(QDateTime(QDate(2019, 6, 15), QTime(10, 0)));
}

// Beside complete dates there are ones without a year, ones with a time, one that reads either way
// round ("1/2/2019"), a leap day and a cell with two dates.
const QStringList &dateCells() {
  static const QStringList cells = {
      "01/15/2019",
      "1/2/2019",
      "15/01/2019",
      "2019-01-15",
      "20190115",
      "15.01.2019",
      "01-15-19",
      "Jan 15, 2019",
      "15 JAN 2019",
      "15JAN19",
      "5-Dec-19",
      "JAN 15",
      "12/31/2018",
      "2019-01-15T10:30:00",
      "01/15/2019 10:30:00 AM",
      "15 mars 2019",
      "15. Januar 2019",
      "January 15, 2019",
      "Tue Jan 15 2019",
      "02/29/2020",
      "31/12/98",
      "1/2",
      "15 Oct",
      "2019/01/15",
      "06/30/2019",
      "30.06.2019",
      "28 FEB",
      "12 JAN 15 JAN",
  };
  return cells;
}

const QStringList &otherCells() {
  static const QStringList cells = {
      "1,234.56",
      "-45.00",
      "$12.50",
      "12,50",
      "CLOUDFLARE 650-3198939, US 9.95 USD",
      "ACME STORE CD 1417    14JAN24",
      "NL77RABO0311467415",
      "Payment - Thank You",
      "Opening balance",
      "",
      "Pending",
      "123456789",
      "DEB",
      "Kapitalertragsteuer",
      "VOTRE ORDRE PERMANENT AU PROFIT 07-01",
      "Check 1045",
  };
  return cells;
}

// One cell in four that layout guessing tests is a date.
QStringList mixedCells() {
  QStringList mixed;
  const QStringList &dates = dateCells();
  const QStringList &others = otherCells();
  // A date follows every third other cell: i = 2 adds dates[0], i = 5 adds dates[1]. The 28 dates
  // thus give 84 other cells and 112 in all.
  for (int i = 0; i < 3 * dates.size(); ++i) {
    mixed.append(others[i % others.size()]);
    if (i % 3 == 2)
      mixed.append(dates[i / 3]);
  }
  return mixed;
}

void BM_ConvertDateColumn(benchmark::State &state) {
  FixEnvironment();
  const QStringList &cells = dateCells();
  for (auto _ : state) {
    for (const QString &cell : cells) {
      // Starts at 0 again for every cell, so no conversion sees the date of the one before.
      rtl::TDateTime d = 0;
      benchmark::DoNotOptimize(TDateHelper::ConvertDate(cell, d, 0));
      // The date is kept alive as well as the return value, so the compiler cannot drop the work
      // that produces it.
      benchmark::DoNotOptimize(d);
    }
  }
  state.SetItemsProcessed(state.iterations() * cells.size());
}
BENCHMARK(BM_ConvertDateColumn);

void BM_IsDateMixedCells(benchmark::State &state) {
  FixEnvironment();
  const QStringList cells = mixedCells();
  for (auto _ : state) {
    for (const QString &cell : cells)
      benchmark::DoNotOptimize(TDateHelper::IsDate(cell));
  }
  state.SetItemsProcessed(state.iterations() * cells.size());
}
BENCHMARK(BM_IsDateMixedCells);

// The cells of typical bank CSV and workbook rows, each tested by the day/month votes of every row.
void BM_ConvertDateCsvCell(benchmark::State &state) {
  FixEnvironment();
  static const QStringList cells = {"01/15/2024",
                                    "CARD PURCHASE HILLSIDE GROCERY 100123",
                                    "123.45",
                                    "",
                                    "-1234.56",
                                    "2024-08-05",
                                    "CARD PURCHASE 4999 HILLSIDE GROCERY, SPRINGFIELD",
                                    "RF0002014969"};
  // The benchmark's argument picks one cell, so each kind of text gets a time of its own instead
  // of vanishing in an average. An iteration is a single conversion, and its time is the cost of
  // that cell.
  const QString &cell = cells[state.range(0)];
  for (auto _ : state) {
    rtl::TDateTime d = 0;
    benchmark::DoNotOptimize(TDateHelper::ConvertDate(cell, d, QStringLiteral("m/d/y"), 0));
  }
}
// The arguments 0 to 7 are the indexes of the eight cells above. Change the upper bound together
// with the list: a larger one would read past its end, and a new cell is not run until the bound
// covers it.
BENCHMARK(BM_ConvertDateCsvCell)->DenseRange(0, 7);

} // namespace
