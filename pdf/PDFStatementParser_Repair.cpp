// The text repairs of the page walk. The PDF kit cuts one statement item into pieces ("15" "JAN" "2019",
// "123.45" "-") or glues several into one ("01/05 01/07", "DATE DESCRIPTION AMOUNT"); these rules put them
// right, looking at the element t at position i of page.Texts and at the two after it, tn and tnn.
//
// The rules speak one small vocabulary:
//   - tn and tnn are never held: every rule reads them from the list, so after an edit ("tn := next") the
//     rules that follow see the element now standing there, or none at the end of the list;
//   - a join writes t's text (which classifies it again) and takes tn out of the list; the page keeps it;
//   - TRepairStep::again() has the walk examine position i once more from its first rule, advance(n)
//     moves it on n positions, go() lets it carry on with its next step for the same position.
// Every rule that answers again() changes the list or t so that its own condition no longer holds.
#include <optional>

#include "model/DateHelper.h"
#include "model/MatchHelper.h"
#include "pdf/PDFStatementMatches.h"
#include "pdf/PDFStatementParser.h"
#include "platform/rtl/Strings.h"

namespace {

template <size_t N> QString Keywords(const std::u16string_view (&items)[N]) {
  return TMatchHelper::KeywordList({TKeywordItems(items)});
}

bool Match(const TTextElement *t, const QString &list, bool exact, bool start) {
  return t && TMatchHelper::Match(t->Value(), list, exact, start);
}

bool SameLine(const TTextElement *a, const TTextElement *b) { return a && b && a->Top == b->Top; }

bool Near(int a, int b, int within) { return std::abs(a - b) <= within; }

int Len(const QString &s) { return static_cast<int>(s.size()); }

// A day of the month written in fewer than three characters.
bool IsShortDay(const TTextElement *t) {
  if (!t || Len(t->Value()) >= 3)
    return false;
  const int day = rtl::StrToIntDef(t->Value(), 0);
  return day >= 1 && day <= 31;
}

bool IsMonth(const TTextElement *t) { return t && TDateHelper::MonthMatch(t->Value(), true, true); }

// Position i of one page's texts; t, tn and tnn are read from the list at every use.
struct TCursor {
  TPage &page;
  int i;

  TTextElement *t() const { return page.Texts[i]; }
  TTextElement *tn() const { return page.Texts[i + 1]; }
  TTextElement *tnn() const { return page.Texts[i + 2]; }

  void SetText(TTextElement *e, const QString &s) const {
    if (e->Value() != s)
      e->SetValue(s);
  }
  // t takes tn's text after sep and tn leaves the list; with width, t then reaches tn's right edge.
  void Join(const QString &sep, bool width) const {
    TTextElement *a = t();
    TTextElement *b = tn();
    if (!a || !b)
      return;
    if (width)
      a->Width = b->Right() - a->Left;
    a->SetValue(a->Value() + sep + b->Value());
    page.Texts.Delete(i + 1);
  }
  // The element at i + offset leaves the list (the page keeps it).
  void Delete(int offset) const { page.Texts.Delete(i + offset); }
};

bool OnlyDots(const QString &s) {
  return std::all_of(s.begin(), s.end(), [](QChar c) { return c == u'.'; });
}

// A barcode line printed on every page of some statements.
bool IsBarcode(const TTextElement *t) { return t->Value().startsWith(u"RBPDA") && Len(t->Value()) >= 21; }

} // namespace

// --- Page 1 ---

