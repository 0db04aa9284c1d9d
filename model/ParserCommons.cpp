#include "model/ParserCommons.h"

#include <algorithm>
#include <array>
#include <vector>

#include "model/DateHelper.h"
#include "model/MatchHelper.h"
#include "platform/rtl/Strings.h"

namespace {

// Phrases a bank puts before the other party of a payment; removed wherever they stand.
const QStringList BankPhrases = {
    QStringLiteral("On-line Banking bill payment to"),
    QStringLiteral("DIRECT DEBIT PAYMENT TO"),
    QStringLiteral("BILL PAYMENT TO"),
    QStringLiteral("TRANSFER REFERENCE"),
    QStringLiteral("CARD PAYMENT TO"),
    QStringLiteral("BILL PAYMENT VIA FASTER PAYMENT TO"),
    QStringLiteral("Direct Debit to"),
    QStringLiteral("Credit Payment to"),
    QStringLiteral("Debit Card Purchase at"),
    QStringLiteral("Debit Card Purchase,"),
    QStringLiteral("Online Bill Payment,"),
    QStringLiteral("^"),
};

// Transaction-type words that stand before the payee, together with the numbers, dates and clock times
// that follow them. Searched in this order, each once.
const QStringList PayeePrefixes = {
    QStringLiteral("VISA DEBIT AUTHORIZATION EXPIRED"),
    QStringLiteral("VISA DEBIT AUTHORIZATION"),
    QStringLiteral("VISA DEBIT PURCHASE"),
    QStringLiteral("VISA DEBIT AUTH REVERSAL EXPIRED"),
    QStringLiteral("ONLINE BANKING PAYMENT"),
    QStringLiteral("ONLINE BANKING INTERAC PURCHASE"),
    QStringLiteral("ONLINE BANKING PURCHASE"),
    QStringLiteral("ONLINE BANKING 3RD PARTY DEPOSIT"),
    QStringLiteral("ONLINE BANKING THIRD PARTY DEPOSIT"),
    QStringLiteral("CONTACTLESS INTERAC PURCHASE"),
    QStringLiteral("INTERAC PURCHASE"),
    QStringLiteral("DEBIT CARD PURCHASE, AUT"),
    QStringLiteral("DEBIT CARD PAYMENT, AUT"),
    QStringLiteral("DEBIT CARD PURCHASE"),
    QStringLiteral("PENDING DEBIT PIN PURCHASE"),
    QStringLiteral("PENDING MOBILE WALLET AUTHORIZATION"),
    QStringLiteral("PENDING MOBILE WALLET PURCHASE"),
    QStringLiteral("MOBILE PURCHASE SIGN BASED"),
    QStringLiteral("PURCHASE AUTHORIZED ON"),
    QStringLiteral("PURCHASE INTL AUTHORIZED ON"),
    QStringLiteral("ATM WITHDRAWAL AUTHORIZED ON"),
    QStringLiteral("PAY BILL ONLINE TO"),
    QStringLiteral("TO BUSINESS CARD"),
    QStringLiteral("BUSINESS PAYMENT FROM"),
    QStringLiteral("MERCHANT PAYMENT ONLINE TO"),
    QStringLiteral("FUNDS RECEIVED FROM"),
    QStringLiteral("CUSTOMER TRANSFER TO"),
    QStringLiteral("DEPOSIT OF FUNDS AT"),
    QStringLiteral("PURCHASE-VISA"),
    QStringLiteral("VISA DDA PUR AUT"),
    QStringLiteral("VISA DDA REF AUT"),
    QStringLiteral("VISA DDA PUR"),
    QStringLiteral("VISA DDA REF"),
    QStringLiteral("ACH DEPOSIT"),
    QStringLiteral("ACH DEBITT"),
    QStringLiteral("TELLER DEPOSIT"),
    QStringLiteral("MOBILE DEPOSIT"),
    QStringLiteral("CASH WITHDRAWAL"),
    QStringLiteral("DDA WITHDRAW AUT"),
    QStringLiteral("DDA PURCHASE AUT"),
    QStringLiteral("MOBILE PURCHASE"),
    QStringLiteral("DEBIT POS, AUT"),
    QStringLiteral("DIRECT DEPOSIT"),
    QStringLiteral("RETURNED MERCHANDISE"),
    QStringLiteral("POS PURCHASE RECORD NO"),
    QStringLiteral("POS PURCHASE W/PIN RECORD NO"),
    QStringLiteral("POS PURCHASE"),
    QStringLiteral("CHECK CRD PURCHASE"),
    QStringLiteral("RECURRING CARD PURCHASE"),
    QStringLiteral("CARD PURCHASE RETURN"),
    QStringLiteral("CARD PURCHASE"),
    QStringLiteral("PAYPAL TRANSFER"),
    QStringLiteral("ONLINE TRANSFER FROM"),
    QStringLiteral("ONLINE TRANSFER TO"),
    QStringLiteral("ONLINE TRANSFER"),
    QStringLiteral("ONLINE PURCHASE"),
    QStringLiteral("RECURRING TRANSFER FROM"),
    QStringLiteral("RECURRING TRANSFER TO"),
    QStringLiteral("ONLINE WIRE TRANSFER VIA"),
    QStringLiteral("KARTU DEBIT"),
    QStringLiteral("TRSF E-BANKING DB"),
    QStringLiteral("REF. NO."),
    QStringLiteral("ABM DEPOSIT"),
    QStringLiteral("ABM WITHDRAWAL"),
    QStringLiteral("XXXXXX"),
    QStringLiteral("REF NO"),
    QStringLiteral("C/ACHAT"),
    QStringLiteral("G/DEPOT"),
    QStringLiteral("G/RETRAIT"),
    QStringLiteral("G/FRAIS"),
    QStringLiteral("DBT CRD"),
    QStringLiteral("CARD NO"),
    QStringLiteral("DEPOSIT"),
    QStringLiteral("MACH ID"),
    QStringLiteral("CHECKCARD"),
    QStringLiteral("NO."),
    QStringLiteral("AUT"),
    QStringLiteral("ARR"),
    QStringLiteral("AT "),
    QStringLiteral("JAN"),
    QStringLiteral("FEB"),
    QStringLiteral("MAR"),
    QStringLiteral("APR"),
    QStringLiteral("MAY"),
    QStringLiteral("JUN"),
    QStringLiteral("JUL"),
    QStringLiteral("AUG"),
    QStringLiteral("SEP"),
    QStringLiteral("OCT"),
    QStringLiteral("NOV"),
    QStringLiteral("DEC"),
    QStringLiteral("EUR"),
    QStringLiteral("MYR"),
    QStringLiteral("GBP"),
    QStringLiteral("KRW"),
    QStringLiteral("USD"),
    QStringLiteral("AUD"),
    QStringLiteral("?MCC="),
    QStringLiteral("REF"),
};

// Transaction-type words removed from a payee wherever they stand, ignoring case, in this order.
const QStringList PayeeNoisePhrases = {
    QStringLiteral("*"),
    QStringLiteral("VISA DDA PUR AUT"),
    QStringLiteral("VISA DDA PUR"),
    QStringLiteral("DDA PURCHASE AUT"),
    QStringLiteral("DDA WITHDRAW AUT"),
    QStringLiteral("DDA WITHDRAW"),
    QStringLiteral("DDA PURCHASE"),
    QStringLiteral("CCD DEBIT"),
    QStringLiteral("WITHDRAWAL DEBIT CARD VISA CHECK"),
    QStringLiteral("RECURRING WITHDRAWAL"),
    QStringLiteral("CCD DEPOSIT"),
    QStringLiteral("CCD DEBIT"),
    QStringLiteral("ACH DEBIT"),
    QStringLiteral("ACH CREDIT"),
    QStringLiteral("POS DEBIT"),
    QStringLiteral("ACH ELECTRONIC DEBIT"),
    QStringLiteral("ACH ELECTRONIC CREDIT"),
    QStringLiteral("Bill Payment"),
    QStringLiteral("Incoming wire Transfer"),
    QStringLiteral("Incoming Wire Transactions"),
    QStringLiteral("Wire From"),
    QStringLiteral("ELECTRONIC PMT-WEB"),
    QStringLiteral("eTransfer Debit"),
    QStringLiteral("Store Purchase"),
    QStringLiteral("DEBIT CARD PURCHASE"),
    QStringLiteral("CARD PURCHASE RETURN"),
    QStringLiteral("CARD PURCHASE"),
    QStringLiteral("DEBIT PIN PURCHASE"),
    QStringLiteral("ACH PMT"),
    QStringLiteral("Pending DEBIT PURCHASE"),
    QStringLiteral("DIRECT DEBIT"),
    QStringLiteral("PENDING AUTHORIZATION"),
    QStringLiteral("PENDING DEBIT PIN PURCHASE"),
    QStringLiteral("PENDING PIN PURCHASE"),
    QStringLiteral("PENDING MOBILE WALLET AUTHORIZATION"),
    QStringLiteral("ACB CREDIT"),
    QStringLiteral("IBANK PAYMENT TO ABSA BANK"),
    QStringLiteral("LOAN PAYMENT"),
    QStringLiteral("CREDIT TRANSFER"),
    QStringLiteral("PAYMENT RECEIVED"),
    QStringLiteral("PAYMENT FROM"),
    QStringLiteral("PAYMENT TO"),
    QStringLiteral("CHECKCARD"),
    QStringLiteral("CKCD"),
    QStringLiteral("XXXX"),
    QStringLiteral("DEBIT"),
    QStringLiteral("CARD"),
    QStringLiteral(" COMPLETED"),
};

// Direction words and marks removed after the PURCHASE rule.
const QStringList PayeeDirectionWords = {
    QStringLiteral("OUTWARD"),
    QStringLiteral("INWARD"),
    QStringLiteral("RECEIVED"),
    QStringLiteral(")))"),
};

// Words that stand before a check number, searched in this order.
const QStringList CheckWords = {
    QStringLiteral("CHECK"),
    QStringLiteral("CHEQUE"),
    QStringLiteral("CHQ"),
    QStringLiteral("CHK"),
};

// Words and marks between a check word and its number.
const QStringList CheckNumberNoise = {
    QStringLiteral("NUMBER"), QStringLiteral("NBR"), QStringLiteral("NUM"), QStringLiteral("NO"),
    QStringLiteral("."),      QStringLiteral(","),   QStringLiteral("#"),   QStringLiteral(":"),
    QStringLiteral("-"),      QStringLiteral("/"),
};

bool IsAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

bool IsAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// Every phrase list is searched in full for every description, but a description holds few of the
// phrases. PairFilter records which characters and which pairs of neighbours a text holds, each
// character case-folded as the case-blind search folds it; a phrase can stand in the text only when all
// its pairs do, so most searches are skipped without looking at the text. Folding maps equal letters
// to one code, so the filter never skips a phrase the search would find (an exact search in the
// ASCII-upper-cased text finds nothing the case-blind one does not). Pairs share bits now and then:
// that only costs a search.
class PairFilter {
public:
  // A phrase with the bits it needs, prepared once.
  struct Phrase {
    QString text;
    std::vector<quint16> pairs; // empty for a phrase of one character
    quint16 single = 0;
  };
  static Phrase Prepare(const QString &text) {
    Phrase phrase{text, {}, 0};
    for (qsizetype i = 0; i < text.size(); ++i) {
      if (i > 0)
        phrase.pairs.push_back(PairKey(Code(text[i - 1]), Code(text[i])));
    }
    if (text.size() == 1)
      phrase.single = Code(text[0]);
    return phrase;
  }

