#pragma once
// Page texts written in a test as (text, Top, Left, Width), every element 20 high, and read back the same
// way, so a case shows the elements before and after a step.
#include <ostream>
#include <string>
#include <vector>

#include "pdf/PDFStatementParser.h"

struct E {
  std::string text;
  int top, left, width;
  bool operator==(const E &) const = default;
};
using Texts = std::vector<E>;

inline std::ostream &operator<<(std::ostream &os, const E &e) {
  return os << '"' << e.text << "\" " << e.top << ',' << e.left << ',' << e.width;
}

inline void Fill(TPage &page, const Texts &texts) {
  for (const E &e : texts)
    page.Texts.Add(page.NewElement(QString::fromStdString(e.text), e.top, e.left, 20, e.width));
}

inline Texts Read(const TPage &page) {
  Texts out;
  for (const TTextElement *t : page.Texts)
    out.push_back({t->Value().toStdString(), t->Top, t->Left, t->Width});
  return out;
}
