#include "app/core/CSVHelper.h"

#include <QHash>
#include <optional>
#include <vector>

#include "app/core/CSVHelper_Internal.h"
#include "app/core/ParsedTransactionView.h"
#include "model/DateHelper.h"
#include "model/ParsedTransactionColumnNames.h"
#include "platform/rtl/Dates.h"
#include "platform/rtl/Numbers.h"
#include "platform/sheets/SheetWriter.h"

// Workbooks: row 1 the captions as text; from row 2 one row per transaction, the master columns in the output
// formats. The columns of DateAmountColumns are typed: their text is read back with the very format that made
// it and the cell holds the number or date, shown in that format; a text that does not read stays text.

namespace {

using View = TParsedTransactionView;

// The rows of an XLS sheet.
constexpr qsizetype kXlsRows = 65536;

enum class CellKind { Text, Number, Date };

// How the cells of one column are stored.
struct ColumnKind {
  CellKind kind = CellKind::Text;
  QString format;                                                   // the format that made the column's texts
  QString excelFormat;                                              // how the workbook shows the value
  sheets::TSheetFormat sheetFormat = sheets::TSheetFormat::General; // excelFormat as the sheet knows it
};

// --- Date formats: letters D, M and Y act, quoted or other characters stand for themselves ---

struct DatePart {
  QChar letter; // 'D', 'M', 'Y'; null for literal text
  int count = 0;
  QString literal;
};

std::vector<DatePart> DateParts(const QString &format) {
  std::vector<DatePart> parts;
  for (qsizetype i = 0; i < format.size(); ++i) {
    const QChar c = format.at(i);
    const QChar upper = c.toUpper();
    if (upper == u'D' || upper == u'M' || upper == u'Y') {
      if (parts.empty() || parts.back().letter != upper)
        parts.push_back({upper, 0, {}});
      ++parts.back().count;
      continue;
    }
    if (parts.empty() || !parts.back().letter.isNull())
      parts.push_back({});
    if (c == u'"' || c == u'\'') {
      const qsizetype end = format.indexOf(c, i + 1);
      const qsizetype stop = end < 0 ? format.size() : end;
      parts.back().literal += format.mid(i + 1, stop - i - 1);
      i = stop;
    } else {
      parts.back().literal += c;
    }
  }
  return parts;
}

// The workbook's code for a date format: every literal quoted.
QString ExcelDateFormat(const std::vector<DatePart> &parts) {
  QString excel;
  for (const DatePart &part : parts) {
    if (part.letter.isNull())
      excel += u'"' + QString(part.literal).remove(u'"') + u'"';
    else if (part.letter == u'Y')
      excel += part.count <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
    else
      excel += QString(part.count, part.letter.toLower());
  }
  return excel;
}

// Reads up to max digits (at least one) at pos.
std::optional<int> ReadDigits(const QString &text, qsizetype &pos, int max) {
  int value = 0;
  int digits = 0;
  while (digits < max && pos < text.size() && text.at(pos).isDigit() && text.at(pos).unicode() < 128) {
    value = value * 10 + (text.at(pos++).unicode() - u'0');
    ++digits;
  }
  return digits > 0 ? std::optional<int>(value) : std::nullopt;
}

// 1 to 12 for the English month name (or its first three letters) at pos.
std::optional<int> ReadMonthName(const QString &text, qsizetype &pos, bool full) {
  for (int month = 1; month <= 12; ++month) {
    const QString name = rtl::FormatDateTime(full ? QStringLiteral("mmmm") : QStringLiteral("mmm"),
                                             rtl::EncodeDate(2000, month, 1));
    if (QStringView(text).mid(pos).startsWith(name)) {
      pos += name.size();
      return month;
    }
  }
  return std::nullopt;
}

// A two-digit year as the year within 50 years of the current one.
int NearestYear(int twoDigits) {
  const int current = TDateHelper::CurrentYear();
  int year = current / 100 * 100 + twoDigits;
  if (year > current + 50)
    year -= 100;
  else if (year <= current - 50)
    year += 100;
  return year;
}

// The day a text shows in the format that made it, checked by writing it again in that format.
std::optional<rtl::TDateTime> ReadDate(const QString &text, const QString &format,
                                       const std::vector<DatePart> &parts) {
  int year = 0, month = 0, day = 0;
  qsizetype pos = 0;
  for (const DatePart &part : parts) {
    std::optional<int> value;
    if (part.letter.isNull()) {
      if (!QStringView(text).mid(pos).startsWith(part.literal))
        return std::nullopt;
      pos += part.literal.size();
      continue;
    }
    if (part.letter == u'M' && part.count >= 3)
      value = ReadMonthName(text, pos, part.count >= 4);
    else if (part.letter == u'D' && part.count >= 3)
      value = 0; // a weekday name: the check below decides
    else
      value = ReadDigits(text, pos, part.letter == u'Y' ? (part.count <= 2 ? 2 : 4) : 2);
    if (!value)
      return std::nullopt;
    if (part.letter == u'Y')
      year = part.count <= 2 ? NearestYear(*value) : *value;
    else if (part.letter == u'M')
      month = *value;
    else if (part.count <= 2)
      day = *value;
    if (part.letter == u'D' && part.count >= 3)
      while (pos < text.size() && text.at(pos).isLetter())
        ++pos;
  }
  rtl::TDateTime date = 0;
  if (pos != text.size() || !rtl::TryEncodeDate(year, month, day, date) ||
      rtl::FormatDateTime(format, date) != text)
    return std::nullopt;
  return date;
}

// --- Number formats ---

// The workbook's code for a number format: a "," before the decimal point asks for thousands grouping, which
// the workbook writes "#,##0".
QString ExcelNumberFormat(const QString &format) {
  QStringList sections = format.split(u';');
  for (QString &section : sections) {
    const qsizetype point = section.indexOf(u'.');
    const qsizetype integerEnd = point < 0 ? section.size() : point;
    const qsizetype comma = section.indexOf(u',');
    if (comma < 0 || comma > integerEnd)
      continue;
    section.remove(comma, 1);
    const qsizetype firstZero = section.indexOf(u'0');
    if (firstZero >= 0)
      section.replace(firstZero, 1, QStringLiteral("#,##0"));
  }
  return sections.join(u';');
}

std::optional<double> ReadNumber(QString text, const QString &format) {
  const rtl::TFormatSettings &fs = rtl::FormatSettings();
  if (format.contains(u',') && fs.ThousandSeparator != fs.DecimalSeparator)
    text.remove(fs.ThousandSeparator);
  double value = 0;
  if (!rtl::TryStrToFloat(text, value, fs))
    return std::nullopt;
  return value;
}

// --- Columns ---

ColumnKind DateColumn(const QString &format) {
  return {CellKind::Date, format, ExcelDateFormat(DateParts(format))};
}

ColumnKind NumberColumn(const QString &format) {
  return {CellKind::Number, format, ExcelNumberFormat(format)};
}

// The kind of each column of CSVHeader; the caller has set the output formats as current.
std::vector<ColumnKind> ColumnKinds(const QStringList &captions) {
  const TViewFormatSet &output = View::OutputFormats();
  std::vector<ColumnKind> kinds(size_t(captions.size()));
  for (qsizetype i = 0; i < captions.size(); ++i) {
    if (!View::DateAmountColumns().contains(captions.at(i)))
      continue;
    ColumnKind &kind = kinds[size_t(i)];
    // CSVHeader leaves out the check-box column that stands first in the master list.
    switch (MasterColumnAt(int(i) + 1).value_or(TMasterColumn::Check)) {
    case TMasterColumn::RowNumber:
      kind = NumberColumn(QStringLiteral("0"));
      break;
    case TMasterColumn::Date:
      kind = DateColumn(View::ViewFormats().Date);
      break;
    case TMasterColumn::Initiated:
    case TMasterColumn::SettleDate:
    case TMasterColumn::TradeDate:
      kind = DateColumn(output.Date);
      break;
    case TMasterColumn::Rate:
    case TMasterColumn::Price:
      kind = NumberColumn(output.Price);
      break;
    case TMasterColumn::Quantity:
      kind = NumberColumn(output.Quantity);
      break;
    default:
      kind = NumberColumn(output.Amount);
      break;
    }
  }
  return kinds;
}

// A date column's texts as read, each remembered: formats and settings stay as they are while a workbook is
// made, and a statement shows the same day on many rows.
using DateMemo = QHash<QString, std::optional<rtl::TDateTime>>;

// The typed value of a cell, or a text cell when the text does not read.
void SetCell(sheets::TSheetRowWriter &sheet, int row, int column, const QString &text, const ColumnKind &kind,
             const std::vector<DatePart> &dateParts, DateMemo &dates) {
  if (text.isEmpty())
    return;
  if (kind.kind == CellKind::Number) {
    if (const std::optional<double> value = ReadNumber(text, kind.format)) {
      sheet.SetNumber(row, column, *value, kind.sheetFormat);
      return;
    }
  } else if (kind.kind == CellKind::Date) {
    auto known = dates.constFind(text);
    if (known == dates.cend()) {
      std::optional<rtl::TDateTime> date = ReadDate(text, kind.format, dateParts);
      if (date && *date < rtl::EncodeDate(1900, 1, 1))
        date.reset();
      known = dates.insert(text, date);
    }
    if (*known) {
      sheet.SetDate(row, column, **known, kind.sheetFormat);
      return;
    }
  }
  sheet.SetText(row, column, text);
}

TCSVWriteResult WorkbookResult(sheets::TSheetSaveFailure failure, rtl::TReplaceFailure why) {
  switch (failure) {
  case sheets::TSheetSaveFailure::None:
    return TCSVWriteResult::Written;
  case sheets::TSheetSaveFailure::TooManyRows:
  case sheets::TSheetSaveFailure::TooManyColumns:
    return TCSVWriteResult::TooManyRows;
  case sheets::TSheetSaveFailure::TextTooLong:
    return TCSVWriteResult::TextTooLong;
  case sheets::TSheetSaveFailure::CannotWrite:
    return TCSVHelper::SaveFailure(why);
  case sheets::TSheetSaveFailure::UnknownExtension:
  case sheets::TSheetSaveFailure::InvalidValue:
    break;
  }
  return TCSVWriteResult::CannotSave;
}

} // namespace

