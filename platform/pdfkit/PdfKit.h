// The PDF kit's plain-C interface: open a PDF read-only and read each page's text blocks with their corners.
// Load libfernwise-pdfkit.so at run time; ints are handles (0 = none), returned text lives until the next
// text call.
#pragma once

#include <wchar.h>

#if defined(FERNWISE_PDFKIT_BUILD)
#define PDFKIT_API __attribute__((visibility("default")))
#else
#define PDFKIT_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Codes of DPLLastErrorCode. Reading the code resets it to PDFKIT_OK. */
enum PdfKitError {
  PDFKIT_OK = 0,
  PDFKIT_ERROR_FILE = 1,       /* the file does not exist or cannot be read */
  PDFKIT_ERROR_NOT_PDF = 2,    /* the file is not a PDF */
  PDFKIT_ERROR_DAMAGED = 3,    /* the PDF is damaged beyond repair, or parts of it are lost */
  PDFKIT_WARNING_REPAIRED = 4, /* the PDF opened, after its damaged cross-reference was rebuilt whole */
  PDFKIT_ERROR_HANDLE = 5,     /* unknown instance, document, page or block list */
  PDFKIT_ERROR_ARGUMENT = 6,   /* an option, index or value out of range */
  PDFKIT_ERROR_EXTRACTION = 7, /* the page's content could not be read whole, took too long or needed more
                                  memory than a document may use; after three pages that took too long,
                                  every later page of the document */
  PDFKIT_ERROR_MEMORY = 8,     /* out of memory */
  PDFKIT_ERROR_PASSWORD = 404  /* the file needs a password, or the given one is wrong */
};

/* Options of DPLDASetTextExtractionOptions; the value is 0 or 1. Letters that touch (less than a tenth of
   the font size apart) stay in one block whatever their font or colour; the first two options concern a
   change after a wider gap. */
enum PdfKitTextOption {
  PDFKIT_IGNORE_FONT = 1,           /* a font change does not end a block */
  PDFKIT_IGNORE_COLOR = 2,          /* a colour change does not end a block */
  PDFKIT_IGNORE_BLOCKS = 3,         /* accepted, no effect */
  PDFKIT_OUTPUT_CMYK = 4,           /* accepted, no effect */
  PDFKIT_SORT_BLOCKS = 5,           /* blocks ordered top to bottom, then left to right */
  PDFKIT_IGNORE_DESCENDERS = 6,     /* a block's lower edge is its baseline */
  PDFKIT_IGNORE_OVERLAPS = 7,       /* accepted, no effect */
  PDFKIT_IGNORE_DUPLICATES = 8,     /* a character drawn again at the same place is read once */
  PDFKIT_SPLIT_ON_DOUBLE_SPACE = 9, /* two blanks in a row end a block */
  PDFKIT_TRIM_OUTSIDE_AREA = 10,    /* accepted, no effect */
  PDFKIT_SPECIAL_MATCH = 11,        /* accepted, no effect */
  PDFKIT_IGNORE_ROTATED = 12,       /* text not running left to right along the page is left out */
  PDFKIT_TRIM_WHITESPACE = 13,      /* accepted, no effect: blocks never begin or end with a blank */
  PDFKIT_OUTPUT_NON_ASCII = 14      /* accepted, no effect: text is always full Unicode */
};

/* Units of DPLSetMeasurementUnits. */
enum PdfKitUnits { PDFKIT_POINTS = 0, PDFKIT_MILLIMETRES = 1, PDFKIT_INCHES = 2 };

PDFKIT_API int DPLCreateLibrary(void);
PDFKIT_API int DPLReleaseLibrary(int id);
PDFKIT_API int DPLLastErrorCode(int id);
PDFKIT_API int DPLSetMeasurementUnits(int id, int units);
PDFKIT_API int DPLDASetTextExtractionOptions(int id, int option, int value);
PDFKIT_API int DPLDASetTextExtractionWordGap(int id, double gap);
PDFKIT_API int DPLDAOpenFileReadOnly(int id, const wchar_t *file, const wchar_t *password);
PDFKIT_API int DPLDAGetPageCount(int id, int doc);
PDFKIT_API int DPLDAFindPage(int id, int doc, int page);
PDFKIT_API double DPLDAGetPageWidth(int id, int doc, int pageRef);
PDFKIT_API double DPLDAGetPageHeight(int id, int doc, int pageRef);
PDFKIT_API int DPLDAExtractPageTextBlocks(int id, int doc, int pageRef, int options);
PDFKIT_API int DPLDAGetTextBlockCount(int id, int list);
PDFKIT_API const wchar_t *DPLDAGetTextBlockText(int id, int list, int index);
PDFKIT_API double DPLDAGetTextBlockBound(int id, int list, int index, int bound);
PDFKIT_API int DPLDAReleaseTextBlocks(int id, int list);
PDFKIT_API const wchar_t *DPLDAExtractPageText(int id, int doc, int pageRef, int options);

#ifdef __cplusplus
}
#endif