  explicit PairFilter(const QString &text) { Reset(text); }

  void Reset(const QString &text) {
    singles_.fill(0);
    pairs_.fill(0);
    const QChar *c = text.constData();
    const QChar *const end = c + text.size();
    if (c == end)
      return;
    quint16 previous = Code(*c);
    Set(singles_, previous);
    for (++c; c != end; ++c) {
      const quint16 code = Code(*c);
      Set(singles_, code);
      Set(pairs_, PairKey(previous, code));
      previous = code;
    }
  }

  bool MayHold(const Phrase &phrase) const {
    if (phrase.pairs.empty())
      return phrase.text.size() == 1 && Test(singles_, phrase.single);
    for (quint16 key : phrase.pairs)
      if (!Test(pairs_, key))
        return false;
    return true;
  }

private:
  static constexpr quint16 kOther = 127; // every character that folds to no ASCII one

  static quint16 Code(QChar c) {
    char16_t u = c.unicode();
    if (u >= 128) {
      if (c.isSurrogate())
        return kOther;
      u = c.toCaseFolded().unicode();
      if (u >= 128)
        return kOther;
    }
    return u >= u'A' && u <= u'Z' ? quint16(u + 32) : quint16(u);
  }
  // Below 4096 for codes below 128.
  static quint16 PairKey(quint16 first, quint16 second) { return quint16((first << 5) ^ second); }
  template <std::size_t N> static void Set(std::array<quint64, N> &bits, quint16 at) {
    bits[at >> 6] |= quint64(1) << (at & 63);
  }
  template <std::size_t N> static bool Test(const std::array<quint64, N> &bits, quint16 at) {
    return (bits[at >> 6] >> (at & 63)) & 1;
  }

