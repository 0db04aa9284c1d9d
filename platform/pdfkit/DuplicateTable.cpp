#include "platform/pdfkit/DuplicateTable.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <utility>

namespace pdfkit {

namespace {
constexpr double kDuplicateDistance = 0.1; // in font sizes
constexpr double kMinTolerance = 0.01;     // points
constexpr int kFirstCapacityBits = 10;     // 1024 slots
constexpr int kLevels = 12;                // tolerances up to 0.01 * 4^12 points, beyond any page

// A slot's tag: 21 bits of character, 5 of level, 6 of generation (0: never used).
constexpr int kLevelShift = 21, kGenerationShift = 26;
constexpr uint32_t kGenerations = 64;

// Level L holds tolerances from 0.01 * 4^L up to four times that, in cells of sixteen times the smallest of
// them: the square of twice a tolerance spans at most two cells across in its own level and the one above,
// three in the one below. Text of 6.4 to 25.6 points shares one level, so a page mostly searches one level,
// and a look-up mostly reads one cell.
struct Level {
  double lowest;  // the smallest tolerance of the level
  double perCell; // 1 / the side of a cell
};
constexpr std::array<Level, kLevels> kLevelTable = [] {
  std::array<Level, kLevels> table{};
  double lowest = kMinTolerance;
  for (Level &level : table) {
    level = Level{lowest, 1 / (16 * lowest)};
    lowest *= 4;
  }
  return table;
}();

int levelOf(double tolerance) {
  int level = 0;
  while (level + 1 < kLevels && tolerance >= kLevelTable[static_cast<size_t>(level + 1)].lowest)
    ++level;
  return level;
}

// Coordinates stay within a few million cells: glyphs beyond a million points never get here.
int32_t cellOf(double v, int level) {
  const double cells = v * kLevelTable[static_cast<size_t>(level)].perCell;
  const auto whole = static_cast<int32_t>(cells);
  return whole - (cells < whole ? 1 : 0);
}

uint32_t keyOf(uint32_t letter, int level) { return letter | static_cast<uint32_t>(level) << kLevelShift; }
} // namespace

// Multiply-shift hashing: the top bits of the product, where every bit of the cell and the key has mixed.
// They give both the slot and the bit of the filter.
uint64_t DuplicateTable::hashOf(uint32_t key, int32_t cx, int32_t cy) {
  const uint64_t h = uint64_t{static_cast<uint32_t>(cx)} << 32 | static_cast<uint32_t>(cy);
  return (h ^ (uint64_t{key} * 0x9e3779b97f4a7c15ull)) * 0xbf58476d1ce4e5b9ull;
}

bool DuplicateTable::mayHold(uint64_t hash) const {
  const uint64_t bit = hash >> (64 - kFilterBits);
  return (filter_[bit / 64] >> (bit % 64)) & 1;
}

bool DuplicateTable::foundAt(uint32_t tag, size_t slot, double x, double y, double tolerance) const {
  const size_t mask = slots_.size() - 1;
  for (size_t i = slot; slots_[i].tag >> kGenerationShift == generation_; i = (i + 1) & mask) {
    const Slot &s = slots_[i];
    if (s.tag == tag && std::fabs(s.x - x) <= tolerance && std::fabs(s.y - y) <= tolerance &&
        s.tolerance <= 2 * tolerance && 2 * s.tolerance >= tolerance)
      return true;
  }
  return false;
}

bool DuplicateTable::seenBefore(char32_t ch, double x, double y, double size) {
  const double tolerance = std::max(kDuplicateDistance * size, kMinTolerance);
  if (tolerance != lastTolerance_) { // text mostly comes in runs of one size
    lastTolerance_ = tolerance;
    lastLevel_ = levelOf(tolerance);
  }
  const int level = lastLevel_;
  const uint32_t letter = static_cast<uint32_t>(ch) & ((1u << kLevelShift) - 1);
  const uint32_t generation = generation_ << kGenerationShift;
  if ((used_ + 1) * 4 > slots_.size() * 3)
    grow();
  const Slot slot{generation | keyOf(letter, level), static_cast<float>(x), static_cast<float>(y),
                  static_cast<float>(tolerance)};
  const uint64_t own = home(slot);
  __builtin_prefetch(&slots_[static_cast<size_t>(own >> shift_)], 1); // read while the look-up runs
  // The levels beside this one that hold glyphs, and this one.
  for (uint32_t present = levels_ & (7u << level >> 1); present != 0; present &= present - 1) {
    const int l = std::countr_zero(present);
    const uint32_t key = keyOf(letter, l);
    const int32_t firstY = cellOf(y - tolerance, l), lastX = cellOf(x + tolerance, l),
                  lastY = cellOf(y + tolerance, l);
    for (int32_t cx = cellOf(x - tolerance, l); cx <= lastX; ++cx)
      for (int32_t cy = firstY; cy <= lastY; ++cy)
        if (const uint64_t h = hashOf(key, cx, cy);
            mayHold(h) && foundAt(generation | key, static_cast<size_t>(h >> shift_), x, y, tolerance))
          return true;
  }
  insert(slot, static_cast<size_t>(own >> shift_));
  const uint64_t bit = own >> (64 - kFilterBits);
  filter_[bit / 64] |= uint64_t{1} << (bit % 64);
  levels_ |= 1u << level;
  return false;
}

// The hash of the glyph's own cell: the cell of the position as kept, in single precision.
uint64_t DuplicateTable::home(const Slot &slot) {
  const uint32_t key = slot.tag & ((1u << kGenerationShift) - 1);
  const int level = static_cast<int>(key >> kLevelShift);
  return hashOf(key, cellOf(slot.x, level), cellOf(slot.y, level));
}

void DuplicateTable::insert(const Slot &slot, size_t at) {
  const size_t mask = slots_.size() - 1;
  while (slots_[at].tag >> kGenerationShift == generation_)
    at = (at + 1) & mask;
  slots_[at] = slot;
  ++used_;
}

void DuplicateTable::grow() {
  const int bits = slots_.empty() ? kFirstCapacityBits : 64 - shift_ + 2; // four times: fewer copies
  std::vector<Slot> previous = std::exchange(slots_, std::vector<Slot>(size_t{1} << bits));
  shift_ = 64 - bits;
  used_ = 0; // new slots are free: generation 0 is never the table's
  for (const Slot &slot : previous)
    if (slot.tag >> kGenerationShift == generation_)
      insert(slot, static_cast<size_t>(home(slot) >> shift_));
}

void DuplicateTable::clear() {
  used_ = 0;
  levels_ = 0;
  filter_.fill(0);
  if (++generation_ == kGenerations) { // every 63 pages: all slots marked free again
    for (Slot &slot : slots_)
      slot.tag = 0;
    generation_ = 1;
  }
}

} // namespace pdfkit
