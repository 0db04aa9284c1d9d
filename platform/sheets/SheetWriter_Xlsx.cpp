// XLSX: the package parts written here and zipped by libzip. Texts go to the shared string table in the order
// they first appear; numbers are written with 16 significant digits; each number format becomes a cell style.
// The sheet, by far the largest part, is deflated at the fastest level.
#include <QFile>
#include <QHash>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <zip.h>

#include "platform/sheets/SheetWriter_Formats.h"

namespace sheets::detail {

namespace {

// Turns a filled TSheetWriter into an XLSX package with a single worksheet. WriteXlsx drives it:
// SheetPart renders the cells first and fills a TSharedStrings table on the way, which
// SharedStringsPart then writes out, so these two cannot change places. StylesPart makes the
// styles that cells refer to by index, and the remaining parts are fixed text that ties the
// package together. AddPart hands the finished strings to libzip, which compresses and writes them
// when the archive is closed.
constexpr char kXmlDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr char kMainNamespace[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr char kRelationships[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr int kFirstCustomFormat = 164;

// Characters XML cannot carry, written as "_xHHHH_" (TAB and LF stay as they are); an underscore that would
// read as the start of such an escape is escaped itself ("_x005F_").
bool NeedsEscape(char16_t c) { return (c < 0x20 && c != u'\t' && c != u'\n'); }

bool LooksLikeEscape(const QString &text, qsizetype i) {
  if (i + 7 > text.size() || text[i] != u'_' || text[i + 1] != u'x' || text[i + 6] != u'_')
    return false;
  // isxdigit takes only values an unsigned char can hold, so characters beyond ASCII are passed as
  // 0, which is no hex digit.
  for (qsizetype k = i + 2; k < i + 6; ++k)
    if (!std::isxdigit(text[k].unicode() < 128 ? static_cast<unsigned char>(text[k].unicode()) : 0))
      return false;
  return true;
}

// A string literal, its length known when compiling.
template <size_t N> void Put(std::string &out, const char (&literal)[N]) { out.append(literal, N - 1); }

// Writes from the highest four bits down, so leading zeros stay: 0x0B gives "_x000B_". Only the
// low 16 bits of code count.
void AppendHex4(std::string &out, unsigned code) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += "_x";
  for (int shift = 12; shift >= 0; shift -= 4)
    out += kHex[(code >> shift) & 0xF];
  out += '_';
}

// The text as XML character data in UTF-8: &, < and > as entities, quotes too when inAttribute.
void AppendXmlText(std::string &out, const QString &text, bool inAttribute = false) {
  // ASCII from 0x20 up without markup needs no conversion and is copied directly. An underscore
  // leaves this path because it may begin an escape; TAB and LF leave it too, and the loop below
  // copies them unchanged.
  const bool plain = std::all_of(text.begin(), text.end(), [inAttribute](QChar c) {
    const char16_t u = c.unicode();
    return u >= 0x20 && u < 0x80 && u != u'&' && u != u'<' && u != u'>' && u != u'_' &&
           !(inAttribute && u == u'"');
  });
  if (plain) {
    const size_t at = out.size();
    out.resize(at + size_t(text.size()));
    std::transform(text.begin(), text.end(), out.begin() + qsizetype(at),
                   [](QChar c) { return char(c.unicode()); });
    return;
  }
  QString escaped;
  escaped.reserve(text.size() + 16);
  // Surrogate halves are copied one by one and joined by toUtf8 at the end. "a_x0041_" comes out
  // as "a_x005F_x0041_", so a reader gets the same text back.
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t u = text[i].unicode();
    if (NeedsEscape(u)) {
      std::string code;
      AppendHex4(code, u);
      escaped += QLatin1String(code.data(), qsizetype(code.size()));
    } else if (u == u'_' && LooksLikeEscape(text, i)) {
      escaped += QLatin1String("_x005F_");
    } else if (u == u'&') {
      escaped += QLatin1String("&amp;");
    } else if (u == u'<') {
      escaped += QLatin1String("&lt;");
    } else if (u == u'>') {
      escaped += QLatin1String("&gt;");
    } else if (inAttribute && u == u'"') {
      escaped += QLatin1String("&quot;");
    } else {
      escaped += QChar(u);
    }
  }
  out += escaped.toUtf8().toStdString();
}

// "A" for column 0, "Z" for 25, "AA" for 26...
void AppendColumnName(std::string &out, int column) {
  char letters[4];
  int n = 0;
  // This numbering has no zero digit, hence the c - 1 in both places. Column 27 starts as c = 28:
  // 27 % 26 gives B, c becomes 1 and gives A, then 0 ends the loop. The letters arrive last first
  // and are written backwards as "AB".
  for (int c = column + 1; c > 0; c = (c - 1) / 26)
    letters[n++] = char('A' + (c - 1) % 26);
  while (n > 0)
    out += letters[--n];
}

void AppendInt(std::string &out, long long value) {
  // Room for any 64-bit value with its sign. to_chars adds no terminator, so the length comes from
  // result.ptr.
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, size_t(result.ptr - buffer));
}

void AppendCellName(std::string &out, int row, int column) {
  AppendColumnName(out, column);
  AppendInt(out, row + 1);
}

// As printf's "%.16G"; a whole number below 10^15 prints its digits, as there.
void AppendNumber(std::string &out, double value) {
  // Below 10^15 the cast to long long is exact. Negative zero is kept out because an integer would
  // lose its sign; it prints as "-0" further down.
  if (value == std::trunc(value) && std::abs(value) < 1e15 && !(value == 0 && std::signbit(value))) {
    AppendInt(out, static_cast<long long>(value));
    return;
  }
  char buffer[40];
  // to_chars ignores the locale, so the decimal separator is a point. 1e16 gives "1e+16", which
  // the loop turns into "1E+16".
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 16);
  for (char *p = buffer; p != result.ptr; ++p)
    out += *p == 'e' ? 'E' : *p;
}

