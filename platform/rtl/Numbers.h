#pragma once
// Float parsing and formatting under explicit format settings, banker's rounding and a checked Trunc.
// FormatFloat takes the value to 15 significant digits first, then rounds half away from zero.
#include <QString>
#include <optional>

#include "platform/rtl/FormatSettings.h"

namespace rtl {

// Blanks around allowed, optional sign, digits with the settings' decimal separator, optional exponent.
// Thousand separators are not accepted. "INF"/"NAN" are not numbers.
bool TryStrToFloat(const QString &s, double &value, const TFormatSettings &fs);
bool TryStrToFloat(const QString &s, double &value);
double StrToFloatDef(const QString &s, double defaultValue, const TFormatSettings &fs);
double StrToFloatDef(const QString &s, double defaultValue);

// Sections "positive;negative;zero"; "0" "#" "." "," and quoted literals; exponent forms "E+00".
QString FormatFloat(const QString &format, double value, const TFormatSettings &fs);
QString FormatFloat(const QString &format, double value);
// Shortest text that reads back the same, up to 15 significant digits ("1.5", "1E20").
QString FloatToStr(double value, const TFormatSettings &fs);
QString FloatToStr(double value);

// Round half to even; values outside the 64-bit range give std::nullopt from TryRound.
std::optional<qint64> TryRound(double value);
qint64 Round(double value);
// Truncation toward zero; TryTrunc refuses NaN and values outside the 64-bit range,
// Trunc throws std::range_error for them (never wraps silently).
std::optional<qint64> TryTrunc(double value);
qint64 Trunc(double value);
double Frac(double value);
// Round to 10^digits as the run-time library's RoundTo (half away from zero after scaling).
double RoundTo(double value, int digits);
bool SameValue(double a, double b, double epsilon = 0);

} // namespace rtl
