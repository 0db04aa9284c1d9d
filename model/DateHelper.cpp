#include "model/DateHelper.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringView>
#include <algorithm>
#include <array>
#include <vector>

#include "model/MatchHelper.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/UnitState.h"

using rtl::TDateTime;

namespace {

// ---------------------------------------------------------------------------------------------------
// Vocabulary

constexpr QStringView kEnglishLongMonths[12] = {
    u"January", u"February", u"March",     u"April",   u"May",      u"June",
    u"July",    u"August",   u"September", u"October", u"November", u"December",
};
constexpr QStringView kEnglishShortMonths[12] = {
    u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun", u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec",
};
constexpr QStringView kLongWeekDays[7] = {
    u"MONDAY", u"TUESDAY", u"WEDNESDAY", u"THURSDAY", u"FRIDAY", u"SATURDAY", u"SUNDAY",
};
constexpr QStringView kShortWeekDays[7] = {u"MON", u"TUE", u"WED", u"THU", u"FRI", u"SAT", u"SUN"};

// Time-zone words dropped from a date text, in this order.
constexpr QStringView kTimeZoneWords[] = {
    u"AST",  u"EST",  u"EDT", u"CST",  u"CDT",  u"MST", u"MDT", u"PST",  u"PDT",
    u"AKST", u"AKDT", u"HST", u"HAST", u"HADT", u"SST", u"SDT", u"CHST",
};

// English month keywords for MonthMatch (May only once; "SEPT" is written as often as "SEP").
const QString kEnglishMonthMatches = QStringLiteral(
    "\"JAN\",\"FEB\",\"MAR\",\"APR\",\"MAY\",\"JUN\",\"JUL\",\"AUG\",\"SEP\",\"SEPT\",\"OCT\",\"NOV\","
    "\"DEC\","
    "\"JANUARY\",\"FEBRUARY\",\"MARCH\",\"APRIL\",\"JUNE\",\"JULY\",\"AUGUST\",\"SEPTEMBER\",\"OCTOBER\","
    "\"NOVEMBER\",\"DECEMBER\"");

// Words that may start a date in FindDate (starts-with).
const QString kDateStartMatches = QStringLiteral("\"JAN\",\"FEB\",\"MAR\",\"APR\",\"MAY\",\"JUN\",\"JUL\","
                                                 "\"AUG\",\"SEP\",\"OCT\",\"NOV\",\"DEC\",\"DIC\"");

// Foreign month names and abbreviations with their English forms, replaced in this order (first
// occurrence each, ignoring case). A word with `unless` is left alone when the text already holds it.
struct MonthWord {
  QStringView foreign;
  QStringView english;
  QStringView unless;
};
constexpr MonthWord kForeignMonthWords[] = {
    // Afrikaans
    {u"Januarie", u"January", {}},
    {u"Februarie", u"February", {}},
    {u"Maart", u"March", {}},
    {u"Mei", u"May", {}},
    {u"Junie", u"June", {}},
    {u"Julie", u"July", {}},
    {u"Augustus", u"August", {}},
    {u"Desember", u"December", {}},
    // Portuguese
    {u"janeiro", u"January", {}},
    {u"fevereiro", u"February", {}},
    {u"março", u"March", {}},
    {u"abril", u"April", {}},
    {u"maio", u"May", {}},
    {u"junho", u"June", {}},
    {u"julho", u"July", {}},
    {u"agosto", u"August", {}},
    {u"setembro", u"September", {}},
    {u"outubro", u"October", {}},
    {u"novembro", u"November", {}},
    {u"dezembro", u"December", {}},
    // Spanish
    {u"enero", u"January", {}},
    {u"febrero", u"February", {}},
    {u"marzo", u"March", {}},
    {u"abril", u"April", {}},
    {u"mayo", u"May", {}},
    {u"junio", u"June", {}},
    {u"julio", u"July", {}},
    {u"agosto", u"August", {}},
    {u"septiembre", u"September", {}},
    {u"octubre", u"October", {}},
    {u"noviembre", u"November", {}},
    {u"diciembre", u"December", {}},
    // French
    {u"janvier", u"January", {}},
    {u"février", u"February", {}},
    {u"mars", u"March", {}},
    {u"avril", u"April", {}},
    {u"mai", u"May", {}},
    {u"juin", u"June", {}},
    {u"juillet", u"July", {}},
    {u"août", u"August", {}},
    {u"septembre", u"September", {}},
    {u"octobre", u"October", {}},
    {u"novembre", u"November", {}},
    {u"décembre", u"December", {}},
    // Abbreviations, also with the accented letter read in the wrong code page
    {u"f\u017Dvr", u"Feb", {}},
    {u"fév", u"Feb", {}},
    {u"fev", u"Feb", {}},
    {u"avr", u"Apr", {}},
    {u"aoû", u"Aug", {}},
    {u"ao\u017Et", u"Aug", {}},
    {u"aou", u"Aug", {}},
    {u"ago", u"Aug", {}},
    {u"ene", u"Jan", {}},
    {u"déc", u"Dec", {}},
    {u"d\u017Dc", u"Dec", {}},
    {u"dic", u"Dec", {}},
    {u"juin", u"Jun", {}},
    {u"juil", u"Jul", {}},
    {u"abr", u"apr", {}},
    {u"marzo", u"mar", {}},
    // German
    {u"Januar", u"January", u"JANUARY"},
    {u"Februar", u"February", u"FEBRUARY"},
    {u"März", u"March", {}},
    {u"MYE", u"May", {}},
    {u"Juni", u"June", {}},
    {u"Juli", u"July", {}},
    {u"Oktober", u"October", {}},
    {u"Dezember", u"December", {}},
};

// Character fixes made to the upper-cased date text before it is split, in this order. Ordinals lose
// their suffix only right after a digit ("1ST", never the ST of AUGUST), and "DE" goes only as a word
// of its own ("15 DE ENERO DE 2019"), after "DE C" has become "DEC".
enum class Times { Every, First, FirstTwice, OrdinalSuffix, WholeWord };
struct CharFix {
  QStringView find;
  QStringView replace;
  Times times;
};
constexpr CharFix kCharFixes[] = {
    {u"#", u"", Times::Every},          {u" - ", u"/", Times::Every},
    {u"-", u"/", Times::Every},         {u"/ ", u"/", Times::First},
    {u"ST", u"", Times::OrdinalSuffix}, {u"DE C", u"DEC", Times::Every},
    {u"DE", u"", Times::WholeWord},     {u"ND", u"", Times::OrdinalSuffix},
    {u"RD", u"", Times::OrdinalSuffix}, {u"THURSDAY", u"", Times::First},
    {u"THUR", u"", Times::First},       {u"THU", u"", Times::First},
    {u"TH", u"", Times::OrdinalSuffix}, {u"' ", u"/", Times::First},
    {u"'", u"/", Times::FirstTwice},    {u"\u00C2", u"", Times::Every},
    {u"\u00A0", u"", Times::Every},     {u"*", u"", Times::Every},
    {u", ", u",", Times::Every},
};

// Orders as voted for; the index is the index of the default formats and of the weights.
constexpr QStringView kDateOrderFormats[3] = {u"M/D/Y", u"D/M/Y", u"Y/M/D"};

const QStringList &DefaultDateFormats() {
  static const QStringList formats = {QStringLiteral("m/d/y"), QStringLiteral("d/m/y"),
                                      QStringLiteral("y/m/d")};
  return formats;
}

// ---------------------------------------------------------------------------------------------------
// Unit state

struct DateHelperState {
  bool started = false;
  QStringList separators;
  bool separatorsBuilt = false;
  bool dotAsSeparator = true;
  bool dotSeparatorConfirmed = false;
  int currentYear = 0;
  int defaultYear = 0;
  QString preferred = QStringLiteral("M/D/Y");
  QString confirmed = QStringLiteral("M/D/Y");
  std::array<int, 3> weights{};
  // Per month: English short and long name, the locale's short and long name, all upper-cased.
  std::array<std::array<QString, 4>, 12> monthNames;
  bool monthNamesBuilt = false;
  bool monthNameStartsWithDigit = false; // as "1月" does
  // The current format and the preferred order it was found for.
  QString currentFormatFor;
  QString currentFormat;
};

DateHelperState &RawState() {
  static DateHelperState state;
  return state;
}

// Counts the resets, so that remembered conversions know the state they were made in is gone.
unsigned &Resets() {
  static unsigned resets = 0;
  return resets;
}

void ResetDateHelper() {
  RawState() = DateHelperState();
  ++Resets();
}
FERNWISE_UNIT_RESET(ResetDateHelper);

// Unit start, on first use: this year, dates without a year get it, and the system's order is preferred.
DateHelperState &State() {
  DateHelperState &st = RawState();
  if (!st.started) {
    st.started = true;
    TDateHelper::InitCurrentYear();
    st.defaultYear = st.currentYear;
    TDateHelper::SetPreferredDateFormat(TDateHelper::SystemDateFormat());
  }
  return st;
}

const std::array<std::array<QString, 4>, 12> &MonthNames() {
  DateHelperState &st = State();
  if (!st.monthNamesBuilt) {
    const QLocale locale;
    for (std::size_t m = 0; m < 12; ++m) {
      const int month = static_cast<int>(m) + 1;
      st.monthNames[m] = {rtl::AnsiUpperCase(kEnglishShortMonths[m].toString()),
                          rtl::AnsiUpperCase(kEnglishLongMonths[m].toString()),
                          rtl::AnsiUpperCase(locale.monthName(month, QLocale::ShortFormat)),
                          rtl::AnsiUpperCase(locale.monthName(month, QLocale::LongFormat))};
      for (const QString &name : st.monthNames[m])
        if (!name.isEmpty() && name.front() >= u'0' && name.front() <= u'9')
          st.monthNameStartsWithDigit = true;
    }
    st.monthNamesBuilt = true;
  }
  return st.monthNames;
}

// The month (1 to 12) of the first name that starts with the upper-cased text t of at least three letters;
// 0 when none does.
int MonthStartingWith(QStringView t) {
  if (t.size() < 3)
    return 0;
  const auto &names = MonthNames();
  for (std::size_t m = 0; m < 12; ++m)
    for (const QString &name : names[m])
      if (name.startsWith(t))
        return static_cast<int>(m) + 1;
  return 0;
}

// ---------------------------------------------------------------------------------------------------
// Small text helpers

bool IsAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool IsAsciiLetter(QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

bool HasLetter(const QString &s) {
  for (QChar c : s)
    if (c.isLetter())
      return true;
  return false;
}

// The value of x read as a whole decimal number (leading blanks and a sign allowed, nothing after the
// digits, 32-bit range).
bool TryWholeNumber(QStringView x, int &value) {
  qsizetype i = 0;
  while (i < x.size() && x.at(i) == u' ')
    ++i;
  bool negative = false;
  if (i < x.size() && (x.at(i) == u'+' || x.at(i) == u'-'))
    negative = x.at(i++) == u'-';
  if (i == x.size())
    return false;
  qint64 v = 0;
  for (; i < x.size(); ++i) {
    if (!IsAsciiDigit(x.at(i)))
      return false;
    v = v * 10 + (x.at(i).unicode() - u'0');
    if (v > qint64(2147483647) + (negative ? 1 : 0))
      return false;
  }
  value = int(negative ? -v : v);
  return true;
}

// The number in x, or fallback when x is not a whole number.
int NumberIn(QStringView x, int fallback) {
  int v;
  return TryWholeNumber(x, v) ? v : fallback;
}

bool Holds(QStringView text, QStringView word) { return rtl::PlainIndexOf(text, word) >= 0; }

// Both replacements say whether they changed t.
bool ReplaceFirst(QString &t, QStringView find, QStringView with) {
  const qsizetype i = rtl::PlainIndexOf(t, find);
  if (i < 0)
    return false;
  t.replace(i, find.size(), with.data(), with.size());
  return true;
}

// Every occurrence, left to right, none overlapping.
bool ReplaceEvery(QString &t, QStringView find, QStringView with) {
  qsizetype i = rtl::PlainIndexOf(t, find);
  if (i < 0)
    return false;
  if (find.isEmpty()) {
    t.replace(find.data(), find.size(), with.data(), with.size());
    return true;
  }
  if (with.size() <= find.size()) {
    // Nothing grows: written over in place, behind the reading position.
    QChar *data = t.data();
    qsizetype kept = i, from = i;
    for (; i >= 0; i = rtl::PlainIndexOf(t, find, from)) {
      for (; from < i; ++from)
        data[kept++] = data[from];
      for (QChar c : with)
        data[kept++] = c;
      from = i + find.size();
    }
    for (; from < t.size(); ++from)
      data[kept++] = data[from];
    t.truncate(kept);
    return true;
  }
  QString out;
  out.reserve(t.size() + 4 * std::max<qsizetype>(0, with.size() - find.size()));
  qsizetype from = 0;
  for (; i >= 0; i = rtl::PlainIndexOf(t, find, from)) {
    out.append(QStringView(t).sliced(from, i - from));
    out.append(with);
    from = i + find.size();
  }
  out.append(QStringView(t).sliced(from));
  t = std::move(out);
  return true;
}

// Searching ignoring case compares upper-cased texts, one character for one, so positions in the
// upper-cased copy are positions in the text. A word can only occur in a text holding all its characters:
// CharMask (A-Z as bits 0-25, any other letter as bit 26, and the signs the character fixes look for)
// lets most searches be skipped.
int MaskBit(QChar c) {
  switch (c.unicode()) {
  case u'#':
    return 27;
  case u'-':
    return 28;
  case u'/':
    return 29;
  case u' ':
    return 30;
  case u'\'':
    return 31;
  case u'*':
    return 32;
  case u',':
    return 33;
  case u'\u00A0':
    return 34;
  default:
    if (c >= u'A' && c <= u'Z')
      return c.unicode() - u'A';
    return c.isLetter() ? 26 : -1;
  }
}

// The bit of each ASCII character, 0 for none: every text is masked, most of them all ASCII.
const std::array<quint64, 128> &AsciiMaskBits() {
  static const std::array<quint64, 128> bits = [] {
    std::array<quint64, 128> table{};
    for (char16_t c = 0; c < 128; ++c)
      if (const int bit = MaskBit(QChar(c)); bit >= 0)
        table[c] = quint64(1) << bit;
    return table;
  }();
  return bits;
}

quint64 CharMask(QStringView upper) {
  const std::array<quint64, 128> &ascii = AsciiMaskBits();
  quint64 mask = 0;
  for (QChar c : upper) {
    const char16_t u = c.unicode();
    if (u < 128)
      mask |= ascii[u];
    else if (const int bit = MaskBit(c); bit >= 0)
      mask |= quint64(1) << bit;
  }
  return mask;
}

// The mask of a text that changed: masks only ever skip searches, so a mask that still holds the bits of
// characters since removed (a superset) skips less but never wrongly.
quint64 WithCharsOf(quint64 mask, QStringView added) { return mask | CharMask(added); }

// Whether a text of mask textMask may hold a word of mask wordMask.
bool MayHold(quint64 textMask, quint64 wordMask) { return (wordMask & ~textMask) == 0; }

struct UpperWord {
  QString text;
  quint64 letters = 0;
};

UpperWord ToUpperWord(QStringView word) {
  UpperWord w;
  w.text = rtl::AnsiUpperCase(word.toString());
  w.letters = CharMask(w.text);
  return w;
}

// Removes the first occurrence of word from the upper-cased text t whose letters are textLetters, with
// the comma or full stop right after it when withPunctuation ("TUESDAY, JANUARY 15", "FRI. 15 MARCH").
void RemoveFirstUpper(QString &t, quint64 &textLetters, const UpperWord &word, bool withPunctuation = false) {
  if (!MayHold(textLetters, word.letters))
    return;
  const qsizetype i = rtl::PlainIndexOf(t, word.text);
  if (i < 0)
    return;
  qsizetype length = word.text.size();
  if (withPunctuation && i + length < t.size() && (t.at(i + length) == u',' || t.at(i + length) == u'.'))
    ++length;
  t.remove(i, length);
  textLetters = CharMask(t);
}

bool HasAsciiDigit(QStringView s) {
  for (QChar c : s)
    if (IsAsciiDigit(c))
      return true;
  return false;
}

// A month name: the exact English month keywords after MonthToEnglish ("Jan.", "janvier"). A digit is
// neither replaced nor dropped on the way and no keyword holds one: a text with a digit is no month name.
// The answer depends on the text alone, and the words of a column's texts come back row after row: each
// text's answer is kept.
bool IsMonthName(QStringView s) {
  if (HasAsciiDigit(s))
    return false;
  constexpr qsizetype kMaxKept = 4096;
  thread_local QHash<QString, bool> kept;
  QString text = s.toString();
  if (const auto known = kept.constFind(text); known != kept.cend())
    return *known;
  if (kept.size() >= kMaxKept)
    kept.clear();
  const bool month = TDateHelper::MonthMatch(text, true, true);
  kept.insert(std::move(text), month);
  return month;
}

// A month name, or a number of at most 12.
bool IsMonthOrMonthNumber(QStringView s) { return NumberIn(s, 99) <= 12 || IsMonthName(s); }

// The year of today's date on the clock.
int TodaysYear() { return rtl::CurrentYear(); }

// ---------------------------------------------------------------------------------------------------
// Conversion steps. Each works on the upper-cased working text; false means "no date".

// Where a clock time right after the date starts (at the blank or "T" before it), -1 when the text has none;
// 0 when the text starts with a time.
qsizetype TimeOfDayStart(const QString &t) {
  const qsizetype colon = t.indexOf(u':');
  if (colon < 0)
    return -1;
  qsizetype last = -1;
  for (qsizetype i = 0; i < colon; ++i)
    if (t.at(i) == u' ' || t.at(i) == u'T')
      last = i;
  if (colon - last > 3)
    return -1;
  return last < 0 ? 0 : last;
}

// "2019-01-15T10:30:00" keeps "2019-01-15"; a text that starts with a time ("10:30 01/02/2019") becomes
// empty.
void CutTimeOfDay(QString &t) {
  if (const qsizetype at = TimeOfDayStart(t); at >= 0)
    t.truncate(at);
}

// " 10:30", "T17:47:05.123Z", " 9:05 PM EST", " 10:30:00 (UTC)", " 10:30:00 +01:00": a clock time and
// nothing else (upper case).
bool IsTimeOfDay(const QString &t) {
  static const QRegularExpression time = [] {
    QStringList zones{QStringLiteral("Z"), QStringLiteral("UTC"), QStringLiteral("GMT"),
                      QStringLiteral("CET"), QStringLiteral("CEST")};
    for (const QStringView w : kTimeZoneWords)
      zones.append(w.toString());
    // The blank or "T", hh:mm[:ss[.fff]], AM/PM, a zone word (perhaps in parentheses), an offset.
    return QRegularExpression(QStringLiteral(R"(^[ T]\s*\d{1,2}:\d{2}(:\d{2}([.,]\d+)?)?\s*([AP]\.?M\.?)?)") +
                              QStringLiteral(R"(\s*\(?()") + zones.join(u'|') +
                              QStringLiteral(R"()?\)?\s*([+-]\d{2}(:?\d{2})?)?\s*$)"));
  }();
  return time.match(t).hasMatch();
}

// Nothing but a clock time follows the date that the time cut keeps: "2018-03-30T17:47" and "01/02/2019",
// not "2018-03-30T17:47 card payment".
bool OnlyTimeAfterDate(const QString &s) {
  if (!s.contains(u':'))
    return true;
  const QString t = rtl::AnsiUpperCase(s);
  const qsizetype at = TimeOfDayStart(t);
  return at < 0 || IsTimeOfDay(t.mid(at));
}

// "12,50", "1,50" and every text of two characters.
bool LooksLikeShortAmount(const QString &t) { return t.size() <= 5 && t.size() == t.indexOf(u',') + 1 + 2; }

// "Tue Jan 15 2019 (UTC)" keeps its first word only.
void CutUtcComment(QString &t) {
  const qsizetype space = t.indexOf(u' ');
  if (space < 0)
    return;
  const qsizetype paren = t.indexOf(u'(');
  if (paren > space && rtl::PlainIndexOf(t, u"UTC") > paren)
    t.truncate(space);
}

// Each day's long name and then its short name, Monday to Sunday (the text is upper-cased already).
const std::vector<UpperWord> &WeekDayWords() {
  static const std::vector<UpperWord> words = [] {
    std::vector<UpperWord> list;
    for (int d = 0; d < 7; ++d) {
      list.push_back(ToUpperWord(kLongWeekDays[d]));
      list.push_back(ToUpperWord(kShortWeekDays[d]));
    }
    return list;
  }();
  return words;
}

void RemoveWeekDays(QString &t, quint64 &mask) {
  for (const UpperWord &day : WeekDayWords())
    RemoveFirstUpper(t, mask, day, true);
  t = rtl::Trim(t);
}

// hh:mm:ss becomes one space.
void RemoveClockTime(QString &t, quint64 &mask) {
  const qsizetype c = t.indexOf(u':');
  if (c < 2 || t.indexOf(u':', c + 1) != c + 3)
    return;
  const int p = int(c) + 1; // 1-based
  if (NumberIn(rtl::Copy(t, p - 2, 2), -1) >= 0 && NumberIn(rtl::Copy(t, p + 1, 2), -1) >= 0 &&
      NumberIn(rtl::Copy(t, p + 4, 2), -1) >= 0) {
    t.replace(c - 2, 8, u' ');
    mask = WithCharsOf(mask, u" ");
  }
}

// The masks of a list of words, made once.
template <std::size_t N, typename Word, typename Text>
std::array<quint64, N> MasksOf(const Word (&words)[N], Text text) {
  std::array<quint64, N> masks{};
  for (std::size_t k = 0; k < N; ++k)
    masks[k] = CharMask(text(words[k]));
  return masks;
}

// Removing a zone word only removes letters: the letters of the text are tested once, before it starts.
void RemoveTimeZoneWords(QString &t, quint64 &mask) {
  static const auto masks = MasksOf(kTimeZoneWords, [](QStringView w) { return w; });
  const quint64 letters = mask;
  for (std::size_t k = 0; k < masks.size(); ++k)
    if (MayHold(letters, masks[k]) && ReplaceFirst(t, kTimeZoneWords[k], u" "))
      mask = WithCharsOf(mask, u" ");
}

// Every suffix ("ST" of "1ST") that stands right after a digit; true when one went.
bool RemoveOrdinalSuffixes(QString &t, QStringView suffix) {
  bool changed = false;
  qsizetype from = 0;
  for (qsizetype i; (i = rtl::PlainIndexOf(t, suffix, from)) >= 0;) {
    if (i > 0 && IsAsciiDigit(t.at(i - 1))) {
      t.remove(i, suffix.size());
      changed = true;
    } else {
      from = i + 1;
    }
  }
  return changed;
}

// Every occurrence of word that no letter touches, with the blank after it; true when one went.
bool RemoveWholeWords(QString &t, QStringView word) {
  bool changed = false;
  qsizetype from = 0;
  for (qsizetype i; (i = rtl::PlainIndexOf(t, word, from)) >= 0;) {
    const qsizetype end = i + word.size();
    if ((i > 0 && t.at(i - 1).isLetter()) || (end < t.size() && t.at(end).isLetter())) {
      from = i + 1;
      continue;
    }
    t.remove(i, end < t.size() && t.at(end) == u' ' ? word.size() + 1 : word.size());
    changed = true;
    from = i;
  }
  return changed;
}

// The fixes add signs ("/"): the mask takes the characters of each replacement made.
void ApplyCharFixes(QString &t, quint64 mask) {
  static const auto masks = MasksOf(kCharFixes, [](const CharFix &fix) { return fix.find; });
  for (std::size_t k = 0; k < masks.size(); ++k) {
    if (!MayHold(mask, masks[k]))
      continue;
    const CharFix &fix = kCharFixes[k];
    bool changed = false;
    switch (fix.times) {
    case Times::Every:
      changed = ReplaceEvery(t, fix.find, fix.replace);
      break;
    case Times::FirstTwice:
      changed = ReplaceFirst(t, fix.find, fix.replace);
      [[fallthrough]];
    case Times::First:
      changed = ReplaceFirst(t, fix.find, fix.replace) || changed;
      break;
    case Times::OrdinalSuffix:
      changed = RemoveOrdinalSuffixes(t, fix.find);
      break;
    case Times::WholeWord:
      changed = RemoveWholeWords(t, fix.find);
      break;
    }
    if (changed)
      mask = WithCharsOf(mask, fix.replace);
  }
}

// "01/15D": a date followed by one letter.
void CutTrailingLetter(QString &t) {
  if (t.size() == 6 && IsAsciiLetter(t.at(5)) && IsAsciiDigit(t.at(4)) && TDateHelper::IsDate(t.left(5)))
    t.truncate(5);
}

bool StripTimesAndNoise(QString &t) {
  CutTimeOfDay(t);
  if (LooksLikeShortAmount(t))
    return false;
  CutUtcComment(t);
  quint64 mask = CharMask(t);
  RemoveWeekDays(t, mask);
  RemoveClockTime(t, mask);
  RemoveTimeZoneWords(t, mask);
  ApplyCharFixes(t, mask);
  CutTrailingLetter(t);
  return true;
}

// s without the blanks and control characters at either end, as rtl::Trim cuts them.
QStringView Trimmed(QStringView s) {
  qsizetype from = 0, to = s.size();
  while (from < to && s[from].unicode() <= 0x20)
    ++from;
  while (to > from && s[to - 1].unicode() <= 0x20)
    --to;
  return s.sliced(from, to - from);
}

// TDateHelper::LocateMonth on a view. A text of ASCII characters without a letter is left as it is by
// MonthToEnglish and by upper-casing, so it is compared as it stands.
int LocateMonthIn(QStringView s) {
  for (QChar c : s)
    if (c.unicode() >= 128 || IsAsciiLetter(c))
      return TDateHelper::LocateMonth(s.toString());
  return MonthStartingWith(Trimmed(s));
}

// "JAN. 15" and "1. 15" (sep ". "), "1.15.2019" (sep "."): the separator becomes "/".
void ReadDottedForm(QString &t, QStringView sep) {
  const qsizetype p = rtl::PlainIndexOf(t, sep);
  if (p < 1 || t.contains(u'/') || t.contains(u','))
    return;
  const QStringView head = QStringView(t).left(p);
  const QStringView rest = Trimmed(QStringView(t).sliced(p + sep.size()));
  const bool headFits =
      (NumberIn(head, 99) <= 12 && TDateHelper::IsDotConsideredAsSeparator()) || IsMonthName(head);
  if (headFits && NumberIn(rest, 0) <= 31)
    ReplaceEvery(t, sep, u"/");
}

// "JAN.15.2019": a month name before the first dot.
void ReadMonthDotForm(QString &t) {
  const qsizetype p = t.indexOf(u'.');
  if (p >= 1 && IsMonthName(QStringView(t).left(p)))
    t.replace(u'.', u'/');
}

// The text before and after the first space, when that space is not the first character (views of t,
// good until t changes).
bool SplitAtFirstSpace(const QString &t, QStringView &head, QStringView &rest) {
  const qsizetype p = t.indexOf(u' ');
  if (p < 1)
    return false;
  head = QStringView(t).left(p);
  rest = QStringView(t).sliced(p + 1);
  return true;
}

// Dates written with spaces ("JAN 15 2019", "15 JAN", "1 15"): the spaces become "/". False for a text
// that starts or ends with a number too large for a date part (a reference number).
bool ReadSpacedForm(QString &t) {
  QStringView head, rest;
  if (SplitAtFirstSpace(t, head, rest) && !t.contains(u'/') && !t.contains(u',') &&
      IsMonthOrMonthNumber(rest) && (rest.indexOf(u' ') >= 1 || NumberIn(head, 99) <= 31))
    t.replace(u' ', u'/');
  if (SplitAtFirstSpace(t, head, rest) && IsMonthOrMonthNumber(head)) {
    const qsizetype q = rest.indexOf(u' ');
    if (q >= 0 && NumberIn(rest.mid(q + 1), 0) > 0)
      t.replace(u' ', u'/');
  }
  if (SplitAtFirstSpace(t, head, rest) && ((IsMonthOrMonthNumber(head) && NumberIn(rest, 99) < 32) ||
                                           (NumberIn(head, 99) <= 31 && IsMonthOrMonthNumber(rest))))
    t.replace(u' ', u'/');
  if (SplitAtFirstSpace(t, head, rest)) {
    const int largest = std::max(NumberIn(head, 0), NumberIn(rest, 0));
    if (largest > 100 && largest > TodaysYear() + 100)
      return false;
  }
  return true;
}

bool JoinDottedAndSpacedForms(QString &t) {
  ReadDottedForm(t, u". ");
  ReadDottedForm(t, u".");
  ReadMonthDotForm(t);
  if (!ReadSpacedForm(t))
    return false;
  t.remove(u' ');
  return true;
}

// "1234.56": a digit 1 to 9 and at least two more digits, one dot, one digit or more, nothing else.
bool IsLargeDottedNumber(const QString &s) {
  const qsizetype n = s.size();
  if (n == 0 || s[0] < u'1' || s[0] > u'9')
    return false;
  qsizetype i = 1;
  while (i < n && IsAsciiDigit(s[i]))
    ++i;
  if (i < 3 || i + 1 >= n || s[i] != u'.')
    return false;
  for (++i; i < n; ++i)
    if (!IsAsciiDigit(s[i]))
      return false;
  return true;
}

// An amount of 100 or more such as "1234.56" is no date, but all the passes below would be made to find
// that. None of the fixes touches it. Where dots do not separate dates it is refused for its dot; where they
// do, its head is too long for a day (as "25.05" is not) and too large for a month, and the year put in the
// third place is too long for a day as long as it has three digits or more (none at all is no date either).
// The passes would build the separator list and the month names, which is done here too; a system date
// separator that is a digit, or a month name that starts with one, leaves the text to the passes.
bool IsLargeAmountNoDate(const QString &s, int yearToUse) {
  if ((yearToUse > 0 && yearToUse < 100) || !IsLargeDottedNumber(s))
    return false;
  if (!TDateHelper::IsDotConsideredAsSeparator())
    return true;
  for (const QString &sep : TDateHelper::GetDateSeparators())
    if (HasAsciiDigit(sep))
      return false;
  MonthNames();
  return !State().monthNameStartsWithDigit;
}

// "JAN15/JAN16": a range within one month keeps its first date.
void CutSameMonthRange(QString &t) {
  const qsizetype p = t.indexOf(u'/');
  const QStringView v(t);
  if (p >= 4 && p <= 6 && v.left(3) == v.mid(p + 1, 3) && IsMonthName(v.left(3)))
    t.truncate(p);
}

bool HasDigitOneToNine(const QString &s) {
  for (QChar c : s)
    if (c >= u'1' && c <= u'9')
      return true;
  return false;
}

// A currency sign or plus before the first significant digit makes an amount; no such digit, no date.
bool PassesAmountGuard(const QString &t) {
  for (QChar c : t) {
    switch (c.unicode()) {
    case u'$':
    case u'+':
    case u'\u0080':
    case u'\u00A3':
    case u'\u00A4':
    case u'\u00A5':
      return false;
    default:
      if (c >= u'1' && c <= u'9')
        return true;
    }
  }
  return false;
}

enum class CharClass { Digit, Separator, Other };
CharClass ClassOf(QChar c) {
  if (IsAsciiDigit(c))
    return CharClass::Digit;
  switch (c.unicode()) {
  case u' ':
  case u',':
  case u'-':
  case u'.':
  case u'/':
    return CharClass::Separator;
  default:
    return CharClass::Other;
  }
}

// Whether a digit meets a letter or other sign somewhere in t.
bool HasClassBreak(const QString &t) {
  for (qsizetype i = 1; i < t.size(); ++i) {
    const CharClass a = ClassOf(t.at(i - 1)), b = ClassOf(t.at(i));
    if ((a == CharClass::Digit && b == CharClass::Other) || (a == CharClass::Other && b == CharClass::Digit))
      return true;
  }
  return false;
}

// "15JAN2019" becomes "15/JAN/2019": a "/" wherever a digit meets a letter or other sign.
void BreakBetweenClasses(QString &t) {
  if (!HasClassBreak(t))
    return;
  // At most one "/" before each character after the first.
  QString out(2 * t.size(), Qt::Uninitialized);
  QChar *to = out.data();
  CharClass previous = ClassOf(t.at(0));
  *to++ = t.at(0);
  for (qsizetype i = 1; i < t.size(); ++i) {
    const CharClass cls = ClassOf(t.at(i));
    if ((previous == CharClass::Digit && cls == CharClass::Other) ||
        (previous == CharClass::Other && cls == CharClass::Digit))
      *to++ = u'/';
    *to++ = t.at(i);
    previous = cls;
  }
  out.truncate(to - out.constData());
  t = std::move(out);
}

// The least number of "/" that UnifySeparators leaves in t: those there, one for each comma, and one wherever
// a digit meets a letter or other sign. Putting month names in English changes letters into letters only,
// and no step there takes a "/" away; a date has two at the most.
qsizetype SlashesToCome(const QString &t) {
  qsizetype slashes = 0;
  CharClass previous = CharClass::Separator;
  for (QChar c : t) {
    const CharClass cls = ClassOf(c);
    if (c == u'/' || c == u',' || (previous == CharClass::Digit && cls == CharClass::Other) ||
        (previous == CharClass::Other && cls == CharClass::Digit))
      ++slashes;
    previous = cls;
  }
  return slashes;
}

// Every comma and every date separator becomes "/". Separators of one character are taken in one pass: none
// of them is made or taken by replacing another.
void ToSlashes(QString &t, const QStringList &separators) {
  if (!std::all_of(separators.cbegin(), separators.cend(), [](const QString &sep) { return sep.size() == 1; })) {
    t.replace(u',', u'/');
    for (const QString &sep : separators)
      if (sep != u"/")
        ReplaceEvery(t, sep, u"/");
    return;
  }
  const auto isSeparator = [&separators](QChar c) {
    return c == u',' || std::any_of(separators.cbegin(), separators.cend(),
                                    [c](const QString &sep) { return sep.front() == c; });
  };
  qsizetype i = 0;
  while (i < t.size() && (t.at(i) == u'/' || !isSeparator(t.at(i))))
    ++i;
  if (i == t.size())
    return;
  QChar *data = t.data();
  for (; i < t.size(); ++i)
    if (data[i] != u'/' && isSeparator(data[i]))
      data[i] = u'/';
}

// Digits in three groups apart by "/" or "-" and nothing else ("2024-08-05", "8/5/24").
bool IsPlainNumericDate(const QString &t) {
  int separators = 0;
  bool digitBefore = false;
  for (QChar c : t) {
    if (IsAsciiDigit(c)) {
      digitBefore = true;
    } else if ((c == u'/' || c == u'-') && digitBefore && separators < 2) {
      ++separators;
      digitBefore = false;
    } else {
      return false;
    }
  }
  return separators == 2 && digitBefore;
}

// The foreign month words as MonthToEnglish looks for them, prepared once.
struct PreparedMonthWord {
  UpperWord foreign;
  QStringView english;
  QString englishUpper;
  QStringView unless;
};
const std::vector<PreparedMonthWord> &ForeignMonthWords() {
  static const std::vector<PreparedMonthWord> words = [] {
    std::vector<PreparedMonthWord> list;
    for (const MonthWord &w : kForeignMonthWords)
      list.push_back({ToUpperWord(w.foreign), w.english, rtl::AnsiUpperCase(w.english.toString()), w.unless});
    return list;
  }();
  return words;
}

// Whether the upper-cased text holds a foreign month name or abbreviation that MonthToEnglish puts in
// English.
bool HoldsForeignMonthWord(const QString &upper) {
  const quint64 letters = CharMask(upper);
  return std::any_of(ForeignMonthWords().cbegin(), ForeignMonthWords().cend(), [&](const PreparedMonthWord &w) {
    return MayHold(letters, w.foreign.letters) && rtl::PlainIndexOf(upper, w.foreign.text) >= 0;
  });
}

// The length of the longest month name a month part may start.
qsizetype LongestMonthName() {
  qsizetype longest = 0;
  for (const auto &names : MonthNames())
    for (const QString &name : names)
      longest = std::max(longest, name.size());
  return longest;
}

bool &EarlyPartCount() {
  static bool on = true;
  return on;
}
void ResetEarlyPartCount() { EarlyPartCount() = true; }
FERNWISE_UNIT_RESET(ResetEarlyPartCount);

// Whether t, a whole upper-cased date text, already splits into more than three parts before the cleaning
// passes, and none of them can change that: then it is no date. The passes cut a text only at a clock time
// (":") or a "(UTC)" comment, drop week days and time zones (MON, ..., SUN, THU as in THURSDAY, the zone
// words, all found by three letters they hold), ordinal suffixes right after a digit, "DE" as a word, and
// the signs # * ' \u00C2 \u00A0; a text of six characters or fewer may lose its last letter. A text with
// none of these keeps every "/", "," and "-" (which becomes "/"), and every place where a digit meets a
// letter or sign once the blanks are gone, and SlashesToCome holds for it. Each run of letters and signs
// between those places is then one part of its own, unless a dot joins it to the next; a part of one or two
// such characters is no day, month or year, and one longer than every month name is none either when no
// foreign month name in it is put in English; nor is a text with a dot and no letter where dots separate no
// dates. A range within one month ("JAN15/JAN16") is cut short later,
// which only a text starting with a month name can be.
bool NoDateByItsParts(const QString &t) {
  // Runs of more than nine letters and signs are measured against the month names: English ones have nine
  // at the most.
  constexpr qsizetype kLongRun = 9;
  const QStringView text = Trimmed(t);
  // MON TUE WED THU FRI SAT SUN, and the zone words by AST EST EDT CST CDT MST MDT PST PDT KST KDT HST ADT
  // SST SDT.
  const auto cleanedTriple = [](char16_t a, char16_t b, char16_t c) {
    const bool zone = (b == u'S' || (b == u'D' && a != u'H')) && c == u'T';
    switch (a) {
    case u'A':
    case u'E':
    case u'C':
    case u'P':
    case u'K':
    case u'H':
      return zone;
    case u'M':
      return zone || (b == u'O' && c == u'N');
    case u'S':
      return zone || (b == u'A' && c == u'T') || (b == u'U' && c == u'N');
    case u'T':
      return (b == u'U' && c == u'E') || (b == u'H' && c == u'U');
    case u'W':
      return b == u'E' && c == u'D';
    case u'F':
      return b == u'R' && c == u'I';
    default:
      return false;
    }
  };
  // What the loop needs to know of each ASCII character, looked up once.
  enum : quint8 { kCut = 1, kBlank = 2, kAhead = 4, kSlash = 8, kDot = 16, kLetter = 32 };
  struct Kind {
    CharClass cls = CharClass::Other;
    quint8 flags = 0;
  };
  static const std::array<Kind, 128> kinds = [] {
    std::array<Kind, 128> table{};
    for (char16_t c = 0; c < 128; ++c) {
      Kind &k = table[c];
      k.cls = ClassOf(QChar(c));
      if (c == u':' || c == u'(' || c == u'#' || c == u'*' || c == u'\'')
        k.flags |= kCut;
      if (c == u' ')
        k.flags |= kBlank;
      // The starts of the week-day and zone triples, digits (ordinal suffixes) and D (the word DE).
      if (QStringView(u"ACDEFHKMPSTW").contains(QChar(c)) || (c >= u'0' && c <= u'9'))
        k.flags |= kAhead;
      if (c == u'/' || c == u',' || c == u'-')
        k.flags |= kSlash;
      if (c == u'.')
        k.flags |= kDot;
      if (IsAsciiLetter(QChar(c)))
        k.flags |= kLetter;
    }
    return table;
  }();
  qsizetype slashes = 0, kept = 0, run = 0, runSigns = 0, runFrom = 0, longFrom = -1, longTo = -1;
  bool shortRun = false;
  quint8 seen = 0; // the flags of every character kept
  CharClass previous = CharClass::Separator;
  QChar first[3];
  const char16_t *const chars = reinterpret_cast<const char16_t *>(text.data());
  const qsizetype size = text.size();
  for (qsizetype i = 0; i < size; ++i) {
    const char16_t c = chars[i];
    Kind kind;
    if (c < 128) {
      kind = kinds[c];
    } else {
      if (c == u'\u00C2' || c == u'\u00A0')
        return false;
      kind.flags = kLetter;
    }
    if (kind.flags & (kCut | kBlank)) {
      if (kind.flags & kCut)
        return false;
      continue;
    }
    if (kind.flags & kAhead) {
      if (i + 2 < size && cleanedTriple(c, chars[i + 1], chars[i + 2]))
        return false;
      if (c >= u'0' && c <= u'9' && i + 2 < size) {
        const char16_t a = chars[i + 1], b = chars[i + 2];
        if ((a == u'S' && b == u'T') || (a == u'N' && b == u'D') || (a == u'R' && b == u'D') ||
            (a == u'T' && b == u'H'))
          return false;
      }
      if (c == u'D' && i + 1 < size && chars[i + 1] == u'E' && (i == 0 || !text[i - 1].isLetter()) &&
          (i + 2 == size || !text[i + 2].isLetter()))
        return false;
    }
    if (kept < 3)
      first[kept] = QChar(c);
    ++kept;
    const CharClass cls = kind.cls;
    seen |= kind.flags;
    if (cls == CharClass::Other) {
      if (run++ == 0) {
        runFrom = i;
        runSigns = 0;
      }
      runSigns += c > u' ' ? 1 : 0;
      if (runSigns > kLongRun && longFrom < 0)
        longFrom = runFrom;
      if (longFrom == runFrom)
        longTo = i + 1;
    } else {
      shortRun = shortRun || (run > 0 && run <= 2);
      run = 0;
    }
    if ((kind.flags & kSlash) || (previous != cls && previous != CharClass::Separator && cls != CharClass::Separator))
      ++slashes;
    previous = cls;
  }
  shortRun = shortRun || (run > 0 && run <= 2);
  const bool dot = seen & kDot, letter = seen & kLetter;
  // Where dots separate no dates, only a month name before a dot makes it a "/": without one the dot stays,
  // and a text that keeps a dot is no date.
  if (dot && !letter && !TDateHelper::IsDotConsideredAsSeparator())
    return true;
  if (kept <= 6)
    return false;
  if (slashes <= 2) {
    if (dot)
      return false;
    // The long run as it ends up, blanks gone, and whether it is longer than every month name.
    bool longPart = false;
    if (!shortRun && longFrom >= 0) {
      QString part;
      for (QChar c : text.sliced(longFrom, longTo - longFrom))
        if (c != u' ')
          part += c;
      qsizetype signs = 0;
      for (QChar c : part)
        signs += c.unicode() > u' ' ? 1 : 0;
      longPart = signs > LongestMonthName() && !HoldsForeignMonthWord(part);
    }
    if (!shortRun && !longPart)
      return false;
  }
  // A month name is three letters at the least: anything else in front is no start of a range.
  const bool letters = std::all_of(first, first + 3, [](QChar c) { return c.isLetter(); });
  return !letters || !IsMonthName(QStringView(first, 3));
}

// Month names to English, parts apart, every separator a "/", compact "20190115" split.
bool UnifySeparators(QString &t) {
  t = TDateHelper::MonthToEnglish(t);
  BreakBetweenClasses(t);
  if (t.contains(u'.')) {
    if (!TDateHelper::IsDotConsideredAsSeparator())
      return false;
    const qsizetype p = t.indexOf(u'.');
    if (LocateMonthIn(QStringView(t).left(p)) > 0)
      t[p] = u'/';
    if (t.indexOf(u'.') == 2)
      t.replace(u'.', u'/');
  }
  ReplaceEvery(t, u", ", u"/");
  ToSlashes(t, TDateHelper::GetDateSeparators());
  if (!t.contains(u'/') && t.size() == 8 && NumberIn(QStringView(t).left(4), -1) >= 1901)
    t = t.left(4) + u'/' + t.mid(4, 2) + u'/' + t.mid(6, 2);
  return true;
}

// The three parts of the date (views of t, or of year for the year added); a date without a year gets
// yearToUse (yearWritten false).
using DateParts = std::array<QStringView, 3>;
bool SplitParts(const QString &t, int yearToUse, const QString &format, QString &year, DateParts &parts,
                bool &yearWritten) {
  const QStringView v(t);
  const qsizetype slashes = t.count(u'/');
  yearWritten = true;
  if (slashes == 1 || slashes == 2) {
    const qsizetype first = t.indexOf(u'/');
    parts[0] = v.left(first);
    if (slashes == 2) {
      const qsizetype second = t.indexOf(u'/', first + 1);
      parts[1] = v.sliced(first + 1, second - first - 1);
      parts[2] = v.sliced(second + 1);
      return true;
    }
    if (yearToUse <= 0)
      return false;
    // The year's text is made once for the dates that need it, not for every text read.
    thread_local int yearOfText = 0;
    thread_local QString yearText;
    if (yearOfText != yearToUse) {
      yearText = QString::number(yearToUse);
      yearOfText = yearToUse;
    }
    year = yearText;
    parts[1] = v.sliced(first + 1);
    parts[2] = year;
    yearWritten = false;
    return true;
  }
  if (t.size() == 6)
    parts = {v.mid(0, 2), v.mid(2, 2), v.mid(4, 2)};
  else if (t.size() == 8 && format.startsWith(u'Y'))
    parts = {v.mid(0, 4), v.mid(4, 2), v.mid(6, 2)};
  else if (t.size() == 8)
    parts = {v.mid(0, 2), v.mid(2, 2), v.mid(4, 4)};
  else
    return false;
  return true;
}

// Two-digit years run up to 29 years past the current year; three-digit years are refused.
bool YearAccepted(int raw, int currentYear) {
  if (raw < 0 || raw > 9998 || (raw >= 100 && raw <= 999))
    return false;
  return raw > 1901 || (raw <= 69 && 2000 + raw < currentYear + 30) ||
         (raw >= 70 && raw <= 1901 && 1900 + raw < currentYear + 30);
}

int FullYear(int raw) {
  if (raw > 99)
    return raw;
  return raw <= 49 ? 2000 + raw : 1900 + raw;
}

// Places of day, month and year in each of the default formats ("m/d/y", "d/m/y", "y/m/d").
struct FieldOrder {
  int day, month, year;
};
constexpr FieldOrder kDefaultFieldOrders[3] = {{1, 0, 2}, {0, 1, 2}, {2, 1, 0}};

// A date that could be read one way only (day 13 or more) with a plausible year proves its order.
void VoteForOrder(const QString &s, const QString &t, const QString &entry, int day, int rawYear) {
  if (day < 13 || day > 31)
    return;
  // A date that only starts a longer text ("2018-03-30T17:47 card payment") proves no order.
  if (!OnlyTimeAfterDate(s))
    return;
  int whole;
  if (TryWholeNumber(t, whole))
    return;
  const int today = TodaysYear();
  const bool written =
      s.contains(u'/') || s.contains(u'.') || s.contains(u'-') || (rawYear >= 2001 && rawYear <= today + 99);
  const bool recent = rawYear > 2000 || (today % 100 - 5 < rawYear && rawYear <= today % 100);
  if (written && recent)
    TDateHelper::SetConfirmedDateFormat(entry);
}

// The parts read in the order of one format entry; 0 when they form no date.
TDateTime ReadInOrder(const DateParts &parts, const FieldOrder &order, bool yearWritten, int &day,
                      int &rawYear) {
  const QStringView dayText = Trimmed(parts[std::size_t(order.day)]);
  if (dayText.size() >= 3)
    return 0;
  day = NumberIn(dayText, 0);
  if (day <= 0)
    return 0;
  const QStringView yearPart = parts[std::size_t(order.year)];
  const QStringView yearText = Trimmed(yearPart);
  rawYear = !yearText.isEmpty() && yearPart.size() < 5 ? NumberIn(yearText, -1) : -1;
  if (!YearAccepted(rawYear, TDateHelper::CurrentYear()))
    return 0;
  const int year = FullYear(rawYear);
  const QStringView monthText = Trimmed(parts[std::size_t(order.month)]);
  if (monthText.isEmpty())
    return 0;
  int month;
  if (!TryWholeNumber(monthText, month))
    month = LocateMonthIn(monthText);
  if (month <= 0)
    return 0;
  TDateTime date = 0;
  if (!rtl::TryEncodeDate(year, month, day, date)) {
    // 29 February without a written year, in a default year that lacks it: the last day of February.
    if (yearWritten || month != 2 || day != 29 || !rtl::TryEncodeDate(year, 2, 28, date))
      return 0;
  }
  return date > 0 ? date : 0;
}

bool ReadInFormats(const QString &s, const QString &t, const DateParts &parts, const QString &format,
                   bool yearWritten, TDateTime &aDate) {
  const QStringList &formats = DefaultDateFormats();
  const int n = int(formats.size());
  // Where the given format stands among the defaults, found again only when the format is another one.
  thread_local QString startFormat;
  thread_local int start = 0;
  if (format.size() != startFormat.size() ||
      (format.constData() != startFormat.constData() && format != startFormat)) {
    start = 0;
    for (int i = 0; i < n; ++i)
      if (formats[i].compare(format, Qt::CaseInsensitive) == 0) {
        start = i;
        break;
      }
    startFormat = format;
  }
  for (int k = 0; k < n; ++k) {
    const int i = (start + k) % n;
    const QString &entry = formats[i];
    int day = 0, rawYear = -1;
    const TDateTime date = ReadInOrder(parts, kDefaultFieldOrders[i], yearWritten, day, rawYear);
    if (date <= 0)
      continue;
    VoteForOrder(s, t, entry, day, rawYear);
    aDate = date + 13.0 / 24.0;
    return true;
  }
  return false;
}

// 1-based position of the first keyword that no letter touches (digits may), 0 when none.
int RangeKeywordPos(QStringView keyword, const QString &t) {
  qsizetype from = 0;
  for (;;) {
    const qsizetype i = rtl::PlainIndexOf(t, keyword, from);
    if (i < 0)
      return 0;
    const qsizetype end = i + keyword.size();
    const bool letterBefore = i > 0 && t.at(i - 1).isLetter();
    const bool letterAfter = end < t.size() && t.at(end).isLetter();
    if (!letterBefore && !letterAfter)
      return int(i) + 1;
    from = i + 1;
  }
}

// The text after a leading keyword ("FROM", "DU", "DE") when it holds one.
void CutAfterKeyword(QString &t, QStringView keyword) {
  const int p = RangeKeywordPos(keyword, t);
  if (p > 0)
    t = rtl::Trim(rtl::CopyFrom(t, p + int(keyword.size())));
}

// d1 from the text before 0-based position at, d2 from the text offset characters after it; true.
bool ReadDatesAround(const QString &t, qsizetype at, int offset, TDateTime &d1, TDateTime &d2) {
  TDateHelper::FindDate(t.left(at), d1);
  TDateHelper::FindDate(t.mid(at + offset), d2);
  return true;
}

// d1 from the text before the keyword, d2 from the text at offset after it; false when the keyword
// is missing or starts the text.
bool DatesAroundKeyword(const QString &t, QStringView keyword, int offset, TDateTime &d1, TDateTime &d2) {
  const int q = RangeKeywordPos(keyword, t);
  return q >= 2 && ReadDatesAround(t, q - 1, offset, d1, d2);
}

bool EitherDateAround(const QString &t, QStringView keyword, int offset, TDateTime &d1, TDateTime &d2) {
  return DatesAroundKeyword(t, keyword, offset, d1, d2) && (d1 > 0 || d2 > 0);
}

bool BothDatesAround(const QString &t, QStringView keyword, int offset, TDateTime &d1, TDateTime &d2) {
  return DatesAroundKeyword(t, keyword, offset, d1, d2) && d1 > 0 && d2 > 0;
}

// How many dashes that join two texts the range search reads around: a period heading has no more than a
// few before its range dash, and each costs two reads of the text.
constexpr int kJoinedDashesRead = 16;

// Both dates around the range dash. A dash right after a letter joins a word ("E-STATEMENT") and is passed
// over; the first dash with a blank beside it is the range dash, both dates needed. Any other dash joins two
// texts and is the range dash only when both read as dates ("07/01/2023-07/31/2023", "DECEMBER 1,
// 2019-DECEMBER 31, 2019", the third dash of "01-07-2023-24-07-2023"): a dash inside one date never is.
// The reads of a dash passed over leave no votes behind.
bool BothDatesAroundDash(const QString &t, TDateTime &d1, TDateTime &d2) {
  int joinedRead = 0;
  for (qsizetype i = t.indexOf(u'-'); i >= 0; i = t.indexOf(u'-', i + 1)) {
    if (i > 0 && t.at(i - 1).isLetter())
      continue;
    const bool blankBeside = (i > 0 && t.at(i - 1).isSpace()) || (i + 1 < t.size() && t.at(i + 1).isSpace());
    if (blankBeside)
      return i > 0 && ReadDatesAround(t, i, 1, d1, d2) && d1 > 0 && d2 > 0;
    if (++joinedRead > kJoinedDashesRead)
      continue;
    TDateVotesKept votes;
    if (ReadDatesAround(t, i, 1, d1, d2) && d1 > 0 && d2 > 0) {
      votes.Keep();
      return true;
    }
  }
  d1 = 0;
  d2 = 0;
  return false;
}

} // namespace

// -----------------------------------------------------------------------------------------------------
// Conversion

bool TDateHelper::ConvertDate(const QString &s, TDateTime &aDate, const QString &aDateFormat, int YearToUse) {
  aDate = 0;
  const DateHelperState &st = State();
  // The amount guard refuses a text without a digit 1 to 9, and no step before it adds digits: most
  // words end here without the text passes.
  if (!HasDigitOneToNine(s))
    return false;
  QString t = rtl::AnsiUpperCase(s);
  // Where the ASCII upper-casing holds "BALANCE", the full one holds it too, at the same place.
  if (Holds(t, u"BALANCE") && rtl::UpperCase(s).contains(u"BALANCE"))
    return false;
  if (YearToUse == 0)
    YearToUse = st.defaultYear;
  if (IsLargeAmountNoDate(s, YearToUse) || (EarlyPartCount() && NoDateByItsParts(t)))
    return false;
  const QString format = aDateFormat.isEmpty() ? st.preferred : aDateFormat;

  if (EarlyPartCount() && IsPlainNumericDate(t)) {
    // The cleaning and joining passes leave it as it is but for its dashes; no month name or comma to
    // put right.
    t.replace(u'-', u'/');
    ToSlashes(t, GetDateSeparators());
  } else {
    if (!StripTimesAndNoise(t) || !JoinDottedAndSpacedForms(t))
      return false;
    CutSameMonthRange(t);
    if (!PassesAmountGuard(t) || t.startsWith(u"BALANCE") || SlashesToCome(t) > 2)
      return false;
    if (!UnifySeparators(t))
      return false;
  }
  QString year;
  DateParts parts;
  bool yearWritten = true;
  if (!SplitParts(t, YearToUse, format, year, parts, yearWritten))
    return false;
  return ReadInFormats(s, t, parts, format, yearWritten, aDate);
}

bool TDateConversionMemo::ConvertDate(const QString &s, TDateTime &aDate, const QString &aDateFormat,
                                      int YearToUse) {
  // Past these, a column that gave few repeats is read without the memo, and a full memo takes no new text
  // (or starts again).
  constexpr int kTrialLookups = 256;
  constexpr int kMaxTexts = 4096;
  if (off_)
    return TDateHelper::ConvertDate(s, aDate, aDateFormat, YearToUse);
  if (lookups_ == kTrialLookups && hits_ * 4 < lookups_) {
    off_ = true;
    outcomes_.clear();
    return TDateHelper::ConvertDate(s, aDate, aDateFormat, YearToUse);
  }
  ++lookups_;
  DateHelperState &st = State();
  // Compared in place: a lookup that finds the context as it was copies nothing.
  const QStringList &separators = TDateHelper::GetDateSeparators();
  const bool dots = st.dotAsSeparator || st.dotSeparatorConfirmed;
  const int todaysYear = TodaysYear();
  const bool sameSeparators =
      context_.separators.constData() == separators.constData() || context_.separators == separators;
  if (context_.generation != Resets() || context_.preferred != st.preferred || !sameSeparators ||
      context_.dots != dots || context_.currentYear != st.currentYear ||
      context_.defaultYear != st.defaultYear || context_.todaysYear != todaysYear) {
    outcomes_.clear();
    context_ = TContext{Resets(), st.preferred, separators, dots, st.currentYear, st.defaultYear, todaysYear};
  }
  const auto known = outcomes_.constFind(s);
  if (known != outcomes_.cend())
    for (const TOutcome &o : *known)
      if (o.yearToUse == YearToUse && o.format == aDateFormat) {
        ++hits_;
        for (std::size_t i = 0; i < 3; ++i)
          st.weights[i] += o.votes[i];
        if (o.setsConfirmed)
          st.confirmed = o.confirmed;
        aDate = o.date;
        return o.found;
      }
  const std::array<int, 3> before = st.weights;
  const QString confirmedBefore = st.confirmed;
  const bool found = TDateHelper::ConvertDate(s, aDate, aDateFormat, YearToUse);
  if (outcomes_.size() >= kMaxTexts && known == outcomes_.cend()) {
    if (whenFull_ == TWhenFull::KeepFirst)
      return found;
    outcomes_.clear();
  }
  TOutcome o{aDateFormat, YearToUse, found, aDate, {}, false, st.confirmed};
  for (std::size_t i = 0; i < 3; ++i) {
    o.votes[i] = st.weights[i] - before[i];
    o.setsConfirmed = o.setsConfirmed || o.votes[i] != 0;
  }
  o.setsConfirmed = o.setsConfirmed || st.confirmed != confirmedBefore;
  outcomes_[s].push_back(std::move(o));
  return found;
}

void TDateHelper::SetEarlyPartCount(bool on) { EarlyPartCount() = on; }

bool TDateHelper::ConvertDate(const QString &s, TDateTime &aDate, int YearToUse) {
  return ConvertDate(s, aDate, GetCurrentDateFormat(), YearToUse);
}

bool TDateHelper::IsDate(const QString &s) {
  TDateTime d = 0;
  return ConvertDate(s, d, 0);
}

bool TDateHelper::IsWholeDate(const QString &s) { return IsDate(s) && OnlyTimeAfterDate(s); }

// -----------------------------------------------------------------------------------------------------
// Month names

int TDateHelper::LocateMonth(const QString &s) {
  return MonthStartingWith(rtl::Trim(rtl::AnsiUpperCase(MonthToEnglish(s))));
}

bool TDateHelper::HasMonth(const QString &s) {
  const int m = LocateMonth(s);
  return m >= 1 && m <= 12;
}

QString TDateHelper::MonthToEnglish(const QString &s) {
  const std::vector<PreparedMonthWord> &words = ForeignMonthWords();
  if (!HasLetter(s))
    return s;
  QString t = s;
  QString upper = rtl::AnsiUpperCase(s);
  quint64 letters = CharMask(upper);
  for (const PreparedMonthWord &w : words) {
    if (!MayHold(letters, w.foreign.letters) || (!w.unless.isEmpty() && Holds(upper, w.unless)))
      continue;
    const qsizetype i = rtl::PlainIndexOf(upper, w.foreign.text);
    if (i < 0)
      continue;
    t.replace(i, w.foreign.text.size(), w.english.data(), w.english.size());
    upper.replace(i, w.foreign.text.size(), w.englishUpper);
    letters = CharMask(upper);
  }
  return t;
}

bool TDateHelper::MonthMatch(const QString &sValue, bool HasToBeExact, bool HastoStartWith,
                             const QString &ExtraValue) {
  // Every month keyword holds letters, and matching only removes characters: no letter, no match.
  if (ExtraValue.isEmpty() && !HasLetter(sValue))
    return false;
  return TMatchHelper::Match(MonthToEnglish(sValue), kEnglishMonthMatches, HasToBeExact, HastoStartWith,
                             ExtraValue);
}

// -----------------------------------------------------------------------------------------------------
// Formats and separators

const QStringList &TDateHelper::GetDefaultDateFormats() { return DefaultDateFormats(); }

const QStringList &TDateHelper::GetDateSeparators() {
  DateHelperState &st = State();
  if (!st.separatorsBuilt) {
    st.separators = {QString(rtl::FormatSettings().DateSeparator)};
    for (const char16_t *sep : {u"/", u"-", u".", u"'"}) {
      const QString entry = QString::fromUtf16(sep);
      if (entry == u"." && !IsDotConsideredAsSeparator())
        continue;
      if (!st.separators.contains(entry))
        st.separators.append(entry);
    }
    st.separatorsBuilt = true;
  }
  return st.separators;
}

QString TDateHelper::GetDateFormatByIndex(int i, const QStringList *list) {
  const QStringList &l = list ? *list : DefaultDateFormats();
  if (i < 0)
    i = 0;
  return i < l.size() ? l[i] : QString();
}

int TDateHelper::GetDateFormatIndex(const QString &aShortDateFormat) {
  const QString f = aShortDateFormat.isEmpty() ? rtl::Trim(State().preferred) : aShortDateFormat;
  if (f.isEmpty())
    return -1;
  const QChar first = f.at(0).toLower();
  const QStringList &formats = DefaultDateFormats();
  for (int i = 0; i < formats.size(); ++i)
    if (formats[i].at(0) == first)
      return i;
  return -1;
}

QString TDateHelper::NormalizeDateFormat(const QString &s) {
  QString out;
  for (QChar c : s) {
    if (c == u'"')
      continue;
    switch (c.unicode()) {
    case u'D':
    case u'd':
    case u'M':
    case u'm':
    case u'Y':
    case u'y':
      out += c;
      break;
    default:
      out += u'"';
      out += c;
      out += u'"';
    }
  }
  return out;
}

void TDateHelper::ConsiderDotAsSeparator(bool value) {
  DateHelperState &st = State();
  // Readers say it for every date they meet: the separators are built again only when they would differ.
  if (st.separatorsBuilt && st.dotAsSeparator == value &&
      st.separators.value(0) == QString(rtl::FormatSettings().DateSeparator))
    return;
  st.dotAsSeparator = value;
  st.separators.clear();
  st.separatorsBuilt = false;
}

void TDateHelper::DateDotSeparatorConfirmed(bool value) { State().dotSeparatorConfirmed = value; }

bool TDateHelper::IsDotConsideredAsSeparator() {
  const DateHelperState &st = State();
  return st.dotAsSeparator || st.dotSeparatorConfirmed;
}

// -----------------------------------------------------------------------------------------------------
// Years

int TDateHelper::CurrentYear() { return State().currentYear; }
void TDateHelper::SetCurrentYear(int y) { State().currentYear = y; }
void TDateHelper::InitCurrentYear() { RawState().currentYear = rtl::CurrentYear(); }
int TDateHelper::DefaultYear() { return State().defaultYear; }
void TDateHelper::SetDefaultYear(int y) { State().defaultYear = y; }

// -----------------------------------------------------------------------------------------------------
// Date order and votes

QString TDateHelper::SystemDateFormat() {
  const QString systemFormat = rtl::FormatSettings().ShortDateFormat;
  if (systemFormat.isEmpty() || rtl::UpperCase(systemFormat.left(1)).startsWith(u'Y'))
    return GetDateFormatByIndex(0);
  return GetDateFormatByIndex(std::max(GetDateFormatIndex(systemFormat), 0));
}

QString TDateHelper::GetCurrentDateFormat() {
  // Readers ask for every text they classify: the answer is kept until the preferred order changes.
  DateHelperState &st = State();
  if (st.currentFormatFor.isNull() || st.currentFormatFor != st.preferred) {
    st.currentFormat = GetDateFormatByIndex(GetDateFormatIndex(QString()));
    st.currentFormatFor = st.preferred;
  }
  return st.currentFormat;
}

void TDateHelper::SetPreferredDateFormat(const QString &s) {
  int i = GetDateFormatIndex(s);
  if (i < 0)
    i = 0;
  DateHelperState &st = State();
  st.preferred = DefaultDateFormats()[i];
  st.confirmed = st.preferred;
  st.weights = {};
}

void TDateHelper::ResetDateOrder(const QString &s) {
  SetPreferredDateFormat(s);
  ConsiderDotAsSeparator(true);
  DateDotSeparatorConfirmed(false);
}

void TDateHelper::SetConfirmedDateFormat(const QString &s) {
  DateHelperState &st = State();
  st.confirmed = rtl::UpperCase(s);
  for (std::size_t i = 0; i < 3; ++i)
    if (st.confirmed == kDateOrderFormats[i])
      ++st.weights[i];
}

bool TDateHelper::RescanNeeded() {
  const DateHelperState &st = State();
  return GetDateFormatIndex(st.preferred) != GetDateFormatIndex(st.confirmed);
}

void TDateHelper::SetConfirmedAsPreferredDateFormat() {
  DateHelperState &st = State();
  st.preferred = st.confirmed;
  int best = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    if (st.weights[i] > best) {
      st.preferred = kDateOrderFormats[i].toString();
      st.confirmed = st.preferred;
      best = st.weights[i];
    }
  }
}