// Numbers the texts for the cells. index maps a text to its position in texts, so both must grow
// together. "a", "b", "a" give 0, 1, 0 and leave uses at 3 with two texts stored.
struct TSharedStrings {
  QHash<QString, int> index;
  QStringList texts;
  long long uses = 0;
  int Of(const QString &text) {
    ++uses;
    const auto found = index.constFind(text);
    if (found != index.cend())
      return *found;
    texts.append(text);
    index.insert(text, int(texts.size() - 1));
    return int(texts.size() - 1);
  }
};

// Where the cells stand: the top left and bottom right corners of those that are not empty.
std::string Dimension(const TSheetWriter &sheet) {
  // -1 means no filled cell yet. Cells at row 1, column 2 and row 3, column 0 give top 1, bottom
  // 3, left 0, right 2, and so "A2:C4".
  int top = -1, bottom = -1, left = -1, right = -1;
  for (size_t r = 0; r < sheet.Rows().size(); ++r) {
    const auto &row = sheet.Rows()[r];
    for (size_t c = 0; c < row.size(); ++c) {
      if (row[c].kind == TSheetWriter::TCell::Empty)
        continue;
      if (top < 0)
        top = int(r);
      bottom = int(r);
      left = left < 0 ? int(c) : std::min(left, int(c));
      right = std::max(right, int(c));
    }
  }
  std::string ref;
  if (top < 0)
    return "A1";
  AppendCellName(ref, top, left);
  if (top != bottom || left != right) {
    ref += ':';
    AppendCellName(ref, bottom, right);
  }
  return ref;
}

