#pragma once
// The page source of the PDF statement reader: an extractor fills one TPage per page with the raw text
// elements (Chars); PostParse then sorts them into lines and joins them into the page texts.
// Implementations: TPDFExtractorDebenu (the PDF kit), TPDFExtractorFixture (.pagefix files).
#include <QString>

#include "pdf/PDFStatementParser.h"

// A short English phrase for the reason, for tools and logs.
QString ExtractFailureText(TExtractFailure failure);

class TPDFExtractor {
public:
  virtual ~TPDFExtractor() = default;

  // The password tried before asking; after Parse, the last answer given. Never log or show it.
  const QString &Password() const { return FPassword; }
  void SetPassword(const QString &p) { FPassword = p; }
  const TPDFAskForPassword &FunctionPassword() const { return FAskForPassword; }
  void SetFunctionPassword(TPDFAskForPassword f) { FAskForPassword = std::move(f); }

  // Appends one page per page found to pages; the base version only logs.
  virtual void Parse(const QString &fileName, TPageList &pages,
                     const TPDFVisualParseCallback &visualparsecallback);
  // Parse, then PostParse. The date parser's dot flags take their start values first, so a file reads the
  // same whatever was read before it.
  void Process(const QString &fileName, TPageList &pages,
               const TPDFVisualParseCallback &visualparsecallback = {});
  // What becomes of a page's raw elements once its texts are built: kept with its lines (for tools that show
  // them), or made the texts themselves, Chars and Lines left empty (the reader reads only the texts).
  enum class TRawElements { Keep, BecomeTexts };
  void SetRawElements(TRawElements raw) { FRawElements = raw; }
  // Builds Lines and Texts of every page from its Chars.
  static void PostParse(TPageList &pages, const TPDFVisualParseCallback &visualparsecallback = {},
                        TRawElements raw = TRawElements::Keep);

  // Why the last Parse gave no pages; None when the file opened.
  TExtractFailure Failure() const { return FFailure; }

protected:
  void SetFailure(TExtractFailure f) { FFailure = f; }

private:
  QString FPassword;
  TPDFAskForPassword FAskForPassword;
  TExtractFailure FFailure = TExtractFailure::None;
  TRawElements FRawElements = TRawElements::Keep;
};
