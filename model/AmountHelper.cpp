#include "model/AmountHelper.h"

#include <QHash>
#include <QStringView>
#include <array>
#include <bitset>
#include <charconv>
#include <optional>
#include <vector>

#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Numbers.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/UnitState.h"

namespace {

// The currency codes stripped from amounts, in the order they are tried. The order and the repeats
// count: removing one code can join the letters around it into another.
constexpr const char16_t *kCurrencyCodes[] = {
    u"USD", u"GBP", u"EUR", u"AUD", u"CAD", u"NZD", u"BRL", u"AED", u"AFN", u"ALL", u"AMD", u"ANG", u"AOA",
    u"ARS", u"AUD", u"AWG", u"AZN", u"BAM", u"BBD", u"BDT", u"BGN", u"BHD", u"BIF", u"BMD", u"BND", u"BOB",
    u"BRL", u"BSD", u"BTN", u"BWP", u"BYR", u"BZD", u"CAD", u"CDF", u"CHF", u"CLP", u"CNY", u"COP", u"CRC",
    u"CUC", u"CUP", u"CVE", u"CZK", u"DJF", u"DKK", u"DOP", u"DZD", u"EGP", u"ERN", u"ETB", u"EUR", u"FJD",
    u"FKP", u"GBP", u"GEL", u"GGP", u"GHS", u"GIP", u"GMD", u"GNF", u"GTQ", u"GYD", u"HKD", u"HNL", u"HRK",
    u"HTG", u"HUF", u"IDR", u"ILS", u"IMP", u"INR", u"IQD", u"IRR", u"ISK", u"JAD", u"JEP", u"JMD", u"JOD",
    u"JPY", u"KES", u"KGS", u"KHR", u"KMF", u"KPW", u"KRW", u"KWD", u"KYD", u"KZT", u"LAK", u"LBP", u"LKR",
    u"LRD", u"LSL", u"LTL", u"LVL", u"LYD", u"MAD", u"MDL", u"MGA", u"MKD", u"MMK", u"MNT", u"MOP", u"MRO",
    u"MUR", u"MVR", u"MWK", u"MXN", u"MXP", u"MYR", u"MZN", u"NAD", u"NGN", u"NIO", u"NOK", u"NPR", u"NZD",
    u"OMR", u"PAB", u"PEN", u"PGK", u"PHP", u"PKR", u"PLN", u"PLZ", u"PYG", u"QAR", u"RON", u"RSD", u"RUB",
    u"RWF", u"SAR", u"SBD", u"SCR", u"SDG", u"SEK", u"SGD", u"SHP", u"SLL", u"SOS", u"SPL", u"SRD", u"STD",
    u"SVC", u"SYP", u"SZL", u"THB", u"TJS", u"TMT", u"TND", u"TOP", u"TRY", u"TTD", u"TVD", u"TWD", u"TZS",
    u"UAH", u"UGX", u"USD", u"UYU", u"UZS", u"VEF", u"VND", u"VUV", u"WST", u"XAF", u"XCD", u"XDR", u"XOF",
    u"XPF", u"YER", u"ZAR", u"ZMK", u"ZWD", u"BTC", u"ETH",
};

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Texts this long are never amounts and are refused before any clean-up.
constexpr int kMaxAmountTextLength = 120;

const QStringList &currencyCodeList() {
  static const QStringList codes = [] {
    QStringList list;
    for (const char16_t *code : kCurrencyCodes)
      list.append(QString::fromUtf16(code));
    return list;
  }();
  return codes;
}

void replaceFirst(QString &s, const QString &pattern, const QString &with) {
  const qsizetype at = s.indexOf(pattern);
  if (at >= 0)
    s.replace(at, pattern.size(), with);
}

// Every run of three capitals A-Z in a text, as a set: a currency code can only be in a text whose set
// holds it, so most of the codes are passed over without searching the text.
constexpr int kCapitalTriples = 26 * 26 * 26;
using CapitalTriples = std::bitset<kCapitalTriples>;

int capitalIndex(QChar c) { return (c >= u'A' && c <= u'Z') ? c.unicode() - u'A' : -1; }

int tripleKey(QStringView three) {
  return (capitalIndex(three[0]) * 26 + capitalIndex(three[1])) * 26 + capitalIndex(three[2]);
}

bool hasRunOfThreeCapitals(const QString &s) {
  int run = 0;
  for (QChar c : s) {
    run = capitalIndex(c) >= 0 ? run + 1 : 0;
    if (run == 3)
      return true;
  }
  return false;
}

bool collectCapitalTriples(const QString &s, CapitalTriples &triples) {
  triples.reset();
  int run = 0;
  for (qsizetype i = 0; i < s.size(); ++i) {
    run = capitalIndex(s.at(i)) >= 0 ? run + 1 : 0;
    if (run >= 3)
      triples.set(static_cast<std::size_t>(tripleKey(QStringView(s).sliced(i - 2, 3))));
  }
  return triples.any();
}

struct CurrencyCode {
  QString text;
  int key;
};

const std::vector<CurrencyCode> &currencyCodesWithKeys() {
  static const std::vector<CurrencyCode> codes = [] {
    std::vector<CurrencyCode> list;
    for (const QString &code : currencyCodeList())
      list.push_back({code, tripleKey(code)});
    return list;
  }();
  return codes;
}

// Removes every code in list order; a removal can join letters into a code further down the list.
void removeCurrencyCodes(QString &s) {
  if (!hasRunOfThreeCapitals(s))
    return;
  CapitalTriples triples;
  if (!collectCapitalTriples(s, triples))
    return;
  for (const CurrencyCode &code : currencyCodesWithKeys()) {
    if (!triples.test(static_cast<std::size_t>(code.key)))
      continue;
    s.remove(code.text);
    if (!collectCapitalTriples(s, triples))
      return;
  }
}

void turnParenthesesIntoMinus(QString &s) {
  if (!s.contains(u'(') || !s.contains(u')'))
    return;
  s.remove(s.indexOf(u')'), 1);
  s.remove(s.indexOf(u'('), 1);
  s.prepend(u'-');
}

void removeSignsAndSymbols(QString &s) {
  s.replace(QStringLiteral("\u00AF$"), QStringLiteral("-"));
  s.replace(QStringLiteral("_$"), QStringLiteral("-"));
  s.replace(QChar(0x0096), u'-');
  s.replace(QChar(0x2212), u'-'); // minus sign (Nordic locales write it)
  s.replace(QChar(0x2013), u'-'); // en dash
  s.replace(QChar(0x2014), u'-'); // em dash
  s.remove(QStringLiteral("--"));
  s.remove(u'+');
  s.remove(u'#');
  s.remove(u'(');
  s.remove(u')');
  s.remove(QStringLiteral("US$"));
  removeCurrencyCodes(s);
  s.remove(QStringLiteral("RD"));
  s.remove(QStringLiteral("\u00E2\u201A\u00AC")); // a euro sign read in the wrong code page
  s.remove(u'$');
  s.remove(QChar(0x20AC)); // euro
  s.remove(QChar(0x00A3)); // pound
  s.remove(QChar(0x00A5)); // yen
  s.remove(QChar(0x00C2));
  s.remove(QChar(0x00A8));
  s.remove(QChar(0x00A4));
  s.remove(QStringLiteral("POS"));
}

// A marker at the end counts only as a word of its own: "45.00D" and "45.00 DB" are debits,
// "12.00 FOOD" is not.
bool endsWithMarker(const QString &s, QStringView marker) {
  if (!s.endsWith(marker))
    return false;
  const qsizetype before = s.size() - marker.size() - 1;
  return before < 0 || !s.at(before).isLetter();
}

// The debit and credit markers statements write beside their amounts, longest first where one ends
// another.
struct MarkerWord {
  enum Kind {
    Word,         // spelled out: the clean-up reads it for its meaning
    Abbreviation, // the clean-up reads it as a minus
    Letter,       // counts only after the number
  };
  QStringView word;
  TAmountMarker marker;
  Kind kind;
};
constexpr MarkerWord kMarkerWords[] = {
    {u"DEBITED", TAmountMarker::Debit, MarkerWord::Word},
    {u"DEBIT", TAmountMarker::Debit, MarkerWord::Word},
    {u"CREDITED", TAmountMarker::Credit, MarkerWord::Word},
    {u"CREDIT", TAmountMarker::Credit, MarkerWord::Word},
    {u"CR", TAmountMarker::Credit, MarkerWord::Abbreviation},
    {u"DR", TAmountMarker::Debit, MarkerWord::Abbreviation},
    {u"DB", TAmountMarker::Debit, MarkerWord::Abbreviation},
    {u"C", TAmountMarker::Credit, MarkerWord::Letter},
    {u"D", TAmountMarker::Debit, MarkerWord::Letter},
};

// "45.00 Debit", "45.00 CREDITED": the word goes, a debit leaves a trailing minus. The word must not be
// read letter by letter by the markers below (the "CR" of CREDIT).
void applyDirectionWord(QString &s) {
  for (const MarkerWord &w : kMarkerWords) {
    if (w.kind != MarkerWord::Word || !endsWithMarker(s, w.word))
      continue;
    s.chop(w.word.size());
    s = rtl::Trim(s);
    if (w.marker == TAmountMarker::Debit)
      s.append(u'-');
    return;
  }
}

// "45.00 DR." : the full stop of an abbreviated marker.
void dropFullStopAfterMarker(QString &s) {
  if (s.size() >= 2 && s.endsWith(u'.') && s.at(s.size() - 2).isLetter())
    s.chop(1);
}

void applyDebitCreditMarkers(QString &s) {
  const QString minus = QStringLiteral("-");
  dropFullStopAfterMarker(s);
  applyDirectionWord(s);
  if (s.endsWith(u" DR"))
    s.replace(QStringLiteral(" DR"), minus);
  else if (endsWithMarker(s, u"DR")) // "45.00DR"
    s.replace(s.size() - 2, 2, minus);
  if (endsWithMarker(s, u"OD"))
    s.replace(QStringLiteral("OD"), minus);
  if (s.endsWith(u" D"))
    s.replace(QStringLiteral(" D"), minus);
  if (endsWithMarker(s, u"D")) {
    s.chop(1);
    s.prepend(u'-');
  }
  if (endsWithMarker(s, u"C"))
    s.chop(1);
  replaceFirst(s, QStringLiteral(" CR"), minus);
  replaceFirst(s, QStringLiteral("CR "), minus);
  if (endsWithMarker(s, u"CR"))
    replaceFirst(s, QStringLiteral("CR"), minus);
  if (endsWithMarker(s, u"DB"))
    replaceFirst(s, QStringLiteral("DB"), minus);
}

void removeLeftoverLettersAndGaps(QString &s) {
  s.remove(u'R');
  s.remove(QStringLiteral("KT"));
  s.remove(QChar(0x00A0));
  s.remove(u'\'');
}

// "1.234,56" -> "1234.56": a comma before the last two characters is the decimal separator.
void readCommaBeforeTwoDigitsAsDecimal(QString &s) {
  if (s.size() < 3 || s.at(s.size() - 3) != u',')
    return;
  s.remove(u'.');
  if (s.size() >= 3)
    s[s.size() - 3] = u'.';
}

bool holdsOnlyDigitsAndSeparators(const QString &s) {
  for (QChar c : s)
    if (!isAsciiDigit(c) && c != u'.' && c != u',' && c != u'-' && c != u' ')
      return false;
  return true;
}

// "1.234.56": a point before the last two characters with another point before it.
bool showsTwoDecimalPoints(const QString &s) {
  if (s.size() < 3)
    return false;
  const qsizetype third = s.size() - 3;
  if (s.at(third) != u'.')
    return false;
  const qsizetype comma = s.indexOf(u',');
  return (comma < 0 || comma < third) && s.indexOf(u'.') < third;
}

void moveTrailingMinusToFront(QString &s) {
  if (s.size() >= 1 && s.size() <= kMaxAmountTextLength - 1 && s.endsWith(u'-')) {
    s.chop(1);
    s.prepend(u'-');
  }
}

bool canStartNumber(QChar c) { return isAsciiDigit(c) || c == u'+' || c == u',' || c == u'-' || c == u'.'; }

// Stray words before the number go. A minus at the very front (written there, or put there for
// parentheses or a trailing minus) stays the sign: "-AMOUNT: 45.00" reads -45. A dash met later, inside
// the stray words ("E-TRANSFER"), is no sign.
void dropLeadingText(QString &s) {
  const bool sign = s.size() >= 2 && s.at(0) == u'-' && !canStartNumber(s.at(1));
  qsizetype first = sign ? 1 : 0;
  while (first < s.size() && !canStartNumber(s.at(first)))
    ++first;
  if (sign && first < s.size() && s.at(first) != u'-')
    s.replace(0, first, QStringLiteral("-"));
  else
    s.remove(0, first);
}

// A number ends in a digit, a minus or the decimal separator. Letters after it are stray text, an "E"
// included: a word such as "REFUND" must not keep its "E" and make the text look like an exponent form.
bool canEndNumber(QChar c, QChar ds) { return isAsciiDigit(c) || c == u'-' || c == ds; }

void dropTrailingText(QString &s, QChar ds) {
  qsizetype end = s.size();
  while (end > 0 && !canEndNumber(s.at(end - 1), ds))
    --end;
  s.truncate(end);
}

// "1,000", "-1,500", "1,234,567": every comma (the first at firstComma) stands before exactly three
// digits, so the commas group thousands whatever the locale's decimal separator.
bool commasGroupThousands(const QString &s, qsizetype firstComma) {
  for (qsizetype comma = firstComma; comma >= 0; comma = s.indexOf(u',', comma + 1)) {
    qsizetype digits = 0;
    while (comma + 1 + digits < s.size() && isAsciiDigit(s.at(comma + 1 + digits)))
      ++digits;
    if (digits != 3)
      return false;
  }
  return true;
}

// Which of "." "," and space separates the decimals, guessed from their order and the digits after a
// lone comma; the thousands separators go.
void settleDecimalSeparator(QString &s) {
  const qsizetype dot = s.indexOf(u'.');
  const qsizetype comma = s.indexOf(u',');
  const qsizetype space = s.indexOf(u' ');
  if (dot >= 0 && comma >= 0 && comma < dot) {
    s.remove(u',');
  } else if (dot >= 0 && comma >= 0 && dot < comma) {
    s.remove(u'.');
    s.replace(u',', u'.');
  } else if (space >= 0 && comma >= 0 && space < comma) {
    s.remove(u' ');
    s.replace(u',', u'.');
  } else if (comma >= 0 && dot < 0) {
    const qsizetype digitsAfter = s.size() - 1 - comma;
    if (digitsAfter == 1 || digitsAfter == 2 || digitsAfter == 4)
      s.replace(u',', u'.');
    else if (commasGroupThousands(s, comma))
      s.remove(u',');
  }
}

void adaptToLocale(QString &s, QChar ds) {
  if (ds != u' ')
    s.remove(u' ');
  if (ds != u',')
    s.remove(u',');
  if (ds != u'.') {
    const qsizetype dot = s.indexOf(u'.');
    if (dot >= 0)
      s[dot] = ds;
  }
}

bool fail(double &d) {
  d = 0;
  return false;
}

// A plain decimal ("-2500.00", "17", "0.5"): an optional minus, digits, and a point with digits after it.
// Every clean-up step leaves such a text as it is, and the locale's decimal separator ("." or ",") takes
// the point's place, so its value is read at once. Other texts give nothing.
std::optional<double> readPlainDecimal(const QString &s, QChar ds) {
  constexpr qsizetype kLongest = 30; // far from a double's range
  if (s.isEmpty() || s.size() > kLongest || (ds != u'.' && ds != u','))
    return std::nullopt;
  std::array<char, kLongest> text{};
  qsizetype i = s.at(0) == u'-' ? 1 : 0;
  const qsizetype digitsFrom = i;
  bool point = false;
  for (; i < s.size(); ++i) {
    const QChar c = s.at(i);
    if (c == u'.' && !point && i > digitsFrom && i + 1 < s.size()) {
      point = true;
    } else if (!isAsciiDigit(c)) {
      return std::nullopt;
    }
    text[std::size_t(i - digitsFrom)] = char(c.unicode());
  }
  if (i == digitsFrom)
    return std::nullopt;
  double value = 0;
  const char *end = text.data() + (i - digitsFrom);
  const auto [stop, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || stop != end)
    return std::nullopt;
  return digitsFrom == 1 ? -value : value;
}

} // namespace

