// The exported C functions: instances, their documents and block lists, and the last error of each instance.
#include "platform/pdfkit/PdfKit.h"

#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "platform/pdfkit/PdfDocument.h"

namespace {

using pdfkit::PdfDocument;
using pdfkit::TextBlock;

// Highest option number setOption accepts. It must match the last entry of PdfKitTextOption, or a
// newly added option would be refused as out of range.
constexpr int kOptionCount = 14;
constexpr double kPointsPerMillimetre = 72.0 / 25.4;
constexpr double kPointsPerInch = 72.0;

// Fallback of the text calls for when no instance is found or an exception ends the call. It has
// static storage, so the pointer stays valid without an instance behind it.
const wchar_t kEmptyText[] = L"";

// State behind one handle of the C interface. Documents and block lists are numbered separately
// from 1, so a document and a list can share a number. Their numbers are not reused within the
// instance, which keeps a stale handle from reaching a newer object. Documents stay open until the
// instance is destroyed.
struct Instance {
  fz_context *ctx = nullptr;
  int lastError = PDFKIT_OK;
  pdfkit::TextOptions options;
  double pointsPerUnit = 1.0;
  std::map<int, std::unique_ptr<PdfDocument>> documents;
  int nextDocument = 1;
  std::map<int, std::vector<TextBlock>> lists;
  int nextList = 1;
  std::wstring text; // the text handed out last

  explicit Instance(fz_context *c) : ctx(c) {}
  ~Instance() {
    lists.clear();
    // The members' own destructors run only after this body, too late for documents that use ctx,
    // so the maps are emptied by hand before the context is dropped.
    documents.clear(); // before the context they were opened in
    pdfkit::dropContext(ctx);
  }
  Instance(const Instance &) = delete;
  Instance &operator=(const Instance &) = delete;

  // Returns 0, the failure result of the int calls, so that a body can record the code and leave
  // in one statement.
  int fail(int code) {
    lastError = code;
    return 0;
  }
  PdfDocument *document(int doc) {
    auto it = documents.find(doc);
    return it == documents.end() ? nullptr : it->second.get();
  }
  std::vector<TextBlock> *list(int id) {
    auto it = lists.find(id);
    return it == lists.end() ? nullptr : &it->second;
  }
  // Keeps the string alive after the call returns. The next handOut on this instance replaces it
  // and ends the life of the pointer given out before, even when that next call only reports an
  // error.
  const wchar_t *handOut(std::wstring value) {
    text = std::move(value);
    return text.c_str();
  }
};

// Guards registry and nextInstance, not the instances themselves. Work inside an instance runs
// without this lock.
std::mutex registryMutex;
std::map<int, std::unique_ptr<Instance>> registry;
int nextInstance = 1;

// The pointer stays valid until DPLReleaseLibrary removes this id, so an instance must not be
// released while another call is still using it.
Instance *findInstance(int id) {
  std::lock_guard<std::mutex> lock(registryMutex);
  auto it = registry.find(id);
  return it == registry.end() ? nullptr : it->second.get();
}

// Runs body for the instance; an exception (out of memory) becomes an error code and the fallback result.
template <typename R, typename Body> R withInstance(int id, R fallback, Body body) {
  Instance *in = findInstance(id);
  if (!in)
    return fallback;
  try {
    // Clears the code of the previous call first, so after a call lastError speaks of that call
    // alone. An unknown id has nowhere to record an error and yields just the fallback.
    in->lastError = PDFKIT_OK;
    return body(*in);
  } catch (const std::bad_alloc &) {
    in->lastError = PDFKIT_ERROR_MEMORY;
  } catch (...) {
    in->lastError = PDFKIT_ERROR_EXTRACTION;
  }
  return fallback;
}

void appendUtf8(std::string &out, char32_t c) {
  // Surrogates and values above U+10FFFF have no valid UTF-8 form and become the replacement
  // character U+FFFD.
  if (c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff))
    c = 0xfffd;
  // The lead byte tells the length, and each following byte carries six bits. U+00E9 gives C3 A9,
  // U+20AC gives E2 82 AC, and U+1F600 gives F0 9F 98 80.
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xc0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xe0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  }
}

// Takes each wchar_t as one whole character, which holds where wchar_t has 32 bits. A null pointer
// gives an empty string, so callers may pass null for the password.
std::string toUtf8(const wchar_t *text) {
  std::string out;
  for (const wchar_t *p = text; p && *p; ++p)
    appendUtf8(out, static_cast<char32_t>(*p));
  return out;
}

