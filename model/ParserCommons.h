#pragma once
// Text routines shared by the readers: the clean-up every transaction text goes through, payees and check
// numbers from bank descriptions, and the QIF line record. Free functions; they never fail on any text.
#include <QString>

// One QIF line: its tag, the trimmed sub-tag before ":" (when it carries one), the trimmed value and the
// whole text after the tag.
struct TagValue {
  QString Tag;
  QString SubTag;
  QString Value;
  QString FullValue;
};

// Middle dots and bullets become "-", "&amp;" becomes "and", a left single quote becomes "'".
QString CleanupText(const QString &s);
// The text without digits, "-", "/", ",", "." and spaces.
QString RemoveNumberChars(const QString &s);
// The trimmed text without "*", " T" (any case), "^", "<", ">", "|" and bullets, trimmed again.
QString RemoveMarks(const QString &s);
