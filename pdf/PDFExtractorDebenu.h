#pragma once
// The page source over the PDF kit (libfernwise-pdfkit.so, loaded at run time from an absolute path):
// opens a file read-only, asks for a password when the kit needs one, and turns every text block of a
// page into an element in reader units (1/300 inch, origin top-left, y downward).
#include <QString>
#include <functional>
#include <memory>

#include "pdf/PDFExtractor.h"

// One kit instance, as the extractor uses it. Text blocks and bounds count from 1; bounds 1 to 8 are x
// and y of the bottom-left, bottom-right, top-right and top-left corners in points, y growing upward.
// An instance whose library is not loaded gives 0, 0.0 or an empty text for everything.
class TPDFKit {
public:
  virtual ~TPDFKit() = default;
  virtual bool Loaded() const = 0;
  virtual int DASetTextExtractionOptions(int OptionID, int NewValue) = 0;
  virtual int DASetTextExtractionWordGap(double NewWordGap) = 0;
  virtual int SetMeasurementUnits(int MeasurementUnits) = 0;
  virtual int DAOpenFileReadOnly(const QString &InputFileName, const QString &Password) = 0;
  // The last error code, reset by reading it; 404 means a password is needed or the given one is wrong.
  virtual int LastErrorCode() = 0;
  virtual int DAGetPageCount(int FileHandle) = 0;
  virtual int DAFindPage(int FileHandle, int Page) = 0;
  virtual double DAGetPageHeight(int FileHandle, int PageRef) = 0;
  virtual double DAGetPageWidth(int FileHandle, int PageRef) = 0;
  virtual int DAExtractPageTextBlocks(int FileHandle, int PageRef, int ExtractOptions) = 0;
  virtual int DAGetTextBlockCount(int TextBlockListID) = 0;
  virtual QString DAGetTextBlockText(int TextBlockListID, int Index) = 0;
  virtual double DAGetTextBlockBound(int TextBlockListID, int Index, int BoundIndex) = 0;
  virtual int DAReleaseTextBlocks(int TextBlockListID) = 0;
  virtual QString DAExtractPageText(int FileHandle, int PageRef, int Options) = 0;
};

// Makes a kit instance for one file; the extractor frees it when the file is done.
using TPDFKitFactory = std::function<std::unique_ptr<TPDFKit>()>;

// The kit error that means a password is needed or wrong.
inline constexpr int kKitPasswordError = 404;

class TPDFExtractorDebenu : public TPDFExtractor {
public:
  // kitPath: the kit library's absolute path; a relative path or bare name is never loaded, so the
  // library search path cannot put another library in its place.
  explicit TPDFExtractorDebenu(const QString &kitPath);
  // Drives the kits that factory makes (a scripted kit in tests).
  explicit TPDFExtractorDebenu(TPDFKitFactory factory);

  // A kit instance loaded from kitPath and set up as the reader reads: phrases, duplicates dropped,
  // rotated text left out, points, a word gap of 0.2 of the font size.
  static std::unique_ptr<TPDFKit> QPFactory(const QString &kitPath);
  // The same settings applied to an instance made elsewhere.
  static void Configure(TPDFKit &kit);

  void Parse(const QString &fileName, TPageList &pages,
             const TPDFVisualParseCallback &visualparsecallback) override;

protected:
  enum class TAskFirst { RememberedPassword, User };
  // Opens the file, asking as the protected-file rules say; 0 with the failure set when it stays shut.
  int OpenDocument(TPDFKit &kit, const QString &fileName, TAskFirst order);
  using TPageReader = std::function<void(TPDFKit &kit, int doc, int pageRef, TPage &page)>;
  // Opens the file and appends one page per page the kit finds, each filled by readPage.
  void ReadPages(const QString &fileName, TPageList &pages, TAskFirst order, const TPageReader &readPage);
  std::unique_ptr<TPDFKit> MakeKit();

private:
  TPDFKitFactory factory_;
};

// The plain-text layout: every line of the kit's page text becomes one element at a fixed pitch of 12
// units, 10 high and 10 wide per character. Nothing in the reader uses it; tools may.
class TPDFExtractorDebenuText : public TPDFExtractorDebenu {
public:
  using TPDFExtractorDebenu::TPDFExtractorDebenu;
  void Parse(const QString &fileName, TPageList &pages,
             const TPDFVisualParseCallback &visualparsecallback) override;
};
