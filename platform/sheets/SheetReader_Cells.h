#pragma once
// Inside the sheet reader: number formats, cell texts and the lines a sheet's cells make.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

#include "platform/sheets/SheetReader.h"

namespace sheets::detail {

// How a number format shows a number.
struct TNumberFormat {
  enum Kind { General, Fixed, Percent, Date, DateTime, Time, Elapsed }; // Elapsed: hours past 24 ([h]:mm)
  Kind kind = General;
  int decimals = 0; // Fixed and Percent
};

// Built-in format ids of XLSX and XLS (0 General, 2 "0.00", 14 a date, ...).
TNumberFormat BuiltinNumberFormat(int id);
// A format code ("#,##0.00", "dd/mm/yyyy", "[Red]0.0%"); only its first section counts.
TNumberFormat ParseNumberFormat(QStringView code);

// A cell text of a few dozen characters, made in place without a string of its own.
class TCellText {
public:
  static constexpr int kCapacity = 32;
  QStringView View() const { return QStringView(chars_, size_); }
  void Clear() { size_ = 0; }
  void Put(char16_t c) {
    Q_ASSERT(size_ < kCapacity);
    chars_[size_++] = c;
  }
  // n in decimal, with leading zeros up to minDigits.
  void PutNumber(quint64 n, int minDigits = 1);
  // n (0 to 99) in two digits.
  void PutTwoDigits(int n) {
    Put(static_cast<char16_t>(u'0' + n / 10));
    Put(static_cast<char16_t>(u'0' + n % 10));
  }

private:
  char16_t chars_[kCapacity];
  int size_ = 0;
};

// Up to 15 significant digits, no exponent between 1e-9 and 1e15, no grouping.
QString GeneralNumberText(double value, QChar decimalSeparator);
// A number cell's text: the quick way where it gives one, else the slow one. A date counts its days in the
// workbook's date system (from 1 January 1904 when date1904); a number that is no date there shows itself.
QString NumberCellText(double value, const TNumberFormat &format, QChar decimalSeparator,
                       bool date1904 = false);
// The slow way's text for the usual values (numbers below 1e12 that lie clearly off a rounding's halfway
// point, General decimals of up to 15 digits, dates and times in range) written by hand into `out`; false,
// `out` then unspecified, for the rest (ties, large or tiny magnitudes, non-finite values, serials that are
// no date).
bool QuickNumberCellText(double value, const TNumberFormat &format, QChar decimalSeparator, TCellText &out,
                         bool date1904 = false);
// Any value, through correctly rounded decimal digits and the calendar of QDate: the reference of the quick
// way.
QString SlowNumberCellText(double value, const TNumberFormat &format, QChar decimalSeparator,
                           bool date1904 = false);
// A date serial of the 1900 system ("yyyy-mm-dd" or "yyyy-mm-dd hh:mm:ss"); empty when it is no date.
QString DateSerialText(double serial, bool withDate, bool withTime);

// Empty cells in a row, before its first cell or between two, that a line keeps at most.
constexpr qint64 kMaxEmptyCells = 256;

// Collects a sheet's cells row by row (rows and the cells of a row ascending) into lines; a longer run of
// empty cells is cut to kMaxEmptyCells. A field holding the separator, a quote or a line break is quoted with
// inner quotes doubled.
class TLineBuilder {
public:
  explicit TLineBuilder(const TSheetReadOptions &options) : options_(options) {}
  // False when the cell comes before one already added (a damaged sheet).
  bool Add(qint64 row, qint64 column, QStringView text);
  bool Add(qint64 row, qint64 column, QLatin1StringView text);
  // False when the text has grown past the bound.
  bool WithinBound() const { return chars_ <= options_.MaxSheetChars; }
  QStringList TakeLines();

private:
  // Char: char16_t for UTF-16, uchar for Latin-1.
  template <typename Char> bool AddChars(qint64 row, qint64 column, const Char *text, qsizetype size);
  // The row being built becomes the last line, in a string of its own size.
  void EndRow();

  const TSheetReadOptions &options_;
  QStringList lines_;
  std::vector<char16_t> rowText_; // room for the text of row_, used again for each row
  qsizetype rowSize_ = 0;         // of it in use
  qint64 row_ = -1;
  qint64 column_ = -1;
  qint64 chars_ = 0;
};

} // namespace sheets::detail
