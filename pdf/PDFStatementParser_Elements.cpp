// TTextElement: the classifier that runs on every write of the text, geometry, fit tests and text probes.
#include <QHash>
#include <algorithm>
#include <array>

#include "model/AmountHelper.h"
#include "model/DateHelper.h"
#include "model/MatchHelper.h"
#include "pdf/PDFStatementParser.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/UnitState.h"

namespace {

// Calls of SetValue on watched elements in this process (see TTextElement::ValueEdits), and the elements
// they changed, oldest first, from edit number gEditedFrom on. The record starts again once it holds
// kEditedKept elements: who has not read it by then looks at every text again.
quint64 gValueEdits = 0;
constexpr size_t kEditedKept = 1 << 14;
std::vector<const TTextElement *> gEdited;
quint64 gEditedFrom = 0;
void ResetValueEdits() {
  gValueEdits = 0;
  gEdited = {};
  gEditedFrom = 0;
}

// The classifier reads every text several times (as the kit gives it, as word joining copies and joins it),
// and asks each time whether it is a date; the walk asks again and reads the dates: those answers, and the
// votes they cast, are remembered.
constexpr TDateConversionMemo::TWhenFull kClassifierMemo = TDateConversionMemo::TWhenFull::StartAgain;

TDateConversionMemo &ClassifierDates() {
  static TDateConversionMemo memo(kClassifierMemo);
  return memo;
}

void ForgetClassifierDates() { ClassifierDates() = TDateConversionMemo(kClassifierMemo); }

bool IsDateRemembered(const QString &s) {
  rtl::TDateTime d = 0;
  return ClassifierDates().ConvertDate(s, d, TDateHelper::GetCurrentDateFormat(), 0);
}

constexpr QStringView kCurrencyMarks[] = {u"EUR", u"$", u"€", u"£", u"¥", u"GBP", u"USD"};

bool HasCurrencyMark(const QString &s) {
  // Most texts hold no character that begins a mark: one pass over them settles it.
  const auto beginsMark = [](QChar c) {
    return std::any_of(std::begin(kCurrencyMarks), std::end(kCurrencyMarks),
                       [c](QStringView mark) { return mark.front() == c; });
  };
  if (std::none_of(s.cbegin(), s.cend(), beginsMark))
    return false;
  for (QStringView mark : kCurrencyMarks)
    if (s.contains(mark))
      return true;
  return false;
}

// Votes a reading cast for month, day and year first, so that they can be cast again as they were.
class TVotes {
public:
  // The votes cast since the weights and the confirmed order were before and confirmedBefore. False when they
  // cannot be cast again by voting: a confirmed order set without a vote, or none of the orders voted for.
  bool Take(const std::array<int, 3> &before, const QString &confirmedBefore) {
    const std::array<int, 3> weights = TDateHelper::DateFormatWeights();
    const QString confirmed = TDateHelper::ConfirmedDateFormat();
    last_ = -1;
    bool voted = false;
    for (std::size_t i = 0; i < 3; ++i) {
      count_[i] = weights[i] - before[i];
      if (count_[i] < 0)
        return false;
      voted = voted || count_[i] > 0;
      if (count_[i] > 0 && confirmed == rtl::UpperCase(TDateHelper::GetDefaultDateFormats()[qsizetype(i)]))
        last_ = static_cast<int>(i);
    }
    return voted ? last_ >= 0 : confirmed == confirmedBefore;
  }
  // In 20 bits: the votes for each order in 6 bits, the order voted for last in 2 (0 for none); false when a
  // count does not fit.
  bool Pack(quint32 &bits) const {
    if (std::any_of(count_.begin(), count_.end(), [](int c) { return c > 63; }))
      return false;
    bits = quint32(count_[0]) | quint32(count_[1]) << 6 | quint32(count_[2]) << 12 | quint32(last_ + 1) << 18;
    return true;
  }
  static TVotes Unpack(quint32 bits) {
    TVotes v;
    for (std::size_t i = 0; i < 3; ++i)
      v.count_[i] = int(bits >> (6 * i) & 63);
    v.last_ = int(bits >> 18 & 3) - 1;
    return v;
  }
  // The same votes again, the order voted for last confirmed last.
  void CastAgain() const {
    const QStringList &formats = TDateHelper::GetDefaultDateFormats();
    const auto vote = [&](std::size_t i) {
      for (int k = 0; k < count_[i]; ++k)
        TDateHelper::SetConfirmedDateFormat(formats[qsizetype(i)]);
    };
    for (std::size_t i = 0; i < 3; ++i)
      if (static_cast<int>(i) != last_)
        vote(i);
    if (last_ >= 0)
      vote(static_cast<std::size_t>(last_));
  }

private:
  std::array<int, 3> count_{};
  int last_ = -1;
};

// The date parser's weights and confirmed order at one moment, to take the votes cast after it.
struct TVoteMark {
  std::array<int, 3> weights = TDateHelper::DateFormatWeights();
  QString confirmed = TDateHelper::ConfirmedDateFormat();
};

// The date question the classifier asks of the text it reads, up to four times. The first asking reads the
// text; asking again while the dot rule and the separators stand as they were casts the votes of the first
// again, as a remembered conversion would, without reading the text again.
class TDateQuestion {
public:
  explicit TDateQuestion(const QString &s) : s_(s) {}

