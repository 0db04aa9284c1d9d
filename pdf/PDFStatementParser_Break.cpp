// Splitting texts into words (BreakHeader, BreakIt) and looking ahead along a page's texts.
#include "model/MatchHelper.h"
#include "pdf/PDFStatementMatches.h"
#include "pdf/PDFStatementParser.h"
#include "platform/rtl/Strings.h"

namespace {

// The text cut at runs of blanks and control characters; a part in double quotes stays one word.
QStringList Words(const QString &s) { return SplitItems(s, u' ', false); }

int Len(const QString &s) { return static_cast<int>(s.size()); }

// part × whole ÷ parts, cut toward zero, without overflow on the way.
int Share(int part, int whole, int parts) {
  return parts == 0 ? 0 : static_cast<int>(static_cast<qint64>(part) * whole / parts);
}

bool MatchesAny(const QString &s, const QString &list) { return TMatchHelper::Match(s, list, false, false); }

// Column hints in a header text: a date, "TRANSPOST" or an amount word, then, while at most one was found,
// debit, credit, description (counted twice) and check words.
int ColumnHints(const QString &v) {
  int n = int(MatchesAny(v, DateWordMatches)) +
          int(TMatchHelper::Match(v, QStringLiteral("\"TRANSPOST\""), true, false)) +
          int(MatchesAny(v, AmountColumnMatches));
  for (const QString *list : {&DebitColumnMatches, &CreditColumnMatches, &MemoColumnMatches,
                              &MemoColumnMatches, &CheckColumnMatches})
    if (n <= 1)
      n += int(MatchesAny(v, *list));
  return n;
}

bool IsHeaderWord(const QString &s) { return TMatchHelper::Match(s, AllHeaderMatches, true, true); }

// Neighbouring words that together make one header word are written as one, without blanks.
void JoinHeaderWords(QStringList &words) {
  qsizetype i = 0;
  while (i < words.size() - 1) {
    if (IsHeaderWord(words[i] + words[i + 1])) {
      words[i] += words[i + 1];
      words.removeAt(i + 1);
    } else if (i < words.size() - 2 && IsHeaderWord(words[i] + words[i + 1] + words[i + 2])) {
      words[i] += words[i + 1] + words[i + 2];
      words.remove(i + 1, 2);
    } else {
      ++i;
    }
  }
}

bool DateOrAmount(const QString &s) { return TTextElement::CheckIfDate(s) || TTextElement::CheckIfAmount(s); }

// Words that make one date or amount together ("JAN 15 2019", "ARR 12/05") are kept as one.
void JoinValueWords(QStringList &words) {
  qsizetype i = 0;
  while (i < words.size()) {
    const qsizetype count = words.size();
    if (i < count - 1 && rtl::UpperCase(words[i]).contains(u"ARR") &&
        TTextElement::CheckIfDate(words[i + 1])) {
      words[i] += u' ' + words[i + 1];
      words.removeAt(i + 1);
    } else if (i < count - 2 && DateOrAmount(words[i] + u' ' + words[i + 1] + u' ' + words[i + 2])) {
      words[i] += u' ' + words[i + 1] + u' ' + words[i + 2];
      words.remove(i + 1, 2);
    } else if (i < count - 1 && DateOrAmount(words[i] + u' ' + words[i + 1])) {
      words[i] += u' ' + words[i + 1];
      words.removeAt(i + 1);
    } else {
      ++i;
    }
  }
}

bool IsBoilerPlate(const TTextElement *p) {
  return TMatchHelper::Match(p->Value(), NotHeaderMatches, false, true);
}

} // namespace

void TTextElement::BreakHeader(TTextElement *t, int tindex, TPage &page) {
  const QString value = t->Value();
  if (value.isEmpty() || IsBoilerPlate(t))
    return;
  if (!TMatchHelper::Match(value, HeaderPartMatches, true, true) && ColumnHints(value) < 2)
    return;
  const int W0 = t->Width;
  const int L0 = Len(value);
  QStringList words = Words(value);
  JoinHeaderWords(words);
  // Carve words off the right end; each gets its share of the width by its number of characters.
  int r = L0;
  for (qsizetype i = words.size() - 1; i >= 1; --i) {
    const int w = Share(Len(words[i]), W0, L0);
    TTextElement *e = page.NewElement(words[i], t->Top, t->Right() - w, t->Height, w);
    r = r - Len(words[i]) - 1;
    t->Width = Share(r, W0, L0);
    page.Texts.Insert(tindex + 1, e);
    words.removeLast();
  }
  if (!words.isEmpty())
    t->SetValue(words[0]);
  t->Width = Share(Len(t->Value()), W0, L0);
}

void TTextElement::BreakIt(TTextElement *t, int tindex, TPage &page) {
  if (t->Value().isEmpty() || !t->Value().contains(u' '))
    return;
  QStringList words = Words(rtl::Trim(t->Value()));
  const int W0 = t->Width;
  const int L0 = Len(t->Value());
  JoinValueWords(words);
  for (qsizetype i = words.size() - 1; i >= 1; --i) {
    const int w = Share(Len(words[i]), W0, L0);
    TTextElement *e = page.NewElement(words[i], t->Top, t->Right() - w, t->Height, w);
    e->SetBroken(true);
    t->Width -= w; // no room is kept for the blanks between words
    page.Texts.Insert(tindex + 1, e);
    words.removeLast();
  }
  if (!words.isEmpty())
    t->SetValue(words[0]);
  t->Width = Share(Len(t->Value()), W0, L0);
}

bool TTextElement::TextOnlyOnLine(const TTextElement *tfirst, int tindex, const TPage &page) {
  for (int j = tindex + 1, seen = 0; j < page.Texts.Count() && seen < 4; ++j, ++seen) {
    const TTextElement *p = page.Texts[j];
    if (p->Top > tfirst->Bottom())
      break;
    if (!p->isText())
      return false;
  }
  for (int j = tindex - 1, seen = 0; j >= 0 && seen < 4; --j, ++seen) {
    const TTextElement *q = page.Texts[j];
    if (!q || q->Bottom() < tfirst->Bottom())
      break;
    if (!q->isText())
      return false;
  }
  return true;
}

bool TTextElement::AmountOnLine(const TTextElement *tfirst, int tindex, TPage &page) {
  for (int j = tindex + 1, seen = 0; j < page.Texts.Count() && seen < 21; ++j, ++seen) {
    TTextElement *p = page.Texts[j];
    if (p->isText() && p->Value().contains(u' ') && !IsBoilerPlate(p))
      BreakIt(p, j, page);
    if (p->Top >= tfirst->Bottom())
      return false;
    if (p->isAmount())
      return true;
  }
  return false;
}

bool TTextElement::DateOnLine(const TTextElement *tfirst, int tindex, TPage &page) {
  for (int j = tindex + 1, seen = 0; j < page.Texts.Count() && seen < 21; ++j, ++seen) {
    TTextElement *p = page.Texts[j];
    if (p->isText())
      BreakIt(p, j, page);
    if (p->Top > tfirst->Bottom())
      return false;
    if (p->isDate())
      return true;
  }
  return false;
}
