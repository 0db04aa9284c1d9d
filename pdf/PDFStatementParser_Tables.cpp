// TCompleteTable: column kinds of header texts, fitting row elements to the header's columns, headers made
// up from a row, and the membership tests on the table's lines.
#include <QHash>

#include "model/MatchHelper.h"
#include "model/applog.h"
#include "pdf/PDFStatementMatches.h"
#include "pdf/PDFStatementParser.h"
#include "platform/rtl/UnitState.h"

namespace {

bool Contains(const QString &s, const QString &list) { return TMatchHelper::Match(s, list, false, false); }
bool StartsWith(const QString &s, const QString &list) { return TMatchHelper::Match(s, list, false, true); }
bool IsWordOf(const QString &s, const QString &list) { return TMatchHelper::Match(s, list, true, true); }

// Check-number, type and reference columns count as description columns.
const QString &DescriptionLikeColumns() {
  static const QString list =
      TMatchHelper::KeywordList({keyword_items::MemoColumnMatches, keyword_items::CheckColumnMatches,
                                 keyword_items::TypeColumnMatches, keyword_items::ReferenceColumnMatches});
  return list;
}

const QString &MethodOrReference() {
  static const QString list = QStringLiteral("\"METHOD\",\"REFERENCE\"");
  return list;
}

bool Overlaps(const TTextElement *a, const TTextElement *b) {
  return a->Right() >= b->Left && b->Right() >= a->Left;
}

// The column kinds of header texts, kept by text: the rows of a table ask them of its few header texts again
// and again, and they depend on the text alone. Dropping them changes no result.
struct TColumnKinds {
  QHash<QString, quint8> map;
  QHash<QString, bool> date;
  QHash<QString, bool> amount;
};

TColumnKinds &ColumnKinds() {
  thread_local TColumnKinds kinds;
  return kinds;
}

void ForgetColumnKinds() { ColumnKinds() = TColumnKinds(); }

// The value kept for s, or the one compute gives, kept from now on; texts made at run time cannot pile up.
template <typename Value, typename Compute>
Value Remembered(QHash<QString, Value> &kept, const QString &s, Compute compute) {
  constexpr qsizetype kMaxKept = 1024;
  const auto found = kept.constFind(s);
  if (found != kept.cend())
    return *found;
  const Value value = compute();
  if (kept.size() >= kMaxKept)
    kept.clear();
  kept.insert(s, value);
  return value;
}

} // namespace

FERNWISE_UNIT_RESET(ForgetColumnKinds);

// --- Ownership ---

TTextElement *TCompleteTable::NewElement(const QString &value, int top, int left, int height, int width) {
  elements_.push_back(std::make_unique<TTextElement>(value, top, left, height, width));
  elements_.back()->SetMadeUp();
  return elements_.back().get();
}

const TLine *TCompleteTable::OwnSectionHeader() const {
  const auto printed = [](const TTextElement *e) { return !e->MadeUp(); };
  return std::any_of(Header.Texts.begin(), Header.Texts.end(), printed) ? &Header : SectionHeader;
}

TLine *TCompleteTable::NewLine() {
  lines_.push_back(std::make_unique<TLine>());
  return lines_.back().get();
}

// --- Column kinds ---

quint8 TCompleteTable::HeaderTextMapPrecise(const QString &s, bool fullmatch, bool start) {
  auto matches = [&](const QString &list) { return TMatchHelper::Match(s, list, fullmatch, start); };
  if (fullmatch && matches(MemoHeaderMatches) && !Contains(s, DateHeaderMatches))
    return kColumnDateAndMemo;
  if (fullmatch && matches(DateColumnMatches))
    return kColumnDate;
  if (!fullmatch && start && StartsWith(s, DateWordMatches))
    return kColumnDate;
  if (!fullmatch && !start && Contains(s, DateHeaderMatches))
    return kColumnDate;
  if (matches(DebitColumnMatches))
    return kColumnDebit;
  if (matches(CreditColumnMatches))
    return kColumnCredit;
  if (matches(AmountColumnMatches))
    return kColumnAmount;
  if (matches(BalanceColumnMatches))
    return kColumnBalance;
  if (matches(DescriptionLikeColumns()))
    return kColumnMemo;
  return 0;
}

