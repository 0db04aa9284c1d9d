// TCompleteTable::FindLine: one statement row collected from the page texts below the table's header,
// with the repairs rows need on the way (dates glued to descriptions, amounts split at their decimal
// point, signs printed apart, month names apart from their days).
#include "model/DateHelper.h"
#include "model/MatchHelper.h"
#include "model/applog.h"
#include "pdf/PDFStatementMatches.h"
#include "pdf/PDFStatementParser.h"
#include "platform/rtl/Strings.h"

namespace {

// clang-format off
namespace row_items {
constexpr std::u16string_view RowEndWords[] = {u"TRANSFERS"};
constexpr std::u16string_view RowEndPhrases[] = {u"Please detach here", u"Gap in check sequence", u"THERE WERE"};
constexpr std::u16string_view ContinuedOn[] = {u"continued on"};
constexpr std::u16string_view TotalWords[] = {u"TOTAL", u"SUBTOTAL"};
constexpr std::u16string_view RowTotalWords[] = {u"TOTAL", u"CLOSINGBALANCE"};
// Transaction-type codes that open a new row once a row of bank 4 has its amount.
constexpr std::u16string_view TypeCodes[] = {u"VIS", u"DD", u"BP", u"CR", u"ATM", u"TFR", u"SO", u"DR"};
constexpr std::u16string_view SignWords[] = {u"CR", u"DB"};
// Direction markers printed after an amount, in any letter case, the short ones also with a full stop
// ("Dr."); a lone "-" is one too.
constexpr std::u16string_view MarkerWords[] = {
    u"DR", u"CR", u"DB", u"DEBIT", u"CREDIT", u"DEBITED", u"CREDITED"};
constexpr std::u16string_view SpelledMarkers[] = {u"DEBIT", u"CREDIT"};
constexpr std::u16string_view CreditMarkers[] = {u"CR", u"CREDIT", u"CREDITED"};
// Words that follow DEBIT or CREDIT in the name of a transaction or a payee ("DEBIT CARD PURCHASE", "CREDIT
// UNION PAYMENT", "DEBIT ORDER"): where that DEBIT or CREDIT reaches into the description column, it is the
// description's first word, not the amount's direction.
constexpr std::u16string_view MarkerNameWords[] = {
    u"CARD", u"CARDS", u"UNION", u"ORDER", u"ORDERS", u"MEMO", u"NOTE", u"INTEREST", u"PURCHASE", u"PIN",
    u"VOUCHER", u"ADVICE", u"LINE", u"RETURN", u"RETURNED", u"REVERSAL", u"REVERSED", u"AGRICOLE", u"MUTUEL",
    u"SUISSE", u"LYONNAIS", u"KARMA", u"ACCEPTANCE"};
} // namespace row_items
// clang-format on

using namespace row_items;

// Banks whose rows drop elements right of the header sooner.
constexpr int kBanksDroppingFarRight[] = {5, 15};
// Banks whose rows end at the first element below the row's middle once the row has its amount.
constexpr int kBanksEndingBelowMiddle[] = {5, 8};
// The bank whose rows start with a number and take their date from the text after it.
constexpr int kBankNumberFirst = 5;
// The bank whose new rows start at the row's first text position.
constexpr int kBankRowsAtFirstLeft = 1;
// The bank whose transaction-type codes open new rows.
constexpr int kBankTypeCodes = 4;

template <size_t N> bool IsBank(const int (&banks)[N]) {
  return std::find(std::begin(banks), std::end(banks), BankOption()) != std::end(banks);
}

// Titles that end a row: totals, section titles, notices and balance lines.
const QString &RowEndTitles() {
  static const QString list = TMatchHelper::KeywordList(
      {keyword_items::TotalsMatches, keyword_items::NonTransactionSectionMatches,
       keyword_items::ActivitySectionMatches, RowEndWords, keyword_items::CheckSectionMatches,
       keyword_items::DepositSectionMatches, keyword_items::WithdrawalSectionMatches, RowEndPhrases,
       keyword_items::BalanceLineMatches});
  return list;
}

// Lines below a row that end it: balance lines and notices.
const QString &BalanceStops() {
  static const QString list =
      TMatchHelper::KeywordList({keyword_items::BalanceLineMatches, RowEndPhrases, ContinuedOn});
  return list;
}

bool Contains(const QString &s, const QString &list) { return TMatchHelper::Match(s, list, false, false); }
bool StartsWith(const QString &s, const QString &list) { return TMatchHelper::Match(s, list, false, true); }
bool IsWordOf(const QString &s, const QString &list) { return TMatchHelper::Match(s, list, true, true); }

bool IsNumber(const TTextElement *e) { return e && e->ElementType == TTextElementType::tenumber; }
bool IsTextKind(const TTextElement *e) { return e && e->ElementType == TTextElementType::tetext; }
bool Overlaps(const TTextElement *a, const TTextElement *b) {
  return a->Right() >= b->Left && b->Right() >= a->Left;
}
// b lies on a's row or starts inside a's width.
bool SameRowOrInside(const TTextElement *a, const TTextElement *b) {
  return b->Top == a->Top || (a->Left < b->Left && b->Left < a->Right());
}
int Len(const QString &s) { return static_cast<int>(s.size()); }

// part × whole ÷ parts, cut toward zero.
int Share(int part, int whole, int parts) {
  return parts == 0 ? 0 : static_cast<int>(static_cast<qint64>(part) * whole / parts);
}

// The blanks of s after which the text so far reads as an amount with decimals, first to last, within the
// first 20 characters.
std::vector<qsizetype> AmountEnds(const QString &s) {
  std::vector<qsizetype> ends;
  for (qsizetype b = s.indexOf(u' '); b > 0 && b <= 20; b = s.indexOf(u' ', b + 1))
    if (TTextElement::CheckIfAmount(s.left(b)))
      ends.push_back(b);
  return ends;
}

// Words only: no word of them reads as an amount. A word may begin with a digit ("99 RANCH MARKET", "7-ELEVEN
// 3345", "1ST STREET CAFE").
bool WordsOnly(const QString &s) {
  const QStringList parts = s.split(u' ', Qt::SkipEmptyParts);
  return !parts.isEmpty() && std::none_of(parts.cbegin(), parts.cend(),
                                          [](const QString &w) { return TTextElement::CheckIfAmount(w); });
}

template <size_t N> bool OneOf(QStringView word, const std::u16string_view (&list)[N]) {
  return std::any_of(std::begin(list), std::end(list), [word](std::u16string_view item) {
    return word.compare(QStringView(item.data(), qsizetype(item.size())), Qt::CaseInsensitive) == 0;
  });
}

// A direction marker printed after an amount: DR, CR, DB (also "Dr."), DEBIT, CREDIT or a lone minus.
bool IsMarker(QStringView word) {
  if (word == u"-")
    return true;
  if (word.size() == 3 && word.endsWith(u'.'))
    word.chop(1);
  return OneOf(word, MarkerWords);
}

// s ends with word, a word of its own ("45.00 DB", "45.00DB"; not "NEWDB").
bool EndsWithWord(const QString &s, QStringView word) {
  if (!s.endsWith(word))
    return false;
  const qsizetype before = s.size() - word.size() - 1;
  return before < 0 || !s[before].isLetter();
}

// The word of s that starts at or after from: its start and its end (the blank after it, or s's length); -1
// when none.
std::pair<qsizetype, qsizetype> WordAt(const QString &s, qsizetype from) {
  qsizetype b = from;
  while (b < s.size() && s[b] == u' ')
    ++b;
  if (b >= s.size())
    return {-1, -1};
  qsizetype e = s.indexOf(u' ', b);
  return {b, e < 0 ? s.size() : e};
}

// One run of FindLine over the page texts T, collecting into L.
class TRowScan {
public:
  TRowScan(TCompleteTable &table, TPage &page, TTextElement *first, int ifirst)
      : table_(table), page_(page), T(page.Texts), H(table.Header.Texts), first_(first), i_(ifirst),
        L(*table.NewLine()), firstLeft_(first->Left) {}

