// Section titles on a page: a page of n "CHECKS" titles, walked into statement tables. Each checks title
// looks down the rest of its page for a header of its own; the time should grow with n, not with n squared
// (run with n, 2n and 4n). Two shapes: the titles alone on their lines and no column header anywhere, and
// each title with a plain text line below it, which the walk reads as a check row under a header it makes
// up (new texts at every title, none of them on the page).
#include <benchmark/benchmark.h>

#include <memory>

#include "pdf/PDFExtractorFixture.h"
#include "pdf/PDFStatementParser.h"

namespace {

// n titles `gap` units apart; with a line below, each title has "PAID YES" 40 units under it.
TPageList ChecksTitles(int n, int gap, bool lineBelow) {
  auto page = std::make_unique<TPage>();
  page->Number = 1;
  page->Width = 2550;
  page->Height = 3300;
  page->Filename = QStringLiteral("/tmp/checks.pdf");
  for (int k = 0; k < n; ++k) {
    const int top = 100 + gap * k;
    page->Texts.Add(page->NewElement(QStringLiteral("CHECKS"), top, 100, 30, 200));
    if (lineBelow)
      page->Texts.Add(page->NewElement(QStringLiteral("PAID YES"), top + 40, 100, 30, 300));
  }
  TPageList pages;
  pages.push_back(std::move(page));
  return pages;
}

void WalkChecksTitles(benchmark::State &state, int gap, bool lineBelow) {
  const int n = static_cast<int>(state.range(0));
  size_t tables = 0;
  // The walk edits its pages: a fresh page and parser each round, made and freed untimed.
  std::unique_ptr<TPDFStatementParser> parser;
  TPageList pages;
  for (auto _ : state) {
    state.PauseTiming();
    parser.reset();
    pages = ChecksTitles(n, gap, lineBelow);
    parser = std::make_unique<TPDFStatementParser>(std::make_unique<TPDFExtractorFixture>()); // reads no file
    state.ResumeTiming();
    parser->WalkPages(pages);
    tables = parser->CompleteTables.size();
    benchmark::DoNotOptimize(tables);
  }
  state.counters["tables"] = static_cast<double>(tables);
  state.SetComplexityN(n);
}

void BM_WalkChecksTitles(benchmark::State &state) { WalkChecksTitles(state, 40, false); }
BENCHMARK(BM_WalkChecksTitles)->Arg(1500)->Arg(3000)->Arg(6000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_WalkChecksTitlesWithALineBelow(benchmark::State &state) { WalkChecksTitles(state, 80, true); }
BENCHMARK(BM_WalkChecksTitlesWithALineBelow)
    ->Arg(1500)
    ->Arg(3000)
    ->Arg(6000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

} // namespace
