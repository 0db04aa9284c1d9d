#pragma once
// Small text and number helpers shared by the readers and writers: control-character clean-up, a
// repeatable text hash, a join with a per-item transform. Pure functions, no state.
#include <QString>
#include <QStringList>

#include "platform/rtl/StringList.h"

// A per-item transform for JoinStrings (for example a field-quoting routine).
using TPrepareFunction = QString (*)(const QString &);

// Odd spaces (U+009D, U+00A0) and control characters other than TAB, LF, VT, FF and CR become blanks;
// the length of the text never changes.
QString CleanControlChars(const QString &s);

// low <= value <= high; always false when low > high.
bool IsBetween(int value, int low, int high);

// FNV-1a over the UTF-8 bytes with a 64-bit accumulator, as signed decimal text. The same text always
// gives the same result, so it serves for identifiers that must not change between runs.
QString StringHash(const QString &s);

// The first count characters (UTF-16 units) of s, one fewer where the cut would split a character made of
// two units; empty for a count below 1.
QString CutText(const QString &s, int count);

int MaxOf(int a, int b);
QString IfThenStr(bool condition, const QString &whenTrue, const QString &whenFalse);

// The items, each passed through prepare (unchanged when prepare is nullptr), with separator between
// neighbours; empty items take part like any other.
QString JoinStrings(const QString &separator, const QStringList &list, TPrepareFunction prepare);
// The same join appended to out, whose room is kept for the next line when it is reused.
void AppendJoinedStrings(QString &out, QStringView separator, const QStringList &list,
                         TPrepareFunction prepare);
inline QString JoinStrings(const QString &separator, const rtl::TStringList &list, TPrepareFunction prepare) {
  return JoinStrings(separator, list.Items(), prepare);
}
