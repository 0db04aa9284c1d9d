// XLSX and XLSM: the package's parts through libzip, each read whole (within the size bounds) and parsed with
// QXmlStreamReader.
#include <QDateTime>
#include <QHash>
#include <QXmlStreamReader>
#include <charconv>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>
#include <zip.h>

#include "platform/sheets/SheetReader_Cells.h"
#include "platform/sheets/SheetReader_FastXml.h"
#include "platform/sheets/SheetReader_Formats.h"

using namespace Qt::Literals::StringLiterals;

namespace sheets::detail {

namespace {

// Turns the bytes of a workbook package into the lines of one worksheet: the tab the workbook
// names as active, else its first. ReadXlsx opens the package and follows relationships from the
// root to the workbook part, and from there to the shared strings, the styles and the sheet.
// Strings and cell formats are loaded before the sheet, because a cell is turned into text as soon
// as it is met. One TPackage serves every read, so its running total bounds them together. The
// helpers report failure by throwing TPartFailure, which ReadXlsx turns into the result's failure
// code.
constexpr qint64 kMaxRows = 1048576;
constexpr qint64 kMaxColumns = 16384;

struct TPartFailure {
  TSheetReadFailure failure;
};

// A part in UTF-16 (a byte-order mark says so) as UTF-8; others as they are.
QByteArray Utf8Xml(const QByteArray &bytes) {
  // QXmlStreamReader works out the encoding by itself, so only TFastXml and the entity count are
  // handed the converted bytes.
  if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
    const bool little = bytes.startsWith("\xFF\xFE");
    // The mark takes up the first byte pair, hence one character fewer than there are pairs and a
    // loop that starts at 1; an odd last byte is dropped. For FF FE 41 00 the low byte comes
    // first, so i = 1 gives 0x0041, the letter A.
    QString text(bytes.size() / 2 - 1, Qt::Uninitialized);
    for (qsizetype i = 1; i < bytes.size() / 2; ++i) {
      const auto lo = static_cast<uchar>(bytes[2 * i + (little ? 0 : 1)]);
      const auto hi = static_cast<uchar>(bytes[2 * i + (little ? 1 : 0)]);
      text[i - 1] = QChar(static_cast<char16_t>(hi << 8 | lo));
    }
    return text.toUtf8();
  }
  return bytes;
}

// The zip package, read from memory; parts are found by name regardless of letter case.
class TPackage {
public:
  // The source is made over the caller's buffer without copying or freeing it (the 0 argument),
  // and the options are kept by reference, so both must outlive the package. A failed open leaves
  // zip_ null; callers check IsOpen before they look up or read a part.
  TPackage(const QByteArray &bytes, const TSheetReadOptions &options) : options_(options) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source =
        zip_source_buffer_create(bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0, &error);
    if (source) {
      // On success the archive owns the source and releases it with itself; on failure it still
      // belongs to the caller, which is why it is freed only in that branch.
      zip_ = zip_open_from_source(source, ZIP_RDONLY, &error);
      if (!zip_)
        zip_source_free(source);
    }
    zip_error_fini(&error);
  }
  ~TPackage() {
    if (zip_)
      zip_discard(zip_);
  }
  TPackage(const TPackage &) = delete;
  TPackage &operator=(const TPackage &) = delete;

  bool IsOpen() const { return zip_ != nullptr; }
  bool Has(const QString &name) const { return Locate(name) >= 0; }

