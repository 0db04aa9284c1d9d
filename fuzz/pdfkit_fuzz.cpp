// PDF bytes through the PDF kit's C interface, with the kit's code linked in: open the file, find every
// page and its size, then read the text blocks (text and every bound) and page text of the first pages.
// Odd pages are read with the statement reader's options, even pages again with the blocks sorted and
// descenders ignored. Reading text costs the same on every page; past the first few a long seed such as the
// 50-page statement would take over a second a run and find nothing new.
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/pdfkit/PdfKit.h"

namespace {

constexpr int kPagesRead = 12;

void Configure(int id, bool sorted) {
  constexpr int kReaderOptions[][2] = {{1, 0}, {2, 0},  {3, 0},  {6, 0},  {7, 0}, {8, 1},
                                       {9, 1}, {10, 0}, {11, 0}, {12, 1}, {13, 0}};
  for (const auto &option : kReaderOptions)
    DPLDASetTextExtractionOptions(id, option[0], option[1]);
  DPLDASetTextExtractionOptions(id, PDFKIT_SORT_BLOCKS, sorted ? 1 : 0);
  DPLDASetTextExtractionOptions(id, PDFKIT_IGNORE_DESCENDERS, sorted ? 1 : 0);
  DPLSetMeasurementUnits(id, PDFKIT_POINTS);
  DPLDASetTextExtractionWordGap(id, 0.2);
}

size_t One(bool b) { return b ? size_t{1} : size_t{0}; }

// Sums what the kit hands out, so that nothing read is optimised away.
size_t ReadPage(int id, int doc, int page) {
  size_t seen = 0;
  const int ref = DPLDAFindPage(id, doc, page);
  if (ref == 0)
    return seen;
  seen += One(DPLDAGetPageWidth(id, doc, ref) > 0);
  seen += One(DPLDAGetPageHeight(id, doc, ref) > 0);
  if (page > kPagesRead)
    return seen;
  const int list = DPLDAExtractPageTextBlocks(id, doc, ref, 0);
  if (list != 0) {
    const int count = DPLDAGetTextBlockCount(id, list);
    for (int i = 1; i <= count; ++i) {
      seen += std::wstring(DPLDAGetTextBlockText(id, list, i)).size();
      for (int bound = 1; bound <= 8; ++bound)
        seen += One(DPLDAGetTextBlockBound(id, list, i, bound) != 0);
    }
    DPLDAReleaseTextBlocks(id, list);
  }
  seen += std::wstring(DPLDAExtractPageText(id, doc, ref, 0)).size();
  DPLLastErrorCode(id);
  return seen;
}

} // namespace

// MuPDF, repairing a damaged file, gives every object it loads from an object stream a stream buffer of its
// own. Under AddressSanitizer's default quarantine (256 MB) none of that memory is used again: each buffer
// is fresh memory, faulted in and zeroed, and a 60 KB file that opens in milliseconds takes over a second.
// A smaller quarantine still catches a use of memory freed moments before, which is what our code would do.
extern "C" const char *__asan_default_options() { return "quarantine_size_mb=16"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::StartProcess();
  static fuzz::TFuzzFile file(QStringLiteral("input.pdf"));
  if (!file.Write(data, size))
    return 0;
  const int id = DPLCreateLibrary();
  if (id == 0)
    return 0;
  const std::wstring path = file.Path().toStdWString();
  const int doc = DPLDAOpenFileReadOnly(id, path.c_str(), L"");
  volatile size_t seen = 0;
  if (doc != 0) {
    const int pages = DPLDAGetPageCount(id, doc);
    for (int page = 1; page <= pages; ++page) {
      Configure(id, page % 2 == 0);
      seen = seen + ReadPage(id, doc, page);
    }
  }
  DPLReleaseLibrary(id);
  return 0;
}
