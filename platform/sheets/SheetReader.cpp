#include "platform/sheets/SheetReader.h"

#include <QFile>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/StringList.h"
#include "platform/sheets/SheetReader_Formats.h"

namespace sheets {

namespace {

const QByteArray kCompoundFileSignature = QByteArray::fromHex("d0cf11e0a1b11ae1");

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
  result.Kind = TSheetKind::Text;
  if (text.size() > options.MaxSheetChars) {
    result.Failure = TSheetReadFailure::TooLarge;
    return result;
  }
  rtl::TStringList list;
  list.SetText(text);
  result.Lines = std::move(list.Items());
  result.Failure = TSheetReadFailure::None;
  return result;
}

// The file's bytes in one buffer of its size, where readAll would grow one step by step (and copy it as
// often); what a file that grows meanwhile has past that size is read on. Of a file larger than limit, only
// limit + 1 bytes are read: enough to tell that it is.
QByteArray ReadWholeFile(QFile &file, qint64 limit) {
  const qint64 size = file.isSequential() ? 0 : std::min(file.size(), limit + 1);
  if (size <= 0)
    return file.readAll();
  QByteArray bytes(size, Qt::Uninitialized);
  const qint64 read = file.read(bytes.data(), size);
  bytes.truncate(std::max<qint64>(read, 0));
  if (read == size && size <= limit)
    bytes += file.readAll();
  return bytes;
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
  QByteArray bytes = ReadWholeFile(file, options.MaxTotalBytes);
  if (file.error() != QFileDevice::NoError)
    return {};
  file.close();
  // A package or compound file larger than all its parts may be; XML Spreadsheet 2003 or plain text, decoded
  // whole, larger than one part.
  TSheetReadResult tooLarge;
  tooLarge.Failure = TSheetReadFailure::TooLarge;
  if (bytes.size() > options.MaxTotalBytes)
    return tooLarge;
  if (bytes.startsWith(kCompoundFileSignature))
    return detail::ReadXls(std::move(bytes), options);
  if (bytes.startsWith("PK\x03\x04") || bytes.startsWith("PK\x05\x06"))
    return detail::ReadXlsx(bytes, options);
  if (bytes.size() > options.MaxPartBytes)
    return tooLarge;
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
