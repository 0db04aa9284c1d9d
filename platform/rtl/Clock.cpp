#include "platform/rtl/Clock.h"

#include <QElapsedTimer>
#include <optional>

#include "platform/rtl/UnitState.h"

namespace rtl {

namespace {
std::optional<QDateTime> &fixedNow() {
  static std::optional<QDateTime> now;
  return now;
}
} // namespace

void SetClock(const QDateTime &now) { fixedNow() = now; }
void ResetClock() { fixedNow().reset(); }

QDateTime CurrentDateTime() { return fixedNow() ? *fixedNow() : QDateTime::currentDateTime(); }
TDateTime Now() { return FromQDateTime(CurrentDateTime()); }
TDateTime Today() { return DateOf(Now()); }
// The local year is read from the system clock at most once a second: reading it takes the time zone
// files each time, and date recognition asks for it on every conversion.
int CurrentYear() {
  if (fixedNow())
    return fixedNow()->date().year();
  static QElapsedTimer sinceRead;
  static int year = 0;
  if (!sinceRead.isValid() || sinceRead.elapsed() >= 1000) {
    year = QDateTime::currentDateTime().date().year();
    sinceRead.start();
  }
  return year;
}

quint64 GetTickCount64() {
  if (fixedNow())
    return quint64(fixedNow()->toMSecsSinceEpoch());
  static QElapsedTimer timer = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return quint64(timer.elapsed());
}

FERNWISE_UNIT_RESET(ResetClock);

} // namespace rtl
