#include "platform/sheets/SheetWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <xlsxwriter.h>
#include <zip.h>

#include "platform/rtl/FileReplacement.h"
#include "platform/sheets/SheetWriter_Formats.h"

namespace sheets {

namespace {

constexpr double kFirstDayOfMarch1900 = 61;
constexpr double kFirstDayOf1900 = 2;

// The checks every format shares: the values themselves.
TSheetSaveFailure CheckValues(const TSheetWriter &sheet) {
  for (const auto &row : sheet.Rows())
    for (const TSheetWriter::TCell &cell : row) {
      if (cell.kind == TSheetWriter::TCell::Text && cell.text.size() > TSheetWriter::kMaxTextLength)
        return TSheetSaveFailure::TextTooLong;
      if (cell.kind == TSheetWriter::TCell::Number && !std::isfinite(cell.number))
        return TSheetSaveFailure::InvalidValue;
    }
  return TSheetSaveFailure::None;
}

TSheetSaveFailure WriteXlsx(const TSheetWriter &sheet, const QString &path) {
  // The whole sheet is in memory already: texts go to a shared table, as most readers read them best.
  detail::TXlsxSheet xlsx(path, false);
  bool written = xlsx.IsOpen();
  std::vector<TSheetFormat> formats;
  for (const QString &code : sheet.Formats())
    formats.push_back(xlsx.Format(code));
  for (size_t r = 0; r < sheet.Rows().size() && written; ++r) {
    const auto &row = sheet.Rows()[r];
    for (size_t c = 0; c < row.size() && written; ++c) {
      const TSheetWriter::TCell &cell = row[c];
      if (cell.kind == TSheetWriter::TCell::Text)
        written = xlsx.Text(int(r), int(c), cell.text);
      else if (cell.kind == TSheetWriter::TCell::Number)
        written = xlsx.Number(int(r), int(c), cell.number, formats[size_t(cell.format)]);
    }
  }
  return xlsx.Close() && written ? TSheetSaveFailure::None : TSheetSaveFailure::CannotWrite;
}

// libxlsxwriter writes control characters as "_xHHHH_" but leaves a text that already looks like such an
// escape as it is, so a reader would turn "_x0041_" into "A". Such an underscore is escaped itself. (Of an
// inline text, as the constant-memory form writes them, openpyxl decodes no escape at all and shows
// "_x005F_x0041_"; Excel, xlrd's and our reader decode them wherever they stand.)
QString EscapedXlsxText(const QString &text) {
  const auto looksLikeEscape = [&text](qsizetype i) {
    if (i + 7 > text.size() || text[i] != u'_' || text[i + 1] != u'x' || text[i + 6] != u'_')
      return false;
    for (qsizetype k = i + 2; k < i + 6; ++k) {
      const char16_t c = text[k].unicode();
      if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
        return false;
    }
    return true;
  };
  QString escaped;
  escaped.reserve(text.size() + 14);
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (looksLikeEscape(i))
      escaped += QLatin1String("_x005F");
    escaped += text[i];
  }
  return escaped;
}

// The name of the root element of an XML text that begins with head; empty when there is none.
QByteArray RootElementName(const QByteArray &head) {
  qsizetype at = 0;
  while ((at = head.indexOf('<', at)) >= 0 && at + 1 < head.size() &&
         (head[at + 1] == '?' || head[at + 1] == '!'))
    ++at;
  if (at < 0)
    return QByteArray();
  qsizetype end = at + 1;
  while (end < head.size() && head[end] != ' ' && head[end] != '>' && head[end] != '/' && head[end] != '\r' &&
         head[end] != '\n' && head[end] != '\t')
    ++end;
  return head.mid(at + 1, end - at - 1);
}

// Whether one entry inflates whole (libzip checks its checksum at the end) and, for an XML part, ends with
// the end tag of its root element. Read a block at a time: only the head and the tail are kept.
bool ZipEntryIsWhole(zip_t *archive, zip_uint64_t index) {
  const QByteArray name = zip_get_name(archive, index, 0);
  zip_file_t *entry = zip_fopen_index(archive, index, 0);
  if (entry == nullptr)
    return false;
  constexpr qsizetype kKept = 512;
  QByteArray block(1 << 16, Qt::Uninitialized), head, tail;
  zip_int64_t got = 0;
  while ((got = zip_fread(entry, block.data(), zip_uint64_t(block.size()))) > 0) {
    if (head.size() < kKept)
      head += block.left(std::min<qsizetype>(qsizetype(got), kKept - head.size()));
    tail = (tail + block.left(qsizetype(got))).right(kKept);
  }
  zip_fclose(entry);
  if (got < 0)
    return false;
  if (!name.endsWith(".xml") && !name.endsWith(".rels"))
    return true;
  const QByteArray root = RootElementName(head);
  const QByteArray end = tail.trimmed();
  return !root.isEmpty() && (end.endsWith("</" + root + '>') || (end.endsWith("/>") && !end.contains("</")));
}

} // namespace

