/*
 * Bridges 1-based text positions to Qt's 0-based ones, and folds, compares, replaces and parses
 * text. Out-of-range positions are clamped or answered with an empty or unchanged result before Qt
 * is called. Case mapping runs through one loop that keeps the length, and StringReplace relies on
 * that. Both integer readers share one parser, instantiated per width. No state is kept between
 * calls.
 */
#include "platform/rtl/Strings.h"

#include <limits>

namespace rtl {

int Pos(const QString &sub, const QString &s, int offset) {
  if (sub.isEmpty() || offset < 1 || offset > s.size())
    return 0;
  // A miss is -1 in Qt, so the same + 1 that makes a hit 1-based turns it into 0.
  return int(s.indexOf(sub, offset - 1)) + 1;
}

// Clamping a low index doesn't shorten count: Copy("abc", -1, 2) gives "ab".
QString Copy(const QString &s, int index, int count) {
  if (index < 1)
    index = 1;
  if (count <= 0 || index > s.size())
    return QString();
  return s.mid(index - 1, count);
}

QString CopyFrom(const QString &s, int index) { return Copy(s, index, std::numeric_limits<int>::max()); }

void Delete(QString &s, int index, int count) {
  if (index < 1 || index > s.size() || count <= 0)
    return;
  s.remove(index - 1, count);
}

void Insert(const QString &sub, QString &s, int index) {
  if (sub.isEmpty())
    return;
  if (index < 1)
    index = 1;
  // One past the last character is a valid place and appends; larger indexes are pulled back to
  // it.
  if (index > s.size() + 1)
    index = int(s.size()) + 1;
  s.insert(index - 1, sub);
}

namespace {
bool isBlankOrControl(QChar c) { return c.unicode() <= 0x20; }

int firstKept(const QString &s) {
  int i = 0;
  while (i < s.size() && isBlankOrControl(s[i]))
    ++i;
  return i;
}

int endOfKept(const QString &s) {
  int n = int(s.size());
  while (n > 0 && isBlankOrControl(s[n - 1]))
    --n;
  return n;
}

QChar asciiUpper(QChar c) { return (c >= u'a' && c <= u'z') ? QChar(c.unicode() - 32) : c; }
QChar asciiLower(QChar c) { return (c >= u'A' && c <= u'Z') ? QChar(c.unicode() + 32) : c; }

// Maps every UTF-16 unit on its own; surrogate halves stay as they are, so the length never changes. A
// text that the map leaves as it is comes back shared, without a copy.
template <typename Map> QString mapEachChar(const QString &s, Map map) {
  const qsizetype n = s.size();
  qsizetype i = 0;
  while (i < n && map(s[i]) == s[i])
    ++i;
  if (i == n)
    return s;
  QString out(s);
  // data() detaches the copy once; units before i are already known to map to themselves.
  QChar *data = out.data();
  for (; i < n; ++i)
    data[i] = map(data[i]);
  return out;
}
} // namespace

QString Trim(const QString &s) {
  const int from = firstKept(s);
  // In an all-blank text endOfKept is 0 while from is the size, so the length below would be
  // negative.
  if (from == s.size())
    return QString();
  return s.mid(from, endOfKept(s) - from);
}

QString TrimLeft(const QString &s) { return s.mid(firstKept(s)); }
QString TrimRight(const QString &s) { return s.left(endOfKept(s)); }

QString UpperCase(const QString &s) { return mapEachChar(s, asciiUpper); }
QString LowerCase(const QString &s) { return mapEachChar(s, asciiLower); }
QString AnsiUpperCase(const QString &s) {
  return mapEachChar(s, [](QChar c) {
    return c.unicode() < 128 ? asciiUpper(c) : c.isSurrogate() ? c : c.toUpper();
  });
}
QString AnsiLowerCase(const QString &s) {
  return mapEachChar(s, [](QChar c) {
    return c.unicode() < 128 ? asciiLower(c) : c.isSurrogate() ? c : c.toLower();
  });
}

// The sign gives the order and a common prefix puts the shorter text first. Folding goes to
// capitals, so "_" (0x5F) sorts after "a" (compared as 0x41).
int CompareText(const QString &a, const QString &b) {
  const qsizetype n = std::min(a.size(), b.size());
  for (qsizetype i = 0; i < n; ++i) {
    const int d = int(asciiUpper(a[i]).unicode()) - int(asciiUpper(b[i]).unicode());
    if (d != 0)
      return d;
  }
  return int(a.size() - b.size());
}

bool SameText(const QString &a, const QString &b) { return a.size() == b.size() && CompareText(a, b) == 0; }

bool AnsiSameText(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
bool ContainsText(const QString &text, const QString &sub) { return text.contains(sub, Qt::CaseInsensitive); }
bool StartsText(const QString &sub, const QString &text) { return text.startsWith(sub, Qt::CaseInsensitive); }
bool EndsText(const QString &sub, const QString &text) { return text.endsWith(sub, Qt::CaseInsensitive); }

QString StringReplace(const QString &s, const QString &oldPattern, const QString &newPattern, int flags) {
  if (oldPattern.isEmpty())
    return s;
  const bool ignoreCase = flags & rfIgnoreCase;
  // Upper-casing one for one keeps positions, so matches found in the folded copies apply to s.
  const QString hay = ignoreCase ? AnsiUpperCase(s) : s;
  const QString needle = ignoreCase ? AnsiUpperCase(oldPattern) : oldPattern;
  QString out;
  qsizetype from = 0;
  while (true) {
    const qsizetype at = hay.indexOf(needle, from);
    if (at < 0)
      break;
    // Taken from s, not hay, so text between matches keeps its case.
    out += QStringView(s).mid(from, at - from);
    out += newPattern;
    // Searching resumes behind the match in the source, so inserted text is never matched again:
    // replacing "a" by "aa" ends.
    from = at + needle.size();
    if (!(flags & rfReplaceAll))
      break;
  }
  out += QStringView(s).mid(from);
  return out;
}

namespace {
int hexDigit(QChar c) {
  const char16_t u = c.unicode();
  if (u >= '0' && u <= '9')
    return u - '0';
  if (u >= 'a' && u <= 'f')
    return u - 'a' + 10;
  if (u >= 'A' && u <= 'F')
    return u - 'A' + 10;
  return -1;
}

// Integer text as the run-time library reads it: spaces before, a sign, then decimal digits or
// hexadecimal after "$", "x" or "0x". Hexadecimal takes the full unsigned width (so "$FFFFFFFF" is -1
// for 32 bits); decimal must fit the signed range. Nothing may follow the digits.
template <typename Int> bool parseInteger(const QString &s, Int &value) {
  using UInt = std::make_unsigned_t<Int>;
  qsizetype i = 0;
  const qsizetype n = s.size();
  while (i < n && s[i] == u' ')
    ++i;
  bool negative = false;
  if (i < n && (s[i] == u'-' || s[i] == u'+')) {
    negative = s[i] == u'-';
    ++i;
  }
  bool hex = false;
  if (i < n && (s[i] == u'$' || s[i] == u'x' || s[i] == u'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < n && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
    hex = true;
    i += 2;
  }
  // Empty text, a lone sign or a bare prefix such as "$" has no digits and fails.
  if (i >= n)
    return false;
  UInt magnitude = 0;
  // A negative decimal may reach one further: 2147483648 for 32 bits, against 2147483647 without
  // the minus.
  const UInt limit =
      hex ? std::numeric_limits<UInt>::max() : UInt(std::numeric_limits<Int>::max()) + (negative ? 1 : 0);
  const unsigned base = hex ? 16 : 10;
  for (; i < n; ++i) {
    const int d = hex ? hexDigit(s[i]) : (s[i] >= u'0' && s[i] <= u'9' ? s[i].unicode() - '0' : -1);
    if (d < 0)
      return false;
    // Tested before multiplying, since unsigned arithmetic would wrap unnoticed. At 214748364 with
    // next digit 8, the bound is 214748363 for a positive number (refused) and 214748364 for a
    // negative one (accepted).
    if (magnitude > (limit - UInt(d)) / base)
      return false;
    magnitude = magnitude * base + UInt(d);
  }
  // Negating while unsigned avoids signed overflow for the lowest value. It applies to hexadecimal
  // too, so "-$10" is -16.
  if (negative)
    magnitude = UInt(0) - magnitude;
  // Written only on success; a failed parse leaves the caller's variable untouched.
  value = Int(magnitude);
  return true;
}
} // namespace

bool TryStrToInt(const QString &s, int &value) { return parseInteger(s, value); }

int StrToIntDef(const QString &s, int defaultValue) {
  int value;
  return TryStrToInt(s, value) ? value : defaultValue;
}

bool TryStrToInt64(const QString &s, qint64 &value) { return parseInteger(s, value); }

QString IntToStr(qint64 value) { return QString::number(value); }

QString StringOfChar(QChar c, int count) { return count > 0 ? QString(count, c) : QString(); }

// Wraps in single quotes and doubles inner ones: it's becomes 'it''s'.
QString QuotedStr(const QString &s) {
  QString out = s;
  out.replace(u'\'', QStringLiteral("''"));
  return u'\'' + out + u'\'';
}

// In a long text the word's first character is looked for by the library's search for one character, which
// takes many at a time.
qsizetype PlainIndexOf(QStringView text, QStringView word, qsizetype from) {
  constexpr qsizetype kPlainSearchLimit = 64;
  const qsizetype n = word.size();
  if (n == 0)
    return from <= text.size() ? from : -1;
  // The last start where word still fits; negative when word is longer than text, and then neither
  // loop finds anything.
  const qsizetype last = text.size() - n;
  if (text.size() - from > kPlainSearchLimit) {
    // The bound on last is checked before sliced, which needs n units from i on.
    for (qsizetype i = text.indexOf(word.front(), from); i >= 0 && i <= last; i = text.indexOf(word.front(), i + 1))
      if (text.sliced(i, n) == word)
        return i;
    return -1;
  }
  const char16_t *const t = reinterpret_cast<const char16_t *>(text.data());
  const char16_t *const w = reinterpret_cast<const char16_t *>(word.data());
  // Stopping at last also keeps t[i + k] inside the text, as k stays below n.
  for (qsizetype i = from; i <= last; ++i) {
    if (t[i] != w[0])
      continue;
    qsizetype k = 1;
    while (k < n && t[i + k] == w[k])
      ++k;
    if (k == n)
      return i;
  }
  return -1;
}

} // namespace rtl
