#include "platform/sheets/SheetWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cmath>
#include <cstdio>

#include "platform/sheets/SheetWriter_Formats.h"

namespace sheets {

namespace {

// The most an XLSX sheet holds, and so the most any cell index may be.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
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

// Writes through a temporary file beside the target, renamed over it once complete; the temporary file is
// removed on failure.
template <typename Write> TSheetSaveFailure ReplaceFile(const QString &path, Write write) {
  const QFileInfo target(path);
  QTemporaryFile temporary(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                           QStringLiteral(".XXXXXX"));
  if (!temporary.open())
    return TSheetSaveFailure::CannotWrite;
  temporary.close();
  const QString temporaryPath = temporary.fileName();
  TSheetSaveFailure failure = write(temporaryPath);
  if (failure == TSheetSaveFailure::None) {
    QFile::setPermissions(temporaryPath, target.exists() ? QFile::permissions(path)
                                                         : QFile::ReadOwner | QFile::WriteOwner |
                                                               QFile::ReadGroup | QFile::ReadOther);
    if (std::rename(QFile::encodeName(temporaryPath).constData(), QFile::encodeName(path).constData()) == 0)
      temporary.setAutoRemove(false);
    else
      failure = TSheetSaveFailure::CannotWrite;
  }
  return failure;
}

} // namespace

namespace detail {

double ExcelSerial(rtl::TDateTime date) {
  if (date >= kFirstDayOfMarch1900)
    return date;
  return date >= kFirstDayOf1900 ? date - 1 : -1;
}

} // namespace detail

TSheetWriter::TCell *TSheetWriter::Cell(int row, int column) {
  if (row < 0 || column < 0 || row >= kMaxRows || column >= kMaxColumns)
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

int TSheetWriter::FormatIndex(const QString &format) {
  for (size_t i = 0; i < formats_.size(); ++i)
    if (formats_[i] == format)
      return static_cast<int>(i);
  formats_.push_back(format);
  return static_cast<int>(formats_.size() - 1);
}

bool TSheetWriter::SetText(int row, int column, const QString &text) {
  TCell *cell = Cell(row, column);
  if (!cell)
    return false;
  *cell = text.isEmpty() ? TCell{} : TCell{TCell::Text, text, 0, 0};
  return true;
}

bool TSheetWriter::SetNumber(int row, int column, double value, const QString &format) {
  TCell *cell = Cell(row, column);
  if (!cell)
    return false;
  *cell = TCell{TCell::Number, QString(), value, FormatIndex(format)};
  return true;
}

bool TSheetWriter::SetDate(int row, int column, rtl::TDateTime date, const QString &format) {
  const double serial = detail::ExcelSerial(date);
  return SetNumber(row, column, serial < 0 ? std::nan("") : serial, format);
}

TSheetSaveFailure TSheetWriter::Save(const QString &path) const {
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix != u"xlsx" && suffix != u"xls")
    return TSheetSaveFailure::UnknownExtension;
  if (const TSheetSaveFailure failure = CheckValues(*this); failure != TSheetSaveFailure::None)
    return failure;
  return ReplaceFile(path, [this, &suffix](const QString &temporaryPath) {
    return suffix == u"xlsx" ? detail::WriteXlsx(*this, temporaryPath)
                             : detail::WriteXls(*this, temporaryPath);
  });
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