  bool Ask() {
    const bool dots = TDateHelper::IsDotConsideredAsSeparator();
    const QStringList &separators = TDateHelper::GetDateSeparators();
    if (again_ && dots == dots_ &&
        (separators.constData() == separators_.constData() || separators == separators_)) {
      votes_.CastAgain();
      return found_;
    }
    const TVoteMark mark;
    rtl::TDateTime d = 0;
    found_ = TDateHelper::ConvertDate(s_, d, TDateHelper::GetCurrentDateFormat(), 0);
    again_ = votes_.Take(mark.weights, mark.confirmed);
    dots_ = dots;
    separators_ = separators;
    return found_;
  }

private:
  const QString &s_;
  bool again_ = false;
  bool found_ = false;
  TVotes votes_;
  bool dots_ = false;
  QStringList separators_;
};

// One classification under way: its date question, and the dot rules it set (so that the classification can
// be done again without reading the text).
struct TClassifying {
  explicit TClassifying(const QString &s) : date(s) {}
  TDateQuestion date;
  bool dotsOff = false;                          // dots were found to be no date separators
  bool dotsConfirmed = false;                    // a dotted date confirmed dots as date separators
  TAmountText amountText = TAmountText::Unknown; // IsAmountText of the whole text, once read
};

void DotsAreNoSeparators(TClassifying &c) {
  TDateHelper::ConsiderDotAsSeparator(false);
  c.dotsOff = true;
}

// What the first dot of a text says about it.
struct TDotFacts {
  bool hasDot = false;
  bool afterDot = false;  // a "," after the dot, or a currency mark anywhere: the dot is no date separator
  bool secondDot = false; // another "." after the first
};

// Looks at the first dot; a dotted text that is a date confirms dots as date separators.
TDotFacts DotBookkeeping(const QString &s, TClassifying &c) {
  TDotFacts f;
  const qsizetype p = s.indexOf(u'.');
  if (p < 0)
    return f;
  f.hasDot = true;
  const QStringView r = QStringView(s).mid(p + 1);
  f.afterDot = r.contains(u',') || HasCurrencyMark(s);
  f.secondDot = r.contains(u'.');
  if (c.date.Ask()) {
    TDateHelper::DateDotSeparatorConfirmed(true);
    c.dotsConfirmed = true;
  }
  return f;
}

// The amount parser only removes, moves and replaces characters by signs and separators, and reads the digits
// 0 to 9: a text without one of them is never an amount, and needs no parse.
bool HasDigit(const QString &s) {
  return std::any_of(s.cbegin(), s.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool IsAmountText(const QString &s) { return HasDigit(s) && TAmountHelper::isThisAmount(s); }

// The same, read without the amount parser's memory of answers: the classifier reads each text once in a
// state.
bool IsAmountTextRead(const QString &s) {
  double d = 0;
  return HasDigit(s) && TAmountHelper::TryConvertAmount(s, d, true);
}

// "NIL" as the keyword match reads it. The match only drops characters and blanks and capitalises, so a text
// of ASCII characters without an N never reads as "NIL" and needs no match.
bool IsNil(const QString &s) {
  const bool mayBeNil =
      std::any_of(s.cbegin(), s.cend(), [](QChar c) { return c.unicode() >= 128 || c == u'n' || c == u'N'; });
  return mayBeNil && TMatchHelper::Match(s, QStringLiteral("\"NIL\""), true, false);
}

bool IsDateCandidate(const QString &s, const TDotFacts &dots, TClassifying &c) {
  if (!c.date.Ask() || s.contains(u'$'))
    return false;
  if (dots.secondDot || TDateHelper::IsDotConsideredAsSeparator() || s.contains(u'/') || s.contains(u'-') ||
      s.contains(u' '))
    return true;
  // Run-together forms such as 15MAR and 15MAR2019; six and eight characters are left to the amounts.
  const qsizetype n = s.size();
  return (n == 5 || n == 7 || n == 9) && !s.contains(u',') && !s.contains(u'.');
}

// A number whose only dot is followed by no comma or currency mark shows that dots are decimal points.
void DotIsDecimalPoint(const TDotFacts &dots, TClassifying &c) {
  if (dots.hasDot && !dots.afterDot && TDateHelper::IsDotConsideredAsSeparator())
    DotsAreNoSeparators(c);
}

TTextElementType Classify(const QString &s, TClassifying &c) {
  const TDotFacts dots = DotBookkeeping(s, c);
  if (IsNil(s))
    return TTextElementType::tenumber;
  if (IsDateCandidate(s, dots, c)) {
    if (s.contains(u'/'))
      DotsAreNoSeparators(c);
    return TTextElementType::tedate;
  }
  // A number, also with one character in front of it (a letter, a sign the amount parser does not know).
  const bool amountText = IsAmountTextRead(s);
  c.amountText = amountText ? TAmountText::Yes : TAmountText::No;
  if ((amountText && !c.date.Ask()) || (IsAmountTextRead(s.mid(1)) && !c.date.Ask())) {
    DotIsDecimalPoint(dots, c);
    return TTextElementType::tenumber;
  }
  return TTextElementType::tetext;
}

// What a classification reads besides the text: the date parser's state that a conversion reads (as
// TDateConversionMemo lists it), its dot rule, and the decimal separator of the amount test.
struct TClassifierContext {
  bool dots = false;
  QStringList separators;
  QString preferred;
  int currentYear = 0;
  int defaultYear = 0;
  int todaysYear = 0;
  QChar decimalSeparator;

  static TClassifierContext Now() {
    return {TDateHelper::IsDotConsideredAsSeparator(),
            TDateHelper::GetDateSeparators(),
            TDateHelper::PreferredDateFormat(),
            TDateHelper::CurrentYear(),
            TDateHelper::DefaultYear(),
            rtl::CurrentYear(),
            rtl::FormatSettings().DecimalSeparator};
  }
  bool operator==(const TClassifierContext &o) const {
    return dots == o.dots &&
           (separators.constData() == o.separators.constData() || separators == o.separators) &&
           preferred == o.preferred && currentYear == o.currentYear && defaultYear == o.defaultYear &&
           todaysYear == o.todaysYear && decimalSeparator == o.decimalSeparator;
  }
};

// A classification and all it did besides: the votes it cast and the dot rules it set; and what it found
// out about the text as an amount.
struct TClassification {
  TTextElementType type = TTextElementType::tenull;
  TVotes votes;
  bool dotsOff = false;
  bool dotsConfirmed = false;
  TAmountText amountText = TAmountText::Unknown;

  // In 32 bits, for the element it was made for: the votes, the kind (2 bits), the dot rules, a bit that says
  // the bits hold one and the amount answer (2 bits). False when the votes do not fit.
  bool Pack(quint32 &bits) const {
    if (!votes.Pack(bits))
      return false;
    bits |= quint32(type) << 20 | quint32(dotsOff) << 22 | quint32(dotsConfirmed) << 23 | 1u << 24 |
            quint32(amountText) << 25;
    return true;
  }
  static TClassification Unpack(quint32 bits) {
    return {TTextElementType(bits >> 20 & 3), TVotes::Unpack(bits), bool(bits >> 22 & 1),
            bool(bits >> 23 & 1), TAmountText(bits >> 25 & 3)};
  }
};

// Classifications of the texts met in the same context. Word joining and copying classify the same text
// several times in a row: a text met before gets its type again and casts its votes and sets its dot rules
// again, without being read again. A change of context forgets everything; a full list starts again. Each
// context has a number of its own, so that an element can keep its classification with the number it was
// made in and be given its text again, later in the same context, without a look-up.
class TClassifications {
public:
  // s classified; known holds the element's own classification (packed, with its context number in
  // knownContext) and gets the new one; previous is the element's text before. amountText tells what the
  // classification found out about s as an amount.
  TTextElementType Classify(const QString &s, const QString &previous, quint32 &known, quint32 &knownContext,
                            TAmountText &amountText) {
    constexpr qsizetype kMaxTexts = 4096;
    TClassifierContext now = TClassifierContext::Now();
    if (!(now == context_)) {
      known_.clear();
      context_ = std::move(now);
      ++Contexts();
    } else if (known_.size() >= kMaxTexts) {
      known_.clear();
    }
    if (known != 0 && knownContext == Contexts() && s == previous) {
      const TClassification c = TClassification::Unpack(known);
      DoAgain(c);
      amountText = c.amountText;
      return c.type;
    }
    knownContext = Contexts();
    if (const auto found = known_.constFind(s); found != known_.cend()) {
      DoAgain(*found);
      if (!found->Pack(known))
        known = 0;
      amountText = found->amountText;
      return found->type;
    }
    const TVoteMark mark;
    TClassifying classifying(s);
    TClassification c;
    c.type = ::Classify(s, classifying);
    c.dotsOff = classifying.dotsOff;
    c.dotsConfirmed = classifying.dotsConfirmed;
    c.amountText = amountText = classifying.amountText;
    known = 0;
    if (c.votes.Take(mark.weights, mark.confirmed)) {
      known_.insert(s, c);
      if (!c.Pack(known))
        known = 0;
    }
    return c.type;
  }

  // Every context number ever given out, reset or not: a number an element keeps never comes back.
  static quint32 &Contexts() {
    static quint32 contexts = 1;
    return contexts;
  }

private:
  static void DoAgain(const TClassification &c) {
    c.votes.CastAgain();
    if (c.dotsConfirmed)
      TDateHelper::DateDotSeparatorConfirmed(true);
    if (c.dotsOff)
      TDateHelper::ConsiderDotAsSeparator(false);
  }

  TClassifierContext context_;
  QHash<QString, TClassification> known_;
};

TClassifications &KnownClassifications() {
  static TClassifications known;
  return known;
}

void ForgetClassifications() {
  KnownClassifications() = TClassifications();
  ++TClassifications::Contexts(); // what elements keep is of no use after a reset
}

// The up to two characters after the first occurrence of mark, as a number of 0 or more.
bool DecimalsAfter(const QString &s, QChar mark) {
  const qsizetype p = s.indexOf(mark);
  return p >= 0 && rtl::StrToIntDef(s.mid(p + 1, 2), -1) >= 0;
}

// One or two digits after the first "." or, failing that, the first ",".
bool HasDecimals(const QString &s) { return DecimalsAfter(s, u'.') || DecimalsAfter(s, u','); }

// The longest leading part, ending before a blank within the first 20 characters, that test accepts.
template <typename Test> bool ExtractLeading(const QString &value, QString &head, QString &rest, Test test) {
  for (qsizetype b = std::min<qsizetype>(value.size(), 20); b >= 2; --b) {
    if (value[b - 1] != u' ')
      continue;
    const QString c = value.left(b - 1);
    if (test(c)) {
      head = c;
      rest = rtl::Trim(value.mid(b));
      return true;
    }
  }
  return false;
}

} // namespace

FERNWISE_UNIT_RESET(ForgetClassifierDates);
FERNWISE_UNIT_RESET(ForgetClassifications);

TTextElement::TTextElement(const QString &aValue) { SetValue(aValue); }

TTextElement::TTextElement(const QString &aValue, int aTop, int aLeft, int aHeight, int aWidth)
    : TTextElement(aValue) {
  Left = aLeft;
  Top = aTop;
  Height = aHeight;
  Width = aWidth;
}

// The text is stored trimmed, also when it was recognised as a number without its first character.
void TTextElement::SetValue(const QString &aValue) {
  if (FWatched) {
    if (gEdited.size() == kEditedKept) {
      gEdited.clear();
      gEditedFrom = gValueEdits;
    }
    gEdited.push_back(this);
    ++gValueEdits;
  }
  const QString s = rtl::Trim(aValue);
  TAmountText amountText = TAmountText::Unknown;
  ElementType = KnownClassifications().Classify(s, FValue, FClassification, FClassifiedIn, amountText);
  FValue = s;
  FAmountText = amountText;
  FAmountAnswer = TAmountText::Unknown;
  FAmountSeparator = rtl::FormatSettings().DecimalSeparator;
  if (FTreatAsText)
    ElementType = TTextElementType::tetext;
}

FERNWISE_UNIT_RESET(ResetValueEdits);

quint64 TTextElement::ValueEdits() { return gValueEdits; }

bool TTextElement::ValueEditsSince(quint64 since, std::span<const TTextElement *const> &edited) {
  if (since < gEditedFrom || since > gValueEdits)
    return false;
  edited = std::span<const TTextElement *const>(gEdited).subspan(static_cast<size_t>(since - gEditedFrom));
  return true;
}

void TTextElement::SetTreatAsText(bool v) {
  FTreatAsText = v;
  if (v)
    ElementType = TTextElementType::tetext;
}

double TTextElement::AmountValue() const { return TAmountHelper::ConvertAmount(FValue); }

rtl::TDateTime TTextElement::DateValue() const {
  rtl::TDateTime d = 0;
  if (!ClassifierDates().ConvertDate(FValue, d, TDateHelper::GetCurrentDateFormat(), FYear))
    return 0;
  return d;
}

bool TTextElement::isAmount() const {
  if (ElementType != TTextElementType::tenumber)
    return false;
  // The walk asks again and again; the answer holds until the text or the decimal separator changes. The
  // classifier mostly read the text as an amount already.
  const QChar separator = rtl::FormatSettings().DecimalSeparator;
  if (FAmountSeparator != separator) {
    FAmountText = FAmountAnswer = TAmountText::Unknown;
    FAmountSeparator = separator;
  }
  if (FAmountAnswer == TAmountText::Unknown) {
    const bool amountText =
        FAmountText == TAmountText::Unknown ? IsAmountText(FValue) : FAmountText == TAmountText::Yes;
    FAmountAnswer = amountText && HasDecimals(FValue) ? TAmountText::Yes : TAmountText::No;
  }
  return FAmountAnswer == TAmountText::Yes;
}

bool TTextElement::isWholeNumber() const {
  if (ElementType == TTextElementType::tenumber && !FValue.contains(u'.') && !FValue.contains(u',') &&
      FValue.size() < 6)
    return true;
  QString bare = FValue;
  bare.remove(u'^').remove(u'*');
  return rtl::StrToIntDef(rtl::Trim(bare), 0) > 0;
}

quint8 TTextElement::Map() const {
  switch (ElementType) {
  case TTextElementType::tetext:
    return 1;
  case TTextElementType::tenumber:
    return isAmount() ? 2 : 1;
  case TTextElementType::tedate:
    return 4;
  case TTextElementType::tenull:
    break;
  }
  return 0;
}

QString TTextElement::ElementTypeAsString() const {
  switch (ElementType) {
  case TTextElementType::tedate:
    return QStringLiteral("date");
  case TTextElementType::tenumber:
    return QStringLiteral("number");
  default:
    return QStringLiteral("text");
  }
}

bool TTextElement::FitsLineHorizontally(const TLine &L) const { return Bottom() >= L.Top && L.Bottom >= Top; }

bool TTextElement::FitsLineVertically(const TLine &Header) const {
  return Right() >= Header.Left && Header.Right >= Left;
}

bool TTextElement::FitsElementVertically(const TTextElement &t) const {
  return Right() >= t.Left && t.Right() >= Left;
}

bool TTextElement::UnderLine(const TLine &L) const {
  return Right() > L.Left && Left < L.Right && HMiddle() > L.Left;
}

bool TTextElement::StartsWithDate() const {
  QString d, m;
  return ExtractDate(d, m);
}

bool TTextElement::ExtractDate(QString &sdate, QString &smemo) const {
  return ExtractLeading(FValue, sdate, smemo, [](const QString &c) { return IsDateRemembered(c); });
}

bool TTextElement::ExtractAmount(QString &samount, QString &smemo) const {
  return ExtractLeading(FValue, samount, smemo,
                        [](const QString &c) { return TAmountHelper::isThisAmount(c); });
}

bool TTextElement::DateRangePattern() const {
  static const QString from = QStringLiteral("\"FROM\",\"DE\",\"EXTRATO DE\",\"DU\"");
  static const QString to = QStringLiteral("\"TO\",\"THROUGH\",\"ATÉ\",\"AU\",\"THRU\"");
  return TMatchHelper::Match(FValue, from, false, true) && TMatchHelper::Match(FValue, to, false, false);
}

bool TTextElement::CheckIfDate(const QString &s) { return IsDateRemembered(s); }

bool TTextElement::CheckIfAmount(const QString &s) { return IsAmountText(s) && HasDecimals(s); }