QString TAmountHelper::AmountCleanup(const QString &sAmount) {
  QString s = rtl::UpperCase(rtl::Trim(sAmount));
  if (holdsOnlyDigitsAndSeparators(s)) {
    // None of the signs, codes and markers can be in it; of their removals only "--" can apply.
    s.remove(QStringLiteral("--"));
    readCommaBeforeTwoDigitsAsDecimal(s);
    return s;
  }
  turnParenthesesIntoMinus(s);
  removeSignsAndSymbols(s);
  applyDebitCreditMarkers(s);
  removeLeftoverLettersAndGaps(s);
  readCommaBeforeTwoDigitsAsDecimal(s);
  return s;
}

bool TAmountHelper::TryConvertAmount(const QString &sValue, double &d, bool keepalphas) {
  if (sValue.size() > kMaxAmountTextLength)
    return false;
  const rtl::TFormatSettings &fs = rtl::FormatSettings();
  if (const std::optional<double> plain = readPlainDecimal(sValue, fs.DecimalSeparator)) {
    if (*plain > MaxAmount)
      return fail(d);
    d = *plain == 0 ? 0.0 : *plain; // never -0.0
    return true;
  }
  QString s = AmountCleanup(sValue);
  if (showsTwoDecimalPoints(s))
    return false;
  moveTrailingMinusToFront(s);
  if (!keepalphas)
    dropLeadingText(s);
  s = rtl::Trim(s);
  settleDecimalSeparator(s);
  const QChar ds = fs.DecimalSeparator;
  adaptToLocale(s, ds);
  if (!keepalphas)
    dropTrailingText(s, ds);
  if (s.isEmpty() || (s.size() == 1 && s.at(0) == ds))
    return fail(d);
  if (s.contains(u'E', Qt::CaseInsensitive))
    return fail(d);
  double value = 0;
  if (!rtl::TryStrToFloat(s, value, fs) || value > MaxAmount)
    return fail(d);
  d = value == 0 ? 0.0 : value; // never -0.0
  return true;
}

