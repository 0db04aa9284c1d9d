// Lines, pages, the element orderings and the sorts that use them.
#include <cstdlib>

#include "model/MatchHelper.h"
#include "pdf/PDFStatementParser.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"

// --- TLine ---

void TLine::AddText(TTextElement *T) {
  // The first date and the first number that is not whole are kept; later ones do not replace
  // them. 12.50 can become AmountText, 12 cannot.
  if (T->isDate() && !DateText)
    DateText = T;
  if (T->ElementType == TTextElementType::tenumber && !T->isWholeNumber() && !AmountText)
    AmountText = T;
  Texts.Add(T);
  // The first text sets the box outright. Taking the minimum with the zeros left by Clear would
  // pin Top and Left to 0.
  if (Texts.Count() == 1) {
    Top = T->Top;
    Bottom = T->Bottom();
    Left = T->Left;
    Right = T->Right();
  } else {
    Top = std::min(Top, T->Top);
    Bottom = std::max(Bottom, T->Bottom());
    Left = std::min(Left, T->Left);
    Right = std::max(Right, T->Right());
  }
  // Follows the text added last, not the tallest: Bottom 210 and a height of 10 give 205.
  Middle = Bottom - T->Height / 2;
  LastLineHeight = T->Height;
}

void TLine::Clear() {
  Texts.Clear();
  // THeaderScan relies on Bottom being 0 while the header is empty.
  Top = Left = Bottom = Right = 0;
}

namespace {

// The keywords of s, upper-cased and split at commas only; quoted items lose their quotes.
QStringList LineKeywords(const QString &s) { return SplitItems(rtl::UpperCase(s), u',', true); }

template <typename Test> bool AnyElementUpTo(const TLine &line, int checkuntil, Test test) {
  // checkuntil is inclusive and a negative value means the whole line. An empty line gives -1, so
  // the loop does not run and the answer is false.
  const int last = checkuntil < 0 ? line.Texts.Count() - 1 : std::min(checkuntil, line.Texts.Count() - 1);
  for (int i = 0; i <= last; ++i)
    if (test(rtl::UpperCase(line.Texts[i]->Value())))
      return true;
  return false;
}

} // namespace

bool TLine::HasText(const QString &s, int checkuntil) const {
  // Plain substring search: DATE is also found in UPDATED. HasTextMatch leaves the comparison to
  // TMatchHelper instead.
  const QStringList keywords = LineKeywords(s);
  return AnyElementUpTo(*this, checkuntil, [&](const QString &value) {
    for (const QString &k : keywords)
      if (value.contains(k))
        return true;
    return false;
  });
}

bool TLine::HasTextMatch(const QString &s, int checkuntil) const {
  const QStringList keywords = LineKeywords(s);
  return AnyElementUpTo(*this, checkuntil, [&](const QString &value) {
    for (const QString &k : keywords)
      if (TMatchHelper::Match(value, k, false, false))
        return true;
    return false;
  });
}

QStringList SplitItems(const QString &s, QChar delimiter, bool strict) {
  rtl::TStringList list;
  list.Delimiter = delimiter;
  list.QuoteChar = u'"';
  list.StrictDelimiter = strict;
  list.SetDelimitedText(s);
  QStringList items = list.Items();
  items.removeAll(QString()); // an empty keyword is in no text; a trailing blank makes no word
  return items;
}

// --- TPage ---

TTextElement *TPage::Adopt(std::unique_ptr<TTextElement> e) {
  // The page owns the element; the returned pointer stays valid while elements_ grows, because
  // only the owning pointers move.
  elements_.push_back(std::move(e));
  return elements_.back().get();
}

TLine *TPage::NewLine() {
  lines_.push_back(std::make_unique<TLine>());
  return lines_.back().get();
}

void TPage::DropLines() {
  Chars.Clear();
  // The list of plain pointers is emptied before lines_ frees the lines they point to.
  Lines.Clear();
  lines_.clear();
  lines_.shrink_to_fit();
}

// --- Orderings ---

int TextElementCharComparer(const TTextElement *a, const TTextElement *b) {
  if (!a || !b || a == b)
    return 0;
  return a->Top == b->Top ? a->Left - b->Left : a->Top - b->Top;
}

int TextElementStrictLeftComparer(const TTextElement *a, const TTextElement *b) {
  if (!a || !b || a == b)
    return 0;
  return a->Left - b->Left;
}

int TextElementColumnComparer(const TTextElement *a, const TTextElement *b) {
  if (!a || !b || a == b)
    return 0;
  if (a->Value() == b->Value() && a->Top == b->Top && a->Left == b->Left)
    return 0;
  if (a->HeaderElement && a->HeaderElement == b->HeaderElement) {
    // One column: by row, elements that overlap down the page counting as one row.
    int r = a->Top - b->Top;
    // Rows of one column are equal when they overlap: tops 200 and 204 at height 10 form one row,
    // ordered by Left.
    if (a->Bottom() > b->Top && a->Top < b->Bottom())
      r = 0;
    return r != 0 ? r : a->Left - b->Left;
  }
  int r = a->Left - b->Left;
  // Stacked titles that overlap sideways are ordered by Top: MONEY from 100 at top 200 goes before
  // OUT from 95 at top 212, although OUT starts further left.
  if (a->Right() > b->Left && a->Left < b->Right() && std::abs(a->Top - b->Top) > a->Height / 2)
    r = 0;
  if (r != 0)
    return r;
  return std::abs(a->Top - b->Top) >= 2 ? a->Top - b->Top : 0;
}

void SortTexts(TTextList &list, TTextElementComparer compare) {
  std::stable_sort(list.Items().begin(), list.Items().end(),
                   [compare](const TTextElement *a, const TTextElement *b) { return compare(a, b) < 0; });
}

// The column comparer treats overlapping elements specially and need not be transitive, which
// std::stable_sort requires. This loop still ends for such a comparer, and elements comparing as 0
// keep their order.
void InsertionSort(TTextList &list, TTextElementComparer compare) {
  std::vector<TTextElement *> &items = list.Items();
  for (size_t i = 1; i < items.size(); ++i) {
    TTextElement *x = items[i];
    size_t j = i;
    while (j > 0 && compare(items[j - 1], x) > 0) {
      items[j] = items[j - 1];
      --j;
    }
    items[j] = x;
  }
}