  // The part's bytes; nullopt for a missing part. Throws TPartFailure for a part that cannot be read whole.
  std::optional<QByteArray> Read(const QString &name) {
    const zip_int64_t index = Locate(name);
    if (index < 0)
      return std::nullopt;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(zip_, static_cast<zip_uint64_t>(index), 0, &stat) != 0)
      throw TPartFailure{TSheetReadFailure::Damaged};
    // Refuses an oversized part by its declared size before anything is allocated. The cap at 2^62
    // keeps a huge unsigned size from turning negative in the cast and passing the check.
    if ((stat.valid & ZIP_STAT_SIZE) &&
        !Fits(static_cast<qint64>(std::min<zip_uint64_t>(stat.size, 1ull << 62))))
      throw TPartFailure{TSheetReadFailure::TooLarge};
    std::unique_ptr<zip_file_t, int (*)(zip_file_t *)> file(
        zip_fopen_index(zip_, static_cast<zip_uint64_t>(index), 0), zip_fclose);
    if (!file)
      throw TPartFailure{zip_error_code_zip(zip_get_error(zip_)) == ZIP_ER_NOPASSWD
                             ? TSheetReadFailure::Encrypted
                             : TSheetReadFailure::Damaged};
    // Read straight into place, in the size the headers declare (and past it only while within bounds).
    QByteArray data;
    qsizetype filled = 0;
    // One byte more than declared leaves room for the final read that returns 0, so a part of the
    // declared size never makes the buffer grow. Without a declared size the buffer starts at
    // 65536 bytes.
    data.resize((stat.valid & ZIP_STAT_SIZE) ? static_cast<qsizetype>(stat.size) + 1 : qsizetype(1) << 16);
    for (;;) {
      if (filled == data.size()) {
        if (!Fits(filled + 1))
          throw TPartFailure{TSheetReadFailure::TooLarge};
        // Doubles the buffer, but to no more than one byte past the part bound. The check above
        // guarantees that filled is below that bound, so the new size is larger than the old one
        // and the next read has room.
        data.resize(std::min<qint64>(filled * 2, options_.MaxPartBytes + 1));
      }
      const zip_int64_t n =
          zip_fread(file.get(), data.data() + filled, static_cast<zip_uint64_t>(data.size() - filled));
      if (n < 0)
        throw TPartFailure{TSheetReadFailure::Damaged};
      if (n == 0)
        break;
      filled += static_cast<qsizetype>(n);
    }
    data.truncate(filled);
    // The size is checked again because a first buffer larger than the bounds can fill past them
    // without ever reaching the check in the loop. Entities are counted on the UTF-8 form, so that
    // declarations in a UTF-16 part are seen too.
    if (!Fits(filled) ||
        DeclaredEntityChars(Utf8Xml(data), options_.MaxEntityChars) > options_.MaxEntityChars)
      throw TPartFailure{TSheetReadFailure::TooLarge};
    // Only parts read successfully are charged to the total, and a part read twice is charged
    // twice.
    total_ += data.size();
    return data;
  }

private:
  zip_int64_t Locate(const QString &name) const {
    return zip_name_locate(zip_, name.toUtf8().constData(), ZIP_FL_NOCASE);
  }
  bool Fits(qint64 size) const {
    return size <= options_.MaxPartBytes && total_ + size <= options_.MaxTotalBytes;
  }

  const TSheetReadOptions &options_;
  zip_t *zip_ = nullptr;
  qint64 total_ = 0;
};

[[noreturn]] void Fail(TSheetReadFailure failure) { throw TPartFailure{failure}; }

void CheckXml(const QXmlStreamReader &xml) {
  if (xml.hasError())
    Fail(TSheetReadFailure::Damaged);
}

// Part names are relative to the package root; a target is relative to its source part's folder.
QString ResolveTarget(const QString &sourcePart, const QString &target) {
  // An empty source part stands for the package root: lastIndexOf gives -1, the folder is empty
  // and the target is taken as it is. From "xl/workbook.xml", the target "../data/a.xml" becomes
  // "xl/../data/a.xml" and then "data/a.xml".
  QString path =
      target.startsWith(u'/') ? target.mid(1) : sourcePart.left(sourcePart.lastIndexOf(u'/') + 1) + target;
  QStringList segments;
  for (const QString &segment : path.split(u'/', Qt::SkipEmptyParts)) {
    if (segment == u"..") {
      // A ".." at the root has nothing to remove and is ignored, so the result never climbs out of
      // the package.
      if (!segments.isEmpty())
        segments.removeLast();
    } else if (segment != u".") {
      segments.append(segment);
    }
  }
  return segments.join(u'/');
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels", and the empty name of the package root
// gives "_rels/.rels".
QString RelationshipsPartOf(const QString &part) {
  const qsizetype slash = part.lastIndexOf(u'/');
  return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

struct TRelationship {
  QString type; // the last segment of the type URI ("officeDocument", "worksheet", ...)
  QString target;
};

// Maps relationship ids to their targets. A missing relationships part yields an empty map rather
// than a failure, and for a repeated id the last entry wins.
QHash<QString, TRelationship> ReadRelationships(TPackage &package, const QString &sourcePart) {
  QHash<QString, TRelationship> relationships;
  const std::optional<QByteArray> bytes = package.Read(RelationshipsPartOf(sourcePart));
  if (!bytes)
    return relationships;
  QXmlStreamReader xml(*bytes);
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"Relationship")
      continue;
    const QXmlStreamAttributes a = xml.attributes();
    const QString type = a.value("Type"_L1).toString();
    // An external target lies outside the package, so it is stored empty, which callers treat like
    // a part that is not there.
    const QString target = a.value("TargetMode"_L1) == u"External"
                               ? QString()
                               : ResolveTarget(sourcePart, a.value("Target"_L1).toString());
    // Keeping only what follows the last slash makes type URIs that differ in their earlier
    // segments count as the same type.
    relationships.insert(a.value("Id"_L1).toString(), {type.mid(type.lastIndexOf(u'/') + 1), target});
  }
  CheckXml(xml);
  return relationships;
}

