/*
 * Collects reset functions and runs them in order of registration.
 */
#include "platform/rtl/UnitState.h"

#include <vector>

namespace rtl {

namespace {
// Built on first call, so static registrations elsewhere needn't wait for this unit's
// initialisation.
std::vector<UnitResetFunction> &resets() {
  static std::vector<UnitResetFunction> list;
  return list;
}
} // namespace

void RegisterUnitReset(UnitResetFunction reset) { resets().push_back(reset); }

void ResetAllUnitState() {
  for (UnitResetFunction reset : resets())
    reset();
}

} // namespace rtl
