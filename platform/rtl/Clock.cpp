#include "platform/rtl/Clock.h"

#include <QElapsedTimer>
#include <ctime>
#include <optional>

#include "platform/rtl/UnitState.h"

namespace rtl {

namespace {
std::optional<QDateTime> &fixedNow() {
  static std::optional<QDateTime> now;
  return now;
}

// Milliseconds of a monotonic clock of a few milliseconds' resolution: reading it costs a memory read where
// the exact clock asks the processor's time counter, which a virtual machine may make slow.
qint64 CoarseMilliseconds() {
#ifdef CLOCK_MONOTONIC_COARSE
  timespec ts{};
  if (clock_gettime(CLOCK_MONOTONIC_COARSE, &ts) == 0)
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
#endif
  static QElapsedTimer timer = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return timer.elapsed();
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
  static qint64 readAt = 0;
  static int year = 0;
  const qint64 now = CoarseMilliseconds();
  if (year == 0 || now - readAt >= 1000) {
    year = QDateTime::currentDateTime().date().year();
    readAt = now;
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
