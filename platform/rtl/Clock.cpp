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
int CurrentYear() { return CurrentDateTime().date().year(); }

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