bool TCSVHelper::CreateExcel(int CSVTarget, TTransactionRefs tlist, const QString &filename) {
  return WriteWorkbook(CSVTarget, tlist, filename) == TCSVWriteResult::Written;
}

TCSVWriteResult TCSVHelper::WriteWorkbook(int CSVTarget, TTransactionRefs tlist, const QString &filename) {
  const TCSVTarget *target = Target(CSVTarget);
  if (target == nullptr || target->Kind != TTargetKind::Workbook)
    return TCSVWriteResult::UnknownTarget;
  // The caption row and one row per transaction: refused at once when an XLS sheet cannot hold them.
  if (filename.endsWith(QStringLiteral(".xls"), Qt::CaseInsensitive) &&
      qsizetype(tlist.size()) + 1 > kXlsRows)
    return TCSVWriteResult::TooManyRows;
  const TDecimalPointGuard decimalPoint;
  // Rows go to the file as they are made: an XLSX file is written as it grows.
  sheets::TSheetRowWriter sheet(filename);
  const QStringList captions = View::CSVHeader();
  for (qsizetype c = 0; c < captions.size(); ++c)
    sheet.SetText(0, int(c), captions.at(c));
  std::vector<ColumnKind> kinds = ColumnKinds(captions);
  std::vector<std::vector<DatePart>> dateParts(kinds.size());
  std::vector<DateMemo> dates(kinds.size());
  for (size_t c = 0; c < kinds.size(); ++c) {
    if (kinds[c].kind != CellKind::Text)
      kinds[c].sheetFormat = sheet.Format(kinds[c].excelFormat);
    if (kinds[c].kind == CellKind::Date)
      dateParts[c] = DateParts(kinds[c].format);
  }

  QStringList row;
  int r = 1;
  for (const TParsedTransaction *T : tlist) {
    if (T == nullptr)
      continue;
    View::CSVRow(*T, true, row);
    for (qsizetype c = 0; c < row.size() && c < qsizetype(kinds.size()); ++c)
      SetCell(sheet, r, int(c), row.at(c), kinds[size_t(c)], dateParts[size_t(c)], dates[size_t(c)]);
    ++r;
  }
  const sheets::TSheetSaveFailure failure = sheet.Finish();
  return WorkbookResult(failure, sheet.FileFailure());
}