TRepairStep RepairFirstPageDates(TPage &page, int i) {
  const TCursor c{page, i};
  TTextElement *t = c.t();
  if (!t || !c.tn())
    return TRepairStep::go();
  // "JAN" "15": a month and its day.
  if (t->isText() && SameLine(t, c.tn()) && IsShortDay(c.tn()) && IsMonth(t)) {
    c.Join(QStringLiteral(" "), false);
    return TRepairStep::again();
  }
  // "2019-JAN ...": a year glued to a month by a dash is cut there.
  {
    TTextElement *tn = c.tn();
    const QString v = tn->Value();
    const qsizetype p = v.indexOf(u'-');
    if (p > 0 && TDateHelper::MonthMatch(v.mid(p + 1), false, true) &&
        rtl::StrToIntDef(v.left(p), 0) >= 2000) {
      tn->SetValue(v.left(p) + QStringLiteral(" - ") + v.mid(p + 1));
      TTextElement::BreakIt(tn, i + 1, page);
      return TRepairStep::again();
    }
  }
  // "15 JAN" "2019": a date and its year.
  if (t->isDate() && SameLine(t, c.tn()) && Len(c.tn()->Value()) == 4 &&
      rtl::StrToIntDef(c.tn()->Value(), 0) >= 2001) {
    c.Join(QStringLiteral(" "), false);
    return TRepairStep::again();
  }
  return TRepairStep::go();
}

TRepairStep RepairFirstPageCodes(TPage &page, int i) {
  static const QString kCredit = Keywords({u"CREDIT"});
  static const QString kLimit = Keywords({u"LIMIT"});
  const TCursor c{page, i};
  TTextElement *t = c.t();
  if (!t)
    return TRepairStep::go();
  if (c.tn() && t->Value() == u"TD" && c.tn()->Value() == u"CANADA")
    c.Join(QStringLiteral(" "), false);
  if (IsBarcode(t)) {
    c.Delete(0);
    return TRepairStep::again();
  }
  if (c.tn() && Match(t, kCredit, true, true) && Match(c.tn(), kLimit, false, true))
    c.Join(QStringLiteral(" "), false);
  return TRepairStep::go();
}

// --- Later pages ---

bool RepairLaterPage(TPage &page) {
  int i = 0;
  while (i < page.Texts.Count()) {
    const TCursor c{page, i};
    TTextElement *t = c.t();
    if (IsBarcode(t) || QString(t->Value()).remove(QStringLiteral("..")).isEmpty()) {
      c.Delete(0);
      continue;
    }
    if (i == 0 && t->Value().startsWith(u"https://"))
      return true;
    ++i;
  }
  return false;
}

// --- Page pass ---

TRepairStep RepairPageBlanks(TPage &page, int i) {
  const TCursor c{page, i};
  TTextElement *t = c.t();
  if (!t)
    return TRepairStep::go();
  const QString s = QString(t->Value()).replace(u'_', u' ').trimmed().replace(u'|', u' ').trimmed();
  if (s.isEmpty()) {
    c.Delete(0);
    return TRepairStep::again();
  }
  c.SetText(t, s);
  return TRepairStep::go();
}

void RepairPageHeaderWords(TPage &page, int i) {
  const TCursor c{page, i};
  TTextElement *t = c.t();
  if (!t)
    return;
  // Header words glued into one text, or a value glued to its label, are cut apart; one whole header
  // phrase and section titles stay.
  if (t->Value().contains(u' ') && Match(t, HeaderPartMatches, false, true) &&
      !Match(t, SectionTitleMatches, false, true) && !Match(t, NotHeaderMatches, false, true) &&
      !Match(t, HeaderPartMatches, true, true))
    TTextElement::BreakIt(t, i, page);
  // "01/05" "-" "01/07" on one line: one date range.
  t = c.t();
  TTextElement *tn = c.tn();
  TTextElement *tnn = c.tnn();
  if (t && tn && tnn && t->isDate() && tn->Value() == u"-" && tnn->isDate() && SameLine(t, tn) &&
      SameLine(t, tnn)) {
    t->SetValue(t->Value() + QStringLiteral(" - ") + tnn->Value());
    c.Delete(2);
    c.Delete(1);
  }
}

TRepairStep RepairPageTwoDates(TPage &page, int i) {
  const TCursor c{page, i};
  TTextElement *t = c.t();
  QString s1, s2;
  if (!t || !TDateHelper::TwoDatesTogether(t->Value(), s1, s2))
    return TRepairStep::go();
  t->Width = t->Width / 2;
  t->SetValue(s1);
  page.Texts.Insert(i + 1, page.NewElement(s2, t->Top, t->Left + t->Width, t->Height, t->Width));
  return TRepairStep::again();
}