void TDateHelper::ResetDateFormatWeights() { State().weights = {}; }

TDateVotesKept::TDateVotesKept() : confirmed_(State().confirmed), weights_(State().weights) {}

TDateVotesKept::~TDateVotesKept() {
  if (!restore_)
    return;
  DateHelperState &st = State();
  st.confirmed = confirmed_;
  st.weights = weights_;
}
QString TDateHelper::PreferredDateFormat() { return State().preferred; }
QString TDateHelper::ConfirmedDateFormat() { return State().confirmed; }
std::array<int, 3> TDateHelper::DateFormatWeights() { return State().weights; }

// -----------------------------------------------------------------------------------------------------
// Dates inside longer texts

bool TDateHelper::FindDate(const QString &s, TDateTime &d1) {
  qsizetype start = 0; // the words before start are dropped
  for (qsizetype p = s.indexOf(u' '); p >= 0; p = s.indexOf(u' ', start)) {
    const QString word = s.mid(start, p - start);
    if (!word.isEmpty() && IsAsciiDigit(word.at(0)))
      break;
    if (TMatchHelper::Match(word, kDateStartMatches, false, true))
      break;
    start = p + 1;
  }
  return ConvertDate(s.mid(start), d1, -1);
}

bool TDateHelper::FindDateRange(const QString &s, TDateTime &d1, TDateTime &d2) {
  QString t = rtl::AnsiUpperCase(rtl::UpperCase(s));
  d1 = 0;
  d2 = 0;
  bool found = false;
  CutAfterKeyword(t, u"FROM");
  found = EitherDateAround(t, u"TO", 3, d1, d2);
  if (!found) {
    CutAfterKeyword(t, u"DU");
    found = EitherDateAround(t, u"AU", 3, d1, d2) || BothDatesAround(t, u"THROUGH", 8, d1, d2) ||
            BothDatesAround(t, u"THRU", 5, d1, d2) || BothDatesAroundDash(t, d1, d2) ||
            EitherDateAround(t, u"AU", 3, d1, d2);
  }
  if (!found) {
    CutAfterKeyword(t, u"DE");
    found = EitherDateAround(t, u"ATÉ", 3, d1, d2);
  }
  if (!found) {
    d1 = 0;
    d2 = 0;
    return false;
  }
  if (d1 == 0 && d2 > 0)
    d1 = d2;
  if (d2 == 0 && d1 > 0)
    d2 = d1;
  return true;
}

bool TDateHelper::TwoDatesTogether(const QString &s, QString &d1, QString &d2) {
  const QStringList words = s.split(u' ', Qt::SkipEmptyParts);
  if (words.size() != 4 || NumberIn(words[0], 0) <= 0 || NumberIn(words[2], 0) <= 0)
    return false;
  const QString first = words[0] + u' ' + words[1];
  const QString second = words[2] + u' ' + words[3];
  if (!IsDate(first) || !IsDate(second))
    return false;
  d1 = first;
  d2 = second;
  return true;
}
