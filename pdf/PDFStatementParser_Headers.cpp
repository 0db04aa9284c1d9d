// Column header lines: whether a text is a header word, whether an element starts a header line, and
// FindHeader, which collects the line into the current table's header under the names the rows expect.
//
// FindHeader runs in five phases: collecting the header words along the page (joining words that belong
// to one column name), the date words on the line above, the completeness test, joining and renaming the
// titles of the sorted line, and the final names.
#include "model/DateHelper.h"
#include "model/MatchHelper.h"
#include "model/applog.h"
#include "pdf/PDFStatementMatches.h"
#include "pdf/PDFStatementParser.h"
#include "platform/rtl/Strings.h"

namespace {

// clang-format off
namespace header_items {

// Texts that look like header words but never are: a run of the boiler-plate phrases that are never headers.
constexpr TKeywordItems HeaderExcludeMatches = TKeywordItems(keyword_items::NotHeaderMatches).subspan(26, 14);
// Pins the slice to its first and last phrase: items 26 to 39 of the shared list. If a phrase is
// added or removed before the slice, the build stops here instead of shifting the wrong phrases
// into the exclude list.
static_assert(HeaderExcludeMatches.front() == u"PAYMENTMETHOD" && HeaderExcludeMatches.back() == u"PAYMENTSRECEIVED");

constexpr std::u16string_view DescriptionAliases[] = {u"TRANSACTIONDETAIL", u"TRANSACTIONTYPEITEM"};
constexpr std::u16string_view DescriptionAliasesWithDate[] = {u"TRANSACTIONDETAIL", u"TRANSACTIONTYPEITEM",
                                                              u"PURCHASELOCATIONDESCRIPTION"};
constexpr std::u16string_view JobAliases[] = {u"PURCHASEORDERJOBNAME"};
constexpr std::u16string_view NumberWords[] = {u"#", u"NUM", u"NO"};
constexpr std::u16string_view PairedPaymentWords[] = {u"PAYMENTSANDCREDITS", u"PAYMENTTYPEANDDETAILS"};
constexpr std::u16string_view JoinedWordStarts[] = {u"PAYMENTTYPEANDDETAILS", u"PAIDIN", u"PAIDOUT",
                                                    u"PAYMENTSANDCREDITS"};
constexpr std::u16string_view JoinedWords[] = {u"DATEOFTRANSACTION", u"REFNUMBER", u"REFERENCENUMBER"};
constexpr std::u16string_view StopWords[] = {u"CONTINUE", u"BENEFITS", u"OVERCREDITLIMIT"};
constexpr std::u16string_view ContinueWord[] = {u"CONTINUE"};
constexpr std::u16string_view AlwaysTakenWords[] = {u"INTEREST", u"GBP", u"USD", u"CAD", u"EUR"};
constexpr std::u16string_view DebitCreditWords[] = {u"DEBITCREDIT"};
constexpr std::u16string_view DebitWords[] = {u"DEBIT", u"WITHDRAW"};
constexpr std::u16string_view AmountWord[] = {u"AMOUNT"};
constexpr std::u16string_view AmountRewriteVetoes[] = {u"TAX", u"FINANCE", u"CURRENCY"};
constexpr std::u16string_view FinanceAmount[] = {u"FINANCEAMOUNT"};
constexpr std::u16string_view TransactionWords[] = {u"TRANSACTION", u"TRANSACTION DETAILS"};
constexpr std::u16string_view OutflowWords[] = {u"PAYMENTS", u"DEBITS"};
constexpr std::u16string_view InflowWords[] = {u"RECEIPTS", u"CREDITS"};
constexpr std::u16string_view DebitTitles[] = {u"CHEQUESDEBITS", u"CHECKSDEBITS", u"FROMYOURACCOUNT", u"DEBITS"};
constexpr std::u16string_view CreditTitles[] = {u"DEPOSITSCREDITS", u"TOYOURACCOUNT", u"CREDITS"};
constexpr std::u16string_view PaidIn[] = {u"PAIDIN"};
constexpr std::u16string_view PaidOut[] = {u"PAIDOUT"};
constexpr std::u16string_view BothMoneyTitles[] = {u"MONEYINMONEYOUT", u"MONEYOUTMONEYIN"};
constexpr std::u16string_view ChequesDebits[] = {u"CHEQUESDEBITS", u"CHECKSDEBITS"};
constexpr std::u16string_view DepositsCredits[] = {u"DEPOSITSCREDITS"};

} // namespace header_items
// clang-format on

// Two neighbouring words, upper-cased, that name one column together; where each join rule uses the pair.
struct THeaderPair {
  // Both halves are compared with the upper-cased text as it stands, blanks included, so a half
  // that is itself a joined title must be spelled the way the joined text reads.
  std::u16string_view first, second;
  bool whileCollecting; // joined on the page while the header is collected
  bool inLine;          // joined in the sorted header line
};

// The row order carries no meaning, because IsPair tries each row. The two flags let a pair act in
// one phase only: DUE and DATE join on the page, TRANSACTION and DETAILS only once the line is
// sorted.
constexpr THeaderPair kHeaderPairs[] = {
    {u"CHECK", u"TRANSACTIONS", true, true},
    {u"DUE", u"DATE", true, false},
    {u"DATE", u"PROCESSED", true, false},
    {u"TRAN", u"DATE", true, false},
    {u"CHECKING", u"ACCOUNT", true, true},
    {u"TRANSACTION", u"DESCRIPTION", true, true},
    {u"TRANSACTION", u"DETAIL", true, false},
    {u"TRANSACTION", u"DETAILS", false, true},
    {u"BALANCE", u"BROUGHT", true, true},
    {u"BALANCE", u"FORWARD", true, true},
    {u"MONEY", u"OUT", true, true},
    {u"MONEY", u"IN", true, true},
    {u"DEBIT", u"AMOUNT", true, true},
    {u"CREDIT", u"AMOUNT", true, true},
    {u"FINANCE", u"AMOUNT", true, false},
    {u"SERIAL", u"#", true, true},
    {u"ESKRIV", u"NING", true, true},
    {u"AMOUNT", u"IN", true, true},
    {u"BOOKED", u"BALANCE", true, true},
    {u"BOOKED", u"AND", false, true},
    {u"TRANSACTIONTYPE", u"ITEM", true, true},
    {u"FOREIGN", u"SPEND", true, false},
    {u"BOOKEDBALANCE", u"IN", false, true},
};

using namespace header_items;

const QString &HeaderExcludeList() { return KeywordText(HeaderExcludeMatches); }

// The three wrappers differ only in the two flags handed to Match: false/false here, false/true
// for StartsWith and true/true for IsWordOf. The overloads below turn a keyword table into its
// text list first.
bool Contains(const QString &s, const QString &list) { return TMatchHelper::Match(s, list, false, false); }
bool StartsWith(const QString &s, const QString &list) { return TMatchHelper::Match(s, list, false, true); }
bool IsWordOf(const QString &s, const QString &list) { return TMatchHelper::Match(s, list, true, true); }
bool Contains(const QString &s, TKeywordItems items) { return Contains(s, KeywordText(items)); }
bool StartsWith(const QString &s, TKeywordItems items) { return StartsWith(s, KeywordText(items)); }
bool IsWordOf(const QString &s, TKeywordItems items) { return IsWordOf(s, KeywordText(items)); }

QString U(const TTextElement *e) { return rtl::UpperCase(e->Value()); }
// Upper-cased without blanks.
QString P(const TTextElement *e) {
  // Without blanks a title compares the same whether the page printed it as one block or several:
  // "MONEY IN" and "MONEYIN" both give MONEYIN.
  QString s = U(e);
  s.remove(u' ');
  return s;
}

// The pair is ordered: a must be the earlier element. The collecting flag picks which column of
// the table counts, so one row can hold in one phase and not in the other.
bool IsPair(const TTextElement *a, const TTextElement *b, bool collecting) {
  const QString ua = U(a), ub = U(b);
  for (const THeaderPair &p : kHeaderPairs)
    if ((collecting ? p.whileCollecting : p.inLine) && ua == QStringView(p.first) &&
        ub == QStringView(p.second))
      return true;
  return false;
}

// The join rules that both the collection along the page and the sorted header line know.
bool CommonJoin(const TTextElement *a, const TTextElement *b) {
  const QString ua = U(a), ub = U(b), pa = P(a), pb = P(b);
  // Names of three words are built in two rounds, since both callers look at the grown title
  // again: FROM and YOUR give "FROM YOUR", which then takes ACCOUNT and matches FROMYOURACCOUNT in
  // the debit titles. CHECK takes a number word only when both have the same Top.
  return ((ua == u"FROM" || ua == u"TO") && ub == u"YOUR") ||
         ((pa == u"FROMYOUR" || pa == u"TOYOUR") && ub.startsWith(u"ACCOUNT")) ||
         (ua == u"CHECK" && Contains(b->Value(), NumberWords) && b->Top == a->Top) ||
         (pa == u"CHECKINGACCOUNT" && ub == u"TRANSACTIONS") ||
         (pa == u"MERCHANTNAMEOR" && pb == u"TRANSACTIONDESCRIPTION") || (pa == u"AMOUNTIN" && ub == u"GBP");
}

// t and the element after it name one column (the joins made while collecting along the page).
bool JoinsWhileCollecting(const TTextElement *t, const TTextElement *n) {
  if (CommonJoin(t, n) || IsPair(t, n, true))
    return true;
  const QString pt = P(t), pn = P(n), un = U(n);
  // AND is drawn to whatever stands before it, so "PAYMENTS" becomes "PAYMENTS AND" and the next
  // round can add CREDITS through the prefix test below.
  if ((U(t) == u"PAYMENT" && pn == u"TYPEANDDETAILS") || (pt == u"BOOKEDBALANCE" && un == u"IN") ||
      un == u"AND")
    return true;
  const QString joined = pt + pn;
  for (std::u16string_view w : JoinedWords)
    if (joined == QStringView(w))
      return true;
  // Here the joined text need only be the beginning of a known name, so long names can grow word
  // by word: PAYMENT and TYPE give PAYMENTTYPE, a start of PAYMENTTYPEANDDETAILS. The empty test
  // is needed because each name starts with the empty text, which would join two blank elements.
  for (std::u16string_view w : JoinedWordStarts)
    if (!joined.isEmpty() && QStringView(w).startsWith(joined))
      return true;
  if (IsWordOf(U(t) + U(n), PairedPaymentWords))
    return true;
  // Joins the likes of "TYPE OF" and "TRANSACTION", unless the first part is already an extra
  // column's name by itself.
  return joined.endsWith(u"OFTRANSACTION") && !IsWordOf(pt, ExtraColumnMatches);
}

// h and the title after it name one column (the joins of the sorted header line).
bool JoinsInLine(const TTextElement *h, const TTextElement *g) {
  if (CommonJoin(h, g) || IsPair(h, g, false))
    return true;
  const QString ph = P(h), pg = P(g), ug = U(g);
  // The left side is mostly tested by its beginning because h grows while the loop stays on it:
  // PAYMENT takes TYPE, "PAYMENT TYPE" takes AND, and "PAYMENT TYPE AND" still starts with
  // PAYMENTTYPE when DETAILS follows.
  return (ph == u"PAYMENT" && pg.startsWith(u"TYPE")) ||
         (ph.startsWith(u"PAYMENTTYPE") && pg.startsWith(u"AND")) ||
         (ph.startsWith(u"PAYMENTTYPE") && ug.startsWith(u"DETAILS")) ||
         (ph.startsWith(u"CHARGES") && ug.startsWith(u"DEBITS")) ||
         (ph.startsWith(u"PAYMENTS") && ug.startsWith(u"CREDITS")) ||
         (ph == u"DATEOF" && ug == u"TRANSACTION") || (U(h) == u"DATE" && ug.startsWith(u"POST")) ||
         (ph == u"DETAILSANDREFERENCE" && ug == u"NUMBER");
}

bool HasDigit(const QString &s) {
  return std::any_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// A title that says "amount" and nothing more specific becomes "AMOUNT".
bool IsPlainAmount(const QString &s) {
  // Debit and credit words veto the rewrite because shortening such a title to AMOUNT would lose
  // the direction of the money. Tax, finance and currency amounts keep their own names for the
  // same reason, as does a title with a # in it.
  static const QString debitOrCredit =
      TMatchHelper::KeywordList({keyword_items::DebitColumnMatches, keyword_items::CreditColumnMatches});
  return Contains(s, KeywordText(AmountWord)) && !Contains(s, AmountRewriteVetoes) && !s.contains(u'#') &&
         !Contains(s, debitOrCredit);
}

} // namespace

bool TPDFStatementParser::HeaderMatch(const QString &s) {
  // Texts of 46 characters or more are taken for running text, however many header words they
  // contain. This limit is looser than the one in HeaderMatchSure, which refuses 31 and up.
  if (s.size() >= 46)
    return false;
  return Contains(s, AllHeaderMatches) && !IsWordOf(s, HeaderExcludeList());
}

bool TPDFStatementParser::CheckWordsHead(const QString &lastheader) {
  static const QString checkOrDepositSections =
      TMatchHelper::KeywordList({keyword_items::CheckSectionMatches, keyword_items::DepositSectionMatches});
  // True under a check, deposit or activity section title. HeaderMatchSure needs this context
  // before it accepts a check column word, which is too weak a sign elsewhere.
  return StartsWith(lastheader, checkOrDepositSections) || StartsWith(lastheader, ActivitySectionMatches);
}

bool TPDFStatementParser::HeaderMatchSure(const TTextElement *t, const TTextElement *tnext, int statement,
                                          const QString &lastheader) {
  const QString &v = t->Value();
  // A header word never stands right before a date.
  if (v.size() >= 31 || (tnext && tnext->isDate()) || StartsWith(v, HeaderExcludeList()))
    return false;
  const bool candidate = StartsWith(v, HeaderPartMatches) ||
                         (IsWordOf(v, CheckColumnMatches) && CheckWordsHead(lastheader)) ||
                         (statement == 11 && IsWordOf(v, BalanceColumnMatches));
  // A section title that also starts like a header word is dropped here, but it can still get in
  // through its neighbour in the next step.
  bool accepted = candidate && !StartsWith(v, SectionTitleMatches);
  // Second chance through the following element: an extra column word counts when a header word
  // follows it, and a debit word when a credit word follows, or the other way round.
  if (!accepted && tnext) {
    const QString &nv = tnext->Value();
    accepted = (IsWordOf(v, ExtraColumnMatches) && StartsWith(nv, HeaderPartMatches)) ||
               (IsWordOf(v, DebitColumnMatches) && IsWordOf(nv, CreditColumnMatches)) ||
               (IsWordOf(v, CreditColumnMatches) && IsWordOf(nv, DebitColumnMatches));
  }
  return accepted;
}

namespace {

// One run of FindHeader: the page texts T, the header line H being built and the walk's position.
class THeaderScan {
public:
  // T and H are references into the page and the table, so joins and renames made on the page's
  // texts remain even when the scan ends in a rejection.
  THeaderScan(TPage &page, TCompleteTable &table, TTextElement *first, int ifirst)
      : T(page.Texts), H(table.Header), page_(page), table_(table), first_(first), ifirst_(ifirst),
        i_(ifirst), next_(ifirst) {}

