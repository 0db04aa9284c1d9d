#pragma once
// Number and date format settings: taken from the system locale at start, settable (tests fix them).
// The list separator is ";" when the decimal separator is ",", else ",".
#include <QChar>
#include <QLocale>
#include <QString>

namespace rtl {

struct TFormatSettings {
  QChar DecimalSeparator = '.';
  QChar ThousandSeparator = ',';
  QChar DateSeparator = '/';
  QChar TimeSeparator = ':';
  QChar ListSeparator = ',';
  QString ShortDateFormat = QStringLiteral("M/d/yyyy");
  QString LongDateFormat = QStringLiteral("dddd, MMMM d, yyyy");
  QString ShortTimeFormat = QStringLiteral("h:mm AMPM");
  QString LongTimeFormat = QStringLiteral("h:mm:ss AMPM");
  QString TimeAMString = QStringLiteral("AM");
  QString TimePMString = QStringLiteral("PM");

  static TFormatSettings FromLocale(const QLocale &locale);
  static TFormatSettings Invariant();
};

// The process-wide settings (the run-time library's global FormatSettings).
TFormatSettings &FormatSettings();
// Back to the system locale's settings.
void ResetFormatSettings();

} // namespace rtl