std::string SheetPart(const TSheetWriter &sheet, TSharedStrings &strings) {
  std::string xml;
  // An estimate of 16 bytes a cell that only saves regrowth; the string still grows when more is
  // needed.
  xml.reserve(sheet.Rows().size() * 16 * size_t(std::max(sheet.ColumnCount(), 1)) + 1024);
  xml += kXmlDeclaration;
  Put(xml, "<worksheet xmlns=\"");
  xml += kMainNamespace;
  Put(xml, "\" xmlns:r=\"");
  xml += kRelationships;
  xml += "\"><dimension ref=\"" + Dimension(sheet) + "\"/>";
  xml += "<sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"/></sheetViews>"
         "<sheetFormatPr defaultRowHeight=\"15\"/><sheetData>";
  for (size_t r = 0; r < sheet.Rows().size(); ++r) {
    const auto &row = sheet.Rows()[r];
    // The row element is opened at its first filled cell, so a row without one writes nothing. Row
    // numbers come from r, so rows after a gap keep their place.
    bool opened = false;
    for (size_t c = 0; c < row.size(); ++c) {
      const TSheetWriter::TCell &cell = row[c];
      if (cell.kind == TSheetWriter::TCell::Empty)
        continue;
      if (!opened) {
        Put(xml, "<row r=\"");
        AppendInt(xml, static_cast<long long>(r) + 1);
        Put(xml, "\">");
        opened = true;
      }
      Put(xml, "<c r=\"");
      AppendCellName(xml, int(r), int(c));
      // The r attribute is still open here, and each branch closes it before adding its own. A
      // text gets t="s" with its table index as the value; a number with format 2 gets s="2".
      if (cell.kind == TSheetWriter::TCell::Text) {
        Put(xml, "\" t=\"s\"><v>");
        AppendInt(xml, strings.Of(cell.text));
      } else {
        // Without an s attribute a cell has style 0, General. Other values are positions in
        // cellXfs, which StylesPart writes in the order of Formats().
        if (cell.format != 0) {
          Put(xml, "\" s=\"");
          AppendInt(xml, cell.format);
        }
        Put(xml, "\"><v>");
        AppendNumber(xml, cell.number);
      }
      Put(xml, "</v></c>");
    }
    if (opened)
      Put(xml, "</row>");
  }
  xml += "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
         "footer=\"0.3\"/></worksheet>";
  return xml;
}

std::string SharedStringsPart(const TSharedStrings &strings) {
  std::string xml = kXmlDeclaration;
  xml += "<sst xmlns=\"";
  xml += kMainNamespace;
  xml += "\" count=\"";
  AppendInt(xml, strings.uses);
  xml += "\" uniqueCount=\"";
  AppendInt(xml, strings.texts.size());
  xml += "\">";
  // Cells refer to a string by its position alone, so leaving out or reordering an entry, even an
  // empty one, would shift their texts.
  for (const QString &text : strings.texts) {
    // Blanks at either end are kept only when the element says so.
    const bool preserve = !text.isEmpty() && (text.front().isSpace() || text.back().isSpace());
    xml += preserve ? "<si><t xml:space=\"preserve\">" : "<si><t>";
    AppendXmlText(xml, text);
    xml += "</t></si>";
  }
  xml += "</sst>";
  return xml;
}

// Style 0 is General; style i shows number format i, numbered from 164 in the file.
std::string StylesPart(const std::vector<QString> &formats) {
  std::string xml = kXmlDeclaration;
  xml += "<styleSheet xmlns=\"";
  xml += kMainNamespace;
  xml += "\">";
  // Entry 0 stands for General and gets no numFmt: with three entries, two are declared, with ids
  // 164 and 165.
  if (formats.size() > 1) {
    xml += "<numFmts count=\"";
    AppendInt(xml, static_cast<long long>(formats.size()) - 1);
    xml += "\">";
    for (size_t i = 1; i < formats.size(); ++i) {
      xml += "<numFmt numFmtId=\"";
      AppendInt(xml, kFirstCustomFormat + static_cast<long long>(i) - 1);
      xml += "\" formatCode=\"";
      AppendXmlText(xml, formats[i], true);
      xml += "\"/>";
    }
    xml += "</numFmts>";
  }
  // The xf records point to font 0, fill 0 and border 0, so each of these lists must keep its
  // first entry.
  xml +=
      "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font></fonts>"
      "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill "
      "patternType=\"gray125\"/></fill></fills><borders count=\"1\"><border><left/><right/><top/><bottom/>"
      "<diagonal/></border></borders><cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
      "borderId=\"0\"/></cellStyleXfs><cellXfs count=\"";
  // Entry 0 is counted here because the General xf written next takes its place. The loop adds one
  // xf for each further format, which puts style i at position i.
  AppendInt(xml, static_cast<long long>(formats.size()));
  xml += "\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>";
  for (size_t i = 1; i < formats.size(); ++i) {
    xml += "<xf numFmtId=\"";
    AppendInt(xml, kFirstCustomFormat + static_cast<long long>(i) - 1);
    xml += "\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>";
  }
  xml +=
      "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
      "<dxfs count=\"0\"/><tableStyles count=\"0\"/></styleSheet>";
  return xml;
}