  std::array<quint64, 2> singles_{};
  std::array<quint64, 64> pairs_{};
};

using PreparedPhrases = std::vector<PairFilter::Phrase>;

PreparedPhrases Prepare(const QStringList &list) {
  PreparedPhrases phrases;
  for (const QString &text : list)
    phrases.push_back(PairFilter::Prepare(text));
  return phrases;
}

// A text with the filter of a text it is part of: cutting its ends keeps the filter true, a change in
// the middle can join new pairs and rebuilds it.
struct FilteredText {
  QString text;
  PairFilter filter;

  explicit FilteredText(const QString &t) : text(t), filter(t) {}
  void Set(const QString &t) {
    text = t;
    filter.Reset(text);
  }
  // Every occurrence, ignoring case.
  void RemoveEvery(const PairFilter::Phrase &phrase) {
    if (!filter.MayHold(phrase))
      return;
    const qsizetype before = text.size();
    text.remove(phrase.text, Qt::CaseInsensitive);
    if (text.size() != before)
      filter.Reset(text);
  }
  // Every occurrence of each phrase, in list order; a removal can join the text around it into a later
  // phrase.
  void RemoveEvery(const PreparedPhrases &phrases) {
    for (const PairFilter::Phrase &phrase : phrases)
      RemoveEvery(phrase);
  }
};

// Whether the character at i belongs to the numbers, dates and clock times after a prefix starting at start.
bool IsPrefixTail(const QString &s, qsizetype i, qsizetype start) {
  const QChar c = s[i];
  if (c == u' ' || c == u'#' || c == u',' || c == u'-' || c == u'.' || c == u'/' || c == u':' ||
      IsAsciiDigit(c))
    return true;
  if (i == start)
    return false;
  const QChar prev = s[i - 1];
  const bool hasNext = i + 1 < s.size();
  const QChar next = hasNext ? s[i + 1] : QChar();
  if ((c == u'A' || c == u'P' || c == u'a' || c == u'p') && prev != u' ' && hasNext && next == u' ')
    return true;                                                            // the A or P after a clock time
  return IsAsciiLetter(c) && prev == u' ' && hasNext && IsAsciiDigit(next); // a letter in front of a number
}

// Cuts the first occurrence of prefix in upper (the payee ASCII-upper-cased) together with what follows
// it, when something follows. False when the payee stays as it was.
bool CutPrefix(QString &payee, const QString &upper, const QString &prefix) {
  const qsizetype at = rtl::PlainIndexOf(upper, prefix);
  if (at < 0)
    return false;
  const qsizetype start = at + prefix.size();
  qsizetype i = start;
  while (i < payee.size() && IsPrefixTail(payee, i, start))
    ++i;
  if (i == start)
    return false;
  if (QStringView(upper).mid(i, 3) == u"AT ")
    i += 3;
  payee.replace(at, i - at, QStringLiteral(" "));
  return true;
}

// Each prefix in list order, each searched once in the payee as the earlier cuts left it.
void CutPrefixes(FilteredText &payee) {
  static const PreparedPhrases prefixes = Prepare(PayeePrefixes);
  QString upper = rtl::UpperCase(payee.text);
  for (const PairFilter::Phrase &prefix : prefixes) {
    if (!payee.filter.MayHold(prefix) || !CutPrefix(payee.text, upper, prefix.text))
      continue;
    upper = rtl::UpperCase(payee.text);
    payee.filter.Reset(payee.text);
  }
}

bool IsDigitGroupChar(QChar c) { return c == u'-' || c == u'/' || IsAsciiDigit(c); }

// Deletes runs of digits, "-" and "/" after the first word: those of three characters or more that a
// space or "," ends, and any at the end of the text. A group runs from its first such character to its
// last one before the space or ","; other characters in between stay in it. One pass: the spans to
// delete never overlap, and what follows a deleted span is read as if it had been deleted.
QString RemoveDigitGroups(const QString &s) {
  qsizetype i = 0;
  while (i < s.size() && s[i] != u' ' && s[i] != u',')
    ++i;
  QString out;
  out.reserve(s.size());
  qsizetype copied = 0; // s before copied is in out already
  qsizetype first = -1, last = -1;
  auto deleteGroup = [&] {
    out.append(QStringView(s).mid(copied, first - copied));
    copied = last + 1;
  };
  for (; i < s.size(); ++i) {
    const QChar c = s[i];
    if (IsDigitGroupChar(c)) {
      if (first < 0)
        first = i;
      last = i;
    } else if ((c == u' ' || c == u',') && first >= 0) {
      if (last - first + 1 >= 3)
        deleteGroup();
      first = -1;
    }
  }
  if (first >= 0)
    deleteGroup();
  if (copied == 0)
    return s;
  out.append(QStringView(s).mid(copied));
  return out;
}

// Commas become blanks; then the text is trimmed, loses its leading dashes, has its runs of blanks made
// single and is trimmed again, loses one final dash and is trimmed once more. All of it in one buffer.
QString TidyPayee(QString s) {
  const auto blank = [](QChar c) { return c.unicode() <= u' '; }; // as rtl::Trim cuts
  QChar *const d = s.data();
  qsizetype from = 0, to = s.size();
  for (qsizetype i = 0; i < to; ++i)
    if (d[i] == u',')
      d[i] = u' ';
  while (from < to && blank(d[from]))
    ++from;
  while (to > from && blank(d[to - 1]))
    --to;
  while (from < to && d[from] == u'-')
    ++from;
  qsizetype kept = 0;
  for (qsizetype i = from; i < to; ++i)
    if (d[i] != u' ' || kept == 0 || d[kept - 1] != u' ')
      d[kept++] = d[i];
  from = 0;
  to = kept;
  while (from < to && blank(d[from]))
    ++from;
  while (to > from && blank(d[to - 1]))
    --to;
  if (to > from && d[to - 1] == u'-')
    --to;
  while (from < to && blank(d[from]))
    ++from;
  while (to > from && blank(d[to - 1]))
    --to;
  if (from == to)
    return QString();
  s.truncate(to);
  s.remove(0, from);
  return s;
}

// A whole decimal number other than 0 within the 32-bit range.
bool IsNonZeroWholeNumber(const QString &s) {
  qsizetype i = (s.startsWith(u'+') || s.startsWith(u'-')) ? 1 : 0;
  if (i >= s.size())
    return false;
  for (qsizetype j = i; j < s.size(); ++j)
    if (!IsAsciiDigit(s[j]))
      return false;
  bool ok = false;
  const int value = s.toInt(&ok);
  return ok && value != 0;
}

QString RemoveEvery(QString s, const QString &what, Qt::CaseSensitivity cs = Qt::CaseSensitive) {
  return s.remove(what, cs);
}

// Whether CleanupText would change anything: a character it replaces, or "&amp;" in any letter case.
bool NeedsCleanup(const QString &s) {
  const QStringView text(s);
  // Most texts hold none of those characters: blocks are passed over by one test each, which the compiler
  // turns into vector instructions.
  constexpr qsizetype kBlock = 16;
  qsizetype i = 0;
  for (; i + kBlock <= text.size(); i += kBlock) {
    bool candidate = false;
    for (qsizetype k = i; k < i + kBlock; ++k)
      candidate |= (text[k].unicode() >= 0x00B7) | (text[k].unicode() == u'&');
    if (candidate)
      break;
  }
  for (; i < text.size(); ++i) {
    const char16_t u = text[i].unicode();
    if (u < 0x00B7 && u != u'&') // the common case: nothing to look at
      continue;
    if (u == 0x00B7 || u == 0x2022 || u == 0x2018)
      return true;
    if (u == u'&' && text.sliced(i + 1).startsWith(u"amp;", Qt::CaseInsensitive))
      return true;
  }
  return false;
}

// Whether two blanks follow each other somewhere, tested a block at a time as NeedsCleanup does.
bool HasTwoBlanksInARow(QStringView text) {
  constexpr qsizetype kBlock = 16;
  qsizetype i = 0;
  for (; i + kBlock < text.size(); i += kBlock) {
    bool pair = false;
    for (qsizetype k = i; k < i + kBlock; ++k)
      pair |= (text[k] == u' ') & (text[k + 1] == u' ');
    if (pair)
      return true;
  }
  for (; i + 1 < text.size(); ++i)
    if (text[i] == u' ' && text[i + 1] == u' ')
      return true;
  return false;
}

} // namespace

