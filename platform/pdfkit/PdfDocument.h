// A PDF file opened read-only through MuPDF: its pages, their shown size and their text blocks.
// Every MuPDF error is caught in here and comes back as a PdfKitError code; nothing is thrown to the caller.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/pdfkit/PhraseBuilder.h"

struct fz_context;
struct pdf_document;

namespace pdfkit {

class PageWatch;

// A page's media box as shown: width and height in points, swapped when the page is turned by 90 or 270
// degrees.
struct PageGeometry {
  double width = 0;
  double height = 0;
};

class PdfDocument {
public:
  // Opens the file at a UTF-8 path; on failure returns null and sets error (PDFKIT_ERROR_PASSWORD when the
  // file needs a password or the given one is wrong). A file opened after repair sets
  // PDFKIT_WARNING_REPAIRED.
  static std::unique_ptr<PdfDocument> open(fz_context *ctx, const std::string &path,
                                           const std::string &password, int &error);
  ~PdfDocument();
  PdfDocument(const PdfDocument &) = delete;
  PdfDocument &operator=(const PdfDocument &) = delete;

  int pageCount() const { return pageCount_; }
  // Page numbers count from 1; a page whose object cannot be read does not exist.
  bool hasPage(int number);
  bool geometry(int number, PageGeometry &out);
  // Fills blocks with the page's text in points, origin at the shown page's lower-left corner, y upward.
  // Returns PDFKIT_OK or an error code; on error blocks stay empty. A page that takes more than a few seconds
  // of processor time, or that MuPDF gives up reading halfway, is an extraction error; one that took too long
  // is not run again. After a few pages ran out of time the document is taken for hostile (the same form bomb
  // drawn on every page of thousands) and none of its later pages is run: each is an extraction error at once.
  int extractBlocks(int number, const TextOptions &options, std::vector<TextBlock> &blocks);

private:
  PdfDocument(fz_context *ctx, pdf_document *doc, int pageCount);

  // A page's media box (PDF user space) and its turn, read from the page tree on first use.
  struct PageInfo {
    enum State : signed char { Unknown, Found, Missing } state = Unknown;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int rotate = 0;
    bool tooSlow = false; // its text ran out of time once: it is not read again
  };
  const PageInfo *page(int number);

  fz_context *ctx_;
  pdf_document *doc_;
  int pageCount_;
  std::vector<PageInfo> pages_;
  int slowPages_ = 0; // pages that ran out of time
  DuplicateTable duplicates_;        // serves every page in turn
  std::unique_ptr<PageWatch> watch_; // bounds the processor time of every page in turn
};

// A MuPDF context whose warnings and errors go nowhere (they come back as codes instead).
fz_context *newQuietContext();
void dropContext(fz_context *ctx);

} // namespace pdfkit
