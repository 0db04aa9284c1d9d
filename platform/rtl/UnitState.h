#pragma once
// Registry of the resets of every unit that keeps process-wide state.
// A unit registers its reset once (see FERNWISE_UNIT_RESET); tests call ResetAllUnitState before each test.

namespace rtl {

using UnitResetFunction = void (*)();

void RegisterUnitReset(UnitResetFunction reset);
void ResetAllUnitState();

struct UnitResetRegistration {
  explicit UnitResetRegistration(UnitResetFunction reset) { RegisterUnitReset(reset); }
};

} // namespace rtl

// Place once in a unit's .cpp: FERNWISE_UNIT_RESET(ResetMyUnit);
#define FERNWISE_UNIT_RESET(fn)                                                                              \
  static const ::rtl::UnitResetRegistration fernwiseUnitReset_##fn { fn }