QString CleanupText(const QString &s) {
  if (!NeedsCleanup(s))
    return s;
  const int flags = rtl::rfReplaceAll | rtl::rfIgnoreCase;
  QString r = rtl::StringReplace(s, QStringLiteral(u"\u00B7"), QStringLiteral("-"), flags);
  r = rtl::StringReplace(r, QStringLiteral(" &amp; "), QStringLiteral(" and "), flags);
  r = rtl::StringReplace(r, QStringLiteral("&amp;"), QStringLiteral("and"), flags);
  r = rtl::StringReplace(r, QStringLiteral(u"\u2022"), QStringLiteral("-"), flags);
  r = rtl::StringReplace(r, QStringLiteral(u"\u2018"), QStringLiteral("'"), flags);
  return r;
}

QString RemoveNumberChars(const QString &s) {
  QString r;
  r.reserve(s.size());
  for (QChar c : s) {
    const char16_t u = c.unicode();
    const bool numberChar =
        (u >= u'0' && u <= u'9') || u == u'-' || u == u'/' || u == u',' || u == u'.' || u == u' ';
    if (!numberChar)
      r.append(c);
  }
  return r;
}

QString RemoveMarks(const QString &s) {
  QString r = rtl::Trim(s);
  r = RemoveEvery(r, QStringLiteral("*"));
  r = RemoveEvery(r, QStringLiteral(" T"), Qt::CaseInsensitive);
  for (const QString &mark : {QStringLiteral("^"), QStringLiteral("<"), QStringLiteral(">"),
                              QStringLiteral("|"), QStringLiteral(u"\u2022")})
    r = RemoveEvery(r, mark);
  return rtl::Trim(r);
}

