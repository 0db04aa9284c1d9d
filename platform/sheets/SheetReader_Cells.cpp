#include "platform/sheets/SheetReader_Cells.h"

#include <QDate>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "platform/rtl/Dates.h"
#include "platform/rtl/Numbers.h"

namespace sheets::detail {

namespace {

// Excel's serial 60 is 29 February 1900, a day that never was; serials before it are one day off the
// run-time library's day numbers.
constexpr double kFakeLeapDay = 60;
constexpr double kFirstSerialAfterYear9999 = 2958466;
// Day 0 of the 1904 system, 1 January 1904, is day 1462 of the 1900 one.
constexpr double kDays1904To1900 = 1462;

struct TFormatScan {
  bool general = false, date = false, time = false, month = false, percent = false, exponent = false;
  bool placeholders = false, elapsed = false;
  int decimals = 0;
};

// An elapsed-time unit in brackets: one of h, m and s, repeated ("h", "mm", "ss"); not a colour ("Magenta").
bool IsElapsedUnit(QStringView inside) {
  if (inside.isEmpty() || !QStringView(u"hms").contains(inside[0].toLower()))
    return false;
  return std::all_of(inside.begin(), inside.end(),
                     [&](QChar c) { return c.toLower() == inside[0].toLower(); });
}

// Walks the first section of a format code, skipping quoted text, escapes, fills, widths and brackets other
// than elapsed-time ones.
TFormatScan ScanFormat(QStringView code) {
  TFormatScan scan;
  bool afterPoint = false;
  for (qsizetype i = 0; i < code.size(); ++i) {
    const QChar c = code[i].toLower();
    if (c == u';')
      break;
    if (c == u'"') {
      while (++i < code.size() && code[i] != u'"') {
      }
      continue;
    }
    if (c == u'\\' || c == u'_' || c == u'*') {
      ++i;
      continue;
    }
    if (c == u'[') {
      const qsizetype end = code.indexOf(u']', i);
      scan.elapsed = scan.elapsed || IsElapsedUnit(code.mid(i + 1, (end < 0 ? code.size() : end) - i - 1));
      i = end < 0 ? code.size() : end;
      continue;
    }
    if (code.mid(i).startsWith(u"general", Qt::CaseInsensitive)) {
      scan.general = true;
      i += 6;
      continue;
    }
    if (code.mid(i).startsWith(u"am/pm", Qt::CaseInsensitive) ||
        code.mid(i).startsWith(u"a/p", Qt::CaseInsensitive)) {
      scan.time = true;
      i += code.mid(i).startsWith(u"a/p", Qt::CaseInsensitive) ? 2 : 4;
      continue;
    }
    if (c == u'y' || c == u'd')
      scan.date = true;
    else if (c == u'h' || c == u's')
      scan.time = true;
    else if (c == u'm')
      scan.month = true;
    else if (c == u'%')
      scan.percent = true;
    else if (c == u'e')
      scan.exponent = true;
    else if (c == u'.')
      afterPoint = true;
    else if (c == u'0' || c == u'#' || c == u'?') {
      scan.placeholders = true;
      scan.decimals += afterPoint ? 1 : 0;
    } else if (afterPoint && c != u',')
      afterPoint = false;
  }
  return scan;
}

rtl::TFormatSettings SettingsWith(QChar decimalSeparator) {
  rtl::TFormatSettings fs = rtl::TFormatSettings::Invariant();
  fs.DecimalSeparator = decimalSeparator;
  return fs;
}

// A finite value's 15 significant decimal digits (correctly rounded) and the power of ten of the first.
struct TDecimal {
  char digits[15];
  int exponent; // value = 0.d1d2...d15 * 10^(exponent + 1)
  bool negative;
};

TDecimal ToDecimal(double value) {
  char buffer[32];
  const auto end =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14).ptr;
  TDecimal d{};
  const char *p = buffer;
  d.negative = *p == '-';
  p += d.negative ? 1 : 0;
  int n = 0;
  for (; p < end && *p != 'e'; ++p)
    if (*p != '.')
      d.digits[n++] = *p;
  std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end, d.exponent);
  return d;
}

