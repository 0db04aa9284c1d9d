#include "platform/rtl/Numbers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

#include <QVarLengthArray>

namespace rtl {

// ---------------------------------------------------------------------------------------------------
// Parsing

namespace {
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Order of magnitude of the mantissa (digits before the point, or minus the zeros after it).
long long magnitudeOf(const std::string &intPart, const std::string &fracPart) {
  const size_t firstInt = intPart.find_first_not_of('0');
  if (firstInt != std::string::npos)
    return (long long)(intPart.size() - firstInt);
  const size_t firstFrac = fracPart.find_first_not_of('0');
  return firstFrac == std::string::npos ? 0 : -(long long)firstFrac;
}
} // namespace

bool TryStrToFloat(const QString &s, double &value, const TFormatSettings &fs) {
  qsizetype i = 0, n = s.size();
  while (i < n && s[i] == u' ')
    ++i;
  while (n > i && s[n - 1] == u' ')
    --n;
  bool negative = false;
  if (i < n && (s[i] == u'+' || s[i] == u'-')) {
    negative = s[i] == u'-';
    ++i;
  }
  std::string intPart, fracPart;
  while (i < n && isDigit(s[i]))
    intPart += char(s[i++].unicode());
  if (i < n && s[i] == fs.DecimalSeparator) {
    ++i;
    while (i < n && isDigit(s[i]))
      fracPart += char(s[i++].unicode());
  }
  if (intPart.empty() && fracPart.empty())
    return false;
  long long exponent = 0;
  if (i < n && (s[i] == u'e' || s[i] == u'E')) {
    ++i;
    bool expNegative = false;
    if (i < n && (s[i] == u'+' || s[i] == u'-')) {
      expNegative = s[i] == u'-';
      ++i;
    }
    if (i >= n || !isDigit(s[i]))
      return false;
    for (; i < n && isDigit(s[i]); ++i)
      exponent = std::min(exponent * 10 + (s[i].unicode() - '0'), 100000000LL);
    if (expNegative)
      exponent = -exponent;
  }
  if (i != n)
    return false;

  std::string text =
      (intPart.empty() ? std::string("0") : intPart) + '.' + fracPart + 'e' + std::to_string(exponent);
  double parsed = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  if (ec == std::errc::result_out_of_range) {
    if (magnitudeOf(intPart, fracPart) + exponent > 0)
      return false; // too large for a double
    parsed = 0;     // too small: underflows to zero
  } else if (ec != std::errc() || end != text.data() + text.size()) {
    return false;
  }
  value = negative ? -parsed : parsed;
  return true;
}

bool TryStrToFloat(const QString &s, double &value) { return TryStrToFloat(s, value, FormatSettings()); }

double StrToFloatDef(const QString &s, double defaultValue, const TFormatSettings &fs) {
  double value;
  return TryStrToFloat(s, value, fs) ? value : defaultValue;
}

double StrToFloatDef(const QString &s, double defaultValue) {
  return StrToFloatDef(s, defaultValue, FormatSettings());
}

// ---------------------------------------------------------------------------------------------------
// Decimal digits of a value

namespace {
// The significant digits of a double: at most 17, and one more a rounding may carry; kept in place, as
// formatting is done once per cell of big outputs.
class Digits {
public:
  bool empty() const { return size_ == 0; }
  size_t size() const { return size_; }
  const char *data() const { return buffer_.data(); }
  char &operator[](size_t i) { return buffer_[i]; }
  char operator[](size_t i) const { return buffer_[i]; }
  char back() const { return buffer_[size_ - 1]; }
  void pop_back() { --size_; }
  void clear() { size_ = 0; }
  void resize(size_t size) { size_ = std::min(size, size_); } // only shortens
  void push_back(char c) {
    if (size_ < buffer_.size())
      buffer_[size_++] = c;
  }
  void append(const char *begin, const char *end) {
    for (; begin != end; ++begin)
      push_back(*begin);
  }
  void push_front(char c) {
    if (size_ == buffer_.size())
      --size_;
    std::copy_backward(buffer_.begin(), buffer_.begin() + std::ptrdiff_t(size_),
                       buffer_.begin() + std::ptrdiff_t(size_) + 1);
    buffer_[0] = c;
    ++size_;
  }

private:
  std::array<char, 24> buffer_{};
  size_t size_ = 0;
};

// |value| = 0.digits x 10^exponent; digits has no leading or trailing zeros, empty for zero.
struct Decimal {
  Digits digits;
  int exponent = 0;
  bool isZero() const { return digits.empty(); }
};

void stripTrailingZeros(Decimal &d) {
  while (!d.digits.empty() && d.digits.back() == '0')
    d.digits.pop_back();
  if (d.digits.empty())
    d.exponent = 0;
}

// Keeps the first `keep` digits, rounding half away from zero on the next one.
void roundToDigits(Decimal &d, long long keep) {
  if (d.isZero() || keep >= (long long)d.digits.size())
    return;
  if (keep < 0) {
    d.digits.clear();
    d.exponent = 0;
    return;
  }
  const bool up = d.digits[size_t(keep)] >= '5';
  d.digits.resize(size_t(keep));
  if (up) {
    long long i = keep - 1;
    while (i >= 0 && d.digits[size_t(i)] == '9')
      d.digits[size_t(i--)] = '0';
    if (i >= 0) {
      ++d.digits[size_t(i)];
    } else {
      d.digits.push_front('1');
      ++d.exponent;
    }
  }
  stripTrailingZeros(d);
}

// The value's magnitude to 15 significant digits: 17 correctly rounded digits, then half up to 15.
Decimal toDecimal15(double value) {
  Decimal d;
  value = std::fabs(value);
  if (value == 0)
    return d;
  // "d.dddddddddddddddde[+-]xx"
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 16);
  char *e = std::find(buf, res.ptr, 'e');
  d.digits.push_back(buf[0]);
  d.digits.append(buf + 2, e);
  int exponent = 0;
  std::from_chars(e + (e[1] == '+' ? 2 : 1), res.ptr, exponent);
  d.exponent = exponent + 1;
  roundToDigits(d, 15);
  stripTrailingZeros(d);
  return d;
}

char digitAt(const Decimal &d, long long index) {
  return index >= 0 && index < (long long)d.digits.size() ? d.digits[size_t(index)] : '0';
}

QString specialValueText(double value) {
  if (std::isnan(value))
    return QStringLiteral("NAN");
  return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// General format with 15 significant digits: fixed unless the whole part has more than 15 digits or the
// value is below 0.0001.
QString generalText(double value, const TFormatSettings &fs) {
  if (!std::isfinite(value))
    return specialValueText(value);
  const Decimal d = toDecimal15(value);
  if (d.isZero())
    return QStringLiteral("0");
  QString out = value < 0 ? QStringLiteral("-") : QString();
  const int n = int(d.digits.size());
  if (d.exponent > 15 || d.exponent < -3) {
    out += QChar(d.digits[0]);
    if (n > 1) {
      out += fs.DecimalSeparator;
      out += QString::fromLatin1(d.digits.data() + 1, n - 1);
    }
    out += u'E';
    out += QString::number(d.exponent - 1);
    return out;
  }
  if (d.exponent <= 0) {
    out += u'0';
    out += fs.DecimalSeparator;
    out += QString(-d.exponent, u'0');
    out += QString::fromLatin1(d.digits.data(), n);
    return out;
  }
  for (int i = 0; i < d.exponent; ++i)
    out += QChar(digitAt(d, i));
  if (n > d.exponent) {
    out += fs.DecimalSeparator;
    out += QString::fromLatin1(d.digits.data() + d.exponent, n - d.exponent);
  }
  return out;
}

// ---------------------------------------------------------------------------------------------------
// Format sections

bool isQuote(QChar c) { return c == u'"' || c == u'\''; }

// Up to three sections "positive;negative;zero"; a ";" inside quotes belongs to its section.
struct Sections {
  std::array<QStringView, 3> parts;
  int count = 0;
  // The section of that index, or the first when it is missing or empty.
  int orFirst(int index) const { return index < count && !parts[size_t(index)].isEmpty() ? index : 0; }
};

Sections splitSections(QStringView format) {
  Sections sections;
  qsizetype start = 0;
  QChar quote;
  for (qsizetype i = 0; i < format.size(); ++i) {
    const QChar c = format[i];
    if (!quote.isNull()) {
      if (c == quote)
        quote = QChar();
    } else if (isQuote(c)) {
      quote = c;
    } else if (c == u';') {
      sections.parts[size_t(sections.count++)] = format.mid(start, i - start);
      start = i + 1;
      if (sections.count == 3)
        return sections;
    }
  }
  sections.parts[size_t(sections.count++)] = format.mid(start);
  return sections;
}

// What one section asks for: placeholders before and after the point, grouping and exponent form.
struct SectionShape {
  int intPlaces = 0;
  int minInt = 0;
  int fracPlaces = 0;
  int minFrac = 0;
  bool grouping = false;
  bool scientific = false;

  explicit SectionShape(QStringView section) {
    bool afterPoint = false;
    int firstZero = -1;
    QChar quote;
    for (qsizetype i = 0; i < section.size(); ++i) {
      const QChar c = section[i];
      if (!quote.isNull()) {
        if (c == quote)
          quote = QChar();
      } else if (isQuote(c)) {
        quote = c;
      } else if (scientific) {
        continue;
      } else if (c == u'0' || c == u'#') {
        if (afterPoint) {
          ++fracPlaces;
          if (c == u'0')
            minFrac = fracPlaces;
        } else {
          if (c == u'0' && firstZero < 0)
            firstZero = intPlaces;
          ++intPlaces;
        }
      } else if (c == u'.') {
        afterPoint = true;
      } else if (c == u',') {
        grouping = true;
      } else if (isExponentAt(section, i)) {
        scientific = true;
      }
    }
    minInt = firstZero < 0 ? 0 : intPlaces - firstZero;
  }

  static bool isExponentAt(QStringView s, qsizetype i) {
    return (s[i] == u'E' || s[i] == u'e') && i + 1 < s.size() && (s[i + 1] == u'+' || s[i + 1] == u'-');
  }
  bool hasPlaceholders() const { return intPlaces + fracPlaces > 0; }
  int mantissaIntDigits() const { return std::max(1, intPlaces); }

  // Rounds the 15-digit value as this section shows it; returns the decimal exponent of a scientific form.
  int round(Decimal &d) const {
    if (!scientific) {
      roundToDigits(d, (long long)d.exponent + fracPlaces);
      return 0;
    }
    roundToDigits(d, mantissaIntDigits() + fracPlaces);
    return d.isZero() ? 0 : d.exponent - mantissaIntDigits();
  }
};

class SectionWriter {
public:
  SectionWriter(QStringView section, const SectionShape &shape, const Decimal &d, int exponent,
                const TFormatSettings &fs, bool minus)
      : section_(section), shape_(shape), fs_(fs), exponent_(exponent) {
    // Digits of the whole part come first in both forms; the fraction follows the whole part of the
    // mantissa (scientific) or the value's own point (fixed).
    const int intCount = shape.scientific ? shape.mantissaIntDigits() : std::max(0, d.exponent);
    const int fracStart = shape.scientific ? intCount : d.exponent;
    out_.reserve(section.size() + 2 * intCount + shape.minInt + 8);
    if (minus)
      out_ += u'-';
    int first = 0; // the first digit that is not a leading zero
    while (first < intCount && digitAt(d, first) == '0')
      ++first;
    for (int pad = intCount - first; pad < shape.minInt; ++pad)
      intDigits_.append('0');
    for (int i = first; i < intCount; ++i)
      intDigits_.append(digitAt(d, i));
    for (int j = 0; j < shape.fracPlaces; ++j)
      fracDigits_.append(digitAt(d, fracStart + j));
    while (fracDigits_.size() > shape.minFrac && fracDigits_.back() == '0')
      fracDigits_.removeLast();
  }

  QString write() {
    QChar quote;
    bool afterPoint = false;
    bool exponentDone = false;
    for (qsizetype i = 0; i < section_.size(); ++i) {
      const QChar c = section_[i];
      if (!quote.isNull()) {
        if (c == quote)
          quote = QChar();
        else
          out_ += c;
      } else if (isQuote(c)) {
        quote = c;
      } else if (exponentDone) {
        if (c != u'0' && c != u'#')
          out_ += c;
      } else if (c == u'0' || c == u'#') {
        if (afterPoint)
          writeFracPlace();
        else
          writeIntPlace();
      } else if (c == u'.') {
        if (!afterPoint) {
          afterPoint = true;
          if (shape_.intPlaces == 0)
            writeIntDigits(0, int(intDigits_.size()));
          if (!fracDigits_.isEmpty())
            out_ += fs_.DecimalSeparator;
        }
      } else if (c == u',') {
        continue;
      } else if (SectionShape::isExponentAt(section_, i)) {
        i = writeExponent(i);
        exponentDone = true;
      } else {
        out_ += c;
      }
    }
    return out_;
  }

private:
  // Writes integer digits [from, to) of intDigits_, with a thousand separator where a group ends.
  void writeIntDigits(int from, int to) {
    const int count = int(intDigits_.size());
    for (int k = from; k < to; ++k) {
      out_ += QLatin1Char(intDigits_[k]);
      const int placesRight = count - 1 - k;
      if (shape_.grouping && placesRight > 0 && placesRight % 3 == 0)
        out_ += fs_.ThousandSeparator;
    }
  }

  void writeIntPlace() {
    const int count = int(intDigits_.size());
    const int placesRight = shape_.intPlaces - 1 - intPlace_;
    if (intPlace_ == 0 && count > shape_.intPlaces)
      writeIntDigits(0, count - shape_.intPlaces);
    if (placesRight < count)
      writeIntDigits(count - 1 - placesRight, count - placesRight);
    ++intPlace_;
  }

  void writeFracPlace() {
    if (fracPlace_ < fracDigits_.size())
      out_ += QLatin1Char(fracDigits_[fracPlace_]);
    ++fracPlace_;
  }

  qsizetype writeExponent(qsizetype i) {
    out_ += section_[i];
    const bool alwaysSign = section_[i + 1] == u'+';
    if (exponent_ < 0)
      out_ += u'-';
    else if (alwaysSign)
      out_ += u'+';
    qsizetype j = i + 2;
    int width = 0;
    while (j < section_.size() && section_[j] == u'0') {
      ++width;
      ++j;
    }
    const QString digits = QString::number(std::abs(exponent_));
    out_ += QString(std::max<qsizetype>(0, std::min(width, 4) - digits.size()), u'0') + digits;
    return j - 1;
  }

  QStringView section_;
  const SectionShape &shape_;
  const TFormatSettings &fs_;
  int exponent_;
  QVarLengthArray<char, 40> intDigits_;
  QVarLengthArray<char, 40> fracDigits_;
  QString out_;
  int intPlace_ = 0;
  int fracPlace_ = 0;
};
} // namespace

namespace {
// "0", "0.0" ... "0.0000": the decimals of a plain fixed format, -1 for any other format.
int PlainFixedDecimals(const QString &format) {
  if (format.isEmpty() || format.size() > 6 || format[0] != u'0')
    return -1;
  if (format.size() == 1)
    return 0;
  if (format[1] != u'.' || format.size() == 2)
    return -1;
  for (qsizetype i = 2; i < format.size(); ++i)
    if (format[i] != u'0')
      return -1;
  return int(format.size() - 2);
}

// FormatFloat of a plain fixed format, written straight from the value where that gives the same text: the
// value below 1e14 in units of its last decimal and more than a tenth of a unit away from a half. Taking
// the value to 15 significant digits moves it by less than 0.051 units and the scaling by less than 0.012,
// so rounding either way lands on the same whole number of units. Empty where the general way is needed.
QString PlainFixedText(double value, int decimals, const TFormatSettings &fs) {
  static constexpr double kScale[] = {1, 10, 100, 1000, 10000};
  const double scaled = std::fabs(value) * kScale[decimals];
  if (!(scaled < 1e14))
    return QString();
  const double whole = std::floor(scaled);
  const double fraction = scaled - whole;
  if (std::fabs(fraction - 0.5) <= 0.1)
    return QString();
  auto units = static_cast<qint64>(whole) + (fraction > 0.5 ? 1 : 0);
  const bool minus = value < 0 && units > 0; // a value that rounds to zero shows no minus
  char16_t text[24];
  int at = 24;
  for (int d = 0; d < decimals; ++d) {
    text[--at] = char16_t(u'0' + units % 10);
    units /= 10;
  }
  if (decimals > 0)
    text[--at] = fs.DecimalSeparator.unicode();
  do {
    text[--at] = char16_t(u'0' + units % 10);
    units /= 10;
  } while (units > 0);
  if (minus)
    text[--at] = u'-';
  return QString(reinterpret_cast<const QChar *>(text + at), 24 - at);
}
} // namespace

QString FormatFloat(const QString &format, double value, const TFormatSettings &fs) {
  if (!std::isfinite(value))
    return specialValueText(value);
  if (const int decimals = PlainFixedDecimals(format); decimals >= 0)
    if (QString text = PlainFixedText(value, decimals, fs); !text.isEmpty())
      return text;
  const Sections sections = splitSections(format);
  if (sections.parts[0].isEmpty())
    return generalText(value, fs);

  int chosen = value < 0 ? sections.orFirst(1) : value == 0 ? sections.orFirst(2) : 0;
  bool minus = value < 0 && chosen == 0;

  Decimal d = toDecimal15(value);
  SectionShape shape(sections.parts[size_t(chosen)]);
  int exponent = shape.round(d);
  if (d.isZero() && value != 0) {
    // Rounded away: shown as zero, with the zero section when there is one and never with a minus.
    minus = false;
    const int zeroSection = sections.orFirst(2);
    if (zeroSection != chosen) {
      chosen = zeroSection;
      shape = SectionShape(sections.parts[size_t(chosen)]);
    }
    exponent = 0;
  }
  SectionWriter writer(sections.parts[size_t(chosen)], shape, d, exponent, fs, minus);
  return writer.write();
}

QString FormatFloat(const QString &format, double value) {
  return FormatFloat(format, value, FormatSettings());
}

QString FloatToStr(double value, const TFormatSettings &fs) { return generalText(value, fs); }
QString FloatToStr(double value) { return FloatToStr(value, FormatSettings()); }

// ---------------------------------------------------------------------------------------------------
// Rounding

namespace {
// Whether a whole number fits qint64: [-2^63, 2^63).
bool fitsInt64(double whole) { return whole >= -9223372036854775808.0 && whole < 9223372036854775808.0; }

qint64 valueOrRangeError(std::optional<qint64> value, const char *what) {
  if (!value)
    throw std::range_error(std::string(what) + ": value outside the 64-bit range");
  return *value;
}
} // namespace

std::optional<qint64> TryRound(double value) {
  if (!std::isfinite(value))
    return std::nullopt;
  // Half to even, independent of the floating-point environment.
  double whole = std::floor(value);
  const double rest = value - whole;
  if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0))
    whole += 1;
  if (!fitsInt64(whole))
    return std::nullopt;
  return qint64(whole);
}