double TAmountHelper::ConvertAmount(const QString &s) {
  double d = 0;
  TryConvertAmount(s, d, false);
  return d;
}

namespace {

// The answers given so far: the PDF reader asks about one text again and again as it classifies, joins,
// breaks and walks it. An answer depends on the text and the decimal separator only; the texts of a few pages
// are kept.
struct TKnownAmounts {
  QChar decimalSeparator;
  QHash<QString, bool> answers;
};

TKnownAmounts &KnownAmounts() {
  static TKnownAmounts known;
  return known;
}

void ForgetKnownAmounts() { KnownAmounts() = TKnownAmounts(); }

} // namespace

FERNWISE_UNIT_RESET(ForgetKnownAmounts);

bool TAmountHelper::isThisAmount(const QString &s) {
  constexpr qsizetype kMaxKnown = 4096;
  if (s.isEmpty())
    return false;
  TKnownAmounts &known = KnownAmounts();
  const QChar ds = rtl::FormatSettings().DecimalSeparator;
  if (ds != known.decimalSeparator || known.answers.size() >= kMaxKnown) {
    known.answers.clear();
    known.decimalSeparator = ds;
  }
  if (const auto found = known.answers.constFind(s); found != known.answers.cend())
    return *found;
  double d = 0;
  const bool amount = TryConvertAmount(s, d, true);
  known.answers.insert(s, amount);
  return amount;
}

