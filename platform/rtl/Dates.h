#pragma once
// Dates as day numbers counted from 1899-12-30 (0 means no date); time of day is the fraction.
// FormatDateTime follows the run-time library's format letters ("m" after "h" means minutes).
#include <QDate>
#include <QDateTime>
#include <QString>

#include "platform/rtl/FormatSettings.h"

namespace rtl {

using TDateTime = double;

bool IsLeapYear(int year);
int DaysInAMonth(int year, int month);
bool TryEncodeDate(int year, int month, int day, TDateTime &date);
// Throws std::invalid_argument for a date that does not exist.
TDateTime EncodeDate(int year, int month, int day);
bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime &time);
TDateTime EncodeTime(int hour, int minute, int second, int msec);
void DecodeDate(TDateTime date, int &year, int &month, int &day);
void DecodeTime(TDateTime time, int &hour, int &minute, int &second, int &msec);
int YearOf(TDateTime date);
int MonthOf(TDateTime date);
int DayOf(TDateTime date);
// Whole-day part.
TDateTime DateOf(TDateTime dateTime);
// Day of week, 1 = Sunday .. 7 = Saturday.
int DayOfWeek(TDateTime date);

TDateTime FromQDate(const QDate &date);
TDateTime FromQDateTime(const QDateTime &dateTime);
QDate ToQDate(TDateTime date);
QDateTime ToQDateTime(TDateTime dateTime);

// Format letters: d dd ddd dddd m mm mmm mmmm yy yyyy h hh n nn s ss z zzz am/pm ampm "/" ":"
// and quoted literals ('...' or "..."); "c" the short date and long time; English month names.
QString FormatDateTime(const QString &format, TDateTime dateTime, const TFormatSettings &fs);
QString FormatDateTime(const QString &format, TDateTime dateTime);
QString DateToStr(TDateTime date, const TFormatSettings &fs);
QString DateToStr(TDateTime date);
// Reads a date written as DateToStr writes it: two or three numbers separated by DateSeparator, in the
// day, month and year order of ShortDateFormat; a missing year is the current year (Clock), a year of
// one or two digits falls within 50 years of the current year. Blanks around are allowed.
bool TryStrToDate(const QString &s, TDateTime &date, const TFormatSettings &fs);
bool TryStrToDate(const QString &s, TDateTime &date);

} // namespace rtl
