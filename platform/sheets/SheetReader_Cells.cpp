#include "platform/sheets/SheetReader_Cells.h"

#include <QDate>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/rtl/Dates.h"
#include "platform/rtl/Numbers.h"

namespace sheets::detail {

namespace {

// Excel's serial 60 is 29 February 1900, a day that never was; serials before it are one day off the
// run-time library's day numbers.
constexpr double kFakeLeapDay = 60;
constexpr double kFirstSerialAfterYear9999 = 2958466;

struct TFormatScan {
  bool general = false, date = false, time = false, month = false, percent = false, exponent = false;
  bool placeholders = false, elapsed = false;
  int decimals = 0;
};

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
      const QStringView inside = code.mid(i + 1, (end < 0 ? code.size() : end) - i - 1);
      if (!inside.isEmpty() && QStringLiteral("hms").contains(inside[0].toLower()))
        scan.elapsed = true;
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

// "hh:mm:ss"; the hours may pass 23.
QString ClockText(qint64 seconds) {
  char buffer[32];
  const int n = std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld", seconds / 3600,
                              seconds / 60 % 60, seconds % 60);
  return QString::fromLatin1(buffer, n);
}

} // namespace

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
  case 46:
  case 47:
    return {TNumberFormat::Time, 0};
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
  if (!std::isfinite(serial) || serial < 0 || serial >= kFirstSerialAfterYear9999 ||
      (withDate && (serial < 1 || std::floor(serial) == kFakeLeapDay)))
    return QString();
  double day = std::floor(serial);
  qint64 seconds = std::llround((serial - day) * 86400.0);
  if (seconds >= 86400) {
    seconds -= 86400;
    day += 1;
  }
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

QString NumberCellText(double value, const TNumberFormat &format, QChar decimalSeparator) {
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
    text = DateSerialText(value, true, false);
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

void AppendField(QString &line, QStringView text, QChar separator) {
  const bool quote = std::any_of(text.begin(), text.end(), [separator](QChar c) {
    return c == separator || c == u'"' || c == u'\n' || c == u'\r';
  });
  if (!quote) {
    line += text;
    return;
  }
  line += u'"';
  for (const QChar c : text) {
    if (c == u'"')
      line += u'"';
    line += c;
  }
  line += u'"';
}

bool TLineBuilder::Add(qint64 row, qint64 column, QStringView text) {
  if (row < row_ || (row == row_ && column <= column_))
    return false;
  if (text.isEmpty())
    return true;
  if (row > row_) {
    const qsizetype previousLength = lines_.isEmpty() ? 0 : lines_.last().size();
    while (lines_.size() <= row)
      lines_.append(QString());
    lines_.last().reserve(previousLength + 16); // the rows of a sheet tend to be alike
    chars_ += row - row_;
    row_ = row;
    column_ = -1;
  }
  QString &line = lines_.last();
  const qsizetype before = line.size();
  // A run of empty cells is kept up to kMaxEmptyCells: a cell in the sheet's last column (XFD) on each of
  // many rows would otherwise make lines of 16,384 fields out of a few bytes each.
  const qint64 separators =
      column_ < 0 ? std::min(column, kMaxEmptyCells) : std::min(column - column_, kMaxEmptyCells + 1);
  line.resize(line.size() + static_cast<qsizetype>(separators), options_.Separator);
  AppendField(line, text, options_.Separator);
  column_ = column;
  chars_ += line.size() - before;
  return true;
}

QStringList TLineBuilder::TakeLines() { return std::move(lines_); }

} // namespace sheets::detail
