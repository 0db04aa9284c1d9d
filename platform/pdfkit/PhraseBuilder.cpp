#include "platform/pdfkit/PhraseBuilder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace pdfkit {

static_assert(sizeof(wchar_t) == 4, "block text holds one Unicode character per wchar_t");

namespace {
constexpr double kUprightSlope = 0.0175;   // about one degree: text this close to level counts as upright
constexpr double kSameDirection = 0.99985; // cosine of one degree
constexpr double kLineTolerance = 0.2;     // baseline shift, in font sizes, still on the same line
constexpr double kBackwardLimit = 0.1;     // a step back from the last glyph's origin, in font sizes, still
                                           // read as the same run (beyond it the text goes backwards)
constexpr double kBlankGap = 0.1;          // a gap this wide between letters reads as a blank; narrower
                                           // letters touch and stay one text across a change of font
constexpr double kSizeTolerance = 0.01;    // relative size difference still counted as one font
constexpr double kCoordinateLimit = 1.0e6; // glyphs beyond this are not on any page
// Room made at once, so that blocks and their texts seldom grow step by step: a statement page has a few
// hundred blocks, most of them under 32 characters.
constexpr size_t kBlocksAtStart = 512;
constexpr size_t kBlockTextAtStart = 32;
} // namespace

PhraseBuilder::PhraseBuilder(const TextOptions &options, DuplicateTable &duplicates)
    : options_(options), duplicates_(duplicates) {
  duplicates_.clear();
  blocks_.reserve(kBlocksAtStart);
}

bool PhraseBuilder::isUpright(const Glyph &g) { return g.dirX > 0 && std::fabs(g.dirY) <= kUprightSlope; }

bool PhraseBuilder::continuesBlock(const Glyph &g, bool blank, bool upright) const {
  const OpenBlock &b = open_;
  if (!b.active || b.upright != upright)
    return false;
  if (!upright && g.dirX * b.dirX + g.dirY * b.dirY < kSameDirection)
    return false;
  const double across = (g.x - b.originX) * b.normX + (g.y - b.originY) * b.normY;
  if (std::fabs(across) > kLineTolerance * b.size)
    return false;
  // The gap is measured from where the font's widths put the pen; going backwards is measured from the last
  // glyph's origin, so that fonts with wrong widths (glyphs placed closer than their advance) stay whole.
  const double gap = (g.x - b.penX) * b.dirX + (g.y - b.penY) * b.dirY;
  const double step = (g.x - b.lastX) * b.dirX + (g.y - b.lastY) * b.dirY;
  if (gap > options_.wordGap * b.size || step < -kBackwardLimit * b.size)
    return false;
  // A letter that touches the one before it continues the text whatever its font or colour (an amount with
  // one digit in another font); after a gap or a blank a change of font or colour ends the block.
  const bool touches = !b.endsWithBlank && gap < kBlankGap * b.size;
  return blank || touches || sameLook(g);
}

bool PhraseBuilder::sameLook(const Glyph &g) const {
  const OpenBlock &b = open_;
  if (!options_.ignoreFont &&
      (b.font != g.font || std::fabs(g.size - b.fontSize) > kSizeTolerance * b.fontSize))
    return false;
  return options_.ignoreColour || g.colour == b.colour;
}

void PhraseBuilder::add(const Glyph &g) {
  lastGlyphKept_ = false;
  if (isControl(g.ch) || !(g.size > 0))
    return;
  for (double v : {g.x, g.y, g.advX, g.advY, g.size})
    if (!std::isfinite(v) || std::fabs(v) > kCoordinateLimit)
      return;
  const bool upright = isUpright(g);
  if (!upright && options_.ignoreRotated)
    return;
  if (options_.ignoreDuplicates && duplicates_.seenBefore(g.ch, g.x, g.y, g.size))
    return;
  if (isBlank(g.ch)) {
    addBlank(g, upright);
    return;
  }
  if (!continuesBlock(g, false, upright)) {
    closeBlock();
    startBlock(g, upright);
  }
  appendGlyph(g);
  lastGlyphKept_ = true;
}

void PhraseBuilder::addBlank(const Glyph &g, bool upright) {
  if (!continuesBlock(g, true, upright))
    return; // a blank of its own begins nothing; the next letter decides
  if (open_.endsWithBlank && options_.splitOnDoubleSpace) {
    closeBlock();
    return;
  }
  if (!open_.endsWithBlank) {
    open_.text.push_back(L' ');
    open_.endsWithBlank = true;
  }
  open_.penX = g.x + g.advX;
  open_.penY = g.y + g.advY;
  open_.lastX = g.x;
  open_.lastY = g.y;
}