QString TargetOfType(const QHash<QString, TRelationship> &relationships, QStringView type) {
  for (const TRelationship &r : relationships)
    if (r.type == type)
      return r.target;
  return QString();
}

// "_x000D_" and the like stand for characters XML cannot carry; "_x005F_" for the underscore itself.
QString DecodeEscapes(QString text) {
  qsizetype at = text.indexOf(QLatin1String("_x"));
  // An escape is seven characters long, so a match nearer to the end than that cannot be one.
  while (at >= 0 && at + 7 <= text.size()) {
    bool ok = false;
    const uint code = text.mid(at + 2, 4).toUInt(&ok, 16);
    if (ok && text[at + 6] == u'_') {
      text.replace(at, 7, QChar(static_cast<char16_t>(code)));
      // The search resumes after the decoded character, so a decoded underscore cannot begin
      // another escape: "_x005F_x000D_" becomes the literal text "_x000D_", not a carriage return.
      at = text.indexOf(QLatin1String("_x"), at + 1);
    } else {
      at = text.indexOf(QLatin1String("_x"), at + 2);
    }
  }
  return text;
}

// The text of a string item (the reader stands on its start tag): its own text element or its runs', leaving
// out phonetic runs.
QString ReadStringItem(TFastXml &xml) {
  QString text;
  if (xml.SelfClosing())
    return text;
  const int depth = xml.Depth();
  // A run's element is deliberately not skipped, so the loop goes on to the text element inside
  // it. Phonetic runs hold text elements as well and must be skipped whole, or their text would be
  // appended.
  while (xml.NextChild(depth)) {
    if (Same(xml.Name(), "t"))
      text += xml.SelfClosing() ? QString() : xml.ReadText();
    else if (Same(xml.Name(), "rPh"))
      xml.SkipElement();
  }
  if (xml.HasError())
    Fail(TSheetReadFailure::Damaged);
  return text.contains(QLatin1String("_x")) ? DecodeEscapes(text) : text;
}

QStringList ReadSharedStrings(TPackage &package, const QString &part) {
  QStringList strings;
  const std::optional<QByteArray> bytes = part.isEmpty() ? std::nullopt : package.Read(part);
  if (!bytes)
    return strings;
  TFastXml xml(Utf8Xml(*bytes));
  for (TFastXml::Token token = xml.Next(); token != TFastXml::End; token = xml.Next()) {
    if (token == TFastXml::Error)
      Fail(TSheetReadFailure::Damaged);
    // Every item adds a string, even an empty one, since cells refer to strings by position.
    if (token == TFastXml::StartElement && Same(xml.Name(), "si"))
      strings.append(ReadStringItem(xml));
  }
  return strings;
}