// The value with exactly `decimals` decimals, rounded half away from zero from its 15 significant digits
// (as a cell shows it); no sign when it rounds to zero.
QString FixedNumberText(double value, int decimals, QChar decimalSeparator) {
  const TDecimal d = ToDecimal(value);
  // Digits of the result, most significant first: integer digits then decimals.
  const int integerDigits = std::max(0, d.exponent + 1);
  const int keep = d.exponent + 1 + decimals; // significant digits kept
  std::string out(static_cast<size_t>(integerDigits + decimals), '0');
  const int lead = integerDigits + decimals - std::max(0, keep); // zeros in front of the kept digits
  for (int i = 0; i < keep && i < 15; ++i)
    out[static_cast<size_t>(lead + i)] = d.digits[i];
  if (keep >= 0 && keep < 15 && d.digits[keep] >= '5') {
    int i = static_cast<int>(out.size()) - 1;
    for (; i >= 0 && out[static_cast<size_t>(i)] == '9'; --i)
      out[static_cast<size_t>(i)] = '0';
    if (i >= 0)
      ++out[static_cast<size_t>(i)];
    else
      out.insert(out.begin(), '1');
  }
  const size_t integerEnd = out.size() - static_cast<size_t>(decimals);
  QString text;
  text.reserve(static_cast<qsizetype>(out.size()) + 3);
  if (d.negative && out.find_first_not_of('0') != std::string::npos)
    text += u'-';
  text += integerEnd == 0 ? QStringLiteral("0")
                          : QString::fromLatin1(out.data(), static_cast<qsizetype>(integerEnd));
  if (decimals > 0) {
    text += decimalSeparator;
    text += QLatin1StringView(out.data() + integerEnd, decimals);
  }
  return text;
}

// Whether DateSerialText gives a text for the serial.
bool IsDateSerial(double serial, bool withDate) {
  return std::isfinite(serial) && serial >= 0 && serial < kFirstSerialAfterYear9999 &&
         (!withDate || (serial >= 1 && std::floor(serial) != kFakeLeapDay));
}

// A date of the workbook's date system as a serial of the 1900 system; not a number where it is no date (the
// 1904 system has no days before its first).
double Serial1900(double value, bool date1904) {
  if (!date1904)
    return value;
  return value >= 0 ? value + kDays1904To1900 : std::numeric_limits<double>::quiet_NaN();
}

struct TDayAndSeconds {
  double day;
  qint64 seconds;
};

// The serial's day and its seconds to the nearest, the next day's start when they round up to it.
TDayAndSeconds SplitSerial(double serial) {
  const double day = std::floor(serial);
  const qint64 seconds = std::llround((serial - day) * 86400.0);
  return seconds >= 86400 ? TDayAndSeconds{day + 1, seconds - 86400} : TDayAndSeconds{day, seconds};
}

// "hh:mm:ss"; the hours may pass 23.
QString ClockText(qint64 seconds) {
  char buffer[32];
  const int n = std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld", seconds / 3600,
                              seconds / 60 % 60, seconds % 60);
  return QString::fromLatin1(buffer, n);
}

constexpr double kPowersOfTen[] = {1e0, 1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,
                                   1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17};
constexpr int kQuickFixedDecimals = 9;
constexpr int kQuickGeneralDecimals = 17;

// n / 10^decimals with that many decimals; a sign when negative and not zero.
void PutFixed(TCellText &out, bool negative, quint64 n, int decimals, QChar decimalSeparator) {
  if (negative && n != 0)
    out.Put(u'-');
  char16_t digits[24]; // n's digits, at least one before the decimals
  int at = 24;
  do {
    digits[--at] = static_cast<char16_t>(u'0' + n % 10);
    n /= 10;
  } while (n != 0 || 24 - at <= decimals);
  for (const int point = 24 - decimals; at < point; ++at)
    out.Put(digits[at]);
  if (decimals > 0)
    out.Put(decimalSeparator.unicode());
  for (; at < 24; ++at)
    out.Put(digits[at]);
}

// FixedNumberText's text where rounding the value itself gives the same integer of 10^-decimals as rounding
// its 15 significant digits: below 1e12 such units, the digits lie within 0.0005 units of the value (half a
// unit of the 15th digit, the 12th digit being at most the last unit) and the product within 0.00012 (half an
// ulp), so a fraction more than 0.01 off one half rounds the same way either way.
bool QuickFixed(double value, int decimals, QChar decimalSeparator, TCellText &out) {
  if (decimals < 0 || decimals > kQuickFixedDecimals)
    return false;
  const double scaled = std::fabs(value) * kPowersOfTen[decimals];
  if (!(scaled < 1e12)) // also not a number
    return false;
  const double whole = std::floor(scaled);
  const double fraction = scaled - whole; // exact
  if (std::fabs(fraction - 0.5) <= 0.01)
    return false;
  PutFixed(out, std::signbit(value), static_cast<quint64>(whole) + (fraction > 0.5 ? 1 : 0), decimals,
           decimalSeparator);
  return true;
}