  bool Run(int &ifirst);

private:
  // Again repeats the same index after a join, Advance moves one on, EndPhase keeps the titles
  // collected so far, and Reject means H was cleared and FindHeader fails.
  enum class TStep { Again, Advance, EndPhase, Reject };

  // Callers test the result for null, since a deletion at i_ + 1 can leave i_ on the last text.
  // The code counts on the list answering null past its end.
  TTextElement *N() const { return T[i_ + 1]; }
  void Reject(const char16_t *why) {
    H.Clear();
    Log(QString::fromUtf16(why));
  }
  // t takes n's text after a blank and reaches to n's right edge (and bottom, when deeper); n leaves T.
  void JoinNext(TTextElement *t, TTextElement *n, bool deepen) {
    t->SetValue(t->Value() + u' ' + n->Value());
    // With t from 100 to 130 and n from 135 to 160 the new Width is 60, so the gap between the
    // words becomes part of the title. All of n's edges must be read before the deletion, after
    // which i_ + 1 names another element.
    t->Width = n->Right() - t->Left;
    if (deepen)
      t->Height = n->Bottom() - t->Top;
    T.Delete(i_ + 1);
  }

  bool CollectAlongPage();
  TStep Examine(TTextElement *t);
  TStep ExamineHeaderWord(TTextElement *t);
  TStep TakeHeaderWord(TTextElement *t);
  bool IsSectionStop(const TTextElement *t) const;
  const TTextElement *DateWordsAbove();
  bool IsComplete(const TTextElement *above);
  void JoinAndRenameTitles();
  void RenameTitles(TTextElement *h, TTextElement *g, const TTextElement *p);
  void FinalNames();