std::string Part(const char *body) { return std::string(kXmlDeclaration) + body; }

// The Override names must match the paths in WriteXlsx, with a slash in front. The .rels parts are
// covered by the Default entry for their extension.
std::string ContentTypesPart() {
  return Part(
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Override PartName=\"/xl/workbook.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
      "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
      "<Override PartName=\"/xl/styles.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
      "<Override PartName=\"/xl/sharedStrings.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/></"
      "Types>");
}

std::string PackageRelationshipsPart() {
  return Part("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
              "<Relationship Id=\"rId1\" "
              "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
              "Target=\"xl/workbook.xml\"/></Relationships>");
}

// The sheet's r:id is looked up in WorkbookRelationshipsPart, where rId1 is the worksheet; the two
// must change together.
std::string WorkbookPart() {
  return Part(
      "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
      "<bookViews><workbookView xWindow=\"240\" yWindow=\"15\" windowWidth=\"16095\" "
      "windowHeight=\"9660\"/></bookViews><sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/>"
      "</sheets></workbook>");
}

std::string WorkbookRelationshipsPart() {
  return Part("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
              "<Relationship Id=\"rId1\" "
              "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
              "Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" "
              "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
              "Target=\"styles.xml\"/><Relationship Id=\"rId3\" "
              "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
              "Target=\"sharedStrings.xml\"/></Relationships>");
}

// Adds one part; its bytes must stay alive until the archive is closed.
bool AddPart(zip_t *archive, const char *name, const std::string &bytes, zip_uint32_t level) {
  // The final 0 tells libzip not to free the buffer, which still belongs to bytes.
  zip_source_t *source = zip_source_buffer(archive, bytes.data(), zip_uint64_t(bytes.size()), 0);
  if (!source)
    return false;
  // A successful add passes the source to the archive; only after a failed one must it be freed
  // here. That is why a failure to set the compression frees nothing.
  const zip_int64_t index = zip_file_add(archive, name, source, ZIP_FL_ENC_UTF_8);
  if (index < 0) {
    zip_source_free(source);
    return false;
  }
  return zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, level) == 0;
}

} // namespace

TSheetSaveFailure WriteXlsx(const TSheetWriter &sheet, const QString &path) {
  TSharedStrings strings;
  const std::string sheetPart = SheetPart(sheet, strings);
  // These strings and sheetPart live past the zip_close below, as AddPart requires. parts[i] is
  // stored under names[i], so both lists must keep the same order.
  const std::string parts[] = {
      ContentTypesPart(),          PackageRelationshipsPart(),  WorkbookPart(),
      WorkbookRelationshipsPart(), StylesPart(sheet.Formats()), SharedStringsPart(strings)};
  const char *names[] = {"[Content_Types].xml",        "_rels/.rels",   "xl/workbook.xml",
                         "xl/_rels/workbook.xml.rels", "xl/styles.xml", "xl/sharedStrings.xml"};
  int error = 0;
  // ZIP_TRUNCATE disregards what an existing file holds. The new content is written only by
  // zip_close.
  zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive)
    return TSheetSaveFailure::CannotWrite;
  bool added = true;
  for (size_t i = 0; i < std::size(parts) && added; ++i)
    added = AddPart(archive, names[i], parts[i], 6);
  added = added && AddPart(archive, "xl/worksheets/sheet1.xml", sheetPart, 1);
  // After a failed add zip_close is skipped and the archive is dropped unwritten. A failed
  // zip_close leaves the archive open, so zip_discard must release it; after a successful one the
  // handle is gone.
  if (!added || zip_close(archive) != 0) {
    zip_discard(archive);
    return TSheetSaveFailure::CannotWrite;
  }
  return TSheetSaveFailure::None;
}

} // namespace sheets::detail
