/*
 * Stateless text and number helpers; only AppendJoinedStrings writes into a caller's string, and
 * JoinStrings runs it on an empty one.
 */
#include "model/utils.h"

namespace {
bool IsCleanedControlChar(char16_t u) { return u == 0x009D || u == 0x00A0 || (u >= 1 && u <= 31 && (u < 9 || u > 13)); }
} // namespace

QString CleanControlChars(const QString &s) {
  // Most texts hold none: they are given back as they are, without a copy.
  const QChar *const begin = s.constData();
  const QChar *const end = begin + s.size();
  const QChar *first = begin;
  while (first != end && !IsCleanedControlChar(first->unicode()))
    ++first;
  if (first == end)
    return s;
  QString r = s;
  // data() detaches r from the buffer it shares with s, so s keeps its text.
  QChar *const data = r.data();
  for (qsizetype i = first - begin; i < r.size(); ++i)
    if (IsCleanedControlChar(data[i].unicode()))
      data[i] = u' ';
  return r;
}

bool IsBetween(int value, int low, int high) { return low <= value && value <= high; }

QString StringHash(const QString &s) {
  quint64 h = 2166136261u;
  const QByteArray bytes = s.toUtf8();
  for (const char b : bytes) {
    // Through quint8 the byte 0xC3 enters as 195; a signed char would sign-extend and flip the
    // upper bits too.
    h ^= quint64(quint8(b));
    // Unsigned overflow wraps modulo 2^64, which the hash relies on.
    h *= 16777619u;
  }
  return QString::number(qint64(h));
}

QString CutText(const QString &s, int count) {
  if (count <= 0)
    return QString();
  if (s.size() <= count)
    return s;
  // With a surrogate pair at indexes 2 and 3, count 3 finds the high half at index 2 and keeps 2
  // units.
  const qsizetype n = s[count - 1].isHighSurrogate() ? count - 1 : count;
  return s.left(n);
}

int MaxOf(int a, int b) { return a > b ? a : b; }

QString IfThenStr(bool condition, const QString &whenTrue, const QString &whenFalse) {
  return condition ? whenTrue : whenFalse;
}

QString JoinStrings(const QString &separator, const QStringList &list, TPrepareFunction prepare) {
  QString result;
  AppendJoinedStrings(result, separator, list, prepare);
  return result;
}

void AppendJoinedStrings(QString &out, QStringView separator, const QStringList &list,
                         TPrepareFunction prepare) {
  if (list.size() > 1) { // room for the items as they are, so the text rarely grows more than once
    qsizetype size = out.size() + separator.size() * (list.size() - 1);
    for (const QString &item : list)
      size += item.size();
    out.reserve(size);
  }
  for (qsizetype i = 0; i < list.size(); ++i) {
    // Tests the index, not whether out is empty: out may already hold text, and an empty first
    // item still needs its separator.
    if (i > 0)
      out += separator;
    out += prepare ? prepare(list.at(i)) : list.at(i);
  }
}