  TLine *Run();
  int Index() const { return i_; }

private:
  enum class TStep { Take, Pass, End };

  void Start();
  void JoinMonthAndDay(TTextElement *t, int at);
  void AmountBeforeMemo();
  TStep Walk(TTextElement *t);
  int EndsAtBalanceLine(const TTextElement *t);
  bool TitleBelow(const TTextElement *t) const;
  TStep AgainstRowSoFar(const TTextElement *t) const;
  void CountValue(const TTextElement *t);
  TTextElement *Repair(TTextElement *t);
  TTextElement *SplitLeading(TTextElement *t, const QString &lead, const QString &rest);
  bool SplitAmountFromWords(TTextElement *t, int at);
  bool EndsAsNextRow(TTextElement *t);
  TStep Outside(const TTextElement *t) const;
  void Finish();

  TCompleteTable &table_;
  TPage &page_;
  TTextList &T;
  const TTextList &H;
  TTextElement *first_;
  int i_;
  TLine &L;
  int firstLeft_;
  bool amountBeforeMemo_ = false;
  bool dateSeen_ = false, secondDate_ = false, amountSeen_ = false, secondAmount_ = false, twoValues_ = false;
};

// Rules A, B and C: how the row begins.
void TRowScan::Start() {
  QString sdate, smemo;
  TTextElement *n = T[i_ + 1];
  if (BankOption() == kBankNumberFirst && IsNumber(first_)) {
    // A number first, then the date glued to the description.
    L.AddText(first_);
    if (i_ < T.Count() - 2 && IsTextKind(n) && n->ExtractDate(sdate, smemo)) {
      L.AddText(table_.NewElement(sdate, n->Top, n->Left, n->Height, 1));
      const int whole = Len(n->Value());
      const int shift = smemo.isEmpty() ? n->Width - 1 : (Len(sdate) + 1) * n->Width / whole;
      n->SetValue(smemo);
      if (H.Count() >= 3 && Contains(H[1]->Value(), DateHeaderMatches)) {
        n->Left = H[2]->Left;
        n->Width = H[2]->Width;
      } else {
        n->Left += shift;
        n->Width -= shift;
      }
      n->SetYear(TDateHelper::DefaultYear());
    }
    return;
  }
  if (IsTextKind(first_) && first_->ExtractDate(sdate, smemo)) {
    // The row's first text begins with its date: the date stays, the rest becomes its own element.
    const int whole = Len(first_->Value());
    const int shift = !sdate.isEmpty() && whole > 0 ? first_->Width * Len(sdate) / whole : 1;
    const int w = std::max(first_->Width - shift - 1, 1);
    T.Insert(i_ + 1, page_.NewElement(smemo, first_->Top, first_->Left + shift, first_->Height, w));
    first_->SetValue(sdate);
    first_->Width = shift;
    L.AddText(first_);
    return;
  }
  const TTextElement *h0 = H.First();
  if (!first_->isDate() && H.Count() >= 2 && first_->Left > h0->Right() &&
      StartsWith(h0->Value(), DateWordMatches) && !TTextElement::DateOnLine(first_, i_, page_)) {
    // No date of its own: the table's last date, marked as made up.
    TTextElement *d =
        table_.NewElement(table_.LastDate, first_->Top, table_.Header.Left, first_->Height, h0->Width);
    d->SetYear(TDateHelper::DefaultYear());
    d->SetIsArtificial(true);
    L.AddText(d);
  } else if (first_->isDate() && H.Count() >= 2 && IsWordOf(h0->Value(), MemoHeaderMatches)) {
    // The header's first title stands for date and description: a date column is split off it.
    TTextElement *h = H.First();
    table_.Header.Texts.Insert(
        0, table_.NewElement(QStringLiteral("DATE"), h->Top, h->Left, first_->Height, first_->Width));
    h->Left += first_->Width + 1;
    h->SetValue(QStringLiteral("MEMO"));
  }
  L.AddText(first_);
}

// A month name followed on its row by its day number becomes one text.
void TRowScan::JoinMonthAndDay(TTextElement *t, int at) {
  const TTextElement *d = T[at + 1];
  if (IsTextKind(t) && d && rtl::StrToIntDef(d->Value(), 0) > 0 && d->Top == t->Top &&
      TDateHelper::MonthMatch(t->Value(), true, true)) {
    t->SetValue(t->Value() + u' ' + d->Value());
    T.Delete(at + 1);
  }
}

// Whether the header prints an amount column before (left of) its description column.
void TRowScan::AmountBeforeMemo() {
  bool amountSeen = false;
  for (const TTextElement *h : H) {
    if (!amountSeen && IsWordOf(h->Value(), AmountColumnMatches))
      amountSeen = true;
    if (amountSeen && IsWordOf(h->Value(), MemoColumnMatches)) {
      amountBeforeMemo_ = true;
      return;
    }
  }
}

// A balance or total line below a row that has its amount ends the row. Gives how far the walk moves on
// from t: 1 past a lone amount (the next row starts at the element after it, its own date), 2 past a balance
// line's label and amount; 0 when the row goes on.
int TRowScan::EndsAtBalanceLine(const TTextElement *t) {
  if (t->Top < L.Bottom || !L.AmountText)
    return 0;
  const TTextElement *n = T[i_ + 1];
  if (t->isAmount()) {
    if (!n)
      return 0;
    if (n->Top > t->Bottom())
      return 1;
    return StartsWith(n->Value(), BalanceLineMatches) ? 2 : 0;
  }
  const bool bal = StartsWith(t->Value(), BalanceLineMatches) ||
                   (n && n->isAmount() && StartsWith(t->Value(), KeywordText(TotalWords)));
  return bal && TTextElement::AmountOnLine(t, i_, page_) ? 2 : 0;
}

// A section title at the start of a lower line: the row ends there.
bool TRowScan::TitleBelow(const TTextElement *t) const {
  return !L.Texts.IsEmpty() && !H.IsEmpty() && t->Left <= L.Left && t->Top > L.Top &&
         StartsWith(t->Value(), SectionTitleMatches);
}

// Stops against the row so far (step 5).
TRowScan::TStep TRowScan::AgainstRowSoFar(const TTextElement *t) const {
  if (L.Texts.IsEmpty() || H.IsEmpty())
    return TStep::Take;
  const TTextElement *lt = L.Texts.Last();
  const TTextElement *hl = H.Last();
  if (t->isDate() && t->Top > lt->Top && IsNumber(lt) && lt->Right() > hl->Left &&
      IsWordOf(hl->Value(), BalanceColumnMatches))
    return TStep::End; // the row's last value was its balance
  if (t->Top > lt->Top && StartsWith(t->Value(), BalanceStops()))
    return TStep::End;
  if (TitleBelow(t))
    return TStep::End;
  const TTextElement *n = T[i_ + 1];
  if (n && t->Left <= lt->Left && t->Top > lt->Top &&
      StartsWith(t->Value() + n->Value(), SectionTitleMatches))
    return TStep::End;
  static const QString moneyOrBalance =
      TMatchHelper::KeywordList({keyword_items::AmountColumnMatches, keyword_items::BalanceColumnMatches});
  if (t->Left > hl->Right() && L.AmountText && !table_.checks && Contains(hl->Value(), moneyOrBalance))
    return TStep::Pass;
  return TStep::Take;
}

void TRowScan::CountValue(const TTextElement *t) {
  if (t->isDate()) {
    if (dateSeen_)
      secondDate_ = true;
    dateSeen_ = true;
  }
  if (t->isAmount()) {
    if (!secondDate_ && !amountSeen_)
      amountSeen_ = true;
    else if (amountSeen_ && dateSeen_)
      secondAmount_ = true;
  }
  if (secondDate_ || secondAmount_)
    twoValues_ = true;
}

// t's leading date or amount (lead) becomes its own element at i_, before the rest; returns it.
TTextElement *TRowScan::SplitLeading(TTextElement *t, const QString &lead, const QString &rest) {
  const int whole = Len(t->Value());
  const int shift = !lead.isEmpty() && whole > 0 ? t->Width * Len(lead) / whole : 1;
  TTextElement *e = page_.NewElement(lead, t->Top, t->Left, t->Height, shift);
  T.Insert(i_, e);
  t->SetValue(rest);
  t->Left += shift;
  return e;
}

// The word after position from of t's text value; where the text ends there, the first word of n when n is
// the next word of the same printed text, already taken apart ("16.12 DEBIT" | "CARD" | "PURCHASE").
QStringView WordAfter(const QString &value, qsizetype from, const TTextElement *n, const TTextElement *t) {
  if (const auto [start, end] = WordAt(value, from); start >= 0)
    return QStringView(value).mid(start, end - start);
  if (!n || !n->Broken() || n->Top != t->Top || n->Left < t->Left)
    return {};
  const QString &next = n->Value();
  const auto [start, end] = WordAt(next, 0);
  return start < 0 ? QStringView() : QStringView(next).mid(start, end - start);
}

// A text that begins with an amount standing under a money column and runs on with words into the
// description column is two texts: the amount with the direction marker printed after it, and the words after
// them ("16.12 DEBIT CARD PURCHASE" under Amount and Description; "250.00 DR CITY RATES" wherever the DR
// ends). Cut before the words are taken apart and the row is fitted to the columns, so a description word
// never reads as the amount's direction and a marker never leaves its amount. The amount is the whole number
// at the start: the first blank after which the text reads as an amount ("18.75" of "18.75 99 RANCH MARKET").
// A text that runs on into a money column (a balance) holds no description and is not cut; the amount and
// its marker alone are not cut either, but keep the amount's width. True when t was cut.
bool TRowScan::SplitAmountFromWords(TTextElement *t, int at) {
  if (t->TreatAsText() || H.Count() < 2 || !t->Value().contains(u' '))
    return false;
  const QString value = t->Value();
  const std::vector<qsizetype> ends = AmountEnds(value);
  if (ends.empty())
    return false;
  const int whole = Len(value);
  auto rightOf = [&](qsizetype end) { return t->Left + Share(int(end), t->Width, whole); };
  const qsizetype amountEnd = ends.front();
  const int amountRight = rightOf(amountEnd);
  for (int k = 0; k + 1 < H.Count(); ++k) {
    const TTextElement *h = H[k], *g = H[k + 1];
    if (!TCompleteTable::IsAmountColumn(h->Value()) || t->Left > h->Right() || amountRight <= h->Left ||
        (t->Left + amountRight) / 2 >= g->Left || t->Right() < g->Left)
      continue;
    // Only a description column takes words; a money or date column takes none.
    if (TCompleteTable::IsAmountColumn(g->Value()) || TCompleteTable::IsDateColumn(g->Value()))
      return false;
    qsizetype end = amountEnd;
    if (const auto [markerStart, markerEnd] = WordAt(value, amountEnd); markerStart >= 0) {
      // The marker stays with the amount, wherever it ends; DEBIT or CREDIT that names a card, an order, a
      // union... begins the description instead.
      const QStringView marker = QStringView(value).mid(markerStart, markerEnd - markerStart);
      if (IsMarker(marker) && !(OneOf(marker, SpelledMarkers) &&
                                OneOf(WordAfter(value, markerEnd, T[at + 1], t), MarkerNameWords)))
        end = markerEnd;
    }
    // The amount keeps its own width: a marker that reaches into the description does not take the amount
    // there (an amount below it would no longer start a row of its own).
    const int amountWidth = std::max(amountRight - t->Left, 1);
    if (end >= value.size()) {
      t->Width = amountWidth; // the amount and its marker alone
      return false;
    }
    const QString words = rtl::Trim(value.mid(end + 1));
    if (!WordsOnly(words))
      return false;
    const int wordsLeft = rightOf(end + 1);
    T.Insert(at + 1, page_.NewElement(words, t->Top, wordsLeft, t->Height, t->Right() + 1 - wordsLeft));
    t->SetValue(value.left(end));
    t->Width = amountWidth;
    return true;
  }
  return false;
}

// Steps 10 to 16: signs, decimals and zeros printed apart, leading dates and amounts. Returns the element
// that stands at i_ afterwards.
TTextElement *TRowScan::Repair(TTextElement *t) {
  TTextElement *n = T[i_ + 1];
  if (IsNumber(t) && n && SameRowOrInside(t, n) &&
      (n->Value() == u"-" || IsWordOf(n->Value(), KeywordText(SignWords)))) {
    t->SetValue(u'-' + t->Value());
    T.Delete(i_ + 1);
    n = T[i_ + 1];
  }
  if (IsNumber(t) && IsNumber(n) && n->Value().startsWith(u'.') && !t->Value().contains(u'.') &&
      SameRowOrInside(t, n)) {
    t->SetValue(t->Value() + n->Value());
    t->Width = n->Right() - t->Left;
    T.Delete(i_ + 1);
    n = T[i_ + 1];
  }
  if (t->Value() == u"0" && IsNumber(n) && std::abs(t->Top - n->Top) <= 2 && t->Left < n->Left &&
      n->Left < t->Right()) {
    T.Delete(i_);
    t = n;
    n = T[i_ + 1];
  }
  if (t->Value() == u"-" && n && n->Width > n->Left - t->Right() && n->isAmount() && n->Top == t->Top) {
    t->SetValue(u'-' + n->Value());
    t->Left = n->Left;
    T.Delete(i_ + 1);
  }
  QString lead, rest;
  if (IsTextKind(t) && !L.DateText && t->ExtractDate(lead, rest))
    t = SplitLeading(t, lead, rest);
  if (IsTextKind(t) && t->ExtractAmount(lead, rest))
    t = SplitLeading(t, lead, rest);
  JoinMonthAndDay(t, i_);
  return t;
}

// Step 21: whether t, on a lower line than the row's amount, begins the next row.
bool TRowScan::EndsAsNextRow(TTextElement *t) {
  const TTextElement *a = L.AmountText;
  if (!a || !((t->Top > L.Middle && !twoValues_) || t->Top > a->Middle()))
    return false;
  if ((t->isDate() || t->StartsWithDate()) && t->Left == L.Left)
    return true;
  if (StartsWith(t->Value(), KeywordText(RowTotalWords)))
    return true;
  if (BankOption() == kBankRowsAtFirstLeft && std::abs(t->Left - firstLeft_) <= 1)
    return true;
  if (TTextElement::AmountOnLine(t, i_, page_)) {
    const TTextElement *lt = L.Texts.Last();
    const TTextElement *hl = H.Last();
    if (amountBeforeMemo_ && ((lt && lt->Left <= t->Left) || (hl && hl->Left <= t->Left))) {
      Log(QStringLiteral("text continues on next line"));
      return false;
    }
    return true;
  }
  if (BankOption() == kBankTypeCodes &&
      (IsWordOf(t->Value(), KeywordText(TypeCodes)) || t->Value() == u")))"))
    return true;
  if (IsBank(kBanksEndingBelowMiddle) && t->Top > L.Middle)
    return true;
  if (IsTextKind(t) && t->Left > L.Left)
    for (int j = i_ + 1; j < T.Count(); ++j) {
      const TTextElement *u = T[j];
      if (u->Top > t->Middle())
        break;
      if (u->isAmount() && (H.IsEmpty() || u->Left < table_.Header.Right))
        return true; // t starts the next row, whose amount follows on its line
    }
  return false;
}

// Steps 22 and 23: elements left of the header and the row, or outside the header's columns.
TRowScan::TStep TRowScan::Outside(const TTextElement *t) const {
  if (!H.IsEmpty() && t->Right() < H.First()->Left &&
      (L.Texts.IsEmpty() || t->Right() < L.Texts.First()->Left)) {
    if (LogTarget())
      Log(t->Value() + QStringLiteral(" - skipping this because outside header and line boundaries"));
    return TStep::Pass;
  }
  if (table_.HeaderFound() && !amountBeforeMemo_ && !t->FitsLineVertically(table_.Header) &&
      t->Left <= table_.Header.Right)
    return TStep::Pass;
  return TStep::Take;
}

TRowScan::TStep TRowScan::Walk(TTextElement *t) {
  if (t->Value() == u"$")
    return TStep::Pass;
  SplitAmountFromWords(t, i_);
  if (const int next = EndsAtBalanceLine(t)) {
    i_ += next;
    return TStep::End;
  }
  const TTextElement *hl = H.Last();
  if (IsNumber(t) && !L.Texts.IsEmpty() && t->Left - L.Right < t->Height) {
    // A number inside the description column, left of the money columns, is part of the description.
    static const QString moneyColumns =
        TMatchHelper::KeywordList({keyword_items::AmountColumnMatches, keyword_items::DebitColumnMatches,
                                   keyword_items::CreditColumnMatches, keyword_items::BalanceColumnMatches});
    for (int k = 0; k + 1 < H.Count(); ++k) {
      const TTextElement *h = H[k], *g = H[k + 1];
      if (h->Left <= t->Left && t->Right() <= g->Left && !t->Broken() &&
          StartsWith(h->Value(), MemoColumnMatches) && StartsWith(g->Value(), moneyColumns)) {
        t->SetTreatAsText(true);
        break;
      }
    }
  }
  // A title is tested whole, before it is split into words: split, its first word alone ("ATM" of "ATM &
  // DEBIT CARD WITHDRAWALS") names no section, and the walk would meet the title's words one by one.
  if (t->isText() && TitleBelow(t))
    return TStep::End;
  if (t->isText()) {
    if (!t->Value().contains(u' ') && Contains(t->Value(), HeaderPartMatches))
      t->SetValue(QString(t->Value()).replace(u'.', u' '));
    TTextElement::BreakIt(t, i_, page_);
    const TTextElement *n = T[i_ + 1], *nn = T[i_ + 2];
    if (i_ < T.Count() - 2 && StartsWith(t->Value(), QStringLiteral("\"CASHBACK\"")) && n->isAmount() &&
        nn->isAmount()) {
      t->SetValue(t->Value() + n->Value()); // the cash-back sum belongs to the description
      T.Delete(i_ + 1);
    }
  }
  if (const TStep s = AgainstRowSoFar(t); s != TStep::Take)
    return s;
  CountValue(t);
  t->SetYear(TDateHelper::DefaultYear());
  static const QString valueColumns =
      TMatchHelper::KeywordList({keyword_items::DateColumnMatches, keyword_items::DebitColumnMatches,
                                 keyword_items::CreditColumnMatches, keyword_items::AmountColumnMatches,
                                 keyword_items::ReferenceColumnMatches, keyword_items::BalanceColumnMatches});
  const TLine &header = table_.Header;
  if (hl && L.AmountText && !amountBeforeMemo_ &&
      (t->Left > header.Right + hl->Width || (t->Left > header.Right && IsBank(kBanksDroppingFarRight))) &&
      Contains(hl->Value(), valueColumns))
    return TStep::Pass; // far right of the table
  if (IsTextKind(t) && L.Texts.Count() == 1 && first_->isDate())
    firstLeft_ = t->Left;
  t = Repair(t);
  if (t->Top >= L.Bottom) {
    // A lower line begins the next row at a date in the date column, or at what stands under the row's
    // amount outside the description: anything where the amount column stands right of the description,
    // only an amount where it stands left of it (a text there wraps the description).
    const TTextElement *a = L.AmountText;
    if ((t->isDate() && H.Count() >= 2 && t->Left < H.First()->Right()) ||
        (a && (!amountBeforeMemo_ || t->isAmount()) && Overlaps(t, a) && !t->FitsMemoColumn(table_)) ||
        StartsWith(L.Texts.First()->Value(), QStringLiteral("\"CARD NUMBER\"")))
      return TStep::End;
  }
  if (t->Top > L.Bottom + L.LastLineHeight && !(amountBeforeMemo_ && hl && t->Left >= hl->Left)) {
    Log(QStringLiteral("break because lower"));
    return TStep::End;
  }
  if (BankOption() == kBankNumberFirst && L.AmountText && !amountBeforeMemo_)
    return TStep::End;
  if (t->Top > L.Middle) {
    if (StartsWith(t->Value(), RowEndTitles()))
      return TStep::End;
    const TTextElement *f = L.Texts.First();
    if (f && t->Left < f->Left && !IsTextKind(f))
      return TStep::End;
  }
  if (EndsAsNextRow(t))
    return TStep::End;
  if (const TStep s = Outside(t); s != TStep::Take)
    return s;
  L.AddText(t);
  if (LogTarget()) // the line is made up only for a log
    Log(QStringLiteral("added to line: ") + t->Value());
  return TStep::Take;
}

void TRowScan::Finish() {
  Log(QStringLiteral("line complete"));
  InsertionSort(L.Texts, TextElementColumnComparer);
  const quint8 map = table_.HeaderMap();
  if (H.Count() >= 2 && (map & kColumnDate) == 0)
    table_.AddDateToHeader(L);
  if (H.Count() >= 2 && (map & kColumnAmount) == 0)
    table_.AddAmountToHeader(L);
  if (H.Count() >= 3)
    table_.AdjustLineToHeader(L);
  if (L.AmountText) {
    // A debit marker spelled DB or DEBIT says what DR says: with a CR on another row, the table's amounts
    // are read by their markers.
    const QString amount = rtl::UpperCase(L.AmountText->Value());
    if (amount.contains(u"CR"))
      table_.credits = true;
    else if (amount.contains(u"DR") || EndsWithWord(amount, u"DB") || EndsWithWord(amount, u"DEBIT") ||
             EndsWithWord(amount, u"DEBITED"))
      table_.debits = true;
  }
}

TLine *TRowScan::Run() {
  SplitAmountFromWords(first_, i_);
  Start();
  first_->SetYear(TDateHelper::DefaultYear());
  if (LogTarget())
    Log(QStringLiteral("first to line: ") + first_->Value());
  JoinMonthAndDay(first_, i_);
  if (IsTextKind(first_))
    firstLeft_ = first_->Left;
  AmountBeforeMemo();
  while (i_ < T.Count() - 1) {
    ++i_;
    if (Walk(T[i_]) == TStep::End)
      break;
  }
  Finish();
  return &L;
}

} // namespace

int AmountMarker(const QString &amount) {
  QStringView s = QStringView(amount).trimmed();
  if (s.endsWith(u'.'))
    s.chop(1);
  qsizetype start = s.size();
  while (start > 0 && s[start - 1].isLetter())
    --start;
  // The word follows the amount's digits, with or without a blank ("25.00Cr").
  if (start == s.size() || start == 0 || !(s[start - 1].isDigit() || s[start - 1] == u' '))
    return 0;
  const QStringView word = s.mid(start);
  if (!IsMarker(word))
    return 0;
  return OneOf(word, CreditMarkers) ? 1 : -1;
}

TLine *TCompleteTable::FindLine(TPage &page, TTextElement *first, int &ifirst) {
  TRowScan scan(*this, page, first, ifirst);
  TLine *line = scan.Run();
  ifirst = scan.Index();
  return line;
}