namespace detail {

bool XlsxPackageIsWhole(const QString &path) {
  int error = 0;
  zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
  if (archive == nullptr)
    return false;
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  bool whole = count > 0;
  for (zip_int64_t i = 0; i < count && whole; ++i)
    whole = ZipEntryIsWhole(archive, zip_uint64_t(i));
  zip_discard(archive);
  return whole;
}

double ExcelSerial(rtl::TDateTime date) {
  if (date >= kFirstDayOfMarch1900)
    return date;
  return date >= kFirstDayOf1900 ? date - 1 : -1;
}

TXlsxSheet::TXlsxSheet(const QString &path, bool constantMemory)
    : path_(QFile::encodeName(path)), tmpdir_(QFile::encodeName(QFileInfo(path).absolutePath())) {
  lxw_workbook_options options = {static_cast<uint8_t>(constantMemory ? LXW_TRUE : LXW_FALSE), tmpdir_.data(),
                                  static_cast<uint8_t>(LXW_TRUE)}; // ZIP64 for big files
  workbook_ = workbook_new_opt(path_.constData(), &options);
  if (workbook_)
    worksheet_ = workbook_add_worksheet(workbook_, nullptr);
}

TXlsxSheet::~TXlsxSheet() { Close(); }

TSheetFormat TXlsxSheet::Format(const QString &code) {
  if (code.isEmpty() || !workbook_)
    return TSheetFormat::General;
  // One format object for each code: libxlsxwriter looks a second object of the same code up again for
  // every cell written with it.
  for (size_t i = 1; i < codes_.size(); ++i)
    if (codes_[i] == code)
      return TSheetFormat(i);
  lxw_format *format = workbook_add_format(workbook_);
  format_set_num_format(format, code.toUtf8().constData());
  formats_.push_back(format);
  codes_.push_back(code);
  return TSheetFormat(formats_.size() - 1);
}

bool TXlsxSheet::Text(int row, int column, const QString &text) {
  if (!worksheet_)
    return false;
  if (text.contains(QLatin1String("_x"))) {
    buffer_ = EscapedXlsxText(text).toUtf8();
  } else {
    // One buffer for every text: it grows to the longest and is encoded into in place.
    buffer_.resize(utf8_.requiredSpace(text.size()) + 1);
    char *end = utf8_.appendToBuffer(buffer_.data(), text);
    buffer_.truncate(end - buffer_.constData());
  }
  return worksheet_write_string(worksheet_, lxw_row_t(row), lxw_col_t(column), buffer_.constData(),
                                nullptr) == LXW_NO_ERROR;
}

bool TXlsxSheet::Number(int row, int column, double value, TSheetFormat format) {
  return worksheet_ && worksheet_write_number(worksheet_, lxw_row_t(row), lxw_col_t(column), value,
                                              formats_[size_t(format)]) == LXW_NO_ERROR;
}

bool TXlsxSheet::Close() {
  if (!workbook_)
    return false;
  const lxw_error closed = workbook_close(workbook_);
  workbook_ = nullptr;
  const bool written = worksheet_ != nullptr && closed == LXW_NO_ERROR;
  worksheet_ = nullptr;
  return written && XlsxPackageIsWhole(QFile::decodeName(path_));
}

} // namespace detail

