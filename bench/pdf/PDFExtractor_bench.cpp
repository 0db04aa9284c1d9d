// The PDF reader's page text: a 50-page statement from the PDF kit to classified elements, lines and page
// texts (whole-process timing against other tools is done from outside, with pdfwalk).
#include <benchmark/benchmark.h>

#include "pdf/PDFExtractorDebenu.h"

namespace {

void BM_Statement50ToPageTexts(benchmark::State &state) {
  const QString file = QStringLiteral(FERNWISE_FIXTURES "/pdfkit/statement50.pdf");
  size_t texts = 0;
  for (auto _ : state) {
    TPDFExtractorDebenu extractor(QStringLiteral(FERNWISE_PDFKIT_LIBRARY));
    TPageList pages;
    extractor.Process(file, pages);
    texts = 0;
    for (const auto &page : pages)
      texts += static_cast<size_t>(page->Texts.Count());
    benchmark::DoNotOptimize(texts);
  }
  state.counters["texts"] = static_cast<double>(texts);
}
BENCHMARK(BM_Statement50ToPageTexts)->Unit(benchmark::kMillisecond);

// Line forming and word joining alone, on the statement's raw elements.
void BM_PostParseStatement50(benchmark::State &state) {
  TPDFExtractorDebenu extractor(QStringLiteral(FERNWISE_PDFKIT_LIBRARY));
  TPageList pages;
  extractor.Parse(QStringLiteral(FERNWISE_FIXTURES "/pdfkit/statement50.pdf"), pages, {});
  for (auto _ : state) {
    state.PauseTiming();
    TPageList copy;
    for (const auto &page : pages) {
      auto p = std::make_unique<TPage>();
      p->Number = page->Number;
      for (const TTextElement *e : page->Chars)
        p->Chars.Add(p->NewElement(e->Value(), e->Top, e->Left, e->Height, e->Width));
      copy.push_back(std::move(p));
    }
    state.ResumeTiming();
    TPDFExtractor::PostParse(copy);
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_PostParseStatement50)->Unit(benchmark::kMillisecond);

} // namespace