  TTextList &T;
  TLine &H;
  TPage &page_;
  TCompleteTable &table_;
  TTextElement *first_;
  int ifirst_;
  int i_;
  // Index just past the last header word taken, handed to the caller on success only. Joins delete
  // at i_ + 1, beyond this index, so they do not shift it.
  int next_;
  // Limit used for bank options 3 and 15: words whose Left is at or beyond it are not taken as
  // titles. Zero means no limit has been set.
  int amountEdge_ = 0;
  // Text of the latest joined title. It keeps the repeat pass from sending that title through
  // BreakHeader again, which could undo the join and start the same round over.
  QString lastJoined_;
};

bool THeaderScan::IsSectionStop(const TTextElement *t) const {
  if (!(i_ > 0 && i_ < T.Count() - 1 && StartsWith(t->Value(), SectionTitleMatches)))
    return false;
  // A section title ends the header in two cases: it opens a new line, or it is nothing but a
  // section title. Debit and credit words are left out of the second case because they can just as
  // well be column titles on the same line.
  const bool newLine = T[i_ - 1]->Bottom() < t->Top;
  const bool plainTitle = IsWordOf(t->Value(), SectionTitleMatches) &&
                          !StartsWith(t->Value(), DebitColumnMatches) &&
                          !StartsWith(t->Value(), CreditColumnMatches);
  if (!newLine && !plainTitle)
    return false;
  // The title must also stand alone: the next element starts below it, or a "CONTINUED" mark comes
  // between and the element after that starts below.
  return T[i_ + 1]->Top > t->Bottom() || (Contains(T[i_ + 1]->Value(), QStringLiteral("\"CONTINUED\"")) &&
                                          i_ < T.Count() - 2 && T[i_ + 2]->Top > t->Bottom());
}

// Phase 1. False when the header turned out to be none (H is cleared then).
bool THeaderScan::CollectAlongPage() {
  static const QString sectionWords = TMatchHelper::KeywordList(
      {keyword_items::WithdrawalSectionMatches, keyword_items::DepositSectionMatches});
  // Count is read anew on each pass because joins shorten T. The walk stops before the last text,
  // as there is no neighbour left to judge it by.
  while (i_ < T.Count() - 1) {
    TTextElement *t = T[i_];
    // Once an amount title is in the header, words that start like a withdrawal or deposit section
    // are passed over before the section test can end the phase on them.
    if (H.HasText(QStringLiteral("AMOUNT"), -1) && StartsWith(t->Value(), sectionWords)) {
      ++i_;
      continue;
    }
    // These aliases count only after a date title has been collected. HasText looks for a
    // substring, so DATEPOSTED is enough to switch them on.
    if (H.HasText(QStringLiteral("DATE"), -1)) {
      if (IsWordOf(t->Value(), DescriptionAliasesWithDate))
        t->SetValue(QStringLiteral("DESCRIPTION"));
      if (IsWordOf(t->Value(), JobAliases))
        t->SetValue(QStringLiteral("JOB"));
    }
    // Unlike the rejections in Examine, this stop keeps the titles found so far and lets the later
    // phases judge them.
    if (IsSectionStop(t))
      return true;
    if (t->Value() != lastJoined_) {
      // Only texts without digits lose their dots, so an abbreviated title is cleaned while an
      // amount such as 12.50 keeps its decimal point.
      if (t->isText() && t->Value().contains(u'.') && !HasDigit(t->Value()))
        t->SetValue(QString(t->Value()).replace(u'.', u' '));
      TTextElement::BreakHeader(t, i_, page_);
    }
    // BreakHeader is handed the page, so the end is tested again before Examine looks at the
    // element.
    if (i_ == T.Count() - 1)
      return true;
    switch (Examine(t)) {
    case TStep::Again:
      break;
    case TStep::Advance:
      ++i_;
      break;
    case TStep::EndPhase:
      return true;
    case TStep::Reject:
      return false;
    }
  }
  return true;
}

// Phase 1, steps 6 on, for the element t at i_.
THeaderScan::TStep THeaderScan::Examine(TTextElement *t) {
  TTextElement *n = N();
  // An accented tail printed as its own block belongs to the word before it.
  if (n && n->Value().size() >= 2 && n->Value().at(0).unicode() >= 201 && n->Right() > t->Right()) {
    t->Width = n->Right() - t->Left;
    T.Delete(i_ + 1);
    // The deletion moved another element to i_ + 1, so the neighbour must be fetched again before
    // the join rules use it.
    n = N();
  }
  if (n && JoinsWhileCollecting(t, n)) {
    JoinNext(t, n, true);
    // Returning Again with the text remembered lets a title collect several words, one a round,
    // without being broken up in between.
    lastJoined_ = t->Value();
    return TStep::Again;
  }
  static const QString sectionOrContinue =
      SectionTitleMatches + u',' + TMatchHelper::KeywordList({ContinueWord});
  // A section name counts as a false header only when it lies below the titles collected so far.
  // While H is empty its Bottom is 0, so a first element that is a section name is rejected as
  // well.
  if (StartsWith(t->Value(), sectionOrContinue) && H.Bottom < t->Top) {
    Reject(u"false header detection, section name");
    return TStep::Reject;
  }
  // These words reject the header wherever they stand; unlike the section names above, their
  // position does not matter.
  if (StartsWith(t->Value(), StopWords)) {
    Reject(u"false header detection, continued");
    return TStep::Reject;
  }
  // Looks for a header word cut into two blocks, comparing the halves without a blank between
  // them. The tops may differ by 1 at most, so both lie on one line and the height need not grow.
  if (n && IsWordOf(U(t) + U(n), HeaderPartMatches) && std::abs(t->Top - n->Top) <= 1) {
    JoinNext(t, n, false);
    lastJoined_ = t->Value();
    return TStep::Again;
  }
  return ExamineHeaderWord(t);
}

THeaderScan::TStep THeaderScan::ExamineHeaderWord(TTextElement *t) {
  if (BankOption() == 15 && Contains(t->Value(), QStringLiteral("\"point\"")))
    return TStep::Advance;
  // The original text is kept so that the renames below test what was printed, not a name set in
  // between.
  const QString before = U(t);
  TTextElement *n = N();
  // For this option ACTIVITY is a description column: it absorbs a following DESCRIPTION, or takes
  // that name itself when an amount title comes next. The neighbour is then fetched again because
  // the join removed it.
  if (BankOption() == 3 && before == u"ACTIVITY" && n) {
    if (U(n) == u"DESCRIPTION") {
      JoinNext(t, n, false);
    } else if (Contains(n->Value(), AmountWord)) {
      t->SetValue(QStringLiteral("DESCRIPTION"));
    }
    n = N();
  }
  if (before == u"OPER" && H.HasText(QStringLiteral("FECHA"), -1))
    t->SetValue(QStringLiteral("DATE"));
  if (before == u"LIQ" && H.HasText(QStringLiteral("FECHA"), -1))
    t->SetValue(QStringLiteral("DATEPOSTED"));
  // The name depends on what is already collected: with a date title present this is the second
  // date, POSTED, otherwise it serves as DATEPOSTED.
  if (before == u"VALEUR")
    t->SetValue(H.HasText(QStringLiteral("DATE"), -1) ? QStringLiteral("POSTED")
                                                      : QStringLiteral("DATEPOSTED"));
  if (IsWordOf(t->Value(), DescriptionAliases))
    t->SetValue(QStringLiteral("DESCRIPTION"));
  // A single column for both directions is renamed before the acceptance tests, which would
  // otherwise see its debit or credit word.
  if (IsWordOf(t->Value(), DebitCreditWords))
    t->SetValue(QStringLiteral("Amount"));

  // Any one of these signs is enough, but it only makes t a candidate. It must also be plain text,
  // and TakeHeaderWord still asks HeaderMatch before adding it, so even first_ can be left out.
  const bool accepted = t == first_ || t->FitsLineHorizontally(H) ||
                        (n && TPDFStatementParser::HeaderMatchSure(t, n, BankOption(), table_.HeaderText)) ||
                        IsWordOf(t->Value(), AlwaysTakenWords) ||
                        StartsWith(t->Value(), DebitColumnMatches) ||
                        StartsWith(t->Value(), CreditColumnMatches);
  if (accepted && t->ElementType == TTextElementType::tetext)
    return TakeHeaderWord(t);
  // Not taken: a lower line or a value ends the header unless a header word is near.
  const bool lower = H.Bottom < t->Top;
  // A header word at t or right after it keeps the walk going, so a title line broken by a stray
  // text or printed over two lines is still collected whole.
  const bool headerNear =
      StartsWith(t->Value(), HeaderPartMatches) || (n && StartsWith(n->Value(), HeaderPartMatches));
  if ((lower || t->ElementType != TTextElementType::tetext) && !headerNear)
    return TStep::EndPhase;
  // A date below the header is the first row of data, so it ends the phase even when a header word
  // is near.
  if (lower && t->isDate())
    return TStep::EndPhase;
  return TStep::Advance;
}

THeaderScan::TStep THeaderScan::TakeHeaderWord(TTextElement *t) {
  if (BankOption() == 3 || BankOption() == 15) {
    // An amount title sets the limit to its right edge, other words that are no header words set
    // it to their left edge if it is still unset. With an amount title from 400 to 450, the title
    // itself passes (400 < 450) and one starting at 460 does not.
    if (StartsWith(t->Value(), AmountColumnMatches))
      amountEdge_ = t->Right();
    if (amountEdge_ == 0 && !TPDFStatementParser::HeaderMatch(t->Value()))
      amountEdge_ = t->Left;
  }
  // A payment column followed on its line by a debit word is a payment summary, not a table.
  for (int k = 0; k < H.Texts.Count(); ++k) {
    const TTextElement *h = H.Texts[k];
    // A PAYMENT title directly after a CHARGES title is exempt, so that pair does not lead to a
    // rejection.
    const bool paymentTitle = Contains(h->Value(), QStringLiteral("\"PAYMENT\"")) &&
                              (k == 0 || !Contains(H.Texts[k - 1]->Value(), QStringLiteral("\"CHARGES\"")));
    // Only a debit word that starts above the header's bottom counts; one further down may belong
    // to the first row.
    if (paymentTitle && Contains(t->Value(), DebitWords) && t->Top < H.Bottom) {
      Reject(u"false header detection");
      return TStep::Reject;
    }
  }
  if (TPDFStatementParser::HeaderMatch(t->Value()) && (amountEdge_ == 0 || t->Left < amountEdge_)) {
    Log(QStringLiteral("header ") + t->Value() + QStringLiteral(" is found"));
    // The renames come before the duplicate search so that differently worded amount titles
    // compare equal. FINANCE AMOUNT is vetoed by IsPlainAmount and so reaches the next test
    // unchanged.
    if (IsPlainAmount(t->Value()))
      t->SetValue(QStringLiteral("AMOUNT"));
    if (IsWordOf(t->Value(), FinanceAmount))
      t->SetValue(QStringLiteral("FINANCE"));
    const TTextElement *duplicate = nullptr;
    // A duplicate has the same text and a left edge inside t's span. For t from 100 to 140, an
    // equal title at 120 is a duplicate, while one at 200 is a second column and gets its number
    // in FinalNames.
    for (const TTextElement *h : H.Texts)
      if (h->Left >= t->Left && t->Right() >= h->Left && h->Value() == t->Value())
        duplicate = h;
    if (duplicate) {
      Log(QStringLiteral("DUPLICATE ") + t->Value());
      Log(QStringLiteral("LEFT %1 %2").arg(duplicate->Left).arg(t->Left));
      Log(QStringLiteral("TOP %1 %2").arg(duplicate->Top).arg(t->Top));
    } else {
      H.AddText(t);
    }
    // Moves on for a duplicate too, so the caller resumes after it and does not meet the same word
    // again.
    next_ = i_ + 1;
  }
  const TTextElement *n = N();
  const bool endingBank = BankOption() == 8 || BankOption() == 3;
  // With a map of 31, options 3 and 8 stop at once and the others only at a balance title. A date
  // word right after t keeps the phase open in both cases, so that a trailing date column is not
  // lost.
  if (table_.HeaderMap() == 31 && (endingBank || IsWordOf(U(t), BalanceColumnMatches)) &&
      !(n && StartsWith(U(n), DateWordMatches)))
    return TStep::EndPhase;
  return TStep::Advance;
}

// Phase 2: date words printed above the header's titles. Returns the last element looked at.
const TTextElement *THeaderScan::DateWordsAbove() {
  TTextElement *e = nullptr;
  for (int i = ifirst_; i > 0;) {
    e = T[--i];
    // Climbs from the first title and stops at the first element that is not above the header, is
    // a section title, or leaves a gap of its own height or more. With height 10 and H.Top at 200,
    // a bottom at 195 passes and one at 190 stops the walk.
    if (e->Bottom() >= H.Top || H.Top - e->Bottom() >= e->Height ||
        StartsWith(e->Value(), SectionTitleMatches))
      break;
    if (!IsWordOf(e->Value(), DatePartMatches))
      continue;
    // A date word over a title is put in front of it, so POSTING above DATE reads "POSTING DATE".
    // Without a title beneath, it becomes a title of its own.
    TTextElement *under = nullptr;
    for (TTextElement *h : H.Texts)
      if (e->FitsElementVertically(*h)) {
        under = h;
        break;
      }
    if (under)
      under->SetValue(e->Value() + u' ' + under->Value());
    else
      H.AddText(e);
  }
  // Null when the header began at index 0, since nothing was looked at; IsComplete tests for that.
  return e;
}

// Phase 3. An incomplete header leaves its first debit and credit words to the table and is cleared.
bool THeaderScan::IsComplete(const TTextElement *above) {
  bool complete = table_.HeaderComplete();
  // For a map of 14 with a date as the last element looked at above, a DETAILS title is added on
  // the header line, taking the date's left edge and size. Completeness is then asked again, as
  // the map may have changed.
  if (!complete && !H.Texts.IsEmpty() && table_.HeaderMap() == 14 && above && above->isDate()) {
    H.AddText(table_.NewElement(QStringLiteral("DETAILS"), H.Texts.Last()->Top, above->Left, above->Height,
                                above->Width));
    complete = table_.HeaderComplete();
  }
  // A table already marked skip needs only one title to pass.
  if (!complete && table_.skip && !H.Texts.IsEmpty())
    complete = true;
  if (complete)
    return true;
  QStringList titles;
  for (const TTextElement *h : H.Texts)
    titles << h->Value();
  Log(QStringLiteral("header incomplete (map %1): ").arg(table_.HeaderMap()) + titles.join(u" | "));
  for (int k = 0; k < H.Texts.Count() - 1 && !(table_.CreditColumn && table_.DebitColumn); ++k) {
    TTextElement *h = H.Texts[k];
    if (IsWordOf(h->Value(), CreditColumnMatches))
      table_.CreditColumn = h;
    else if (IsWordOf(h->Value(), DebitColumnMatches))
      table_.DebitColumn = h;
  }
  H.Clear();
  return false;
}

// Phase 4, step 2: the names of neighbouring titles h and g (p the title before h, if any).
void THeaderScan::RenameTitles(TTextElement *h, TTextElement *g, const TTextElement *p) {
  static const QString nextColumnWords =
      TMatchHelper::KeywordList({keyword_items::DateColumnMatches, keyword_items::DebitColumnMatches,
                                 keyword_items::CreditColumnMatches, keyword_items::AmountColumnMatches,
                                 keyword_items::ReferenceColumnMatches, keyword_items::BalanceColumnMatches});
  auto rename = [](TTextElement *a, const char16_t *ta, TTextElement *b, const char16_t *tb) {
    a->SetValue(QString::fromUtf16(ta));
    b->SetValue(QString::fromUtf16(tb));
  };
  // The neighbours decide what TRANSACTION means: between a date and an amount, as in DATE,
  // TRANSACTION, AMOUNT, it is the description column.
  if (p && (StartsWith(p->Value(), DateWordMatches) || P(p).startsWith(u"CARD")) &&
      (IsWordOf(h->Value(), TransactionWords) || P(h).startsWith(u"PAYMENTTYPE")) &&
      StartsWith(g->Value(), nextColumnWords))
    h->SetValue(QStringLiteral("DESCRIPTION"));
  // These words are renamed only as a pair. A lone PAYMENTS or CREDITS says too little about the
  // other column and keeps its text here.
  if (IsWordOf(h->Value(), OutflowWords) && IsWordOf(g->Value(), InflowWords))
    rename(h, u"MONEY OUT", g, u"MONEY IN");
  if (Contains(h->Value(), QStringLiteral("\"DESCRIPTION\"")) && !h->Value().contains(u'#'))
    h->SetValue(QStringLiteral("DESCRIPTION"));
  // Asked a second time because the joins of this phase can have produced new amount titles since
  // the words were collected.
  if (IsPlainAmount(h->Value()))
    h->SetValue(QStringLiteral("AMOUNT"));
  if (IsWordOf(h->Value(), DebitTitles) && IsWordOf(g->Value(), CreditTitles))
    rename(h, u"MONEY OUT", g, u"MONEY IN");
  if (Contains(h->Value(), QStringLiteral("\"DEBIT\"")) && Contains(g->Value(), QStringLiteral("\"CREDIT\"")))
    rename(h, u"MONEY OUT", g, u"MONEY IN");
  if (IsWordOf(h->Value(), PaidIn) && IsWordOf(g->Value(), PaidOut))
    rename(h, u"MONEY IN", g, u"MONEY OUT");
  // Same pair as above with the credit column printed first; the names follow the words, not the
  // positions.
  if (IsWordOf(g->Value(), DebitTitles) && IsWordOf(h->Value(), CreditTitles))
    rename(g, u"MONEY OUT", h, u"MONEY IN");
  if (Contains(g->Value(), QStringLiteral("\"DEBIT\"")) && Contains(h->Value(), QStringLiteral("\"CREDIT\"")))
    rename(g, u"MONEY OUT", h, u"MONEY IN");
  if (Contains(h->Value(), QStringLiteral("\"CHARGE\"")) && Contains(g->Value(), QStringLiteral("\"DEBIT\"")))
    h->SetValue(QStringLiteral("FEE"));
}

// Titles stacked over two lines ("Money" over "Out") or two description words side by side.
bool ShouldMerge(const TTextElement *h, const TTextElement *g) {
  auto mid = [](const TTextElement *x) { return x->Left + x->Width / 2; };
  // Titles overlap when the middle of one lies inside the other or they share an edge. For h from
  // 100 to 140 the middle is 120, which lies inside g from 110 to 130.
  const bool overlap = (g->Left < mid(h) && mid(h) < g->Right()) ||
                       (h->Left < mid(g) && mid(g) < h->Right()) || h->Left == g->Left ||
                       h->Right() == g->Right();
  // The tops must differ by more than half of h's height: at height 10, tops of 200 and 212 are
  // two lines of one title, while 200 and 203 are one line.
  if (overlap && std::abs(h->Top - g->Top) > h->Height / 2)
    return true;
  static const QString otherKinds = TMatchHelper::KeywordList(
      {keyword_items::DateHeaderMatches, keyword_items::AmountColumnMatches, keyword_items::TypeColumnMatches,
       keyword_items::DebitColumnMatches, keyword_items::CreditColumnMatches});
  // Side by side, two titles merge only if both start as description words and neither contains a
  // date, amount, type, debit or credit word, so a real column is not swallowed.
  return !overlap && StartsWith(h->Value(), MemoColumnMatches) && StartsWith(g->Value(), MemoColumnMatches) &&
         !Contains(h->Value(), otherKinds) && !Contains(g->Value(), otherKinds) && h->Right() < g->Left;
}

// Phase 4: the sorted header line, its split names joined and its titles renamed.
void THeaderScan::JoinAndRenameTitles() {
  // The joins and renames look only at neighbours, so the titles must be in column order first.
  InsertionSort(H.Texts, TextElementColumnComparer);
  int k = 0;
  while (k < H.Texts.Count() - 1) {
    TTextElement *h = H.Texts[k];
    TTextElement *g = H.Texts[k + 1];
    if (JoinsInLine(h, g)) {
      h->SetValue(h->Value() + u' ' + g->Value());
      h->Width = g->Right() - h->Left;
      h->Height = g->Bottom() - h->Top;
      H.Texts.Delete(k + 1); // it stays on the page
      if (IsWordOf(h->Value(), DescriptionAliases))
        h->SetValue(QStringLiteral("DESCRIPTION"));
      // k stays where it is, so the grown title is tested against its new neighbour and can take
      // further words.
      continue;
    }
    // For k = 0 the index is -1; the code counts on the list giving null there, which RenameTitles
    // tests. Renaming comes before ShouldMerge, so the merge is decided on the new names.
    RenameTitles(h, g, H.Texts[k - 1]);
    if (ShouldMerge(h, g)) {
      h->SetValue(h->Value() + u' ' + g->Value());
      h->Height = g->Bottom() - h->Top;
      g->SetValue(QString()); // the page element can no longer be read as a value
      H.Texts.Delete(k + 1);
      continue;
    }
    ++k;
  }
}

// Phase 5: a description column when none is named, the names the transactions phase reads, and
// numbers for repeated titles.
void THeaderScan::FinalNames() {
  // The added column starts right after the first title with the same width: for a title from 40
  // to 80 it begins at 81. AddText appends at the end, so the line is sorted again.
  if ((table_.HeaderMap() & kColumnMemo) == 0 && H.Texts.Count() >= 2) {
    const TTextElement *h0 = H.Texts.First();
    H.AddText(
        table_.NewElement(QStringLiteral("Description"), h0->Top, h0->Right() + 1, h0->Height, h0->Width));
    InsertionSort(H.Texts, TextElementColumnComparer);
  }
  Log(QStringLiteral("final header"));
  TTextElement *credit = nullptr, *debit = nullptr, *amount = nullptr;
  for (int k = 0; k < H.Texts.Count(); ++k) {
    TTextElement *h = H.Texts[k];
    // The last title has no right neighbour, so the pair rules are skipped for it while the tests
    // below still run.
    if (TTextElement *g = H.Texts[k + 1]) {
      if (IsWordOf(h->Value(), BothMoneyTitles))
        h->SetValue(QStringLiteral("AMOUNT"));
      if (IsWordOf(h->Value(), ChequesDebits) && IsWordOf(g->Value(), DepositsCredits)) {
        h->SetValue(QStringLiteral("MONEY OUT"));
        g->SetValue(QStringLiteral("MONEY IN"));
      }
    }
    if (!credit && IsWordOf(h->Value(), CreditColumnMatches))
      credit = h;
    else if (!debit && IsWordOf(h->Value(), DebitColumnMatches))
      debit = h;
    else if (!amount && IsWordOf(h->Value(), AmountColumnMatches))
      amount = h;
    // A title naming both a date and a description is reduced to a date, with its left edge as a
    // distinguishing number: at Left 57 it becomes "DATE #57".
    if (StartsWith(h->Value(), DateHeaderMatches) && Contains(h->Value(), MemoColumnMatches))
      h->SetValue(QStringLiteral("DATE #") + QString::number(h->Left));
    Log(h->Value());
  }
  // Where an amount column exists and no debit column faces the credit one, the credit title is
  // renamed so that it no longer names a money column.
  if (credit && amount && !debit) {
    Log(credit->Value() + QStringLiteral(" excluded"));
    credit->SetValue(QStringLiteral("NOISE"));
  }
  Log(QStringLiteral("final header end"));
  // Runs from the end so that the titles before k still have their unnumbered names when tested.
  // DATE, AMOUNT, AMOUNT turns into DATE, AMOUNT, "AMOUNT #2". HasText matches substrings, so DATE
  // after "DATE POSTED" is numbered too.
  for (int k = H.Texts.Count() - 1; k >= 1; --k)
    if (H.HasText(H.Texts[k]->Value(), k - 1))
      H.Texts[k]->SetValue(H.Texts[k]->Value() + QStringLiteral(" #") + QString::number(k));
}

bool THeaderScan::Run(int &ifirst) {
  H.Clear();
  if (Contains(first_->Value(), HeaderPartMatches))
    first_->SetValue(QString(first_->Value()).replace(u'.', u' '));
  TTextElement::BreakHeader(first_, ifirst_, page_);
  if (!CollectAlongPage())
    return false;
  Log(QStringLiteral("header collected"));
  if (H.Texts.IsEmpty())
    return false;
  // The date words are added while the argument is evaluated, before IsComplete runs, so they
  // count towards completeness.
  if (!IsComplete(DateWordsAbove()))
    return false;
  JoinAndRenameTitles();
  FinalNames();
  // The caller's index changes only here, after every phase has succeeded; on failure it stays at
  // the first element.
  ifirst = next_;
  // Set after the completeness test, so the mark does not ease that test for this same header.
  if (H.HasText(QStringLiteral("DUE DATE"), -1))
    table_.skip = true;
  return true;
}

} // namespace

bool TPDFStatementParser::FindHeader(TPage &page, TTextElement *first, int &ifirst) {
  // The scan uses the pointer and the index side by side, so both must name the same element; a
  // stale index is refused before anything is changed.
  if (!CurrentTable || !first || page.Texts[ifirst] != first)
    return false;
  return THeaderScan(page, *CurrentTable, first, ifirst).Run(ifirst);
}
