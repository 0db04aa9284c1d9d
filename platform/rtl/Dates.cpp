/*
 * Converts day-number values to and from calendar fields, writes them by format letters and reads
 * short dates back. Dates pass through Julian day numbers, shifted by the Julian day of
 * 1899-12-30. Decoding and formatting share one split into days and milliseconds, so they agree on
 * rounding, range and negative values. A value out of range decodes to zeros instead of raising an
 * error, and callers recognise it by year 0. Reading a date takes the current year from the clock
 * when the year is absent or short.
 */
#include "platform/rtl/Dates.h"

#include "platform/rtl/Clock.h"

#include <QTime>
#include <cmath>
#include <stdexcept>

namespace rtl {

namespace {
constexpr qint64 kMSecsPerDay = 86400000;
// Day numbers of 0001-01-01 and 9999-12-31.
constexpr qint64 kFirstDay = -693593;
constexpr qint64 kLastDay = 2958465;

// Subtracting this from a Julian day gives the day number: 2000-01-01 is 2451545 - 2415019 =
// 36526.
qint64 julianDayOfZero() {
  static const qint64 jd = QDate(1899, 12, 30).toJulianDay();
  return jd;
}

// Splits a date-time into whole days and milliseconds of the day as the run-time library does: the
// whole value is rounded to the millisecond first; the time of a negative value is its fraction's size.
bool splitDateTime(TDateTime value, qint64 &days, qint64 &msecs) {
  // The margin of one day lets through values whose fraction lies beyond the first or last day
  // number, such as -693593.75, which is 18:00 on the first day. It also bounds the product below,
  // so that rounding to 64 bits cannot overflow; the exact range is tested after the split.
  if (!std::isfinite(value) || value < kFirstDay - 1 || value > kLastDay + 1)
    return false;
  // Rounding before splitting lets a time just short of midnight carry into the next day:
  // 1.9999999999 becomes day 2 at 00:00. For -1.25 the total is -108000000, which gives day -1 and
  // 21600000 ms, that is 06:00.
  const qint64 total = std::llround(value * double(kMSecsPerDay));
  days = total / kMSecsPerDay;
  msecs = std::abs(total) % kMSecsPerDay;
  return days >= kFirstDay && days <= kLastDay;
}

const char *const kShortMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char *const kLongMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};
const char *const kShortDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char *const kLongDayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};
} // namespace

bool IsLeapYear(int year) { return (year % 4 == 0) && (year % 100 != 0 || year % 400 == 0); }

int DaysInAMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Tested before the table is indexed; a month that does not exist has 0 days.
  if (month < 1 || month > 12)
    return 0;
  return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime &date) {
  // On failure the caller's date is left as it was.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInAMonth(year, month))
    return false;
  date = TDateTime(QDate(year, month, day).toJulianDay() - julianDayOfZero());
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime date;
  if (!TryEncodeDate(year, month, day, date))
    throw std::invalid_argument("EncodeDate: no such date");
  return date;
}

bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime &time) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 ||
      msec > 999)
    return false;
  // The largest sum is 86399999, which fits an int, and the result stays below 1. Noon is 43200000
  // / 86400000 = 0.5.
  time = double(((hour * 60 + minute) * 60 + second) * 1000 + msec) / double(kMSecsPerDay);
  return true;
}

TDateTime EncodeTime(int hour, int minute, int second, int msec) {
  TDateTime time;
  if (!TryEncodeTime(hour, minute, second, msec, time))
    throw std::invalid_argument("EncodeTime: no such time");
  return time;
}

void DecodeDate(TDateTime date, int &year, int &month, int &day) {
  qint64 days, msecs;
  if (!splitDateTime(date, days, msecs)) {
    // Year 0 cannot come from a valid value, so it serves as the failure mark that ToQDate tests.
    // Day number 0 itself decodes normally, to 1899-12-30.
    year = month = day = 0;
    return;
  }
  QDate(QDate::fromJulianDay(days + julianDayOfZero())).getDate(&year, &month, &day);
}

void DecodeTime(TDateTime time, int &hour, int &minute, int &second, int &msec) {
  qint64 days, msecs;
  // The split can fail before it has set msecs, or after setting it for a day out of range; both
  // cases become midnight.
  if (!splitDateTime(time, days, msecs))
    msecs = 0;
  msec = int(msecs % 1000);
  second = int(msecs / 1000 % 60);
  minute = int(msecs / 60000 % 60);
  hour = int(msecs / 3600000);
}

int YearOf(TDateTime date) {
  int y, m, d;
  DecodeDate(date, y, m, d);
  return y;
}

int MonthOf(TDateTime date) {
  int y, m, d;
  DecodeDate(date, y, m, d);
  return m;
}

