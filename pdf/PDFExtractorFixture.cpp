// TPDFExtractorFixture: pages from .pagefix text files.
#include "pdf/PDFExtractorFixture.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <optional>

#include "model/applog.h"
#include "platform/rtl/FileAccess.h"

namespace {

// Positions beyond this are no page's; the limit keeps sums of a position and a size in range.
constexpr int kFixtureLimit = 1000000000;

// Collects one file's pages, level and bank while ReadLine goes through it. An element goes to the
// page read last, so a page line must come first. Parse moves the pages out once the last line has
// been read, so a bad line leaves the caller's list as it was.
struct TFixtureReader {
  TPageList pages;
  std::optional<TPageFixLevel> level;
  std::optional<int> bank;
  QString error;

  bool Fail(int lineNo, const QString &what) {
    error = QStringLiteral("line %1: %2").arg(lineNo).arg(what);
    return false;
  }

  bool ReadLevel(int lineNo, const QString &line) {
    static const QRegularExpression re(QStringLiteral("^level\\s+(chars|texts)$"));
    const QRegularExpressionMatch m = re.match(line);
    if (!m.hasMatch())
      return Fail(lineNo, QStringLiteral("expected \"level chars\" or \"level texts\""));
    level = m.captured(1) == u"chars" ? TPageFixLevel::Chars : TPageFixLevel::Texts;
    return true;
  }

  bool ReadPage(int lineNo, const QString &line, const QString &fileName) {
    // Nine digits at most keep toInt in range: 999999999 is below the int limit of 2147483647.
    static const QRegularExpression re(QStringLiteral("^page\\s+(\\d{1,9})\\s+(\\d{1,9})x(\\d{1,9})$"));
    const QRegularExpressionMatch m = re.match(line);
    if (!m.hasMatch())
      return Fail(lineNo, QStringLiteral("expected \"page N WIDTHxHEIGHT\""));
    auto page = std::make_unique<TPage>();
    page->Number = m.captured(1).toInt();
    page->Width = m.captured(2).toInt();
    page->Height = m.captured(3).toInt();
    if (pages.empty())
      page->Filename = fileName;
    pages.push_back(std::move(page));
    return true;
  }

  bool ReadElement(int lineNo, const QString &line) {
    // The text group is greedy and runs to the last quote of the line, so "a "b" c" gives a "b" c
    // without escaping.
    static const QRegularExpression re(QStringLiteral("^(-?\\d{1,10})\\s+(-?\\d{1,10})\\s+(-?\\d{1,10})\\s+"
                                                      "(-?\\d{1,10})\\s+\"(.*)\"$"));
    const QRegularExpressionMatch m = re.match(line);
    if (!m.hasMatch())
      return Fail(lineNo, QStringLiteral("expected Top Left Height Width \"text\""));
    if (pages.empty())
      return Fail(lineNo, QStringLiteral("an element before the first page line"));
    int v[4];
    for (int i = 0; i < 4; ++i) {
      // Ten digits can exceed an int, so the number is read in 64 bits and narrowed after the
      // check: 1000000000 passes, 1000000001 fails the line.
      const qint64 n = m.captured(i + 1).toLongLong();
      if (n > kFixtureLimit || n < -kFixtureLimit)
        return Fail(lineNo, QStringLiteral("a position or size out of range"));
      v[i] = static_cast<int>(n);
    }
    TPage &page = *pages.back();
    // The numbers stand in NewElement's parameter order. The page owns the element and the list
    // below only refers to it. ReadLine passes no element on before the level is set, so level can
    // be read here.
    TTextElement *e = page.NewElement(m.captured(5), v[0], v[1], v[2], v[3]);
    (*level == TPageFixLevel::Chars ? page.Chars : page.Texts).Add(e);
    return true;
  }

  bool ReadBank(int lineNo, const QString &line) {
    static const QRegularExpression re(QStringLiteral("^bank:\\s*(\\d{1,2})$"));
    const QRegularExpressionMatch m = re.match(line);
    if (!m.hasMatch())
      return Fail(lineNo, QStringLiteral("expected \"bank: N\""));
    bank = m.captured(1).toInt();
    return true;
  }

  // The order of the tests makes the format: bank is tested before the level, so it may stand
  // above the level line, while the first other line must be the level. A second level line falls
  // through to ReadElement and fails there.
  bool ReadLine(int lineNo, const QString &raw, const QString &fileName) {
    const QString line = raw.trimmed();
    if (line.isEmpty() || line.startsWith(u'#'))
      return true;
    if (line.startsWith(QStringLiteral("bank:")))
      return ReadBank(lineNo, line);
    if (!level)
      return ReadLevel(lineNo, line);
    if (line.startsWith(QStringLiteral("page")))
      return ReadPage(lineNo, line, fileName);
    return ReadElement(lineNo, line);
  }
};

} // namespace

bool TPDFExtractorFixture::IsPageFix(const QString &fileName) {
  return fileName.endsWith(QStringLiteral(".pagefix"), Qt::CaseInsensitive);
}

void TPDFExtractorFixture::Parse(const QString &fileName, TPageList &pages, const TPDFVisualParseCallback &) {
  error_.clear();
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    SetFailure(rtl::ReadAccess(fileName) == rtl::TReadAccess::NoPermission ? TExtractFailure::NoPermission
                                                                            : TExtractFailure::FileMissing);
    error_ = QStringLiteral("cannot open the file");
    return;
  }
  QTextStream in(&file);
  in.setEncoding(QStringConverter::Utf8);
  TFixtureReader reader;
  int lineNo = 0;
  while (!in.atEnd()) {
    // Blank and comment lines count too, so an error gives the line's position in the file.
    if (!reader.ReadLine(++lineNo, in.readLine(), fileName)) {
      SetFailure(TExtractFailure::Damaged);
      error_ = reader.error;
      Log(QStringLiteral("pagefix: ") + error_);
      return;
    }
  }
  // A file without a level line, such as an empty one, also gets here: it counts as Chars with no
  // pages, not as a failure.
  level_ = reader.level.value_or(TPageFixLevel::Chars);
  bank_ = reader.bank.value_or(0);
  // Without a bank line the bank option in force stays as it is.
  if (reader.bank)
    SetBankOption(*reader.bank);
  for (std::unique_ptr<TPage> &page : reader.pages)
    pages.push_back(std::move(page));
}

// Writes one of each page's two lists; the other list, the file name and the bank are left out.
// Quotes inside a text need no escape, because ReadElement reads up to the last one.
QString TPDFExtractorFixture::Write(const TPageList &pages, TPageFixLevel level) {
  QString out;
  QTextStream s(&out);
  s << "level " << (level == TPageFixLevel::Chars ? "chars" : "texts") << '\n';
  for (const std::unique_ptr<TPage> &page : pages) {
    s << "page " << page->Number << ' ' << page->Width << 'x' << page->Height << '\n';
    for (const TTextElement *e : level == TPageFixLevel::Chars ? page->Chars : page->Texts)
      s << e->Top << ' ' << e->Left << ' ' << e->Height << ' ' << e->Width << " \"" << e->Value() << "\"\n";
  }
  return out;
}