QString CollapseDoubleBlanks(QString s) {
  if (!HasTwoBlanksInARow(s))
    return s;
  QChar *const data = s.data();
  qsizetype kept = 0;
  for (qsizetype i = 0; i < s.size(); ++i)
    if (data[i] != u' ' || kept == 0 || data[kept - 1] != u' ')
      data[kept++] = data[i];
  s.truncate(kept);
  return s;
}

namespace {
// RemoveBankPhrases with the filter of its text: the text is cut at its ends only, unless a "#" became a
// blank, so the filter of the phrases' pass stays true for it.
FilteredText RemoveBankPhrasesFiltered(const QString &s) {
  static const PreparedPhrases bankPhrases = Prepare(BankPhrases);
  FilteredText phrases(s);
  phrases.RemoveEvery(bankPhrases);
  QString r = phrases.text;
  const bool hash = r.contains(u'#');
  r.replace(u'#', u' ');
  r = rtl::Trim(r);
  const qsizetype firstSpace = r.indexOf(u' ');
  if (firstSpace >= 8 && TDateHelper::IsDate(r.left(firstSpace)))
    r = r.mid(firstSpace + 1);
  if (r.size() >= 12 && r[r.size() - 11] == u' ' && TDateHelper::IsDate(r.right(10)))
    r.chop(11);
  phrases.text = rtl::Trim(r);
  if (hash)
    phrases.filter.Reset(phrases.text);
  return phrases;
}
} // namespace