bool setOption(pdfkit::TextOptions &o, int option, bool on) {
  switch (option) {
  case PDFKIT_IGNORE_FONT:
    o.ignoreFont = on;
    return true;
  case PDFKIT_IGNORE_COLOR:
    o.ignoreColour = on;
    return true;
  case PDFKIT_SORT_BLOCKS:
    o.sortBlocks = on;
    return true;
  case PDFKIT_IGNORE_DESCENDERS:
    o.ignoreDescenders = on;
    return true;
  case PDFKIT_IGNORE_DUPLICATES:
    o.ignoreDuplicates = on;
    return true;
  case PDFKIT_SPLIT_ON_DOUBLE_SPACE:
    o.splitOnDoubleSpace = on;
    return true;
  case PDFKIT_IGNORE_ROTATED:
    o.ignoreRotated = on;
    return true;
  default:
    // Numbers in range without a case above still succeed: 3 is accepted and changes nothing,
    // while 15 returns false and ends as an argument error.
    return option >= 1 && option <= kOptionCount; // accepted, without effect on the blocks
  }
}

// The blocks of a page, or an error code in the instance.
bool extract(Instance &in, int doc, int pageRef, std::vector<TextBlock> &blocks) {
  PdfDocument *d = in.document(doc);
  // The page is checked before extraction, so a bad page number is reported as a handle error, the
  // same code as an unknown document.
  if (!d || !d->hasPage(pageRef)) {
    in.fail(PDFKIT_ERROR_HANDLE);
    return false;
  }
  const int code = d->extractBlocks(pageRef, in.options, blocks);
  if (code != PDFKIT_OK) {
    in.fail(code);
    return false;
  }
  return true;
}

double pageSide(int id, int doc, int pageRef, bool width) {
  return withInstance(id, 0.0, [&](Instance &in) {
    PdfDocument *d = in.document(doc);
    pdfkit::PageGeometry g;
    if (!d || !d->geometry(pageRef, g))
      return static_cast<double>(in.fail(PDFKIT_ERROR_HANDLE));
    // Geometry is kept in points and converted only here. A width of 612 points reads as 612 / 72
    // = 8.5 in inches and about 215.9 in millimetres.
    return (width ? g.width : g.height) / in.pointsPerUnit;
  });
}

} // namespace