void RepairPageLines(TPage &page, int i) {
  const TCursor c{page, i};
  TTextElement *t = c.t();
  TTextElement *tn = c.tn();
  TTextElement *tnn = c.tnn();
  if (!t || !tn || !tnn)
    return;
  // A text a unit or two off its line is put back on it.
  if (SameLine(t, tnn) && !SameLine(t, tn) && Near(t->Top, tn->Top, 2))
    tn->Top = t->Top;
  else if (SameLine(tn, tnn) && !SameLine(t, tn) && Near(t->Top, tn->Top, 2))
    t->Top = tn->Top;
  else if (SameLine(t, tn) && !SameLine(t, tnn) && Near(t->Top, tnn->Top, 2))
    tnn->Top = tn->Top;
  // An amount whose box covers the date after it starts right of the date.
  if (SameLine(t, tn) && t->isAmount() && tn->isDate() && t->Left < tn->Left && tn->Right() < t->Right())
    t->Left = tn->Right() + 2;
}

// --- Head of every main-loop iteration ---

namespace {

struct TWordPair {
  QString first;
  QString second;
};

// Label words printed as separate texts, in the order tried.
const std::vector<TWordPair> &WordPairs() {
  static const std::vector<TWordPair> pairs = {
      {Keywords({u"Daily"}), Keywords({u"Balance"})},
      {Keywords({u"Payment"}), Keywords({u"Information"})},
      {Keywords({u"Statement"}), Keywords({u"Date"})},
      {Keywords({u"Summary of"}), Keywords({u"Checks"})},
      {Keywords({u"Other"}), Keywords({u"Debits"})},
      {Keywords({u"Cardholder"}), Keywords({u"Summary"})},
      {Keywords({u"YOUR TRANSACTION"}), Keywords({u"DETAILS"})},
      {Keywords({u"DAILY"}), Keywords({u"ENDING", u"ACCOUNT"})},
      {Keywords({u"DAILYACCOUNT"}), Keywords({u"ACTIVITY"})},
      {Keywords({u"HERES"}), Keywords({u"WHAT"})},
      {Keywords({u"MM"}), Keywords({u"JJ", u"DD"})},
      {Keywords({u"RECEIPT"}), Keywords({u"NO", u"NUM"})},
      {Keywords({u"HERESWHAT"}), Keywords({u"HAPPENED"})},
  };
  return pairs;
}

// The first words of every pair in one list: a text that is none of them passes the pairs by in one look.
const QString &PairFirstWords() {
  static const QString list = [] {
    QStringList firsts;
    for (const TWordPair &pair : WordPairs())
      firsts.append(pair.first);
    return firsts.join(u',');
  }();
  return list;
}

bool PairMatch(const TCursor &c, const QString &first, const QString &second) {
  return c.tn() && Match(c.t(), first, true, true) && Match(c.tn(), second, true, true);
}

// Whether a text is one of the word pairs already joined ("RECEIPT NO"): cutting it up again would only
// have the pair joined once more, for ever.
bool IsJoinedPair(const QString &v) {
  for (qsizetype p = v.indexOf(u' '); p > 0; p = v.indexOf(u' ', p + 1))
    for (const TWordPair &pair : WordPairs())
      if (TMatchHelper::Match(v.left(p), pair.first, true, true) &&
          TMatchHelper::Match(v.mid(p + 1), pair.second, true, true))
        return true;
  return false;
}

// The skips, splits and rewrites that need no next element.
std::optional<TRepairStep> RepairAlone(const TCursor &c, TRepairTables &tables) {
  static const QString kDateLabels = Keywords({u"STATEMENTDATE", u"DUEDATE"});
  static const QString kAmountLabels = Keywords({u"CREDITLINE", u"CREDITAVAILABLE", u"AVAILABLEBALANCE"});
  static const QString kDigits = Keywords({u"0", u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9"});
  static const QString kThrough = Keywords({u"THROUGH", u"TO"});
  static const QString kCheckSections =
      TMatchHelper::KeywordList({keyword_items::DepositSectionMatches, keyword_items::CheckSectionMatches});
  static const QString kHeaderOrCheckWords = HeaderPartMatches + u',' + CheckColumnMatches;
  static const QString kDateOrCheckWords = DateWordMatches + u',' + CheckColumnMatches;

  TTextElement *t = c.t();
  if (OnlyDots(t->Value()))
    return TRepairStep::advance(1);
  if (t->Value() == u"-" && c.tn() && c.tn()->Top >= t->Top)
    return TRepairStep::advance(1);
  if (c.tn() && SameLine(t, c.tn()) && c.tn()->isDate() && Match(t, kDateLabels, true, true))
    return TRepairStep::advance(2);
  if (c.tn() && SameLine(t, c.tn()) && c.tn()->isAmount() && Match(t, kAmountLabels, true, true))
    return TRepairStep::advance(2);

  // Header words glued together, and check-number words under a deposits or checks title.
  if ((Match(t, HeaderPartMatches, false, true) ||
       (Match(t, CheckColumnMatches, false, true) &&
        TMatchHelper::Match(tables.CurrentHeaderText(), kCheckSections, false, true))) &&
      !Match(t, SectionTitleMatches, false, true) && !Match(t, NotHeaderMatches, false, true) &&
      !IsJoinedPair(t->Value()))
    TTextElement::BreakIt(t, c.i, c.page);
  t = c.t();
  if (t->isText() && t->StartsWithDate()) {
    rtl::TDateTime d1 = 0, d2 = 0;
    if (!TDateHelper::FindDateRange(t->Value(), d1, d2))
      TTextElement::BreakIt(t, c.i, c.page);
  }
  t = c.t();
  // "DATE.DESCRIPTION.AMOUNT": header words separated by dots.
  if (t->isText() && t->Value().contains(u'.') && !Match(t, kDigits, false, false) &&
      Match(t, kHeaderOrCheckWords, false, false)) {
    c.SetText(t, QString(t->Value()).replace(u'.', u' '));
    if (Match(t, kDateOrCheckWords, false, true))
      TTextElement::BreakHeader(t, c.i, c.page);
  }
  t = c.t();
  // date date "TO": the range is written date "TO" date.
  if (c.tnn() && t->isDate() && c.tn()->isDate() && Match(c.tnn(), kThrough, true, true)) {
    TTextElement *tn = c.tn();
    TTextElement *tnn = c.tnn();
    const QString date = tn->Value();
    tn->SetValue(tnn->Value());
    tnn->SetValue(date);
    tnn->Top = tn->Top;
    if (!tables.CurrentTableHasLines())
      tables.FlushTable(false, QString(), false);
  }
  if (t->Value().contains(u'='))
    c.SetText(t, QString(t->Value()).remove(u'='));
  const QString v = t->Value();
  if (tables.BankOption() == 1 && Len(v) == 12 && v.left(2) == v.right(2))
    c.SetText(t, v.left(6));
  return std::nullopt;
}

// "12.03" is a day and month for this bank.
void DotDate(const TCursor &c, TTextElement *e) {
  if (e && Len(e->Value()) == 5 && e->Value()[2] == u'.')
    c.SetText(e, QString(e->Value()).replace(u'.', u'/'));
}

} // namespace

TRepairStep RepairTexts(TPage &page, int i, TRepairTables &tables) {
  static const QString kBalanceLabels =
      Keywords({u"PREVIOUSBALANCE", u"STATEMENTDATE", u"PURCHASESANDOTHERCHARGES", u"CASHADVANCES"});
  static const QString kSectionWords =
      WithdrawalSectionMatches + u',' + DepositSectionMatches + u',' + ActivitySectionMatches;
  static const QString kThrough = Keywords({u"through", u"to"});
  static const QString kTransaction = Keywords({u"Transaction"});
  static const QString kDetails = Keywords({u"details"});
  static const QString kBalance = Keywords({u"Balance"});
  static const QString kForward = Keywords({u"forward"});
  static const QString kTransactionsBy = Keywords({u"Transactions by"});
  static const QString kDate = Keywords({u"date"});
  static const QString kYourTransaction = Keywords({u"Your Transaction"});
  const QString sp = QStringLiteral(" ");

  const TCursor c{page, i};
  if (!c.t())
    return TRepairStep::go();
  if (const auto step = RepairAlone(c, tables))
    return *step;
  if (!c.tn())
    return TRepairStep::go();
  TTextElement *t = c.t();

  if (tables.BankOption() == 14) {
    DotDate(c, t);
    DotDate(c, c.tn());
  }
  // "15" "JAN" ("2019"): a day, its month and maybe its year.
  if (t->ElementType == TTextElementType::tenumber && IsShortDay(t) && SameLine(t, c.tn()) &&
      IsMonth(c.tn())) {
    c.Join(sp, false);
    if (c.tn() && c.tn()->isWholeNumber() && c.tn()->AmountValue() > 2000 && c.tn()->AmountValue() < 2100)
      c.Join(sp, false);
  }
  // "JAN" "15".
  if (c.tn() && t->ElementType == TTextElementType::tetext && SameLine(t, c.tn()) && IsShortDay(c.tn()) &&
      IsMonth(t))
    c.Join(sp, false);
  // "123.45" "-": a trailing minus.
  if (c.tn() && t->ElementType == TTextElementType::tenumber && c.tn()->Value() == u"-") {
    t->Width = c.tn()->Right() - t->Left;
    t->SetValue(u'-' + t->Value());
    c.Delete(1);
  }
  if (!c.tn())
    return TRepairStep::go();

  if (Match(c.t(), PairFirstWords(), true, true))
    for (const TWordPair &pair : WordPairs())
      if (PairMatch(c, pair.first, pair.second)) {
        c.Join(sp, true);
        return TRepairStep::again();
      }
  // A balance or date label and its value.
  if (SameLine(t, c.tn()) && (c.tn()->isDate() || c.tn()->isAmount() || c.tn()->isWholeNumber()) &&
      Match(t, kBalanceLabels, false, true)) {
    c.Join(sp, true);
    return TRepairStep::again();
  }
  // A section title in two texts.
  if (std::abs(t->Top - c.tn()->Top) < 2 &&
      TMatchHelper::Match(TPDFStatementParser::SectionCleanUp(t->Value() + sp + c.tn()->Value()),
                          kSectionWords, false, true)) {
    if (!c.tn()->isText())
      return TRepairStep::advance(2);
    c.Join(sp, true);
    return TRepairStep::again();
  }
  // "POST" "DATE": one header phrase in two texts.
  if (std::abs(t->Top - c.tn()->Top) < 2 &&
      TMatchHelper::Match(t->Value() + c.tn()->Value(), HeaderPartMatches, true, true))
    c.Join(sp, true);
  if (PairMatch(c, kTransaction, kDetails)) {
    c.Join(sp, true);
    tables.FlushTable(false, t->Value(), false);
    tables.SetPlainSection(t->Value());
    return TRepairStep::again();
  }
  if (PairMatch(c, kBalance, kForward) || PairMatch(c, kTransactionsBy, kDate) ||
      PairMatch(c, kYourTransaction, kDetails))
    c.Join(sp, true);
  // date "through" date.
  if (c.tn() && c.tnn() && t->isDate() && Match(c.tn(), kThrough, true, true) && c.tnn()->isDate()) {
    c.Join(sp, true);
    c.Join(sp, true);
    if (!tables.CurrentTableHasLines())
      tables.FlushTable(false, QString(), false);
  }
  // "JAN" "15" where the day reads as a whole number.
  if (c.tn() && t->isText() && TDateHelper::HasMonth(t->Value()) && c.tn()->isWholeNumber()) {
    t->Width = c.tn()->Right() - t->Left;
    t->SetValue(t->Value().trimmed() + sp + c.tn()->Value().trimmed());
    c.Delete(1);
  }
  return TRepairStep::go();
}
