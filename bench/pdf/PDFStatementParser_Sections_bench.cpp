// Section titles on a page: a page of n "CHECKS" titles, each on a line of its own and no column header
// anywhere, walked into statement tables. Each checks title looks down the rest of its page for a header
// of its own; the time should grow with n, not with n squared (run with n, 2n and 4n).
#include <benchmark/benchmark.h>

#include <memory>

#include "pdf/PDFExtractorFixture.h"
#include "pdf/PDFStatementParser.h"

namespace {

TPageList ChecksTitles(int n) {
  auto page = std::make_unique<TPage>();
  page->Number = 1;
  page->Width = 2550;
  page->Height = 3300;
  page->Filename = QStringLiteral("/tmp/checks.pdf");
  for (int k = 0; k < n; ++k)
    page->Texts.Add(page->NewElement(QStringLiteral("CHECKS"), 100 + 40 * k, 100, 30, 200));
  TPageList pages;
  pages.push_back(std::move(page));
  return pages;
}

void BM_WalkChecksTitles(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  size_t tables = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TPageList pages = ChecksTitles(n); // the walk edits its pages: a fresh one each round, untimed
    TPDFStatementParser parser(std::make_unique<TPDFExtractorFixture>()); // the walk reads no file
    state.ResumeTiming();
    parser.WalkPages(pages);
    tables = parser.CompleteTables.size();
    benchmark::DoNotOptimize(tables);
  }
  state.counters["tables"] = static_cast<double>(tables);
  state.SetComplexityN(n);
}
BENCHMARK(BM_WalkChecksTitles)->Arg(1500)->Arg(3000)->Arg(6000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace
