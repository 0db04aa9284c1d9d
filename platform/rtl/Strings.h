#pragma once
// Text routines with the run-time library's rules: 1-based positions, trimming of characters up to
// U+0020, ASCII-only UpperCase next to AnsiUpperCase for every letter. Callers index from 1.
#include <QString>
#include <QStringView>

namespace rtl {

// Position (1-based) of the first occurrence of sub in s at or after offset; 0 when absent or sub is empty.
int Pos(const QString &sub, const QString &s, int offset = 1);
// Up to count characters from the 1-based index; an index past the end gives "", below 1 counts from 1.
QString Copy(const QString &s, int index, int count);
// Copy from index to the end.
QString CopyFrom(const QString &s, int index);
void Delete(QString &s, int index, int count);
void Insert(const QString &sub, QString &s, int index);

// Remove characters with code points up to U+0020 from both ends / the left / the right.
QString Trim(const QString &s);
QString TrimLeft(const QString &s);
QString TrimRight(const QString &s);

// Letters a-z only / every character that has a one-for-one capital.
QString UpperCase(const QString &s);
QString LowerCase(const QString &s);
QString AnsiUpperCase(const QString &s);
QString AnsiLowerCase(const QString &s);

// Where word first stands in text at or after from (0 <= from), as QString::indexOf finds it (0-based,
// case-sensitive); -1 when nowhere. For the short words of the recognisers: it does not prepare the word as
// the library's search does, which costs more than the search itself in a text of a field's length.
qsizetype PlainIndexOf(QStringView text, QStringView word, qsizetype from = 0);

// Case-insensitive comparison (ASCII letters fold, others compare by code point).
bool SameText(const QString &a, const QString &b);
int CompareText(const QString &a, const QString &b);
// Locale-aware, every letter folds.
bool AnsiSameText(const QString &a, const QString &b);
bool ContainsText(const QString &text, const QString &sub);
bool StartsText(const QString &sub, const QString &text);
bool EndsText(const QString &sub, const QString &text);

enum ReplaceFlag { rfReplaceAll = 1, rfIgnoreCase = 2 };
QString StringReplace(const QString &s, const QString &oldPattern, const QString &newPattern, int flags);

// Integer conversion: optional blanks before, sign, decimal or "$"/"0x" hexadecimal; 32-bit range.
bool TryStrToInt(const QString &s, int &value);
int StrToIntDef(const QString &s, int defaultValue);
bool TryStrToInt64(const QString &s, qint64 &value);
QString IntToStr(qint64 value);

// A string of count copies of c.
QString StringOfChar(QChar c, int count);
QString QuotedStr(const QString &s);

} // namespace rtl
