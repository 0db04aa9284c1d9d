#include "platform/rtl/FormatSettings.h"

#include "platform/rtl/UnitState.h"

namespace rtl {

namespace {
QChar firstCharOr(const QString &s, QChar fallback) { return s.isEmpty() ? fallback : s[0]; }

// The first character between two fields of a numeric date or time pattern ("dd.MM.yy" gives ".").
QChar fieldSeparator(const QString &pattern, QChar fallback) {
  bool seenField = false;
  for (QChar c : pattern) {
    if (c.isLetter()) {
      seenField = true;
    } else if (seenField && c != u' ' && c != u'\'' && c.category() != QChar::Other_Format) {
      return c;
    }
  }
  return fallback;
}

// A locale's date pattern in the run-time library's letters: the date separator written as "/",
// a two-digit year widened to four digits as the system short date formats do.
QString datePattern(const QString &pattern, QChar separator) {
  QString out;
  bool quoted = false;
  for (qsizetype i = 0; i < pattern.size(); ++i) {
    const QChar c = pattern[i];
    if (c == u'\'')
      quoted = !quoted;
    if (!quoted && c == separator && separator != u' ') {
      out += u'/';
      continue;
    }
    if (!quoted && (c == u'y' || c == u'Y')) {
      qsizetype run = 1;
      while (i + run < pattern.size() && pattern[i + run] == c)
        ++run;
      out += run == 2 ? QStringLiteral("yyyy") : QString(run, c);
      i += run - 1;
      continue;
    }
    out += c;
  }
  return out;
}

// A locale's time pattern in the run-time library's letters: minutes as "n", "AP" as "AMPM", the time
// separator written as ":", time-zone letters dropped.
QString timePattern(QString pattern, QChar separator) {
  pattern.remove(QStringLiteral("(t)"));
  QString out;
  bool quoted = false;
  for (qsizetype i = 0; i < pattern.size(); ++i) {
    const QChar c = pattern[i];
    if (c == u'\'')
      quoted = !quoted;
    if (quoted) {
      out += c;
    } else if (c == u'm') {
      out += u'n';
    } else if (c == u'A' && i + 1 < pattern.size() && pattern[i + 1] == u'P') {
      out += QStringLiteral("AMPM");
      ++i;
    } else if (c == u'a' && i + 1 < pattern.size() && pattern[i + 1] == u'p') {
      out += QStringLiteral("ampm");
      ++i;
    } else if (c == u't') {
      continue;
    } else if (c == separator) {
      out += u':';
    } else {
      out += c;
    }
  }
  return out.trimmed();
}

TFormatSettings &globalSettings() {
  static TFormatSettings settings = TFormatSettings::FromLocale(QLocale::system());
  return settings;
}
} // namespace

TFormatSettings TFormatSettings::FromLocale(const QLocale &locale) {
  // The C locale names months in its short date; the fixed invariant settings serve it better.
  if (locale.language() == QLocale::C)
    return Invariant();
  TFormatSettings fs;
  fs.DecimalSeparator = firstCharOr(locale.decimalPoint(), u'.');
  fs.ThousandSeparator = firstCharOr(locale.groupSeparator(), u',');
  if (fs.ThousandSeparator == fs.DecimalSeparator)
    fs.ThousandSeparator = fs.DecimalSeparator == u',' ? u'.' : u',';
  fs.ListSeparator = fs.DecimalSeparator == u',' ? u';' : u',';
  const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
  fs.DateSeparator = fieldSeparator(shortDate, u'/');
  fs.ShortDateFormat = datePattern(shortDate, fs.DateSeparator);
  fs.LongDateFormat = locale.dateFormat(QLocale::LongFormat);
  const QString longTime = locale.timeFormat(QLocale::LongFormat);
  fs.TimeSeparator = fieldSeparator(longTime, u':');
  fs.ShortTimeFormat = timePattern(locale.timeFormat(QLocale::ShortFormat), fs.TimeSeparator);
  fs.LongTimeFormat = timePattern(longTime, fs.TimeSeparator);
  fs.TimeAMString = locale.amText();
  fs.TimePMString = locale.pmText();
  return fs;
}

TFormatSettings TFormatSettings::Invariant() {
  TFormatSettings fs;
  fs.ShortDateFormat = QStringLiteral("MM/dd/yyyy");
  fs.LongDateFormat = QStringLiteral("dddd, dd MMMMM yyyy HH:mm:ss");
  fs.ShortTimeFormat = QStringLiteral("hh:nn");
  fs.LongTimeFormat = QStringLiteral("hh:nn:ss");
  return fs;
}

TFormatSettings &FormatSettings() { return globalSettings(); }

void ResetFormatSettings() { globalSettings() = TFormatSettings::FromLocale(QLocale::system()); }

FERNWISE_UNIT_RESET(ResetFormatSettings);

} // namespace rtl
