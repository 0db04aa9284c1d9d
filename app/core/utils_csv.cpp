/*
 * Makes one field's text fit for an output line: CSVQuote encloses it where NeedsQuotes finds a
 * reason, CSVNoQuote replaces the characters that would break a pasted row.
 */
#include "app/core/utils_csv.h"

#include <algorithm>

namespace {

constexpr qsizetype kLongestUnquotedNumber = 11;

bool NeedsQuotes(const QString &s) {
  bool digitsOnly = !s.isEmpty();
  for (const QChar c : s) {
    const char16_t u = c.unicode();
    if (u == u'"' || u == u'\r' || u == u'\n' || u == u',')
      return true;
    if (u < u'0' || u > u'9')
      digitsOnly = false;
  }
  // Eleven digits stay bare and twelve are quoted, but "-123456789012" stays bare, since the minus
  // sign clears digitsOnly.
  return digitsOnly && s.size() > kLongestUnquotedNumber;
}

} // namespace

QString CSVQuote(const QString &s) {
  if (!NeedsQuotes(s))
    return s;
  QString quoted;
  quoted.reserve(s.size() + 2);
  quoted += u'"';
  for (const QChar c : s) {
    if (c == u'"')
      quoted += u'"';
    quoted += c;
  }
  quoted += u'"';
  return quoted;
}

QString CSVNoQuote(const QString &s) {
  const auto breaksRow = [](QChar c) { return c == u'\t' || c == u'\r' || c == u'\n'; };
  if (std::none_of(s.begin(), s.end(), breaksRow))
    return s;
  QString flat = s;
  std::replace_if(flat.begin(), flat.end(), breaksRow, QChar(u' '));
  return flat;
}
