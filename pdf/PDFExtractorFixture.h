#pragma once
// A page source that reads pages from a .pagefix text file, so the reader's table logic can be tested
// without a PDF:
//
//   # a comment; blank lines are ignored
//   level chars                       (or: level texts)
//   page 1 2550x3300                  page number, width x height in reader units
//   100 50 20 300 "Opening balance"   Top Left Height Width "text", Top at the text's lower edge
//   bank: 8                           (optional, anywhere) the file is read as issued by bank 8
//
// Level chars gives the extractor's raw elements (PostParse then forms lines and texts); level texts gives
// the page texts as they stand (no lines). The text runs from the first to the last double quote.
#include <QString>

#include "pdf/PDFExtractor.h"

enum class TPageFixLevel { Chars, Texts };

class TPDFExtractorFixture : public TPDFExtractor {
public:
  // Reads the whole file or nothing: a file that does not read gives no pages, Failure() Damaged (or
  // FileMissing) and ErrorText() says which line is wrong.
  void Parse(const QString &fileName, TPageList &pages,
             const TPDFVisualParseCallback &visualparsecallback) override;

  TPageFixLevel Level() const { return level_; }
  // The bank a "bank: N" line forced (and set as BankOption when the file was read); 0 when none.
  int ForcedBank() const { return bank_; }
  const QString &ErrorText() const { return error_; }

  // The pages' texts (Texts) or raw elements (Chars) written as a .pagefix file.
  static QString Write(const TPageList &pages, TPageFixLevel level);
  // True when fileName ends in ".pagefix" (any case).
  static bool IsPageFix(const QString &fileName);

private:
  TPageFixLevel level_ = TPageFixLevel::Chars;
  int bank_ = 0;
  QString error_;
};