TSheetWriter::TCell *TSheetWriter::Cell(int row, int column) {
  if (row < 0 || column < 0 || row >= detail::kMaxRows || column >= detail::kMaxColumns)
    return nullptr;
  if (rows_.size() <= static_cast<size_t>(row))
    rows_.resize(static_cast<size_t>(row) + 1);
  auto &cells = rows_[static_cast<size_t>(row)];
  if (cells.size() <= static_cast<size_t>(column)) {
    if (cells.empty()) // a new row: room for as many columns as the rows before it have
      cells.reserve(static_cast<size_t>(std::max(columns_, column + 1)));
    cells.resize(static_cast<size_t>(column) + 1);
  }
  columns_ = std::max(columns_, column + 1);
  return &cells[static_cast<size_t>(column)];
}

TSheetFormat TSheetWriter::Format(const QString &format) {
  for (size_t i = 0; i < formats_.size(); ++i)
    if (formats_[i] == format)
      return TSheetFormat(i);
  formats_.push_back(format);
  return TSheetFormat(formats_.size() - 1);
}

bool TSheetWriter::SetText(int row, int column, const QString &text) {
  TCell *cell = Cell(row, column);
  if (!cell)
    return false;
  *cell = text.isEmpty() ? TCell{} : TCell{TCell::Text, text, 0, 0};
  return true;
}

bool TSheetWriter::SetNumber(int row, int column, double value, const QString &format) {
  return SetNumber(row, column, value, Format(format));
}

bool TSheetWriter::SetNumber(int row, int column, double value, TSheetFormat format) {
  TCell *cell = Cell(row, column);
  if (!cell)
    return false;
  *cell = TCell{TCell::Number, QString(), value, int(format)};
  return true;
}

bool TSheetWriter::SetDate(int row, int column, rtl::TDateTime date, const QString &format) {
  return SetDate(row, column, date, Format(format));
}

bool TSheetWriter::SetDate(int row, int column, rtl::TDateTime date, TSheetFormat format) {
  const double serial = detail::ExcelSerial(date);
  return SetNumber(row, column, serial < 0 ? std::nan("") : serial, format);
}

TSheetSaveFailure TSheetWriter::Save(const QString &path, rtl::TReplaceFailure *why) const {
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix != u"xlsx" && suffix != u"xls")
    return TSheetSaveFailure::UnknownExtension;
  if (const TSheetSaveFailure failure = CheckValues(*this); failure != TSheetSaveFailure::None)
    return failure;
  rtl::TFileReplacement replacement(path);
  const auto cannotWrite = [&] {
    if (why != nullptr)
      *why = replacement.Failure();
    return TSheetSaveFailure::CannotWrite;
  };
  if (!replacement.IsOpen())
    return cannotWrite();
  const TSheetSaveFailure failure = suffix == u"xlsx" ? WriteXlsx(*this, replacement.TemporaryPath())
                                                      : detail::WriteXls(*this, replacement.TemporaryPath());
  if (failure == TSheetSaveFailure::CannotWrite) {
    replacement.FailWrite(errno);
    return cannotWrite();
  }
  if (failure != TSheetSaveFailure::None)
    return failure;
  return replacement.Commit() ? TSheetSaveFailure::None : cannotWrite();
}

QString SheetSaveFailureText(TSheetSaveFailure failure) {
  switch (failure) {
  case TSheetSaveFailure::None:
    return QStringLiteral("written");
  case TSheetSaveFailure::UnknownExtension:
    return QStringLiteral("only .xls and .xlsx workbooks are written");
  case TSheetSaveFailure::TooManyRows:
    return QStringLiteral("more rows than the workbook format holds");
  case TSheetSaveFailure::TooManyColumns:
    return QStringLiteral("more columns than the workbook format holds");
  case TSheetSaveFailure::TextTooLong:
    return QStringLiteral("a text longer than a cell holds");
  case TSheetSaveFailure::InvalidValue:
    return QStringLiteral("a number or date a workbook cannot hold");
  case TSheetSaveFailure::CannotWrite:
    return QStringLiteral("the file cannot be written");
  }
  return QString();
}

} // namespace sheets
