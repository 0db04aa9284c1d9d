#include "model/ParserCommons.h"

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

QString RemoveEveryIgnoringCase(QString s, const QStringList &phrases) {
  for (const QString &phrase : phrases)
    s.remove(phrase, Qt::CaseInsensitive);
  return s;
}

bool IsAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool IsAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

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

// Cuts the first occurrence of prefix together with what follows it, when something follows.
QString CutPrefix(const QString &payee, const QString &prefix) {
  const QString upper = rtl::UpperCase(payee);
  const qsizetype at = upper.indexOf(prefix);
  if (at < 0)
    return payee;
  const qsizetype start = at + prefix.size();
  qsizetype i = start;
  while (i < payee.size() && IsPrefixTail(payee, i, start))
    ++i;
  if (i == start)
    return payee;
  if (upper.mid(i, 3) == QStringLiteral("AT "))
    i += 3;
  QString result = payee;
  result.replace(at, i - at, QStringLiteral(" "));
  return result;
}

bool IsDigitGroupChar(QChar c) { return c == u'-' || c == u'/' || IsAsciiDigit(c); }

// Deletes runs of digits, "-" and "/" after the first word: those of three characters or more, and any at
// the end of the text.
QString RemoveDigitGroups(QString s) {
  qsizetype i = 0;
  while (i < s.size() && s[i] != u' ' && s[i] != u',')
    ++i;
  qsizetype first = -1, last = -1;
  while (i < s.size()) {
    const QChar c = s[i];
    if (IsDigitGroupChar(c)) {
      if (first < 0)
        first = i;
      last = i;
    } else if ((c == u' ' || c == u',') && first >= 0) {
      const qsizetype length = last - first + 1;
      const qsizetype groupStart = first;
      first = -1;
      if (length >= 3) {
        s.remove(groupStart, length);
        i = groupStart;
        continue;
      }
    }
    ++i;
  }
  if (first >= 0)
    s.remove(first, last - first + 1);
  return s;
}

QString TidyPayee(QString s) {
  s.replace(u',', u' ');
  s = rtl::Trim(s);
  qsizetype dashes = 0;
  while (dashes < s.size() && s[dashes] == u'-')
    ++dashes;
  s.remove(0, dashes);
  s = rtl::Trim(CollapseDoubleBlanks(s));
  if (s.endsWith(u'-'))
    s.chop(1);
  return rtl::Trim(s);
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

bool NeedsCleanup(const QString &s) {
  for (QChar c : s) {
    const char16_t u = c.unicode();
    if (u == u'&' || u == 0x00B7 || u == 0x2022 || u == 0x2018)
      return true;
  }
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
  while (s.contains(QStringLiteral("  ")))
    s.replace(QStringLiteral("  "), QStringLiteral(" "));
  return s;
}

QString RemoveBankPhrases(const QString &s) {
  QString r = RemoveEveryIgnoringCase(s, BankPhrases);
  r.replace(u'#', u' ');
  r = rtl::Trim(r);
  const qsizetype firstSpace = r.indexOf(u' ');
  if (firstSpace >= 8 && TDateHelper::IsDate(r.left(firstSpace)))
    r = r.mid(firstSpace + 1);
  if (r.size() >= 12 && r[r.size() - 11] == u' ' && TDateHelper::IsDate(r.right(10)))
    r.chop(11);
  return rtl::Trim(r);
}

QString DescriptionToPayee(const QString &description) {
  QString payee = RemoveBankPhrases(CleanupText(description));
  if (payee.isEmpty())
    return description;
  QString fallback = payee;
  if (rtl::UpperCase(description).startsWith(QStringLiteral("LOAN PAYMENT NO")))
    fallback = description;

  for (const QString &prefix : PayeePrefixes)
    payee = CutPrefix(payee, prefix);
  payee = rtl::Trim(payee);
  if (payee.isEmpty())
    payee = fallback;
  fallback = payee;

  payee = RemoveEveryIgnoringCase(payee, PayeeNoisePhrases);
  if (!TMatchHelper::Match(payee, QStringLiteral(R"("PURCHASES")"), false, false))
    payee.remove(QStringLiteral("PURCHASE"), Qt::CaseInsensitive);
  payee = rtl::Trim(RemoveEveryIgnoringCase(payee, PayeeDirectionWords));
  if (payee.isEmpty())
    payee = fallback;
  fallback = payee;

  if (payee.startsWith(QStringLiteral("AT ")))
    payee.remove(0, 3);
  if (payee.startsWith(u','))
    payee.remove(0, 1);
  payee = TidyPayee(RemoveDigitGroups(payee));
  return payee.isEmpty() ? fallback : payee;
}

QString ExtractCheckNumber(const QString &s) {
  QString text = rtl::UpperCase(s);
  if (text.contains(QStringLiteral(" FOR CHE")))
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
