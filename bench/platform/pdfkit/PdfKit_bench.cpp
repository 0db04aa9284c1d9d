// Text-block extraction through the PDF kit's C interface on a generated 50-page statement, the way the
// PDF reader drives it: load the library, one instance, open, every page's blocks with text and bounds.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/pdfkit/PdfKitLoader.h"

namespace {

struct Kit : pdfkit::PdfKitLibrary {
  Kit() : PdfKitLibrary(FERNWISE_PDFKIT_LIBRARY) {}
};

const std::wstring kStatement = [] {
  const std::string path = std::string(FERNWISE_FIXTURES) + "/pdfkit/statement50.pdf";
  return std::wstring(path.begin(), path.end());
}();

// One file read as the PDF reader reads it; the number of blocks, or -1 when the file does not open.
int64_t readStatement(Kit &kit) {
  if (!kit.complete())
    return -1;
  const int id = kit.DPLCreateLibrary();
  for (auto [option, value] : {std::pair{8, 1}, {9, 1}, {12, 1}})
    kit.DPLDASetTextExtractionOptions(id, option, value);
  kit.DPLDASetTextExtractionWordGap(id, 0.2);
  const int doc = kit.DPLDAOpenFileReadOnly(id, kStatement.c_str(), L"");
  int64_t blocks = doc ? 0 : -1;
  for (int p = 1, n = doc ? kit.DPLDAGetPageCount(id, doc) : 0; p <= n; ++p) {
    const int list = kit.DPLDAExtractPageTextBlocks(id, doc, kit.DPLDAFindPage(id, doc, p), 3);
    for (int i = 1, m = kit.DPLDAGetTextBlockCount(id, list); i <= m; ++i) {
      benchmark::DoNotOptimize(kit.DPLDAGetTextBlockText(id, list, i));
      for (int j = 1; j <= 8; ++j)
        benchmark::DoNotOptimize(kit.DPLDAGetTextBlockBound(id, list, i, j));
      ++blocks;
    }
    kit.DPLDAReleaseTextBlocks(id, list);
  }
  kit.DPLReleaseLibrary(id);
  return blocks;
}

void report(benchmark::State &state, int64_t blocks) {
  if (blocks < 0)
    state.SkipWithError("cannot load the PDF kit or open the statement");
  else
    state.counters["blocks"] = static_cast<double>(blocks);
}

// The library stays loaded: extraction alone.
void BM_ExtractBlocksOf50Pages(benchmark::State &state) {
  Kit kit;
  int64_t blocks = -1;
  for (auto _ : state)
    blocks = readStatement(kit);
  report(state, blocks);
}
BENCHMARK(BM_ExtractBlocksOf50Pages)->Unit(benchmark::kMillisecond);

// As the program does it: the library is loaded for the file and unloaded after it.
void BM_LoadExtractUnload50Pages(benchmark::State &state) {
  int64_t blocks = -1;
  for (auto _ : state) {
    Kit kit;
    blocks = readStatement(kit);
  }
  report(state, blocks);
}
BENCHMARK(BM_LoadExtractUnload50Pages)->Unit(benchmark::kMillisecond);

} // namespace
