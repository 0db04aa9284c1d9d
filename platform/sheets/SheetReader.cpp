#include "platform/sheets/SheetReader.h"

#include <QFile>
#include <QtEndian>
#include <freexl.h>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/StringList.h"
#include "platform/sheets/SheetReader_Cells.h"
#include "platform/sheets/SheetReader_Formats.h"

namespace sheets {

using detail::TLineBuilder;

namespace {

const QByteArray kCompoundFileSignature = QByteArray::fromHex("d0cf11e0a1b11ae1");
// An encrypted XLSX is a compound file holding the package as this stream.
const QByteArray kEncryptedPackageName = QByteArray("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32);

class TFreeXL {
public:
  ~TFreeXL() {
    if (handle_)
      freexl_close(handle_);
  }
  int Open(const QString &path) { return freexl_open(QFile::encodeName(path).constData(), &handle_); }
  const void *handle() const { return handle_; }

private:
  const void *handle_ = nullptr;
};

QString XlsCellText(const FreeXL_CellValue &cell, QChar decimalSeparator) {
  switch (cell.type) {
  case FREEXL_CELL_INT:
    return QString::number(cell.value.int_value);
  case FREEXL_CELL_DOUBLE:
    return detail::GeneralNumberText(cell.value.double_value, decimalSeparator);
  case FREEXL_CELL_TEXT:
  case FREEXL_CELL_SST_TEXT:
  case FREEXL_CELL_DATE:
  case FREEXL_CELL_TIME:
    return QString::fromUtf8(cell.value.text_value);
  case FREEXL_CELL_DATETIME: {
    QString text = QString::fromUtf8(cell.value.text_value);
    if (text.endsWith(QLatin1String(" 00:00:00")))
      text.chop(9);
    return text;
  }
  default:
    return QString();
  }
}

// freexl converts the name of each entry of the compound file's first directory sector with the length the
// entry states, reading past its 4 KB sector buffer when that length is out of bounds. A sound name takes
// at most 64 bytes (31 UTF-16 units and the terminator); a file with a longer one is damaged.
bool DirectoryNamesFit(const QByteArray &bytes) {
  constexpr qsizetype kHeaderSize = 512, kEntrySize = 128, kNameSizeAt = 0x40, kLongestName = 64;
  if (bytes.size() < kHeaderSize)
    return true; // freexl does not read it as a compound file
  const auto word = [&](qsizetype at) { return qFromLittleEndian<quint16>(bytes.constData() + at); };
  const quint16 shift = word(0x1e);
  if (shift != 9 && shift != 12)
    return true;
  const quint32 sectorSize = 1u << shift;
  // The sector's place computed in 32 bits, as freexl does.
  const quint32 directory = (qFromLittleEndian<quint32>(bytes.constData() + 0x30) + 1u) * sectorSize;
  if (qsizetype(directory) + qsizetype(sectorSize) > bytes.size())
    return true; // freexl cannot read the sector and fails
  for (qsizetype entry = directory; entry < qsizetype(directory + sectorSize); entry += kEntrySize)
    if (word(entry + kNameSizeAt) > kLongestName)
      return false;
  return true;
}

// XLS through freexl, which cannot tell the active sheet: the first one.
TSheetReadResult ReadXls(const QString &path, const QByteArray &bytes, const TSheetReadOptions &options) {
  TSheetReadResult result;
  result.Kind = TSheetKind::Xls;
  if (bytes.contains(kEncryptedPackageName)) {
    result.Failure = TSheetReadFailure::Encrypted;
    return result;
  }
  if (!DirectoryNamesFit(bytes)) {
    result.Failure = TSheetReadFailure::Damaged;
    return result;
  }
  TFreeXL xls;
  const int opened = xls.Open(path);
  unsigned int protection = 0;
  if (opened == FREEXL_OK && freexl_get_info(xls.handle(), FREEXL_BIFF_PASSWORD, &protection) == FREEXL_OK &&
      protection == FREEXL_BIFF_OBFUSCATED) {
    result.Failure = TSheetReadFailure::Encrypted;
    return result;
  }
  unsigned int rows = 0;
  unsigned short columns = 0;
  if (opened != FREEXL_OK || freexl_select_active_worksheet(xls.handle(), 0) != FREEXL_OK ||
      freexl_worksheet_dimensions(xls.handle(), &rows, &columns) != FREEXL_OK) {
    result.Failure =
        opened == FREEXL_INSUFFICIENT_MEMORY ? TSheetReadFailure::TooLarge : TSheetReadFailure::Damaged;
    return result;
  }
  TLineBuilder lines(options);
  for (unsigned int row = 0; row < rows; ++row) {
    for (unsigned short column = 0; column < columns; ++column) {
      FreeXL_CellValue cell;
      if (freexl_get_cell_value(xls.handle(), row, column, &cell) != FREEXL_OK) {
        result.Failure = TSheetReadFailure::Damaged;
        return result;
      }
      lines.Add(row, column, XlsCellText(cell, options.DecimalSeparator));
    }
    if (!lines.WithinBound()) {
      result.Failure = TSheetReadFailure::TooLarge;
      return result;
    }
  }
  result.Lines = lines.TakeLines();
  result.Failure = TSheetReadFailure::None;
  return result;
}

// Text as a statement file's lines are decoded: the byte-order mark's encoding, else UTF-8, else the ANSI
// code page.
QString DecodeText(const QByteArray &bytes) {
  int bomLength = 0;
  const int codePage = rtl::DetectBOM(bytes, &bomLength).value_or(rtl::CP_UTF8);
  if (auto text = rtl::TryDecode(bytes.mid(bomLength), codePage))
    return *text;
  return rtl::Decode(bytes, rtl::AnsiCodePage());
}

// Control characters other than tabs, line breaks and form feeds mark binary data.
bool LooksBinary(const QString &text) {
  return std::any_of(text.begin(), text.end(), [](QChar c) {
    return c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r' && c != u'\f';
  });
}

// Plain text named as a workbook, or XML Spreadsheet 2003; any other markup (HTML, other XML) is no workbook.
TSheetReadResult ReadText(const QByteArray &bytes, const TSheetReadOptions &options) {
  TSheetReadResult result;
  const QString text = DecodeText(bytes);
  const QStringView start = QStringView(text).trimmed();
  if (start.startsWith(u'<')) {
    if (detail::IsXmlSpreadsheet(text))
      return detail::ReadXmlSpreadsheet(text, options);
    result.Failure = TSheetReadFailure::NotAWorkbook;
    return result;
  }
  if (start.isEmpty() || LooksBinary(text)) {
    result.Failure = TSheetReadFailure::NotAWorkbook;
    return result;
  }
  rtl::TStringList list;
  list.SetText(text);
  result.Kind = TSheetKind::Text;
  result.Lines = std::move(list.Items());
  result.Failure = TSheetReadFailure::None;
  return result;
}

} // namespace

TSheetReadOptions SheetReadOptionsFor(const rtl::TFormatSettings &fs) {
  TSheetReadOptions options;
  options.Separator = fs.ListSeparator;
  options.DecimalSeparator = fs.DecimalSeparator;
  return options;
}

TSheetReadResult ReadSheetLines(const QString &path, const TSheetReadOptions &options) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return {};
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError)
    return {};
  file.close();
  if (bytes.startsWith(kCompoundFileSignature))
    return ReadXls(path, bytes, options);
  if (bytes.startsWith("PK\x03\x04") || bytes.startsWith("PK\x05\x06"))
    return detail::ReadXlsx(bytes, options);
  return ReadText(bytes, options);
}

QString SheetReadFailureText(TSheetReadFailure failure) {
  switch (failure) {
  case TSheetReadFailure::None:
    return QStringLiteral("read");
  case TSheetReadFailure::CannotOpen:
    return QStringLiteral("the file cannot be opened");
  case TSheetReadFailure::NotAWorkbook:
    return QStringLiteral("the file is no workbook");
  case TSheetReadFailure::Unsupported:
    return QStringLiteral("the workbook's form is not supported");
  case TSheetReadFailure::Encrypted:
    return QStringLiteral("the workbook is protected by a password");
  case TSheetReadFailure::Damaged:
    return QStringLiteral("the workbook is damaged");
  case TSheetReadFailure::TooLarge:
    return QStringLiteral("the workbook is too large");
  }
  return QString();
}

} // namespace sheets