int DayOf(TDateTime date) {
  int y, m, d;
  DecodeDate(date, y, m, d);
  return d;
}

// Cuts toward zero, which keeps the day of a negative value: -1.25 gives -1. There is no rounding
// to the millisecond and no range check here.
TDateTime DateOf(TDateTime dateTime) { return std::trunc(dateTime); }

int DayOfWeek(TDateTime date) {
  const QDate d = ToQDate(date);
  // Qt counts Monday as 1 and Sunday as 7; the remainder turns Sunday into 1, Monday into 2 and
  // Saturday into 7. An invalid date gives 0.
  return d.isValid() ? d.dayOfWeek() % 7 + 1 : 0;
}

TDateTime FromQDate(const QDate &date) {
  return date.isValid() ? TDateTime(date.toJulianDay() - julianDayOfZero()) : 0;
}

TDateTime FromQDateTime(const QDateTime &dateTime) {
  if (!dateTime.isValid())
    return 0;
  const TDateTime days = FromQDate(dateTime.date());
  const double time = double(dateTime.time().msecsSinceStartOfDay()) / double(kMSecsPerDay);
  // The time moves a negative value away from zero, as splitDateTime expects. 1899-12-29 06:00 is
  // -1 - 0.25 = -1.25; adding would give -0.75, which reads as 18:00 on day 0.
  return days < 0 ? days - time : days + time;
}

QDate ToQDate(TDateTime date) {
  int y, m, d;
  DecodeDate(date, y, m, d);
  return y == 0 ? QDate() : QDate(y, m, d);
}

QDateTime ToQDateTime(TDateTime dateTime) {
  qint64 days, msecs;
  if (!splitDateTime(dateTime, days, msecs))
    return QDateTime();
  return QDateTime(QDate::fromJulianDay(days + julianDayOfZero()),
                   QTime::fromMSecsSinceStartOfDay(int(msecs)));
}

namespace {
// Writes one value by one format. The output and the last letter seen build up in members, so an
// object serves a single write, and the settings are held by reference and must outlive it.
class DateTimeWriter {
public:
  DateTimeWriter(TDateTime value, const TFormatSettings &fs) : fs_(fs) {
    // As DecodeDate, DecodeTime and DayOfWeek give them, from one split.
    qint64 days = 0, msecs = 0;
    if (splitDateTime(value, days, msecs)) {
      const QDate date = QDate::fromJulianDay(days + julianDayOfZero());
      date.getDate(&year_, &month_, &day_);
      dayOfWeek_ = date.dayOfWeek() % 7 + 1;
    } else {
      // The date fields keep their zeros, but the failed split may have filled msecs, so the time
      // is cleared as well.
      msecs = 0;
    }
    msec_ = int(msecs % 1000);
    second_ = int(msecs / 1000 % 60);
    minute_ = int(msecs / 60000 % 60);
    hour_ = int(msecs / 3600000);
  }

  QString write(const QString &format) {
    out_.reserve(format.size() + 8);
    append(format.isEmpty() ? QStringLiteral("c") : format, 0);
    return out_;
  }

private:
  static QChar upper(QChar c) { return (c >= u'a' && c <= u'z') ? QChar(c.unicode() - 32) : c; }

  // The decimal text of value filled with zeros in front to width characters, written in place.
  void number(int value, int width) {
    // Ten digits and a sign fit. The digits are collected from the last to the first and then
    // written backwards; 7 with width 3 gives two zeros and the digit, "007". The width is a
    // minimum and cuts nothing off.
    char digits[12];
    int count = 0;
    unsigned rest = value < 0 ? 0u - unsigned(value) : unsigned(value);
    do {
      digits[count++] = char('0' + rest % 10);
      rest /= 10;
    } while (rest != 0);
    if (value < 0)
      digits[count++] = '-';
    for (int pad = count; pad < width; ++pad)
      out_ += u'0';
    while (count > 0)
      out_ += QLatin1Char(digits[--count]);
  }

  // Whether an hour is 12-hour: the first "a" after it (outside quotes) starts an AM/PM marker, and no
  // other hour comes first.
  static bool twelveHourFrom(const QString &f, qsizetype i) {
    // Null while outside quotes; otherwise the quote character that must come again to end the
    // literal, so the other kind may stand inside it.
    QChar quote;
    for (; i < f.size(); ++i) {
      const QChar c = f[i];
      if (!quote.isNull()) {
        if (c == quote)
          quote = QChar();
      } else if (c == u'"' || c == u'\'') {
        quote = c;
      } else if (upper(c) == u'A') {
        // The first unquoted "a" settles the question, even when it starts no marker.
        return amPmLength(f, i) > 0;
      } else if (upper(c) == u'H') {
        return false;
      }
    }
    return false;
  }

