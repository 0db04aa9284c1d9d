// Loads the PDF kit library from a file path at run time and binds every DPL... export by name.
// Header only, for programs that use the kit; a missing library or export leaves complete() false.
#pragma once

#include <dlfcn.h>

#include "platform/pdfkit/PdfKit.h"

// The single list that the fields, the binding and the completeness check are generated from. A
// new export needs its declaration in PdfKit.h and one line here; the three expansions then stay
// in step.
#define PDFKIT_EXPORTS(X)                                                                                    \
  X(DPLCreateLibrary)                                                                                        \
  X(DPLReleaseLibrary)                                                                                       \
  X(DPLLastErrorCode)                                                                                        \
  X(DPLSetMeasurementUnits)                                                                                  \
  X(DPLDASetTextExtractionOptions)                                                                           \
  X(DPLDASetTextExtractionWordGap)                                                                           \
  X(DPLDAOpenFileReadOnly)                                                                                   \
  X(DPLDAGetPageCount)                                                                                       \
  X(DPLDAFindPage)                                                                                           \
  X(DPLDAGetPageWidth)                                                                                       \
  X(DPLDAGetPageHeight)                                                                                      \
  X(DPLDAExtractPageTextBlocks)                                                                              \
  X(DPLDAGetTextBlockCount)                                                                                  \
  X(DPLDAGetTextBlockText)                                                                                   \
  X(DPLDAGetTextBlockBound)                                                                                  \
  X(DPLDAReleaseTextBlocks)                                                                                  \
  X(DPLDAExtractPageText)

namespace pdfkit {

// Owns the loaded library. Check complete() before the first call, since a field may be null, and
// keep the object alive as long as its functions are in use: its destructor closes the library.
class PdfKitLibrary {
public:
// Each field is a function pointer named after its export, for example int
// (*DPLReleaseLibrary)(int). The :: picks the global declaration rather than the field, and
// decltype only reads its type, so the program need not link against the kit.
#define PDFKIT_FIELD(name) decltype(&::name) name = nullptr;
  PDFKIT_EXPORTS(PDFKIT_FIELD)
#undef PDFKIT_FIELD

  // path: an absolute file path, so that the library search path plays no part.
  explicit PdfKitLibrary(const char *path) : handle_(dlopen(path, RTLD_NOW | RTLD_LOCAL)) {
    // Without a library the fields keep their null values.
    if (!handle_)
      return;
// #name turns the export into the string dlsym looks up, which works because extern "C" leaves the
// names unmangled. A missing export gives null.
#define PDFKIT_BIND(name) name = reinterpret_cast<decltype(&::name)>(dlsym(handle_, #name));
    PDFKIT_EXPORTS(PDFKIT_BIND)
#undef PDFKIT_BIND
  }
  ~PdfKitLibrary() {
    if (handle_)
      dlclose(handle_);
  }
  // A copy would hold the same handle and close it a second time.
  PdfKitLibrary(const PdfKitLibrary &) = delete;
  PdfKitLibrary &operator=(const PdfKitLibrary &) = delete;

  bool complete() const {
    bool all = handle_ != nullptr;
#define PDFKIT_CHECK(name) all = all && name != nullptr;
    PDFKIT_EXPORTS(PDFKIT_CHECK)
#undef PDFKIT_CHECK
    return all;
  }

private:
  void *handle_;
};

} // namespace pdfkit