QString RemoveBankPhrases(const QString &s) { return RemoveBankPhrasesFiltered(s).text; }

QString DescriptionToPayee(const QString &description) {
  static const PreparedPhrases noisePhrases = Prepare(PayeeNoisePhrases);
  static const PreparedPhrases directionWords = Prepare(PayeeDirectionWords);
  static const PairFilter::Phrase purchase = PairFilter::Prepare(QStringLiteral("PURCHASE"));

  FilteredText payee = RemoveBankPhrasesFiltered(CleanupText(description));
  if (payee.text.isEmpty())
    return description;
  QString fallback = payee.text;
  if (QStringView(description).startsWith(u"LOAN PAYMENT NO", Qt::CaseInsensitive) &&
      rtl::UpperCase(description).startsWith(QStringLiteral("LOAN PAYMENT NO")))
    fallback = description;

  CutPrefixes(payee);
  payee.text = rtl::Trim(payee.text);
  if (payee.text.isEmpty())
    payee.Set(fallback);
  fallback = payee.text;

  payee.RemoveEvery(noisePhrases);
  // A payee that names purchases in the plural keeps the word.
  if (payee.filter.MayHold(purchase) &&
      !TMatchHelper::Match(payee.text, QStringLiteral(R"("PURCHASES")"), false, false))
    payee.RemoveEvery(purchase);
  payee.RemoveEvery(directionWords);
  QString result = rtl::Trim(payee.text);
  if (result.isEmpty())
    result = fallback;
  fallback = result;

  if (result.startsWith(QStringLiteral("AT ")))
    result.remove(0, 3);
  if (result.startsWith(u','))
    result.remove(0, 1);
  result = TidyPayee(RemoveDigitGroups(result));
  return result.isEmpty() ? fallback : result;
}