bool TAmountHelper::isThisEAmount(const QString &s) {
  if (!s.contains(u'E', Qt::CaseInsensitive))
    return false;
  double value = 0;
  return rtl::TryStrToFloat(s, value, rtl::FormatSettings()) && value > MaxAmount;
}

namespace {

// marker, when rest (what stands beside it) is an amount with nothing else in it; rest is then put in s.
TAmountMarker TakeMarkerBeside(QString &s, const QString &rest, TAmountMarker marker) {
  const QString number = rtl::Trim(rest);
  double ignored = 0;
  if (!TAmountHelper::TryConvertAmount(number, ignored, true))
    return TAmountMarker::None;
  s = number;
  return marker;
}

} // namespace

TAmountMarker TAmountHelper::TakeMarker(QString &s) {
  // Most amounts begin and end with neither a letter nor a full stop: they are passed over at once.
  const QStringView t = QStringView(s).trimmed();
  if (t.isEmpty() || (!t.front().isLetter() && !t.back().isLetter() && t.back() != u'.'))
    return TAmountMarker::None;
  QString u = rtl::UpperCase(t.toString());
  dropFullStopAfterMarker(u); // "12.35 Dr."
  for (const MarkerWord &w : kMarkerWords)
    if (endsWithMarker(u, w.word))
      return TakeMarkerBeside(s, u.chopped(w.word.size()), w.marker);
  for (const MarkerWord &w : kMarkerWords) {
    const qsizetype after = w.word.size();
    if (w.kind != MarkerWord::Letter && u.startsWith(w.word) &&
        (u.size() == after || !u.at(after).isLetter()))
      return TakeMarkerBeside(s, u.mid(after), w.marker);
  }
  return TAmountMarker::None;
}

const rtl::TStringList &TAmountHelper::Currencies() {
  static const rtl::TStringList currencies = [] {
    rtl::TStringList list;
    list.Items() = currencyCodeList();
    return list;
  }();
  return currencies;
}

QString TAmountHelper::PrepareAmountFormat(quint8 Decimals) {
  const QString f = QStringLiteral("0.") + QStringLiteral("0000000000000").left(Decimals);
  return f + QStringLiteral(";-") + f;
}