// GeneralNumberText's text for integers and for the decimals n / 10^d (n of at most 15 digits, not ending in
// 0) whose nearest double the value is: the value then lies within half an ulp (2^-53 of itself) of n / 10^d,
// closer than half a unit of the 15th digit (5e-16 of itself at least), so its 15 digits are n's.
bool QuickGeneral(double value, QChar decimalSeparator, TCellText &out) {
  const double magnitude = std::fabs(value);
  if (!(magnitude < 1e15))
    return false;
  if (magnitude == std::trunc(magnitude)) {
    PutFixed(out, value < 0, static_cast<quint64>(magnitude), 0, decimalSeparator);
    return true;
  }
  if (magnitude < 1e-9)
    return false;
  for (int decimals = 1; decimals <= kQuickGeneralDecimals; ++decimals) {
    const double n = std::nearbyint(magnitude * kPowersOfTen[decimals]);
    if (n >= 1e15)
      return false;
    if (n / kPowersOfTen[decimals] == magnitude) {
      const auto digits = static_cast<quint64>(n);
      if (digits % 10 == 0)
        return false;
      PutFixed(out, value < 0, digits, decimals, decimalSeparator);
      return true;
    }
  }
  return false;
}

// "hh:mm:ss"; the hours may pass 23.
void PutClock(TCellText &out, qint64 seconds) {
  out.PutNumber(static_cast<quint64>(seconds / 3600), 2);
  out.Put(u':');
  out.PutTwoDigits(static_cast<int>(seconds / 60 % 60));
  out.Put(u':');
  out.PutTwoDigits(static_cast<int>(seconds % 60));
}

// The civil date of a day counted from 1 January 1970 (the proleptic Gregorian calendar, as QDate's).
void PutCivilDate(TCellText &out, qint64 days) {
  const qint64 z = days + 719468; // from 1 March of year 0; never negative here
  const qint64 era = z / 146097;
  const qint64 dayOfEra = z - era * 146097;
  const qint64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const qint64 monthFromMarch = (5 * dayOfYear + 2) / 153;
  const qint64 day = dayOfYear - (153 * monthFromMarch + 2) / 5 + 1;
  const qint64 month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
  const qint64 year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  out.PutTwoDigits(static_cast<int>(year / 100)); // 1900 to 9999
  out.PutTwoDigits(static_cast<int>(year % 100));
  out.Put(u'-');
  out.PutTwoDigits(static_cast<int>(month));
  out.Put(u'-');
  out.PutTwoDigits(static_cast<int>(day));
}

// DateSerialText's text, false where it gives none.
bool QuickDateSerial(double serial, bool withDate, bool withTime, TCellText &out) {
  if (!IsDateSerial(serial, withDate))
    return false;
  auto [day, seconds] = SplitSerial(serial);
  if (withDate && day >= kFirstSerialAfterYear9999)
    return false; // past 9999: no date, the number's text
  if (withDate) {
    constexpr qint64 kSerialZeroFrom1970 = -25569; // 30 December 1899
    const double dayNumber = day < kFakeLeapDay ? day + 1 : day;
    PutCivilDate(out, static_cast<qint64>(dayNumber) + kSerialZeroFrom1970);
    withTime = withTime || seconds != 0;
  }
  if (withTime) {
    if (withDate)
      out.Put(u' ');
    PutClock(out, seconds);
  }
  return true;
}

} // namespace

void TCellText::PutNumber(quint64 n, int minDigits) {
  char16_t digits[20];
  int at = 20;
  do {
    digits[--at] = static_cast<char16_t>(u'0' + n % 10);
    n /= 10;
  } while (n != 0 || 20 - at < minDigits);
  while (at < 20)
    Put(digits[at++]);
}

TNumberFormat BuiltinNumberFormat(int id) {
  switch (id) {
  case 1:
  case 3:
  case 5:
  case 6:
  case 37:
  case 38:
  case 41:
  case 42:
    return {TNumberFormat::Fixed, 0};
  case 2:
  case 4:
  case 7:
  case 8:
  case 39:
  case 40:
  case 43:
  case 44:
    return {TNumberFormat::Fixed, 2};
  case 9:
    return {TNumberFormat::Percent, 0};
  case 10:
    return {TNumberFormat::Percent, 2};
  case 14:
  case 15:
  case 16:
  case 17:
    return {TNumberFormat::Date, 0};
  case 22:
    return {TNumberFormat::DateTime, 0};
  case 18:
  case 19:
  case 20:
  case 21:
  case 45:
  case 47:
    return {TNumberFormat::Time, 0};
  case 46: // [h]:mm:ss
    return {TNumberFormat::Elapsed, 0};
  default:
    if ((id >= 27 && id <= 36) || (id >= 50 && id <= 58))
      return {TNumberFormat::Date, 0};
    return {TNumberFormat::General, 0};
  }
}

