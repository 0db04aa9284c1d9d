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
// Every two blanks in a row become one, until no two blanks follow each other.
QString CollapseDoubleBlanks(QString s);
// The description without bank phrases ("DIRECT DEBIT PAYMENT TO", ...) and without a leading or trailing
// date. The date tests are conversions and may vote on the date order.
QString RemoveBankPhrases(const QString &s);
// A payee from a bank description: transaction-type words, card, terminal and reference numbers, dates and
// clock times removed. Never empty for a description with non-blank content.
QString DescriptionToPayee(const QString &description);
// The check number a description names ("CHECK 1234", "CHK#123"), leading zeros kept; empty when none.
QString ExtractCheckNumber(const QString &s);
