#pragma once
// A scripted PDF kit for the extractor's and the reader's tests: pages of text blocks placed in reader
// units, an optional password or open error, and a record of what the extractor asked of it.
#include <QString>
#include <map>
#include <utility>
#include <vector>

#include "pdf/PDFExtractorDebenu.h"

namespace fernwise_test {

constexpr double kF = 4.16666666;

// A block placed in reader units on a page of the given height; corners are put a quarter unit inside
// whole units so the conversion back to units truncates to the intended values.
struct FakeBlock {
  QString text;
  double bounds[8];
};

inline FakeBlock Block(const QString &text, int pageHeight, int top, int left, int height, int width) {
  const double lower = pageHeight - top + 0.25, upper = lower + height + 0.25;
  const double x0 = left + 0.25, x1 = left + width + 0.5;
  FakeBlock b{text, {x0, lower, x1, lower, x1, upper, x0, upper}};
  for (double &v : b.bounds)
    v /= kF;
  return b;
}

struct FakePage {
  int ref = 1;  // 0 or less: the kit cannot find the page
  int list = 1; // 0 or less: no text-block list
  double width = 2550 / kF, height = 3300 / kF;
  bool countsBlocks = true; // false: the list reports 0 blocks, so the reader probes
  std::vector<FakeBlock> blocks;
};

// What the scripted kit does and what the extractor asked of it.
struct Script {
  bool loaded = true;
  QString password;  // empty: the file is not protected
  int openError = 0; // an error other than the password's, when not 0
  std::vector<FakePage> pages = {FakePage{}};
  std::vector<QString> opens; // passwords tried, in order
  int made = 0, freed = 0;
  std::vector<int> released;
  std::map<int, int> options;
};

class FakeKit : public TPDFKit {
public:
  explicit FakeKit(Script &s) : s_(s) { ++s_.made; }
  ~FakeKit() override { ++s_.freed; }
  bool Loaded() const override { return s_.loaded; }
  int DASetTextExtractionOptions(int o, int v) override { return s_.options[o] = v, 1; }
  int DASetTextExtractionWordGap(double) override { return 1; }
  int SetMeasurementUnits(int) override { return 1; }
  int DAOpenFileReadOnly(const QString &, const QString &password) override {
    s_.opens.push_back(password);
    if (s_.openError) {
      error_ = s_.openError;
      return 0;
    }
    if (password != s_.password) {
      error_ = 404;
      return 0;
    }
    return 7;
  }
  int LastErrorCode() override { return std::exchange(error_, 0); }
  int DAGetPageCount(int) override { return static_cast<int>(s_.pages.size()); }
  int DAFindPage(int, int p) override {
    return s_.pages[size_t(p - 1)].ref > 0 ? p : s_.pages[size_t(p - 1)].ref;
  }
  double DAGetPageHeight(int, int ref) override { return s_.pages[size_t(ref - 1)].height; }
  double DAGetPageWidth(int, int ref) override { return s_.pages[size_t(ref - 1)].width; }
  int DAExtractPageTextBlocks(int, int ref, int) override {
    const FakePage &p = s_.pages[size_t(ref - 1)];
    return p.list > 0 ? ref * 100 : p.list;
  }
  int DAGetTextBlockCount(int list) override {
    const FakePage &p = Page(list);
    return p.countsBlocks ? static_cast<int>(p.blocks.size()) : 0;
  }
  QString DAGetTextBlockText(int list, int i) override {
    const FakePage &p = Page(list);
    return i >= 1 && size_t(i) <= p.blocks.size() ? p.blocks[size_t(i - 1)].text : QString();
  }
  double DAGetTextBlockBound(int list, int i, int b) override {
    return Page(list).blocks.at(size_t(i - 1)).bounds[b - 1];
  }
  int DAReleaseTextBlocks(int list) override { return s_.released.push_back(list), 1; }
  QString DAExtractPageText(int, int, int) override { return QStringLiteral("First line\n  second  \n"); }

private:
  const FakePage &Page(int list) { return s_.pages.at(size_t(list / 100 - 1)); }
  Script &s_;
  int error_ = 0;
};

} // namespace fernwise_test