TNumberFormat ParseNumberFormat(QStringView code) {
  const TFormatScan scan = ScanFormat(code);
  const bool date = scan.date || (scan.month && !scan.time && !scan.elapsed);
  if (date)
    return {scan.time ? TNumberFormat::DateTime : TNumberFormat::Date, 0};
  if (scan.elapsed)
    return {TNumberFormat::Elapsed, 0};
  if (scan.time)
    return {TNumberFormat::Time, 0};
  if (scan.general || scan.exponent)
    return {TNumberFormat::General, 0};
  if (scan.percent)
    return {TNumberFormat::Percent, scan.decimals};
  return {scan.placeholders ? TNumberFormat::Fixed : TNumberFormat::General, scan.decimals};
}

QString GeneralNumberText(double value, QChar decimalSeparator) {
  if (!std::isfinite(value))
    return QString();
  const double magnitude = std::fabs(value);
  if (magnitude < 1e15 && value == std::trunc(value))
    return QString::number(static_cast<qint64>(value));
  if (magnitude >= 1e15 || magnitude < 1e-9)
    return rtl::FloatToStr(value, SettingsWith(decimalSeparator));
  // Up to 15 significant digits: as many decimals as they reach, trailing zeros dropped.
  const TDecimal d = ToDecimal(value);
  int significant = 15;
  while (significant > 1 && d.digits[significant - 1] == '0')
    --significant;
  QString text = FixedNumberText(value, std::max(0, significant - d.exponent - 1), decimalSeparator);
  return text;
}

QString DateSerialText(double serial, bool withDate, bool withTime) {
  if (!IsDateSerial(serial, withDate))
    return QString();
  auto [day, seconds] = SplitSerial(serial);
  // A serial whose time rounds up past 31 December 9999 has no date, as a serial past that day has none.
  if (withDate && day >= kFirstSerialAfterYear9999)
    return QString();
  QString text;
  if (withDate) {
    const double dayNumber = day < kFakeLeapDay ? day + 1 : day;
    const QDate date = QDate(1899, 12, 30).addDays(static_cast<qint64>(dayNumber));
    char buffer[11];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", date.year(), date.month(), date.day());
    text = QString::fromLatin1(buffer, 10);
    withTime = withTime || seconds != 0;
  }
  if (withTime) {
    if (!text.isEmpty())
      text += u' ';
    text += ClockText(seconds);
  }
  return text;
}

QString SlowNumberCellText(double value, const TNumberFormat &format, QChar decimalSeparator, bool date1904) {
  QString text;
  switch (format.kind) {
  case TNumberFormat::General:
    break;
  case TNumberFormat::Fixed:
    text = FixedNumberText(value, format.decimals, decimalSeparator);
    break;
  case TNumberFormat::Percent:
    text = FixedNumberText(value * 100, format.decimals, decimalSeparator) + u'%';
    break;
  case TNumberFormat::Date:
  case TNumberFormat::DateTime:
    text = DateSerialText(Serial1900(value, date1904), true, false);
    break;
  case TNumberFormat::Time:
    text = DateSerialText(value, false, true);
    break;
  case TNumberFormat::Elapsed:
    if (std::isfinite(value) && value >= 0 && value < kFirstSerialAfterYear9999) {
      const qint64 seconds = std::llround(value * 86400.0);
      text = ClockText(seconds);
    }
    break;
  }
  return text.isEmpty() ? GeneralNumberText(value, decimalSeparator) : text;
}

bool QuickNumberCellText(double value, const TNumberFormat &format, QChar decimalSeparator, TCellText &out,
                         bool date1904) {
  out.Clear();
  switch (format.kind) {
  case TNumberFormat::General:
    return QuickGeneral(value, decimalSeparator, out);
  case TNumberFormat::Fixed:
    return QuickFixed(value, format.decimals, decimalSeparator, out);
  case TNumberFormat::Percent:
    if (!QuickFixed(value * 100, format.decimals, decimalSeparator, out))
      return false;
    out.Put(u'%');
    return true;
  case TNumberFormat::Date:
  case TNumberFormat::DateTime:
    return QuickDateSerial(Serial1900(value, date1904), true, false, out);
  case TNumberFormat::Time:
    return QuickDateSerial(value, false, true, out);
  case TNumberFormat::Elapsed:
    if (!std::isfinite(value) || value < 0 || value >= kFirstSerialAfterYear9999)
      return false;
    PutClock(out, std::llround(value * 86400.0));
    return true;
  }
  return false;
}

