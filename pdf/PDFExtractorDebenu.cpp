// TPDFExtractorDebenu: the PDF kit's text blocks as page elements.
#include "pdf/PDFExtractorDebenu.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <optional>
#include <string>

#include "model/applog.h"
#include "model/utils.h"
#include "platform/pdfkit/PdfKitLoader.h"
#include "platform/rtl/FileAccess.h"
#include "platform/rtl/Numbers.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"

namespace {

// Points to reader units; deliberately this decimal constant, not the exact ratio 300/72.
constexpr long double kPointsToUnits = 4.16666666L;
// Page coordinates beyond this many units (about 85 km) are no page's: such a block is skipped. The
// limit keeps every sum of a coordinate and a size inside the integer range.
constexpr qint64 kCoordinateLimit = 1000000000;
constexpr int kMaxBlockChars = 1000;
constexpr int kMaxProbedBlocks = 10000;
constexpr int kPageSizeWhenUnknown = 10000;

double ToUnits(double points) {
  return static_cast<double>(kPointsToUnits * static_cast<long double>(points));
}

std::optional<int> CheckedInt(std::optional<qint64> v) {
  if (!v || *v > kCoordinateLimit || *v < -kCoordinateLimit)
    return std::nullopt;
  return static_cast<int>(*v);
}

// A page side: the rounded size in units, or the stand-in when it is 0 or out of range.
int PageSide(double points) {
  const std::optional<int> v = CheckedInt(rtl::TryRound(ToUnits(points)));
  return v && *v > 0 ? *v : kPageSizeWhenUnknown;
}

// A kit instance over the library at an absolute path.
class TLoadedPDFKit final : public TPDFKit {
public:
  explicit TLoadedPDFKit(const QString &path) {
    if (!QFileInfo(path).isAbsolute())
      return;
    lib_ = std::make_unique<pdfkit::PdfKitLibrary>(QFile::encodeName(QDir::cleanPath(path)).constData());
    if (!lib_->complete()) {
      lib_.reset();
      return;
    }
    id_ = lib_->DPLCreateLibrary();
    if (id_ <= 0)
      lib_.reset();
  }
  ~TLoadedPDFKit() override {
    if (lib_)
      lib_->DPLReleaseLibrary(id_);
  }
  TLoadedPDFKit(const TLoadedPDFKit &) = delete;
  TLoadedPDFKit &operator=(const TLoadedPDFKit &) = delete;

  bool Loaded() const override { return lib_ != nullptr; }
  int DASetTextExtractionOptions(int o, int v) override {
    return Call(&Lib::DPLDASetTextExtractionOptions, o, v);
  }
  int DASetTextExtractionWordGap(double g) override { return Call(&Lib::DPLDASetTextExtractionWordGap, g); }
  int SetMeasurementUnits(int u) override { return Call(&Lib::DPLSetMeasurementUnits, u); }
  int DAOpenFileReadOnly(const QString &file, const QString &password) override {
    const std::wstring f = file.toStdWString(), p = password.toStdWString();
    return Call(&Lib::DPLDAOpenFileReadOnly, f.c_str(), p.c_str());
  }
  int LastErrorCode() override { return Call(&Lib::DPLLastErrorCode); }
  int DAGetPageCount(int doc) override { return Call(&Lib::DPLDAGetPageCount, doc); }
  int DAFindPage(int doc, int page) override { return Call(&Lib::DPLDAFindPage, doc, page); }
  double DAGetPageHeight(int doc, int ref) override { return Call(&Lib::DPLDAGetPageHeight, doc, ref); }
  double DAGetPageWidth(int doc, int ref) override { return Call(&Lib::DPLDAGetPageWidth, doc, ref); }
  int DAExtractPageTextBlocks(int doc, int ref, int o) override {
    return Call(&Lib::DPLDAExtractPageTextBlocks, doc, ref, o);
  }
  int DAGetTextBlockCount(int list) override { return Call(&Lib::DPLDAGetTextBlockCount, list); }
  QString DAGetTextBlockText(int list, int i) override {
    return Text(Call(&Lib::DPLDAGetTextBlockText, list, i));
  }
  double DAGetTextBlockBound(int list, int i, int b) override {
    return Call(&Lib::DPLDAGetTextBlockBound, list, i, b);
  }
  int DAReleaseTextBlocks(int list) override { return Call(&Lib::DPLDAReleaseTextBlocks, list); }
  QString DAExtractPageText(int doc, int ref, int o) override {
    return Text(Call(&Lib::DPLDAExtractPageText, doc, ref, o));
  }

private:
  using Lib = pdfkit::PdfKitLibrary;
  // Calls an export with the instance's ID first; an unloaded instance gives the result type's zero.
  template <typename R, typename... P, typename... Args> R Call(R (*Lib::*fn)(int, P...), Args... args) {
    return lib_ ? (lib_.get()->*fn)(id_, args...) : R{};
  }
  static QString Text(const wchar_t *w) { return w ? QString::fromWCharArray(w) : QString(); }

