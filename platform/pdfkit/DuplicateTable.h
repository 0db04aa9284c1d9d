// The glyphs already read on a page, for finding a character drawn again at nearly the same place: bold
// faked by drawing twice, text repeated under a shadow, a word both filled and stroked.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pdfkit {

class DuplicateTable {
public:
  // True when the glyph repeats one already seen: the same character, at most a tenth of the new glyph's size
  // away in x and in y (never less than 0.01 points), and about as large (their tolerances within a factor of
  // two). Otherwise the glyph is remembered and false comes back.
  bool seenBefore(char32_t ch, double x, double y, double size);
  // Forgets every glyph without going over the table (but once in 63 times); the capacity stays for the next
  // page.
  void clear();
  size_t capacity() const { return slots_.size(); }

private:
  // Glyphs sit in square grid cells whose side follows their tolerance (a level per power of four), so a
  // look-up reads at most 17 cells of three levels whatever the size (mostly one cell of one level), and one
  // cell holds at most 512 glyphs of one character that are not duplicates of each other.
  struct Slot {
    uint32_t tag; // generation, level and character; the slot is in use when its generation is the table's
    float x, y, tolerance;
  };

  static uint64_t hashOf(uint32_t key, int32_t cx, int32_t cy);
  static uint64_t home(const Slot &slot);
  bool mayHold(uint64_t hash) const;
  bool foundAt(uint32_t tag, size_t slot, double x, double y, double tolerance) const;
  void insert(const Slot &slot, size_t at);
  void grow();

  std::vector<Slot> slots_;
  size_t used_ = 0;
  int shift_ = 64; // 64 less the bits of a slot number
  uint32_t generation_ = 1;
  uint32_t levels_ = 0; // bit L set when a glyph of level L is in the table
  double lastTolerance_ = 0;
  int lastLevel_ = 0;
  // A bit per hash value of 14 bits, set when a glyph with that hash is in the table: most look-ups end here,
  // in two kilobytes, without reading the table.
  static constexpr int kFilterBits = 14;
  std::array<uint64_t, (size_t{1} << kFilterBits) / 64> filter_{};
};

} // namespace pdfkit