  // Length of the AM/PM marker at i ("am/pm" 5, "a/p" 3, "ampm" 4), 0 when none.
  static int amPmLength(const QString &f, qsizetype i) {
    const QStringView rest = QStringView(f).mid(i);
    if (rest.startsWith(u"am/pm", Qt::CaseInsensitive))
      return 5;
    if (rest.startsWith(u"a/p", Qt::CaseInsensitive))
      return 3;
    if (rest.startsWith(u"ampm", Qt::CaseInsensitive))
      return 4;
    return 0;
  }

  void append(const QString &f, int level) {
    // Formats named by letters such as "c" or "t" are expanded by calling this again one level
    // deeper. From level 2 on those letters write nothing, so settings that refer to themselves
    // still come to an end.
    for (qsizetype i = 0; i < f.size();) {
      const QChar c = f[i];
      QChar token = upper(c);
      qsizetype count = 1;
      // Only letters form runs; two slashes or colons in a row are handled as two separators.
      while (i + count < f.size() && upper(f[i + count]) == token && token.isLetter())
        ++count;
      if (token >= u'A' && token <= u'Z') {
        // "m" means minutes when the last letter run before it was "h", whatever punctuation or
        // quoted text lies between. The token is then stored as "N", so in "hh:mm mm" the second
        // "mm" is the month again. The memory also carries into and out of nested formats.
        if (token == u'M' && lastToken_ == u'H')
          token = u'N';
        lastToken_ = token;
      }
      switch (token.unicode()) {
      case u'"':
      case u'\'': {
        const qsizetype end = f.indexOf(c, i + 1);
        // A quote without its partner takes the rest of the format as literal text.
        const qsizetype stop = end < 0 ? f.size() : end;
        out_ += QStringView(f).mid(i + 1, stop - i - 1);
        i = end < 0 ? f.size() : end + 1;
        continue;
      }
      case u'Y':
        if (count <= 2)
          number(year_ % 100, 2);
        else
          number(year_, 4);
        break;
      case u'M':
        if (count <= 2)
          number(month_, int(count));
        else if (month_ >= 1)
          out_ += QLatin1String(count == 3 ? kShortMonthNames[month_ - 1] : kLongMonthNames[month_ - 1]);
        break;
      case u'D':
        if (count <= 2)
          number(day_, int(count));
        else if (count <= 4 && dayOfWeek_ >= 1)
          out_ += QLatin1String(count == 3 ? kShortDayNames[dayOfWeek_ - 1] : kLongDayNames[dayOfWeek_ - 1]);
        else if (count == 5 && level < 2)
          append(fs_.ShortDateFormat, level + 1);
        else if (count >= 6 && level < 2)
          append(fs_.LongDateFormat, level + 1);
        break;
      case u'H': {
        int hour = hour_;
        // Only the format string being expanded is searched, from behind this hour. With a marker,
        // 0 becomes 12, 13 becomes 1 and 12 stays 12.
        if (twelveHourFrom(f, i + count)) {
          hour %= 12;
          if (hour == 0)
            hour = 12;
        }
        number(hour, count == 1 ? 1 : 2);
        break;
      }
      case u'N':
        number(minute_, count == 1 ? 1 : 2);
        break;
      case u'S':
        number(second_, count == 1 ? 1 : 2);
        break;
      case u'Z':
        // One or two letters write the milliseconds unpadded, three or more pad them: 7 gives "7"
        // or "007".
        number(msec_, count <= 2 ? 1 : 3);
        break;
      case u'T':
        if (level < 2)
          append(count == 1 ? fs_.ShortTimeFormat : fs_.LongTimeFormat, level + 1);
        break;
      case u'C':
        if (level < 2) {
          append(fs_.ShortDateFormat, level + 1);
          // At exact midnight the time and the blank before it are left out, so a plain date is
          // written as the date alone.
          if (hour_ || minute_ || second_ || msec_) {
            out_ += u' ';
            append(fs_.LongTimeFormat, level + 1);
          }
        }
        break;
      case u'A': {
        const int length = amPmLength(f, i);
        const bool pm = hour_ >= 12;
        // The two slashed markers are copied from the format itself and so keep its case: "AM/PM"
        // gives "PM" in the afternoon. Only "ampm" takes its text from the settings.
        if (length == 5)
          out_ += QStringView(f).mid(pm ? i + 3 : i, 2);
        else if (length == 3)
          out_ += f[pm ? i + 2 : i];
        else if (length == 4)
          out_ += pm ? fs_.TimePMString : fs_.TimeAMString;
        else
          out_ += QStringView(f).mid(i, count);
        // The run counted above may cover just the "a", so the whole marker has to be stepped over
        // here.
        i += length > 0 ? length : count;
        continue;
      }
      case u'/':
        out_ += fs_.DateSeparator;
        break;
      case u':':
        out_ += fs_.TimeSeparator;
        break;
      default:
        out_ += QStringView(f).mid(i, count);
        break;
      }
      i += count;
    }
  }

