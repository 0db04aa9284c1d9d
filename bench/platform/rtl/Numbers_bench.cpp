// Number conversion costs: amounts are parsed and formatted once per cell of every statement.
#include <benchmark/benchmark.h>

#include <QStringList>

#include "platform/rtl/Numbers.h"

namespace {
// Made once at program start and shared by the three benchmarks, so none of them times its
// construction.
const rtl::TFormatSettings kSettings = rtl::TFormatSettings::Invariant();

void FormatFloatAmount(benchmark::State &state) {
  double value = -1234.565;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rtl::FormatFloat(QStringLiteral("#,##0.00"), value, kSettings));
    // The step gives each round a new number; after about 123,457 rounds the value passes zero and
    // loses its minus sign.
    value += 0.01;
  }
}
BENCHMARK(FormatFloatAmount);

void FormatFloatPlain(benchmark::State &state) {
  double value = 2.675;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rtl::FormatFloat(QStringLiteral("0.00"), value, kSettings));
    value += 0.01;
  }
}
BENCHMARK(FormatFloatPlain);

void TryStrToFloatAmounts(benchmark::State &state) {
  const QStringList inputs{"1234.56", "-0.01", " 987654.321 ", "1e3", "12,5", "42"};
  double value;
  qsizetype i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rtl::TryStrToFloat(inputs[i], value, kSettings));
    // One text per round, so the reported time averages all six; from index 5, (5 + 1) % 6 returns
    // to 0.
    i = (i + 1) % inputs.size();
  }
}
BENCHMARK(TryStrToFloatAmounts);
} // namespace