quint8 TCompleteTable::HeaderTextMap(const QString &s) {
  return Remembered(ColumnKinds().map, s, [&] {
    quint8 kind = HeaderTextMapPrecise(s, true, true);
    if (kind == 0)
      kind = HeaderTextMapPrecise(s, false, true);
    if (kind == 0)
      kind = HeaderTextMapPrecise(s, false, false);
    return kind;
  });
}

quint8 TCompleteTable::HeaderMap() const {
  quint8 map = 0;
  for (const TTextElement *e : Header.Texts)
    map |= HeaderTextMap(e->Value());
  return map;
}

bool TCompleteTable::IsDateColumn(const QString &s) {
  return Remembered(ColumnKinds().date, s, [&] {
    const bool dateWords =
        IsWordOf(s, DateColumnMatches) || StartsWith(s, DateWordMatches) || Contains(s, DateHeaderMatches);
    return dateWords && !Contains(s, ReferenceColumnMatches) && !Contains(s, MemoColumnMatches);
  });
}

bool TCompleteTable::IsAmountColumn(const QString &s) {
  return Remembered(ColumnKinds().amount, s, [&] {
    return Contains(s, MoneyColumnMatches) && !Contains(s, MemoColumnMatches) &&
           !Contains(s, MethodOrReference()) && !Contains(s, ReferenceColumnMatches) && !IsDateColumn(s);
  });
}

TTextElement *TCompleteTable::MemoColumn() const {
  for (TTextElement *e : Header.Texts)
    if (StartsWith(e->Value(), MemoColumnMatches))
      return e;
  return nullptr;
}

bool TTextElement::FitsMemoColumn(const TCompleteTable &C) const {
  const TTextElement *m = C.MemoColumn();
  return m && Overlaps(this, m);
}

// --- Membership ---

bool TCompleteTable::InLines(const TTextElement *element) const {
  if (Header.Texts.IndexOf(element) >= 0)
    return true;
  for (const TLine *line : Lines)
    if (line->Texts.IndexOf(element) >= 0)
      return true;
  return false;
}

bool TCompleteTable::FirstInLine(TPage &page, TTextElement *first, int ifirst) const {
  TLine L;
  L.AddText(first);
  bool goOn = ifirst == 0;
  if (!goOn) {
    const TTextElement *r = page.Texts[ifirst - 1];
    if (r && r->ElementType == TTextElementType::tenumber && ifirst > 1)
      r = page.Texts[ifirst - 2];
    // The text before it lies above it or to its right: first begins its row.
    goOn = !r || r->Middle() < first->Top || first->Right() < r->Left;
  }
  if (goOn)
    for (int i = ifirst + 1; i < page.Texts.Count(); ++i) {
      TTextElement *e = page.Texts[i];
      if (e->Middle() > L.Bottom)
        break;
      L.AddText(e);
    }
  InsertionSort(L.Texts, TextElementColumnComparer);
  const int n = L.Texts.Count();
  return L.Texts.First() == first && (n > 2 || (n == 2 && first->isDate()));
}

// --- Headers made up from rows ---

void TCompleteTable::AddDateToHeader(const TLine &line) {
  if (line.Texts.Count() < 2 || !line.Texts.First()->isDate() || Header.Texts.IsEmpty())
    return;
  TTextElement *e = NewElement(QStringLiteral("Date"), Header.Top, Header.Left, Header.Texts.First()->Height,
                               line.Texts.First()->Width);
  Header.Texts.Insert(0, e); // the header's bounds stay as they are
  Header.Texts[1]->Left = line.Texts[1]->Left;
}

void TCompleteTable::AddAmountToHeader(const TLine &line) {
  if (line.Texts.Count() < 2 || !line.Texts.Last()->isAmount() || Header.Texts.IsEmpty())
    return;
  const TTextElement *last = line.Texts.Last();
  Header.AddText(NewElement(QStringLiteral("Amount"), Header.Top, last->Left, Header.Texts.First()->Height,
                            last->Width));
}