extern "C" {

PDFKIT_API int DPLCreateLibrary(void) {
  try {
    fz_context *ctx = pdfkit::newQuietContext();
    if (!ctx)
      return 0;
    auto instance = std::make_unique<Instance>(ctx);
    // Locked only once the context exists, so creating it does not hold up calls on other
    // instances.
    std::lock_guard<std::mutex> lock(registryMutex);
    const int id = nextInstance++;
    registry.emplace(id, std::move(instance));
    return id;
  } catch (...) {
    return 0;
  }
}

PDFKIT_API int DPLReleaseLibrary(int id) {
  // Declared outside the locked scope so that the instance is destroyed after the mutex is free.
  // Closing its documents then does not block the other instances.
  std::unique_ptr<Instance> released;
  {
    std::lock_guard<std::mutex> lock(registryMutex);
    auto it = registry.find(id);
    if (it == registry.end())
      return 0;
    released = std::move(it->second);
    registry.erase(it);
  }
  return 1;
}

// Does not go through withInstance, which would clear the code before it could be read.
PDFKIT_API int DPLLastErrorCode(int id) {
  Instance *in = findInstance(id);
  if (!in)
    return 0;
  const int code = in->lastError;
  in->lastError = PDFKIT_OK;
  return code;
}

// Affects page sizes and block bounds read from now on, including those of lists already
// extracted, because they are stored in points. An unknown unit leaves the current one in place.
PDFKIT_API int DPLSetMeasurementUnits(int id, int units) {
  return withInstance(id, 0, [&](Instance &in) {
    switch (units) {
    case PDFKIT_POINTS:
      in.pointsPerUnit = 1.0;
      return 1;
    case PDFKIT_MILLIMETRES:
      in.pointsPerUnit = kPointsPerMillimetre;
      return 1;
    case PDFKIT_INCHES:
      in.pointsPerUnit = kPointsPerInch;
      return 1;
    default:
      return in.fail(PDFKIT_ERROR_ARGUMENT);
    }
  });
}

PDFKIT_API int DPLDASetTextExtractionOptions(int id, int option, int value) {
  return withInstance(id, 0, [&](Instance &in) {
    if ((value != 0 && value != 1) || !setOption(in.options, option, value == 1))
      return in.fail(PDFKIT_ERROR_ARGUMENT);
    return 1;
  });
}

// The gap is in font sizes and ignores the measurement unit: with 0.5, text of size 12 is split at
// gaps wider than 6 points. The finite test is needed because NaN would pass the test for
// negatives and then never split anything.
PDFKIT_API int DPLDASetTextExtractionWordGap(int id, double gap) {
  return withInstance(id, 0, [&](Instance &in) {
    if (!std::isfinite(gap) || gap < 0)
      return in.fail(PDFKIT_ERROR_ARGUMENT);
    in.options.wordGap = gap;
    return 1;
  });
}

PDFKIT_API int DPLDAOpenFileReadOnly(int id, const wchar_t *file, const wchar_t *password) {
  return withInstance(id, 0, [&](Instance &in) {
    int code = PDFKIT_OK;
    auto doc = PdfDocument::open(in.ctx, toUtf8(file), toUtf8(password), code);
    // Copied on success too, since a repaired file opens with a valid handle and a warning code.
    in.lastError = code;
    if (!doc)
      return 0;
    const int handle = in.nextDocument++;
    in.documents.emplace(handle, std::move(doc));
    return handle;
  });
}

PDFKIT_API int DPLDAGetPageCount(int id, int doc) {
  return withInstance(id, 0, [&](Instance &in) {
    PdfDocument *d = in.document(doc);
    return d ? d->pageCount() : in.fail(PDFKIT_ERROR_HANDLE);
  });
}

PDFKIT_API int DPLDAFindPage(int id, int doc, int page) {
  return withInstance(id, 0, [&](Instance &in) {
    PdfDocument *d = in.document(doc);
    if (!d)
      return in.fail(PDFKIT_ERROR_HANDLE);
    // The page reference is the page number itself, so it needs no release.
    return d->hasPage(page) ? page : in.fail(PDFKIT_ERROR_ARGUMENT);
  });
}

PDFKIT_API double DPLDAGetPageWidth(int id, int doc, int pageRef) { return pageSide(id, doc, pageRef, true); }

PDFKIT_API double DPLDAGetPageHeight(int id, int doc, int pageRef) {
  return pageSide(id, doc, pageRef, false);
}

PDFKIT_API int DPLDAExtractPageTextBlocks(int id, int doc, int pageRef, int /*options*/) {
  return withInstance(id, 0, [&](Instance &in) {
    std::vector<TextBlock> blocks;
    if (!extract(in, doc, pageRef, blocks))
      return 0;
    // A page without text still gets a list, with a count of 0; only a failure returns 0 as the
    // handle. The list holds its own copy of the text and stays until it is released or the
    // instance ends.
    const int list = in.nextList++;
    in.lists.emplace(list, std::move(blocks));
    return list;
  });
}

PDFKIT_API int DPLDAGetTextBlockCount(int id, int list) {
  return withInstance(id, 0, [&](Instance &in) {
    auto *blocks = in.list(list);
    return blocks ? static_cast<int>(blocks->size()) : in.fail(PDFKIT_ERROR_HANDLE);
  });
}

PDFKIT_API const wchar_t *DPLDAGetTextBlockText(int id, int list, int index) {
  return withInstance(id, kEmptyText, [&](Instance &in) -> const wchar_t * {
    auto *blocks = in.list(list);
    if (!blocks) {
      in.fail(PDFKIT_ERROR_HANDLE);
      return in.handOut(std::wstring());
    }
    if (index < 1 || index > static_cast<int>(blocks->size())) {
      in.fail(PDFKIT_ERROR_ARGUMENT);
      // Goes through handOut, so a failed call here also replaces the text last returned by
      // DPLDAExtractPageText.
      return in.handOut(std::wstring());
    }
    return (*blocks)[static_cast<std::size_t>(index - 1)].text.c_str(); // lives as long as the list
  });
}

PDFKIT_API double DPLDAGetTextBlockBound(int id, int list, int index, int bound) {
  return withInstance(id, 0.0, [&](Instance &in) {
    auto *blocks = in.list(list);
    if (!blocks)
      return static_cast<double>(in.fail(PDFKIT_ERROR_HANDLE));
    if (index < 1 || index > static_cast<int>(blocks->size()) || bound < 1 || bound > 8)
      return static_cast<double>(in.fail(PDFKIT_ERROR_ARGUMENT));
    // Bounds are x, y pairs counted from 1: lower left, lower right, upper right, upper left, as
    // seen along the text. Bound 5 is thus the x of the upper right corner, at array index 4.
    return (*blocks)[static_cast<std::size_t>(index - 1)].bounds[static_cast<std::size_t>(bound - 1)] /
           in.pointsPerUnit;
  });
}

// Ends the life of the text pointers taken from this list. Releasing it a second time is a handle
// error.
PDFKIT_API int DPLDAReleaseTextBlocks(int id, int list) {
  return withInstance(id, 0,
                      [&](Instance &in) { return in.lists.erase(list) ? 1 : in.fail(PDFKIT_ERROR_HANDLE); });
}

PDFKIT_API const wchar_t *DPLDAExtractPageText(int id, int doc, int pageRef, int /*options*/) {
  return withInstance(id, kEmptyText, [&](Instance &in) -> const wchar_t * {
    std::vector<TextBlock> blocks;
    if (!extract(in, doc, pageRef, blocks))
      return in.handOut(std::wstring());
    std::wstring text;
    for (const TextBlock &b : blocks) {
      // Blocks are never empty, so an empty text here means the first block, and no newline comes
      // before it.
      if (!text.empty())
        text += L'\n';
      text += b.text;
    }
    return in.handOut(std::move(text));
  });
}

} // extern "C"
