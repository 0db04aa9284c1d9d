// Text-block extraction through the PDF kit's C interface, the way the PDF reader drives it: load the
// library, one instance, open, every page's blocks with text and bounds. On a generated 50-page statement,
// and on the inputs that once took quadratic time, each with its goal. The big inputs are written at the
// first run by make_fixtures.py into the temporary folder.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/pdfkit/PdfKitLoader.h"

namespace {

struct Kit : pdfkit::PdfKitLibrary {
  Kit() : PdfKitLibrary(FERNWISE_PDFKIT_LIBRARY) {}
};

std::wstring wide(const std::string &path) { return std::wstring(path.begin(), path.end()); }

const std::wstring kStatement = wide(std::string(FERNWISE_FIXTURES) + "/pdfkit/statement50.pdf");

// A big input written by make_fixtures.py --benchmark-inputs; empty when it cannot be written.
std::wstring benchmarkInput(const char *name) {
  static const std::filesystem::path folder = [] {
    const auto dir = std::filesystem::temp_directory_path() / "fernwise-pdfkit-bench";
    std::filesystem::create_directories(dir);
    if (!std::filesystem::exists(dir / "statement2000.pdf")) {
      const std::string command = "python3 '" + std::string(FERNWISE_FIXTURES) +
                                  "/pdfkit/make_fixtures.py' --benchmark-inputs '" + dir.string() + "'";
      if (std::system(command.c_str()) != 0)
        return std::filesystem::path();
    }
    return dir;
  }();
  return folder.empty() ? std::wstring() : wide((folder / name).string());
}

enum class Options { Reader, Defaults };

// One file read as the PDF reader reads it; the number of blocks, or -1 when the file does not open.
int64_t readStatement(Kit &kit, const std::wstring &file = kStatement, Options options = Options::Reader) {
  if (!kit.complete())
    return -1;
  const int id = kit.DPLCreateLibrary();
  if (options == Options::Reader) {
    for (auto [option, value] : {std::pair{8, 1}, {9, 1}, {12, 1}})
      kit.DPLDASetTextExtractionOptions(id, option, value);
    kit.DPLDASetTextExtractionWordGap(id, 0.2);
  }
  const int doc = kit.DPLDAOpenFileReadOnly(id, file.c_str(), L"");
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

void readFixture(benchmark::State &state, const std::wstring &file, Options options = Options::Reader) {
  Kit kit;
  int64_t blocks = -1;
  for (auto _ : state)
    blocks = file.empty() ? -1 : readStatement(kit, file, options);
  report(state, blocks);
}

// Goal: under 10 ms a glyph. Three letters at 900,000 points, the duplicate check on: it looks at a few grid
// cells whatever the size (it once walked every 4-point cell the size covers, 4.8 s a glyph).
void BM_DuplicateCheckOfHugeGlyphs(benchmark::State &state) {
  readFixture(state, wide(std::string(FERNWISE_FIXTURES) + "/pdfkit/huge-glyph.pdf"));
  state.SetItemsProcessed(state.iterations() * 3);
}
BENCHMARK(BM_DuplicateCheckOfHugeGlyphs)->Unit(benchmark::kMillisecond);

// Goal: under 50 ms. 40,000 full stops in one 4-point square, none a duplicate of another (once 1.6 s: each
// was compared with all before it).
void BM_DuplicateCheckOf40000GlyphsInOneCell(benchmark::State &state) {
  readFixture(state, wide(std::string(FERNWISE_FIXTURES) + "/pdfkit/crowd.pdf"));
}
BENCHMARK(BM_DuplicateCheckOf40000GlyphsInOneCell)->Unit(benchmark::kMillisecond);

// Goal: under 1 s. 10,000 empty pages, all kids of the root (once 3.5 s: each page found by walking the
// kids before it).
void BM_Read10000FlatEmptyPages(benchmark::State &state) {
  readFixture(state, benchmarkInput("flat-10000.pdf"));
}
BENCHMARK(BM_Read10000FlatEmptyPages)->Unit(benchmark::kMillisecond);

// Goal: the reader's options (duplicates, two blanks, rotated text, word gap 0.2) within 1.2 times the
// defaults on the same 2,000 pages.
void BM_Read2000PagesReaderOptions(benchmark::State &state) {
  readFixture(state, benchmarkInput("statement2000.pdf"), Options::Reader);
}
BENCHMARK(BM_Read2000PagesReaderOptions)->Unit(benchmark::kMillisecond);

void BM_Read2000PagesDefaultOptions(benchmark::State &state) {
  readFixture(state, benchmarkInput("statement2000.pdf"), Options::Defaults);
}
BENCHMARK(BM_Read2000PagesDefaultOptions)->Unit(benchmark::kMillisecond);

} // namespace
