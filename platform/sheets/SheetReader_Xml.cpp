// XML Spreadsheet 2003: one XML file of worksheets, tables, rows and cells with typed data.
#include <QDateTime>
#include <QHash>
#include <QXmlStreamReader>
#include <cmath>
#include <vector>

#include "platform/sheets/SheetReader_Cells.h"
#include "platform/sheets/SheetReader_FastXml.h"
#include "platform/sheets/SheetReader_Formats.h"

using namespace Qt::Literals::StringLiterals;

namespace sheets::detail {

namespace {

const QString kSpreadsheetNamespace = QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet");
constexpr qint64 kMaxRows = 1048576;
constexpr qint64 kMaxColumns = 16384;

// The spreadsheet namespace's attribute, or the unqualified one some writers put instead.
QStringView Attribute(const QXmlStreamAttributes &a, QLatin1StringView name) {
  for (const QXmlStreamAttribute &attribute : a)
    if (attribute.name() == name && attribute.namespaceUri() == kSpreadsheetNamespace)
      return attribute.value();
  return a.value(name);
}

// The named formats of the format, else a format code.
TNumberFormat NamedNumberFormat(QStringView name) {
  struct TNamed {
    QStringView name;
    TNumberFormat format;
  };
  static const TNamed kNamed[] = {
      {u"General", {TNumberFormat::General, 0}},       {u"General Number", {TNumberFormat::General, 0}},
      {u"Fixed", {TNumberFormat::Fixed, 2}},           {u"Standard", {TNumberFormat::Fixed, 2}},
      {u"Currency", {TNumberFormat::Fixed, 2}},        {u"Euro Currency", {TNumberFormat::Fixed, 2}},
      {u"Percent", {TNumberFormat::Percent, 2}},       {u"Scientific", {TNumberFormat::General, 0}},
      {u"General Date", {TNumberFormat::DateTime, 0}}, {u"Long Date", {TNumberFormat::Date, 0}},
      {u"Medium Date", {TNumberFormat::Date, 0}},      {u"Short Date", {TNumberFormat::Date, 0}},
      {u"Long Time", {TNumberFormat::Time, 0}},        {u"Medium Time", {TNumberFormat::Time, 0}},
      {u"Short Time", {TNumberFormat::Time, 0}},       {u"Yes/No", {TNumberFormat::General, 0}},
      {u"True/False", {TNumberFormat::General, 0}},    {u"On/Off", {TNumberFormat::General, 0}},
  };
  for (const TNamed &named : kNamed)
    if (named.name.compare(name, Qt::CaseInsensitive) == 0)
      return named.format;
  return ParseNumberFormat(name);
}

QString IsoDateTimeText(const QString &value) {
  QDateTime moment = QDateTime::fromString(value, Qt::ISODateWithMs);
  if (!moment.isValid())
    moment = QDateTime(QDate::fromString(value, Qt::ISODate), QTime(0, 0));
  if (!moment.isValid())
    return value;
  QString text = moment.date().toString(u"yyyy-MM-dd");
  if (moment.time() != QTime(0, 0))
    text += moment.time().toString(u" HH:mm:ss");
  return text;
}

struct TXmlSheet {
  QXmlStreamReader &xml;
  const TSheetReadOptions &options;
  const QHash<QString, TNumberFormat> &styles;
  TLineBuilder lines;
  bool failed = false;
  bool tooLarge = false;
};

QString DataText(QXmlStreamReader &xml, QStringView type, const TNumberFormat &format,
                 QChar decimalSeparator) {
  const QString value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
  if (type == u"Number") {
    bool ok = false;
    const double number = value.trimmed().toDouble(&ok);
    return ok && std::isfinite(number) ? NumberCellText(number, format, decimalSeparator) : value;
  }
  if (type == u"DateTime")
    return IsoDateTimeText(value.trimmed());
  if (type == u"Boolean")
    return value.trimmed() == u"0" ? QStringLiteral("FALSE") : QStringLiteral("TRUE");
  return value;
}

// A cell element's text; the reader stands on its start and ends on its end.
QString CellText(TXmlSheet &sheet, const TNumberFormat &format) {
  QString text;
  while (!sheet.xml.atEnd()) {
    const QXmlStreamReader::TokenType token = sheet.xml.readNext();
    if (token == QXmlStreamReader::EndElement)
      break;
    if (token != QXmlStreamReader::StartElement)
      continue;
    if (sheet.xml.name() == u"Data")
      text = DataText(sheet.xml, Attribute(sheet.xml.attributes(), "Type"_L1), format,
                      sheet.options.DecimalSeparator);
    else
      sheet.xml.skipCurrentElement();
  }
  return text;
}

void ReadTable(TXmlSheet &sheet) {
  qint64 row = -1;
  qint64 column = -1;
  int depth = 1;
  while (depth > 0 && !sheet.xml.atEnd() && !sheet.failed) {
    const QXmlStreamReader::TokenType token = sheet.xml.readNext();
    if (token == QXmlStreamReader::EndElement)
      --depth;
    if (token != QXmlStreamReader::StartElement)
      continue;
    ++depth;
    const QXmlStreamAttributes a = sheet.xml.attributes();
    const QStringView index = Attribute(a, "Index"_L1);
    if (sheet.xml.name() == u"Row") {
      row = index.isEmpty() ? row + 1 : index.toLongLong() - 1;
      column = -1;
      sheet.failed = row < 0 || row >= kMaxRows;
    } else if (sheet.xml.name() == u"Cell" && row >= 0) {
      column = index.isEmpty() ? column + 1 : index.toLongLong() - 1;
      const TNumberFormat format = sheet.styles.value(Attribute(a, "StyleID"_L1).toString());
      const QString text = CellText(sheet, format);
      --depth;
      sheet.failed = column < 0 || column >= kMaxColumns || !sheet.lines.Add(row, column, text);
      sheet.tooLarge = !sheet.lines.WithinBound();
      sheet.failed = sheet.failed || sheet.tooLarge;
      column += Attribute(a, "MergeAcross"_L1).toLongLong();
    } else if (sheet.xml.name() != u"Row") {
      sheet.xml.skipCurrentElement();
      --depth;
    }
  }
}

QHash<QString, TNumberFormat> ReadStyles(QXmlStreamReader &xml) {
  QHash<QString, TNumberFormat> styles;
  QString id;
  int depth = 1;
  while (depth > 0 && !xml.atEnd()) {
    const QXmlStreamReader::TokenType token = xml.readNext();
    if (token == QXmlStreamReader::EndElement)
      --depth;
    if (token != QXmlStreamReader::StartElement)
      continue;
    ++depth;
    if (xml.name() == u"Style")
      id = Attribute(xml.attributes(), "ID"_L1).toString();
    else if (xml.name() == u"NumberFormat")
      styles.insert(id, NamedNumberFormat(Attribute(xml.attributes(), "Format"_L1)));
  }
  return styles;
}

// Qt's XML reader compares each attribute of an element with every other one, and looks a prefix up through
// the namespace declarations in scope: time quadratic in either (a 900 KB element of 80,000 attributes took
// 16 s). Declarations go out of scope with their element, so those of sibling elements cost nothing more
// (office programs write one on every rich-text cell). No spreadsheet comes near these bounds; a file past
// them is refused before it is parsed.
constexpr int kMaxAttributes = 256;          // of one element, its namespace declarations included
constexpr int kMaxDeclarationsInScope = 256; // of an element and the elements it lies in, together

// Scans markup from the "<" at `at` to the ">" that ends it, outside quoted values; the position after it,
// or the text's size when it is cut off. Counts the attributes of a start tag and its namespace declarations.
struct TTagScan {
  qsizetype end = 0;
  int attributes = 0;
  int declarations = 0;
  bool selfClosing = false;
};

TTagScan ScanTag(QStringView text, qsizetype at) {
  TTagScan scan;
  QChar quote; // null outside a quoted value
  QChar last;  // the last character outside a quoted value
  bool blank = false;
  for (qsizetype i = at + 1; i < text.size(); ++i) {
    const QChar c = text[i];
    if (!quote.isNull()) {
      quote = c == quote ? QChar() : quote;
      continue;
    }
    if (c == u'>') {
      scan.end = i + 1;
      scan.selfClosing = last == u'/';
      return scan;
    }
    if (c == u'"' || c == u'\'')
      quote = c;
    else if (c == u'=')
      ++scan.attributes;
    else if (blank && text.sliced(i).startsWith(u"xmlns") && i + 5 < text.size() &&
             (text[i + 5] == u':' || text[i + 5] == u'=' || text[i + 5].isSpace()))
      ++scan.declarations;
    blank = c.isSpace();
    last = c;
  }
  scan.end = text.size();
  return scan;
}

// The position after the terminator that closes what starts at `from`; the text's size when none does.
qsizetype After(QStringView text, qsizetype from, QStringView terminator) {
  const qsizetype at = text.indexOf(terminator, from);
  return at < 0 ? text.size() : at + terminator.size();
}

bool WithinReaderBounds(QStringView text) {
  std::vector<int> declared; // of each element open, its namespace declarations
  int inScope = 0;
  for (qsizetype at = text.indexOf(u'<'); at >= 0 && at < text.size(); at = text.indexOf(u'<', at)) {
    const QStringView rest = text.sliced(at);
    if (rest.startsWith(u"<!--")) {
      at = After(text, at + 4, u"-->");
    } else if (rest.startsWith(u"<![CDATA[")) {
      at = After(text, at + 9, u"]]>");
    } else if (rest.startsWith(u"<?")) {
      at = After(text, at + 2, u"?>");
    } else if (rest.startsWith(u"<!") || rest.startsWith(u"</")) {
      at = ScanTag(text, at).end; // a declaration's own markup, or an end tag
      if (rest.startsWith(u"</") && !declared.empty()) {
        inScope -= declared.back();
        declared.pop_back();
      }
    } else {
      const TTagScan tag = ScanTag(text, at);
      if (tag.attributes > kMaxAttributes || inScope + tag.declarations > kMaxDeclarationsInScope)
        return false;
      if (!tag.selfClosing) {
        declared.push_back(tag.declarations);
        inScope += tag.declarations;
      }
      at = tag.end;
    }
  }
  return true;
}

} // namespace

bool IsXmlSpreadsheet(const QString &text) {
  if (!WithinReaderBounds(text)) // refused as damaged when it names the spreadsheet namespace
    return text.contains(kSpreadsheetNamespace);
  QXmlStreamReader xml(text);
  return xml.readNextStartElement() && xml.name() == u"Workbook" &&
         xml.namespaceUri() == kSpreadsheetNamespace;
}

namespace {

// Reads the worksheet at the index (the active one when negative, as the workbook names it); false when the
// workbook has no such worksheet.
bool ReadWorksheetAt(const QString &text, int wanted, const TSheetReadOptions &options,
                     TSheetReadResult &result) {
  QXmlStreamReader xml(text);
  QHash<QString, TNumberFormat> styles;
  TXmlSheet sheet{xml, options, styles, TLineBuilder(options)};
  int active = 0;
  int worksheet = 0;
  bool found = false;
  while (!xml.atEnd() && !sheet.failed && !found) {
    if (xml.readNext() != QXmlStreamReader::StartElement)
      continue;
    if (xml.name() == u"ActiveSheet") {
      active = xml.readElementText().trimmed().toInt();
    } else if (xml.name() == u"Styles") {
      styles = ReadStyles(xml);
    } else if (xml.name() == u"Worksheet") {
      if (worksheet++ != (wanted < 0 ? active : wanted))
        xml.skipCurrentElement();
      else
        found = true;
    }
  }
  while (found && !xml.atEnd() && !sheet.failed) {
    const QXmlStreamReader::TokenType token = xml.readNext();
    if (token == QXmlStreamReader::EndElement && xml.name() == u"Worksheet")
      break;
    if (token == QXmlStreamReader::StartElement && xml.name() == u"Table")
      ReadTable(sheet);
  }
  if (sheet.tooLarge)
    result.Failure = TSheetReadFailure::TooLarge;
  else if (sheet.failed || xml.hasError())
    result.Failure = TSheetReadFailure::Damaged;
  else
    result.Failure = TSheetReadFailure::None;
  if (result.Failure == TSheetReadFailure::None && found)
    result.Lines = sheet.lines.TakeLines();
  return found || result.Failure != TSheetReadFailure::None;
}

} // namespace

TSheetReadResult ReadXmlSpreadsheet(const QString &text, const TSheetReadOptions &options) {
  TSheetReadResult result;
  result.Kind = TSheetKind::XmlSpreadsheet;
  if (!WithinReaderBounds(text)) {
    result.Failure = TSheetReadFailure::Damaged;
    return result;
  }
  if (text.contains(QLatin1String("<!ENTITY")) &&
      DeclaredEntityChars(text.toUtf8(), options.MaxEntityChars) > options.MaxEntityChars) {
    result.Failure = TSheetReadFailure::TooLarge;
    return result;
  }
  if (!ReadWorksheetAt(text, -1, options, result) && !ReadWorksheetAt(text, 0, options, result))
    result.Failure = TSheetReadFailure::Damaged;
  return result;
}

} // namespace sheets::detail