namespace {
// Whether s holds "CH" in any letter case (ASCII letters only, as rtl::UpperCase folds them).
bool HoldsCH(const QString &s) {
  for (qsizetype i = 0; i + 1 < s.size(); ++i)
    if ((s[i] == u'C' || s[i] == u'c') && (s[i + 1] == u'H' || s[i + 1] == u'h'))
      return true;
  return false;
}
} // namespace

QString ExtractCheckNumber(const QString &s) {
  // Every check word starts with "CH", and the noise taken out before the search leaves blanks in its
  // place: a text without "CH" holds no check number.
  if (!HoldsCH(s))
    return QString();
  QString text = rtl::UpperCase(s);
  // " FOR CHE" and every check word hold "CH": one look at each "CH" answers both.
  // The noise shares no letter with the ends of a check word and goes out as a blank: a check word is
  // there after the noise is taken out only when it was there before.
  const QStringView upper(text);
  bool checkWord = false;
  for (qsizetype i = rtl::PlainIndexOf(upper, u"CH"); i >= 0; i = rtl::PlainIndexOf(upper, u"CH", i + 1)) {
    if (i >= 5 && upper.sliced(i - 5).startsWith(u" FOR CHE"))
      return QString();
    const QStringView at = upper.sliced(i);
    checkWord = checkWord || std::any_of(CheckWords.cbegin(), CheckWords.cend(),
                                         [at](const QString &word) { return at.startsWith(word); });
  }
  if (!checkWord)
    return QString();
  for (const QString &noise : CheckNumberNoise)
    text.replace(noise, QStringLiteral(" "));
  for (const QString &word : CheckWords) {
    const qsizetype at = text.indexOf(word);
    if (at < 0)
      continue;
    text = rtl::Trim(text.mid(at + word.size()));
    const qsizetype space = text.indexOf(u' ');
    const QString candidate = space < 0 ? text : text.left(space);
    if (IsNonZeroWholeNumber(candidate))
      return RemoveMarks(candidate);
  }
  return QString();
}
