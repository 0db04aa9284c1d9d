// The duplicate-glyph table on its own, compiled into the test: which glyph repeats which, across cell and
// level edges, and that nothing is lost as the table grows and is cleared page after page.
#include <gtest/gtest.h>

#include <cstddef>

#include "platform/pdfkit/DuplicateTable.h"

namespace {

struct At {
  char32_t ch;
  double x, y, size;
};

TEST(DuplicateTable, FindsTheSameCharacterNearlyAtTheSamePlaceAndSize) {
  struct Case {
    const char *what;
    At first, second;
    bool duplicate;
  };
  const Case cases[] = {
      {"the same glyph again", {U'A', 100, 700, 10}, {U'A', 100, 700, 10}, true},
      {"another character", {U'A', 100, 700, 10}, {U'B', 100, 700, 10}, false},
      {"a tenth of the size away in x", {U'A', 100, 700, 10}, {U'A', 101, 700, 10}, true},
      {"a tenth of the size away in y", {U'A', 100, 700, 10}, {U'A', 100, 699, 10}, true},
      {"just beyond a tenth in x", {U'A', 100, 700, 10}, {U'A', 101.05, 700, 10}, false},
      {"just beyond a tenth in y", {U'A', 100, 700, 10}, {U'A', 100, 701.05, 10}, false},
      {"the next letter of a word", {U'l', 100, 700, 10}, {U'l', 102.2, 700, 10}, false},
      {"under twice the size", {U'A', 100, 700, 10}, {U'A', 100.5, 700, 19.9}, true},
      {"over twice the size", {U'A', 100, 700, 10}, {U'A', 100, 700, 20.5}, false},
      {"under half the size", {U'A', 100, 700, 10}, {U'A', 100, 700, 4.9}, false},
      {"tiny letters: 0.01 points apart", {U'.', 50, 50, 0.001}, {U'.', 50.01, 50, 0.001}, true},
      {"tiny letters: 0.02 points apart", {U'.', 50, 50, 0.001}, {U'.', 50.02, 50, 0.001}, false},
      // Positions on both sides of grid cell edges: 0 in every level, and 10.24 and 40.96 for 10 points.
      {"across the origin", {U'A', -0.3, -0.3, 10}, {U'A', 0.3, 0.3, 10}, true},
      {"across a cell edge", {U'A', 10.0, 40.5, 10}, {U'A', 10.5, 41.2, 10}, true},
      {"across the edge of a size band", {U'A', 100, 700, 25.5}, {U'A', 100.5, 700, 25.7}, true},
      {"across the band edge, other way", {U'A', 100, 700, 25.7}, {U'A', 100.5, 700, 25.5}, true},
      {"a huge letter", {U'A', 10, 10, 9e5}, {U'A', 80010, 10, 9e5}, true},
      {"a huge letter further away", {U'A', 10, 10, 9e5}, {U'A', 100010, 10, 9e5}, false},
      {"far from the page", {U'A', -9e5, 9e5, 10}, {U'A', -9e5 + 0.5, 9e5, 10}, true},
  };
  for (const Case &c : cases) {
    pdfkit::DuplicateTable table;
    EXPECT_FALSE(table.seenBefore(c.first.ch, c.first.x, c.first.y, c.first.size)) << c.what;
    EXPECT_EQ(table.seenBefore(c.second.ch, c.second.x, c.second.y, c.second.size), c.duplicate) << c.what;
  }
}

// 10,000 full stops in a 4-point square, none a duplicate of another; then each again.
TEST(DuplicateTable, KeepsEveryGlyphOfACrowdAsItGrows) {
  pdfkit::DuplicateTable table;
  const auto at = [](int i) { return std::pair{100 + 0.016 * (i % 250), 100 + 0.025 * (i / 250)}; };
  int seen = 0;
  for (int i = 0; i < 10000; ++i)
    seen += table.seenBefore(U'.', at(i).first, at(i).second, 0.1);
  EXPECT_EQ(seen, 0);
  for (int i = 0; i < 10000; ++i)
    seen += table.seenBefore(U'.', at(i).first + 0.004, at(i).second - 0.004, 0.1);
  EXPECT_EQ(seen, 10000);
}

TEST(DuplicateTable, ForgetsThePageButKeepsItsCapacity) {
  pdfkit::DuplicateTable table;
  for (int i = 0; i < 5000; ++i)
    table.seenBefore(U'x', 10 + 5.0 * (i % 100), 10 + 12.0 * (i / 100), 10);
  const size_t capacity = table.capacity();
  EXPECT_GE(capacity, 5000u);
  // Many pages, more than the generations a slot can tell apart: no page sees another's glyphs.
  for (int page = 0; page < 200; ++page) {
    table.clear();
    EXPECT_FALSE(table.seenBefore(U'x', 10, 10, 10)) << "page " << page;
    EXPECT_TRUE(table.seenBefore(U'x', 10, 10, 10)) << "page " << page;
  }
  EXPECT_EQ(table.capacity(), capacity);
}

} // namespace