  const TFormatSettings &fs_;
  int year_ = 0, month_ = 0, day_ = 0, dayOfWeek_ = 0;
  int hour_ = 0, minute_ = 0, second_ = 0, msec_ = 0;
  QChar lastToken_;
  QString out_;
};
} // namespace

QString FormatDateTime(const QString &format, TDateTime dateTime, const TFormatSettings &fs) {
  return DateTimeWriter(dateTime, fs).write(format);
}

QString FormatDateTime(const QString &format, TDateTime dateTime) {
  return FormatDateTime(format, dateTime, FormatSettings());
}

QString DateToStr(TDateTime date, const TFormatSettings &fs) {
  // Five "d" letters stand for ShortDateFormat, which append expands.
  return FormatDateTime(QStringLiteral("ddddd"), date, fs);
}
QString DateToStr(TDateTime date) { return DateToStr(date, FormatSettings()); }

namespace {
enum class DateOrder { MDY, DMY, YMD };

// Order of the fields in a short date format, from its first day, month or year letter.
DateOrder dateOrderOf(const QString &format) {
  for (QChar c : format) {
    const char16_t u = c.toUpper().unicode();
    if (u == u'D')
      return DateOrder::DMY;
    if (u == u'Y')
      return DateOrder::YMD;
    if (u == u'M')
      return DateOrder::MDY;
  }
  return DateOrder::MDY;
}

// A cursor over the text, held by reference. Each reading method skips blanks first, so they may
// stand around numbers and separators.
class DateScanner {
public:
  explicit DateScanner(const QString &s) : s_(s) {}

  void skipBlanks() {
    while (i_ < s_.size() && s_[i_] == u' ')
      ++i_;
  }
  bool number(int &value, int &digits) {
    skipBlanks();
    value = 0;
    digits = 0;
    // Stops after four digits. A fifth one stays in the text and makes the following separator or
    // end test fail, so "1/2/20245" is rejected.
    while (i_ < s_.size() && s_[i_] >= u'0' && s_[i_] <= u'9' && digits < 4) {
      value = value * 10 + (s_[i_++].unicode() - '0');
      ++digits;
    }
    return digits > 0;
  }
  bool separator(QChar c) {
    skipBlanks();
    if (i_ < s_.size() && s_[i_] == c) {
      ++i_;
      return true;
    }
    return false;
  }
  bool atEnd() {
    skipBlanks();
    return i_ == s_.size();
  }

private:
  const QString &s_;
  qsizetype i_ = 0;
};
} // namespace

bool TryStrToDate(const QString &s, TDateTime &date, const TFormatSettings &fs) {
  DateScanner scan(s);
  int n1, n2, n3 = 0, l1, l2, l3 = 0;
  if (!scan.number(n1, l1) || !scan.separator(fs.DateSeparator) || !scan.number(n2, l2))
    return false;
  // A second separator commits to a year: "1/2/" fails because no number follows.
  const bool hasYear = scan.separator(fs.DateSeparator);
  if (hasYear && !scan.number(n3, l3))
    return false;
  if (!scan.atEnd())
    return false;
  const DateOrder order = dateOrderOf(fs.ShortDateFormat);
  int y, m, d, yearDigits;
  if (!hasYear) {
    y = CurrentYear();
    yearDigits = 4;
    // Without a year only day-first order matters; the other two orders both put the month before
    // the day.
    m = order == DateOrder::DMY ? n2 : n1;
    d = order == DateOrder::DMY ? n1 : n2;
  } else if (order == DateOrder::YMD) {
    y = n1, m = n2, d = n3, yearDigits = l1;
  } else {
    y = n3, yearDigits = l3;
    m = order == DateOrder::DMY ? n2 : n1;
    d = order == DateOrder::DMY ? n1 : n2;
  }
  // The digits typed decide, not the value, so "05" is moved into the window while "005" stays
  // year 5. With 2024 as the current year the window starts at 1974: 74 becomes 1974, while 73
  // gives 1973, lies below it and becomes 2073.
  if (yearDigits <= 2) {
    constexpr int window = 50;
    const int base = CurrentYear() - window;
    y += base / 100 * 100;
    if (y < base)
      y += 100;
  }
  // The ranges of day and month are checked only here, so 31 February is refused at this point.
  return TryEncodeDate(y, m, d, date);
}

bool TryStrToDate(const QString &s, TDateTime &date) { return TryStrToDate(s, date, FormatSettings()); }

} // namespace rtl
