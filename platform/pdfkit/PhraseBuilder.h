// Joins positioned glyphs into text blocks: phrases along one line of text, cut where the font or colour
// changes after a gap (letters that touch stay together across such a change).
// Feed glyphs in drawing order; blocks come out in the order of their first glyph unless sorting is asked
// for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pdfkit/DuplicateTable.h"

namespace pdfkit {

struct TextOptions {
  bool ignoreFont = false;
  bool ignoreColour = false;
  bool sortBlocks = false;
  bool ignoreDescenders = false;
  bool ignoreDuplicates = false;
  bool splitOnDoubleSpace = false;
  bool ignoreRotated = false;
  double wordGap = 0.2; // as a factor of the font size
};

// One drawn glyph in page space: points, origin at the page's lower-left corner, y growing upward.
struct Glyph {
  char32_t ch = 0;
  double x = 0, y = 0;                 // origin on the baseline
  double advX = 0, advY = 0;           // pen movement to the next glyph
  double dirX = 1, dirY = 0;           // unit vector along the baseline
  double size = 0;                     // font size in points
  double ascent = 0.8, descent = -0.2; // in units of the size
  const char *font = "";               // font name, valid for the call
  int colour = 0;                      // 0xRRGGBB, or a negative value for text drawn without a colour
};

// Corners in the order bottom-left, bottom-right, top-right, top-left, each as x then y.
struct TextBlock {
  std::wstring text;
  double bounds[8] = {};
};

class PhraseBuilder {
public:
  // The duplicate table is the document's, so that its capacity serves every page; it starts empty here.
  PhraseBuilder(const TextOptions &options, DuplicateTable &duplicates);

  void add(const Glyph &glyph);
  // Further characters of the glyph added last (a ligature standing for several letters).
  void addToLastGlyph(char32_t ch);
  // Ends the open block and hands over every block; the builder is empty afterwards.
  std::vector<TextBlock> finish();

private:
  struct OpenBlock {
    bool active = false;
    bool upright = true;
    std::string font; // font, size and colour of the glyph added last
    double fontSize = 0;
    int colour = 0;
    double size = 0; // the first glyph's size, which the block's distances are measured in
    double dirX = 1, dirY = 0, normX = 0, normY = 1;
    double originX = 0, originY = 0;               // baseline origin of the first glyph
    double penX = 0, penY = 0;                     // where the next glyph would start
    double lastX = 0, lastY = 0;                   // origin of the last glyph
    double uMin = 0, uMax = 0, vMin = 0, vMax = 0; // ink extent along and across the baseline
    std::wstring text;
    bool endsWithBlank = false;
  };

  static bool isBlank(char32_t ch) { return ch == U' ' || ch == U'\t'; }
  static bool isControl(char32_t ch) { return ch < 0x20 || (ch >= 0x7f && ch < 0xa0) || ch > 0x10ffff; }
  static bool isUpright(const Glyph &g);
  bool continuesBlock(const Glyph &g, bool blank, bool upright) const;
  bool sameLook(const Glyph &g) const;
  void addBlank(const Glyph &g, bool upright);
  void startBlock(const Glyph &g, bool upright);
  void appendGlyph(const Glyph &g);
  void closeBlock();

  TextOptions options_;
  OpenBlock open_;
  bool lastGlyphKept_ = false;
  std::vector<TextBlock> blocks_;

  DuplicateTable &duplicates_;
};

} // namespace pdfkit