namespace {

// The width a made-up title gets from its row element: up to the next element when they touch on one row.
int TitleWidth(const TTextElement *e, const TTextElement *en) {
  int w = e->Width;
  if (en && e->Right() >= en->Left && e->Bottom() > en->Top && en->Left - e->Left >= 3) {
    w = en->Left - e->Left - 1;
    if (w <= 1)
      w = e->Width;
  }
  return std::min(w, 100);
}

// Title with its count from the second on ("Amount 2").
QString Counted(const char16_t *title, int count) {
  QString s = QString::fromUtf16(title);
  return count >= 2 ? s + u' ' + QString::number(count) : s;
}

} // namespace

void TCompleteTable::ArtificialHeader(const TLine &line) {
  if (HeaderFound())
    return;
  const int y = Header.Texts.IsEmpty() ? line.Top - 2 : Header.Top;
  Header.Clear();
  auto add = [&](const QString &title, int left, int width) {
    Header.AddText(NewElement(title, y, left, 1, width));
  };
  if (DebitColumn && CreditColumn) {
    add(QStringLiteral("Debit"), DebitColumn->Left, DebitColumn->Width);
    add(QStringLiteral("Credit"), CreditColumn->Left, CreditColumn->Width);
  }
  // Row elements under the debit and credit titles are theirs (with none, the cleared bounds are 0).
  const int coveredLeft = Header.Left, coveredRight = Header.Right;
  int amounts = 0, memos = 0, dates = 0;
  const bool checkSection = StartsWith(HeaderText, CheckSectionMatches);
  for (int l = 0; l < line.Texts.Count(); ++l) {
    const TTextElement *e = line.Texts[l];
    const TTextElement *en = line.Texts[l + 1];
    if (e->Value() == u"^" || e->Value() == u"*" || (e->Left <= coveredRight && e->Right() >= coveredLeft))
      continue;
    const int w = TitleWidth(e, en);
    const TTextElement *afterNext = line.Texts[l + 2];
    const bool checkLike = checkSection || (en && en->isDate() && afterNext && afterNext->isAmount());
    if (e->isWholeNumber() && e->Value().size() < 7 && BankOption() != 5 &&
        StatementType() != kStatementTypeCreditCard && checkLike) {
      add(QStringLiteral("Check"), e->Left, w);
    } else if (l == 0 && e->isWholeNumber() && e->Value().size() < 5) {
      add(QStringLiteral("Row #"), e->Left, w);
    } else if (e->isAmount() && (!DebitColumn || !CreditColumn)) {
      add(Counted(u"Amount", ++amounts), e->Left, w);
    } else if (!e->isDate() || (BankOption() == 6 && dates > 0)) {
      if (++memos == 1)
        add(QStringLiteral("Memo"), e->Left, w);
    } else {
      add(Counted(u"Date", ++dates), e->Left, w);
    }
  }
  InsertionSort(Header.Texts, TextElementColumnComparer);
  IsHeaderArtificial = true;
}

// --- Fitting a row to the header ---