QString NumberCellText(double value, const TNumberFormat &format, QChar decimalSeparator, bool date1904) {
  TCellText text;
  if (QuickNumberCellText(value, format, decimalSeparator, text, date1904))
    return text.View().toString();
  return SlowNumberCellText(value, format, decimalSeparator, date1904);
}

namespace {

// How a field is written: its quotes, and whether it is quoted at all.
struct TFieldScan {
  qsizetype quotes = 0;
  bool quoted = false;
};

// One pass without branches, which the compiler turns into vector instructions (with counters of 32 bits, so
// in pieces). Char: char16_t for UTF-16, uchar for Latin-1.
template <typename Char> TFieldScan ScanField(const Char *text, qsizetype size, char16_t separator) {
  TFieldScan scan;
  unsigned special = 0;
  for (qsizetype at = 0; at < size; at += 1 << 20) {
    const Char *chars = text + at;
    const unsigned count = static_cast<unsigned>(std::min<qsizetype>(size - at, 1 << 20));
    unsigned quotes = 0;
    for (unsigned i = 0; i < count; ++i) {
      const char16_t c = chars[i];
      quotes += c == u'"';
      special |= (c == separator) | (c == u'\n') | (c == u'\r');
    }
    scan.quotes += quotes;
  }
  scan.quoted = special != 0 || scan.quotes != 0;
  return scan;
}

// The text itself, or quoted with inner quotes doubled.
template <typename Char>
void WriteField(char16_t *to, const Char *text, qsizetype size, const TFieldScan &scan) {
  if (!scan.quoted) {
    std::copy_n(text, size, to);
    return;
  }
  *to++ = u'"';
  if (scan.quotes == 0) {
    to = std::copy_n(text, size, to);
  } else {
    for (qsizetype i = 0; i < size; ++i) {
      const char16_t c = text[i];
      if (c == u'"')
        *to++ = u'"';
      *to++ = c;
    }
  }
  *to = u'"';
}

} // namespace

bool TLineBuilder::Add(qint64 row, qint64 column, QStringView text) {
  return AddChars(row, column, text.utf16(), text.size());
}

bool TLineBuilder::Add(qint64 row, qint64 column, QLatin1StringView text) {
  return AddChars(row, column, reinterpret_cast<const uchar *>(text.data()), text.size());
}

template <typename Char>
bool TLineBuilder::AddChars(qint64 row, qint64 column, const Char *text, qsizetype size) {
  if (row < row_ || (row == row_ && column <= column_))
    return false;
  if (size == 0)
    return true;
  if (row > row_) {
    EndRow();
    while (lines_.size() < row)
      lines_.append(QString());
    chars_ += row - row_;
    row_ = row;
    column_ = -1;
  }
  // A run of empty cells is kept up to kMaxEmptyCells: a cell in the sheet's last column (XFD) on each of
  // many rows would otherwise make lines of 16,384 fields out of a few bytes each.
  const qint64 separators =
      column_ < 0 ? std::min(column, kMaxEmptyCells) : std::min(column - column_, kMaxEmptyCells + 1);
  const char16_t separator = options_.Separator.unicode();
  const TFieldScan scan = ScanField(text, size, separator);
  const qsizetype added = static_cast<qsizetype>(separators) + size + (scan.quoted ? scan.quotes + 2 : 0);
  if (rowSize_ + added > qsizetype(rowText_.size()))
    rowText_.resize(static_cast<size_t>(std::max(rowSize_ + added, 2 * qsizetype(rowText_.size()))));
  WriteField(std::fill_n(rowText_.data() + rowSize_, separators, separator), text, size, scan);
  rowSize_ += added;
  column_ = column;
  chars_ += added;
  return true;
}

void TLineBuilder::EndRow() {
  if (row_ < 0)
    return;
  lines_.append(QString(reinterpret_cast<const QChar *>(rowText_.data()), rowSize_));
  rowSize_ = 0;
}

QStringList TLineBuilder::TakeLines() {
  EndRow();
  row_ = -1;
  column_ = -1;
  return std::move(lines_);
}

} // namespace sheets::detail
