#pragma once
// The current date and time from an injectable clock: the system clock unless a test fixes it.
#include <QDateTime>

#include "platform/rtl/Dates.h"

namespace rtl {

// Fix "now" to the given local date and time (tests); ResetClock goes back to the system clock.
void SetClock(const QDateTime &now);
void ResetClock();
QDateTime CurrentDateTime();
TDateTime Now();
TDateTime Today();
int CurrentYear();
// Milliseconds since an arbitrary start, from the same clock (fixed while a test fixes the clock).
quint64 GetTickCount64();

} // namespace rtl
