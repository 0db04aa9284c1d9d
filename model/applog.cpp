/*
 * Keeps one process-wide pointer to the caller's list, which both logging calls test before they
 * format anything.
 */
#include "model/applog.h"

#include "platform/rtl/Clock.h"
#include "platform/rtl/Dates.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/UnitState.h"

namespace {

// Returns the pointer by reference so that callers can assign through it; the function-local
// static is initialised on first use.
QStringList *&Target() {
  static QStringList *target = nullptr;
  return target;
}

void DetachLogTarget() { Target() = nullptr; }

} // namespace

FERNWISE_UNIT_RESET(DetachLogTarget);

void SetLogTarget(QStringList *target) { Target() = target; }

QStringList *LogTarget() { return Target(); }

void Log(const QString &s) {
  if (!Target())
    return;
  Target()->append(rtl::FormatDateTime(rtl::FormatSettings().LongTimeFormat, rtl::Now()) + u':' + s);
}

void LogValue(int n) {
  if (!Target())
    return;
  Target()->append(QString::number(n));
}