qint64 Round(double value) { return valueOrRangeError(TryRound(value), "Round"); }

std::optional<qint64> TryTrunc(double value) {
  if (!std::isfinite(value))
    return std::nullopt;
  const double whole = std::trunc(value);
  if (!fitsInt64(whole))
    return std::nullopt;
  return qint64(whole);
}

qint64 Trunc(double value) { return valueOrRangeError(TryTrunc(value), "Trunc"); }

double Frac(double value) { return value - std::trunc(value); }

double RoundTo(double value, int digits) {
  if (!std::isfinite(value))
    return value;
  // Scaling by an exact power of ten keeps 1234.565 with -2 away from 1234.56499.. artefacts of 0.01.
  const double factor = std::pow(10.0, std::abs(digits));
  const double scaled = digits < 0 ? value * factor : value / factor;
  const double rounded = scaled < 0 ? std::trunc(scaled - 0.5) : std::trunc(scaled + 0.5);
  return digits < 0 ? rounded / factor : rounded * factor;
}

bool SameValue(double a, double b, double epsilon) {
  constexpr double resolution = 1e-12;
  if (epsilon == 0)
    epsilon = std::max(std::min(std::fabs(a), std::fabs(b)) * resolution, resolution);
  return a > b ? (a - b) <= epsilon : (b - a) <= epsilon;
}

} // namespace rtl