  std::unique_ptr<Lib> lib_;
  int id_ = 0;
};

// One block as the reader sees it, before it becomes an element.
struct TBlockBox {
  int Top = 0, Left = 0, Height = 0, Width = 0;
};

// Corners of a block in units (absolute values, so negative page coordinates are mirrored).
struct TCorners {
  double k[9] = {}; // k[1] to k[8]
};

TCorners ReadCorners(TPDFKit &kit, int tb, int i) {
  TCorners c;
  for (int j = 1; j <= 8; ++j)
    c.k[j] = std::fabs(ToUnits(kit.DAGetTextBlockBound(tb, i, j)));
  return c;
}

// The block's box on the page, or nothing when a coordinate lies outside the integer range.
std::optional<TBlockBox> PlaceBlock(const TCorners &c, const TPage &page) {
  const double left = std::min(c.k[1], c.k[7]);
  const double right = std::min(std::max(c.k[3], c.k[5]), static_cast<double>(page.Width));
  const double lower = std::min(c.k[2], c.k[4]);
  const double upper = std::max(c.k[6], c.k[8]);
  const std::optional<int> lowerUnits = CheckedInt(rtl::TryTrunc(lower));
  const std::optional<int> leftUnits = CheckedInt(rtl::TryTrunc(left));
  const std::optional<int> width = CheckedInt(rtl::TryTrunc(std::fabs(left - right)));
  const std::optional<int> height = CheckedInt(rtl::TryTrunc(std::fabs(lower - upper)));
  if (!lowerUnits || !leftUnits || !width || !height)
    return std::nullopt;
  return TBlockBox{page.Height - *lowerUnits, *leftUnits, *height, *width};
}

// Too flat or too tall boxes are brought to a height the line forming can use.
int CorrectHeight(int height, int width, qsizetype chars) {
  if (height <= 7)
    return 8;
  if (height > 10) {
    const double est = static_cast<double>(width) / static_cast<double>(chars) * 8 / 5;
    if (est <= 0)
      height = 1;
    else if (height / est > 2)
      height = std::max(static_cast<int>(rtl::Round(est)), 1);
  }
  return std::min(height, 100);
}

void LogExtract(const TPage &page, const TTextElement &e) {
  if (!LogTarget())
    return;
  Log(QStringLiteral("extract: p. %1:%2;(t:%3;b:%4;l:%5;r:%6;h:%7;t:%8)")
          .arg(page.Number)
          .arg(e.Value())
          .arg(e.Top)
          .arg(e.Bottom())
          .arg(e.Left)
          .arg(e.Right())
          .arg(e.Height)
          .arg(e.ElementTypeAsString()));
}

// One block into the page's Chars, unless it is empty, too long, not upright or impossible to place.
// Returns false for an empty text.
bool ReadBlock(TPDFKit &kit, int tb, int i, TPage &page) {
  const QString s = rtl::Trim(CleanControlChars(kit.DAGetTextBlockText(tb, i)));
  if (s.isEmpty())
    return false;
  if (s.size() > kMaxBlockChars)
    return true;
  const TCorners c = ReadCorners(kit, tb, i);
  if (c.k[1] != c.k[7]) {
    Log(s + QStringLiteral(" - skipped, text orientation is not default"));
    return true;
  }
  const std::optional<TBlockBox> box = PlaceBlock(c, page);
  if (!box) {
    Log(QStringLiteral("--------------") + s);
    return true;
  }
  TTextElement *e =
      page.NewElement(s, box->Top, box->Left, CorrectHeight(box->Height, box->Width, s.size()), box->Width);
  LogExtract(page, *e);
  page.Chars.Add(e);
  return true;
}

// The blocks in order; a list that gives no count is probed until a block has no text.
void ReadBlocks(TPDFKit &kit, int tb, TPage &page) {
  const int n = kit.DAGetTextBlockCount(tb);
  if (n > 0) {
    for (int i = 1; i <= n; ++i)
      ReadBlock(kit, tb, i, page);
    return;
  }
  for (int i = 1; i <= kMaxProbedBlocks; ++i)
    if (!ReadBlock(kit, tb, i, page))
      return;
}

} // namespace

TPDFExtractorDebenu::TPDFExtractorDebenu(const QString &kitPath)
    : factory_([kitPath] { return QPFactory(kitPath); }) {}

TPDFExtractorDebenu::TPDFExtractorDebenu(TPDFKitFactory factory)
    : factory_([made = std::move(factory)] {
        std::unique_ptr<TPDFKit> kit = made ? made() : nullptr;
        if (kit)
          Configure(*kit);
        return kit;
      }) {}