namespace {

// The columns around header column i and what they hold.
struct TColumnContext {
  TTextElement *h = nullptr, *hp = nullptr, *hn = nullptr;
  bool amtPrev = false, amt = false, amtNext = false, dat = false;
};

TColumnContext ColumnAt(const TTextList &H, int i) {
  TColumnContext c;
  c.h = H[i];
  c.hp = H[i - 1];
  c.hn = H[i + 1];
  c.amtPrev = c.hp && TCompleteTable::IsAmountColumn(c.hp->Value());
  c.amt = TCompleteTable::IsAmountColumn(c.h->Value());
  c.amtNext = c.hn && TCompleteTable::IsAmountColumn(c.hn->Value());
  c.dat = TCompleteTable::IsDateColumn(c.h->Value());
  return c;
}

// Whether row element e (en the one after it) belongs to the column; count: elements the column has so far.
bool FitsColumn(const TColumnContext &c, const TTextElement *e, const TTextElement *en, int count) {
  const TTextElement *h = c.h, *hn = c.hn;
  bool fit = false;
  if (Overlaps(e, h) && (!hn || e->HMiddle() < hn->Left))
    fit = true;
  if (e->Left > h->Right() && !c.amt && !c.dat && !e->isAmount() &&
      ((c.amtNext && (!en || en->isAmount())) || !hn || (e->Right() < hn->Left && e->Left < hn->Right())))
    fit = true;
  if (Overlaps(e, h) && c.dat && e->isDate())
    fit = true;
  if (!fit && c.amt && !c.amtNext && e->isAmount() && (!en || !en->isAmount()) && e->Left > h->Right() &&
      (!hn || !en || en->Left >= hn->Left))
    fit = true;
  if (e->Left < h->Left && !c.amt)
    fit = true;
  if (c.amt && e->isAmount() && h->Left < e->HMiddle() && e->HMiddle() < h->Right() && count == 0)
    fit = true;
  if (e->Left > h->Right() && (!hn || e->Right() < hn->Left) && c.amt && e->isAmount() && c.amtNext)
    fit = true;
  if (e->Left == h->Left)
    fit = true;
  if (fit && c.dat && !e->isDate() && !e->Value().isEmpty())
    fit = false;
  return fit || !hn; // the last column takes every remaining element
}

bool IsLoneSign(const QString &v) { return v == u"(" || v == u")" || v == u"-"; }

// Elements next to each other in one column become one: the first takes the others' texts and depth.
void JoinColumnRuns(TLine &line) {
  TTextList &R = line.Texts;
  int k = 1;
  while (k < R.Count()) {
    TTextElement *a = R[k - 1];
    TTextElement *e = R[k];
    if (a->HeaderElement != e->HeaderElement) {
      ++k;
      continue;
    }
    if (a->Value() != e->Value())
      a->SetValue(a->Value() + u' ' + e->Value());
    if (a->Bottom() < e->Bottom()) {
      a->Height = e->Bottom() - a->Top;
      line.Bottom = std::max(line.Bottom, e->Bottom());
    }
    if (LogTarget())
      Log(QStringLiteral("joined: ") + a->Value());
    e->SetValue(QString()); // stays in its page's lists, empty
    R.Delete(k);
  }
}

} // namespace

void TCompleteTable::AdjustLineToHeader(TLine &line) {
  const TTextList &H = Header.Texts;
  TTextList &R = line.Texts;
  int start = 0, maxH = 0;
  bool inserted = false, several = false;
  auto filler = [&](TTextElement *h) {
    TTextElement *e = NewElement(QString(), line.Top, h->Left, maxH, 1);
    e->HeaderElement = h;
    return e;
  };
  for (int i = 0; i < H.Count(); ++i) {
    const TColumnContext c = ColumnAt(H, i);
    int count = 0;
    int j = start;
    while (j < R.Count()) {
      TTextElement *e = R[j];
      const TTextElement *en = R[j + 1];
      maxH = std::max(maxH, e->Height);
      if (c.hn && e->Left >= c.hn->Left)
        break;
      if (c.amt && !e->isAmount() && !c.amtPrev) {
        // Text under an amount column goes to the column before it, unless that one holds dates.
        if (c.hp && !IsDateColumn(c.hp->Value())) {
          e->HeaderElement = c.hp;
          several = true; // joined to what that column already holds, so each column keeps one element
          ++j;
        } else {
          R.Delete(j);
        }
        continue;
      }
      if (c.amt && IsLoneSign(e->Value())) {
        R.Delete(j);
        continue;
      }
      if (!FitsColumn(c, e, en, count)) {
        ++j;
        continue;
      }
      start = j + 1;
      ++count;
      if (LogTarget()) // the line is made up only for a log
        Log(QStringLiteral("for ") + c.h->Value() + QStringLiteral(" found ") + e->Value());
      e->HeaderElement = c.h;
      if (count >= 2)
        several = true;
      if ((c.dat || c.amt) && e->Top > line.Top)
        e->Top = line.Top;
      const bool zeroBeforeNumber =
          e->Value() == u"0" && c.hn && c.hn->ElementType == TTextElementType::tenumber;
      if (c.hn && (c.amt || c.dat || (!c.amtNext && e->Left > c.hn->Left)) && !zeroBeforeNumber)
        break;
      ++j;
    }
    if (count == 0) {
      if (LogTarget())
        Log(QStringLiteral("inserting empty for ") + c.h->Value());
      R.Insert(start, filler(c.h));
      ++start;
      inserted = true;
    }
  }
  std::erase_if(R.Items(), [](const TTextElement *e) { return e->HeaderElement == nullptr; });
  if (inserted || several)
    InsertionSort(R, TextElementColumnComparer);
  if (several)
    JoinColumnRuns(line);
  while (R.Count() < H.Count())
    R.Add(filler(H[R.Count()]));
}