// The number format of every cell style, by its index.
std::vector<TNumberFormat> ReadCellFormats(TPackage &package, const QString &part) {
  std::vector<TNumberFormat> formats;
  const std::optional<QByteArray> bytes = part.isEmpty() ? std::nullopt : package.Read(part);
  if (!bytes)
    return formats;
  // Custom formats are looked up when a style entry is met, so they take effect only if they come
  // before the style list. A custom format takes precedence over a built-in one with the same id.
  QHash<int, TNumberFormat> custom;
  bool inCellXfs = false;
  QXmlStreamReader xml(*bytes);
  while (!xml.atEnd()) {
    const QXmlStreamReader::TokenType token = xml.readNext();
    if (token == QXmlStreamReader::EndElement && xml.name() == u"cellXfs")
      inCellXfs = false;
    if (token != QXmlStreamReader::StartElement)
      continue;
    const QXmlStreamAttributes a = xml.attributes();
    if (xml.name() == u"numFmt") {
      custom.insert(a.value("numFmtId"_L1).toInt(), ParseNumberFormat(a.value("formatCode"_L1)));
    } else if (xml.name() == u"cellXfs") {
      inCellXfs = true;
    } else if (inCellXfs && xml.name() == u"xf") {
      const int id = a.value("numFmtId"_L1).toInt();
      formats.push_back(custom.contains(id) ? custom.value(id) : BuiltinNumberFormat(id));
    }
  }
  CheckXml(xml);
  return formats;
}

struct TWorkbookInfo {
  bool date1904 = false;
  QString sheetPart;
};

TWorkbookInfo ReadWorkbook(TPackage &package, const QString &part,
                           const QHash<QString, TRelationship> &relationships) {
  const std::optional<QByteArray> bytes = package.Read(part);
  if (!bytes)
    Fail(TSheetReadFailure::Damaged);
  TWorkbookInfo info;
  int activeTab = 0;
  QStringList sheetIds;
  QXmlStreamReader xml(*bytes);
  // A well-formed part with another root element is reported as no workbook, a part that cannot be
  // parsed as damaged.
  if (!xml.readNextStartElement() || xml.name() != u"workbook")
    Fail(xml.hasError() ? TSheetReadFailure::Damaged : TSheetReadFailure::NotAWorkbook);
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement)
      continue;
    const QXmlStreamAttributes a = xml.attributes();
    if (xml.name() == u"workbookPr") {
      info.date1904 = a.value("date1904"_L1) == u"1" || a.value("date1904"_L1) == u"true";
    } else if (xml.name() == u"workbookView" && a.hasAttribute("activeTab"_L1)) {
      activeTab = a.value("activeTab"_L1).toInt();
    } else if (xml.name() == u"sheet") {
      QString id;
      // The relationship id is recognised by its local name and by having a namespace, whatever
      // prefix the writer chose. A sheet without one still adds an empty entry, so that activeTab
      // keeps counting the right positions.
      for (const QXmlStreamAttribute &attribute : a)
        if (attribute.name() == u"id" && !attribute.namespaceUri().isEmpty())
          id = attribute.value().toString();
      sheetIds.append(id);
    }
  }
  CheckXml(xml);
  if (sheetIds.isEmpty())
    Fail(TSheetReadFailure::Damaged);
  // An activeTab outside the list falls back to the first sheet: with three sheets, 5 selects
  // index 0. An id with no relationship, or one with an external target, gives an empty part name
  // and fails below.
  const QString activeId = sheetIds.value(activeTab >= 0 && activeTab < sheetIds.size() ? activeTab : 0);
  info.sheetPart = relationships.value(activeId).target;
  if (info.sheetPart.isEmpty())
    Fail(TSheetReadFailure::Damaged);
  return info;
}

// "AB12" as a zero-based column and row; false for a reference that is none.
bool ParseCellReference(QByteArrayView ref, qint64 &column, qint64 &row) {
  qsizetype i = 0;
  qint64 c = 0;
  // Letters are base-26 digits from 1 to 26: "AB" is 1 * 26 + 2 = 28, so column 27 when counted
  // from zero. Stopping once the limit is passed keeps a long run of letters from overflowing;
  // "XFD" gives 16384, the last column allowed. A column just past the limit can still be
  // returned, so the caller checks the range. The outputs are written only on success.
  for (; i < ref.size() && c <= kMaxColumns &&
         ((ref[i] >= 'A' && ref[i] <= 'Z') || (ref[i] >= 'a' && ref[i] <= 'z'));
       ++i)
    c = c * 26 + ((ref[i] & ~0x20) - 'A' + 1);
  const qint64 r = AttributeNumber(ref.sliced(i));
  if (c == 0 || r < 1)
    return false;
  column = c - 1;
  row = r - 1;
  return true;
}