void TPDFExtractorDebenu::Configure(TPDFKit &kit) {
  // Option number and value: fonts, colours and blocks kept apart, descenders and overlaps kept,
  // duplicates dropped, a double blank ends a block, rotated text left out, blanks kept.
  constexpr std::pair<int, int> options[] = {{1, 0}, {2, 0},  {3, 0},  {6, 0},  {7, 0}, {8, 1},
                                             {9, 1}, {10, 0}, {11, 0}, {12, 1}, {13, 0}};
  for (auto [option, value] : options)
    kit.DASetTextExtractionOptions(option, value);
  kit.SetMeasurementUnits(0);
  kit.DASetTextExtractionWordGap(0.2);
}

std::unique_ptr<TPDFKit> TPDFExtractorDebenu::QPFactory(const QString &kitPath) {
  auto kit = std::make_unique<TLoadedPDFKit>(kitPath);
  Configure(*kit);
  return kit;
}

std::unique_ptr<TPDFKit> TPDFExtractorDebenu::MakeKit() {
  std::unique_ptr<TPDFKit> kit = factory_ ? factory_() : nullptr;
  if (kit && kit->Loaded())
    return kit;
  SetFailure(TExtractFailure::KitMissing);
  return nullptr;
}

int TPDFExtractorDebenu::OpenDocument(TPDFKit &kit, const QString &fileName, TAskFirst order) {
  int doc = kit.DAOpenFileReadOnly(fileName, QString());
  if (doc != 0)
    return doc;
  int err = kit.LastErrorCode();
  if (err == kKitPasswordError && order == TAskFirst::RememberedPassword && !Password().isEmpty()) {
    doc = kit.DAOpenFileReadOnly(fileName, Password());
    if (doc != 0)
      return doc;
    err = kit.LastErrorCode();
  }
  if (err != kKitPasswordError) {
    SetFailure(TExtractFailure::Damaged);
    return 0;
  }
  if (!FunctionPassword()) {
    SetFailure(Password().isEmpty() || order == TAskFirst::User ? TExtractFailure::PasswordNeeded
                                                                : TExtractFailure::PasswordRefused);
    return 0;
  }
  SetPassword(FunctionPassword()());
  doc = kit.DAOpenFileReadOnly(fileName, Password());
  if (doc == 0)
    SetFailure(Password().isEmpty() ? TExtractFailure::PasswordCancelled : TExtractFailure::PasswordRefused);
  return doc;
}

void TPDFExtractorDebenu::ReadPages(const QString &fileName, TPageList &pages, TAskFirst order,
                                    const TPageReader &readPage) {
  if (!QFileInfo(fileName).isFile()) {
    SetFailure(TExtractFailure::FileMissing);
    return;
  }
  // The kit tells a file it may not read from a damaged one by nothing: asked first.
  if (rtl::ReadAccess(fileName) == rtl::TReadAccess::NoPermission) {
    SetFailure(TExtractFailure::NoPermission);
    return;
  }
  std::unique_ptr<TPDFKit> kit = MakeKit();
  if (!kit)
    return;
  const int doc = OpenDocument(*kit, fileName, order);
  if (doc == 0)
    return;
  const int count = kit->DAGetPageCount(doc);
  for (int p = 1; p <= count; ++p) {
    const int ref = kit->DAFindPage(doc, p);
    if (ref <= 0)
      continue; // the page is left out; the following pages keep their numbers
    auto page = std::make_unique<TPage>();
    page->Number = p;
    page->Height = PageSide(kit->DAGetPageHeight(doc, ref));
    page->Width = PageSide(kit->DAGetPageWidth(doc, ref));
    if (p == 1)
      page->Filename = fileName;
    pages.push_back(std::move(page));
    readPage(*kit, doc, ref, *pages.back());
  }
}

void TPDFExtractorDebenu::Parse(const QString &fileName, TPageList &pages, const TPDFVisualParseCallback &) {
  ReadPages(fileName, pages, TAskFirst::RememberedPassword, [](TPDFKit &kit, int doc, int ref, TPage &page) {
    const int tb = kit.DAExtractPageTextBlocks(doc, ref, 3);
    if (tb > 0)
      ReadBlocks(kit, tb, page);
    kit.DAReleaseTextBlocks(tb);
  });
}

void TPDFExtractorDebenuText::Parse(const QString &fileName, TPageList &pages,
                                    const TPDFVisualParseCallback &) {
  ReadPages(fileName, pages, TAskFirst::User, [](TPDFKit &kit, int doc, int ref, TPage &page) {
    rtl::TStringList lines;
    lines.SetText(kit.DAExtractPageText(doc, ref, 8));
    for (int k = 0; k < lines.Count(); ++k) {
      const QString &line = lines.Items()[k];
      Log(line);
      const int width = static_cast<int>(std::min<qint64>(10 * qint64(line.size()), kCoordinateLimit));
      // The line goes in as the kit gave it, neither cleaned nor trimmed by the extractor.
      page.Chars.Add(page.NewElement(line, 12 * (k + 1), 0, 10, width));
    }
  });
}