void PhraseBuilder::addToLastGlyph(char32_t ch) {
  if (lastGlyphKept_ && open_.active && !isControl(ch))
    open_.text.push_back(static_cast<wchar_t>(ch));
}

void PhraseBuilder::startBlock(const Glyph &g, bool upright) {
  open_ = OpenBlock{};
  open_.active = true;
  open_.upright = upright;
  open_.size = g.size;
  if (!upright) {
    open_.dirX = g.dirX;
    open_.dirY = g.dirY;
  }
  open_.normX = -open_.dirY;
  open_.normY = open_.dirX;
  open_.originX = open_.penX = g.x;
  open_.originY = open_.penY = g.y;
  open_.text.reserve(kBlockTextAtStart);
  open_.uMin = open_.vMin = std::numeric_limits<double>::max();
  open_.uMax = open_.vMax = std::numeric_limits<double>::lowest();
}

void PhraseBuilder::appendGlyph(const Glyph &g) {
  OpenBlock &b = open_;
  const double gap = (g.x - b.penX) * b.dirX + (g.y - b.penY) * b.dirY;
  if (!b.text.empty() && !b.endsWithBlank && gap >= kBlankGap * b.size)
    b.text.push_back(L' ');
  b.text.push_back(static_cast<wchar_t>(g.ch));
  b.endsWithBlank = false;
  if (b.font != g.font)
    b.font = g.font;
  b.fontSize = g.size;
  b.colour = g.colour;

  const double dx = g.x - b.originX, dy = g.y - b.originY;
  const double u0 = dx * b.dirX + dy * b.dirY;
  const double u1 = u0 + g.advX * b.dirX + g.advY * b.dirY;
  const double v = dx * b.normX + dy * b.normY;
  const double descent = options_.ignoreDescenders ? 0.0 : g.descent;
  b.uMin = std::min({b.uMin, u0, u1});
  b.uMax = std::max({b.uMax, u0, u1});
  b.vMin = std::min(b.vMin, v + descent * g.size);
  b.vMax = std::max(b.vMax, v + g.ascent * g.size);
  b.penX = g.x + g.advX;
  b.penY = g.y + g.advY;
  b.lastX = g.x;
  b.lastY = g.y;
}

void PhraseBuilder::closeBlock() {
  OpenBlock &b = open_;
  if (!b.active)
    return;
  b.active = false;
  while (!b.text.empty() && b.text.back() == L' ')
    b.text.pop_back();
  if (b.text.empty())
    return;
  TextBlock block;
  block.text = std::move(b.text);
  if (b.upright) {
    // Level text gets a rectangle whose left and right sides are exactly vertical.
    const double x0 = b.originX + b.uMin, x1 = b.originX + b.uMax;
    const double y0 = b.originY + b.vMin, y1 = b.originY + b.vMax;
    const double corners[8] = {x0, y0, x1, y0, x1, y1, x0, y1};
    std::copy(corners, corners + 8, block.bounds);
  } else {
    const double us[4] = {b.uMin, b.uMax, b.uMax, b.uMin};
    const double vs[4] = {b.vMin, b.vMin, b.vMax, b.vMax};
    for (int i = 0; i < 4; ++i) {
      block.bounds[2 * i] = b.originX + us[i] * b.dirX + vs[i] * b.normX;
      block.bounds[2 * i + 1] = b.originY + us[i] * b.dirY + vs[i] * b.normY;
    }
  }
  blocks_.push_back(std::move(block));
}

std::vector<TextBlock> PhraseBuilder::finish() {
  closeBlock();
  if (options_.sortBlocks) {
    std::stable_sort(blocks_.begin(), blocks_.end(), [](const TextBlock &a, const TextBlock &b) {
      const double topA = std::max(a.bounds[5], a.bounds[7]), topB = std::max(b.bounds[5], b.bounds[7]);
      if (topA != topB)
        return topA > topB;
      return std::min(a.bounds[0], a.bounds[6]) < std::min(b.bounds[0], b.bounds[6]);
    });
  }
  duplicates_.clear();
  lastGlyphKept_ = false;
  std::vector<TextBlock> done = std::move(blocks_);
  blocks_.clear();
  return done;
}

} // namespace pdfkit