// Holds references only, so the options, strings and formats must live until the worksheet has
// been read.
struct TSheetContext {
  const TSheetReadOptions &options;
  const QStringList &strings;
  const std::vector<TNumberFormat> &formats;
  bool date1904;
};

// The time is left out at midnight: "2024-03-05T00:00:00" gives "2024-03-05", while
// "2024-03-05T14:30:00" gives "2024-03-05 14:30:00". Text that is no valid date is returned
// unchanged.
QString IsoDateText(QStringView value) {
  const QDateTime moment = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
  if (!moment.isValid())
    return value.toString();
  QString text = moment.date().toString(u"yyyy-MM-dd");
  if (moment.time() != QTime(0, 0))
    text += moment.time().toString(u" HH:mm:ss");
  return text;
}

// A cell's text from its type ("t"), style index ("s"), value ("v") and inline string, if any.
// A number as a cell stores it ("-3.5", "4.5E-3"); false for anything else.
bool ParseNumber(QByteArrayView text, double &number) {
  text = text.trimmed();
  // std::from_chars does not accept a leading plus sign. It does accept "inf" and "nan", which the
  // finite check below turns away, and it stops quietly at trailing characters, which the
  // comparison with the end catches.
  if (text.startsWith('+'))
    text = text.sliced(1);
  const auto [end, error] = std::from_chars(text.begin(), text.end(), number);
  return error == std::errc() && end == text.end() && std::isfinite(number);
}

QString CellText(QByteArrayView type, qint64 style, QByteArrayView value, const QString *inlineText,
                 const TSheetContext &context) {
  if (Same(type, "inlineStr"))
    return inlineText ? *inlineText : QString::fromUtf8(value);
  if (Same(type, "s")) {
    if (value.isEmpty())
      return QString();
    const qint64 index = AttributeNumber(value.trimmed());
    if (index < 0 || index >= context.strings.size())
      Fail(TSheetReadFailure::Damaged);
    return context.strings[index];
  }
  if (Same(type, "b"))
    return value.isEmpty()          ? QString()
           : value.trimmed() == "0" ? QStringLiteral("FALSE")
                                    : QStringLiteral("TRUE");
  if (Same(type, "str") || Same(type, "e"))
    return QString::fromUtf8(value);
  if (Same(type, "d"))
    return IsoDateText(QString::fromUtf8(value));
  // Reached for a missing type, for "n" and for any type not handled above: the value must then be
  // a number, or the whole read fails as damaged.
  if (value.isEmpty())
    return QString();
  double number = 0;
  if (!ParseNumber(value, number))
    Fail(TSheetReadFailure::Damaged);
  // A style index outside the list gets the default format instead of failing, so a workbook
  // without a styles part can still be read.
  const TNumberFormat format = style >= 0 && static_cast<size_t>(style) < context.formats.size()
                                   ? context.formats[static_cast<size_t>(style)]
                                   : TNumberFormat{};
  return NumberCellText(number, format, context.options.DecimalSeparator, context.date1904);
}

// One cell element's text; the reader stands on its start tag and ends past its end tag.
QString ReadCell(TFastXml &xml, const TSheetContext &context) {
  // The type is kept as a view and used after the reader has moved through the cell's children, so
  // attribute views have to stay valid that long.
  const QByteArrayView type = xml.Attribute("t");
  const qint64 style = AttributeNumber(xml.Attribute("s"));
  QByteArray storage;
  QByteArrayView value;
  QString inlineText;
  // Tells an empty inline string from none at all; without one, CellText falls back to the plain
  // value.
  bool hasInline = false;
  if (!xml.SelfClosing()) {
    const int depth = xml.Depth();
    while (xml.NextChild(depth)) {
      if (Same(xml.Name(), "v")) {
        value = xml.SelfClosing() ? QByteArrayView() : xml.ReadValue(storage);
      } else if (Same(xml.Name(), "is")) {
        inlineText = ReadStringItem(xml);
        hasInline = true;
      } else {
        xml.SkipElement();
      }
    }
    if (xml.HasError())
      Fail(TSheetReadFailure::Damaged);
  }
  return CellText(type, style, value, hasInline ? &inlineText : nullptr, context);
}

