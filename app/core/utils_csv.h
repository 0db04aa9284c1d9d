#pragma once
// The two field functions that JoinStrings (model/utils) applies when an output row becomes a line.
#include <QString>

// Comma-separated files and every header line: a field holding a double quote, a CR, an LF or a comma, or
// made of 12 or more digits only (an account or reference number a spreadsheet would turn into a rounded
// number), is enclosed in double quotes, with its own double quotes doubled. The empty text stays empty.
QString CSVQuote(const QString &s);

// Tab-separated clipboard rows: the text as it is, except that a TAB, CR or LF inside it becomes a blank,
// so a pasted row keeps its columns and stays one row.
QString CSVNoQuote(const QString &s);