QStringList ReadWorksheet(const QByteArray &bytes, const TSheetContext &context) {
  TLineBuilder lines(context.options);
  qint64 row = -1;
  qint64 column = -1;
  TFastXml xml(Utf8Xml(bytes));
  for (TFastXml::Token token = xml.Next(); token != TFastXml::End; token = xml.Next()) {
    if (token == TFastXml::Error)
      Fail(TSheetReadFailure::Damaged);
    if (token != TFastXml::StartElement)
      continue;
    if (Same(xml.Name(), "row")) {
      const QByteArrayView r = xml.Attribute("r");
      // Row numbers are optional: a row without one follows the previous row, and the first such
      // row becomes 0. An explicit "5" becomes 4.
      row = r.isEmpty() ? row + 1 : AttributeNumber(r) - 1;
      column = -1;
      if (row < 0 || row >= kMaxRows)
        Fail(TSheetReadFailure::Damaged);
    } else if (Same(xml.Name(), "c")) {
      const QByteArrayView ref = xml.Attribute("r");
      qint64 cellRow = row;
      if (ref.isEmpty())
        ++column;
      else if (!ParseCellReference(ref, column, cellRow) || (row >= 0 && cellRow != row))
        Fail(TSheetReadFailure::Damaged);
      if (cellRow < 0 || column >= kMaxColumns || cellRow >= kMaxRows)
        Fail(TSheetReadFailure::Damaged);
      if (!lines.Add(cellRow, column, ReadCell(xml, context)))
        Fail(TSheetReadFailure::Damaged);
      // Checked after every cell, so an oversized sheet is abandoned as soon as it passes the
      // bound.
      if (!lines.WithinBound())
        Fail(TSheetReadFailure::TooLarge);
    }
  }
  return lines.TakeLines();
}

QString OfficeDocumentPart(TPackage &package) {
  const QString target = TargetOfType(ReadRelationships(package, QString()), u"officeDocument");
  if (!target.isEmpty())
    return target;
  if (package.Has(QStringLiteral("xl/workbook.xml")))
    return QStringLiteral("xl/workbook.xml");
  // The binary workbook is returned as a part too, so that ReadXlsx can report it as unsupported
  // rather than as no workbook.
  if (package.Has(QStringLiteral("xl/workbook.bin")))
    return QStringLiteral("xl/workbook.bin");
  Fail(TSheetReadFailure::NotAWorkbook);
}

} // namespace

TSheetReadResult ReadXlsx(const QByteArray &bytes, const TSheetReadOptions &options) {
  TSheetReadResult result;
  result.Kind = TSheetKind::Xlsx;
  TPackage package(bytes, options);
  if (!package.IsOpen()) {
    result.Failure = TSheetReadFailure::Damaged;
    return result;
  }
  try {
    const QString workbookPart = OfficeDocumentPart(package);
    if (workbookPart.endsWith(QLatin1String(".bin"), Qt::CaseInsensitive))
      Fail(TSheetReadFailure::Unsupported);
    // The order matters from here: the relationships resolve the sheet id read from the workbook,
    // and the strings and formats must be complete before ReadWorksheet looks them up by index.
    const QHash<QString, TRelationship> relationships = ReadRelationships(package, workbookPart);
    const TWorkbookInfo workbook = ReadWorkbook(package, workbookPart, relationships);
    const QStringList strings = ReadSharedStrings(package, TargetOfType(relationships, u"sharedStrings"));
    const std::vector<TNumberFormat> formats =
        ReadCellFormats(package, TargetOfType(relationships, u"styles"));
    const std::optional<QByteArray> sheet = package.Read(workbook.sheetPart);
    if (!sheet)
      Fail(TSheetReadFailure::Damaged);
    result.Lines = ReadWorksheet(*sheet, {options, strings, formats, workbook.date1904});
    result.Failure = TSheetReadFailure::None;
  } catch (const TPartFailure &failure) {
    result.Failure = failure.failure;
    result.Lines.clear();
  }
  return result;
}

} // namespace sheets::detail
