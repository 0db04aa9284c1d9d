#pragma once
// The failure messages the window shows after a write, a copy, a statement file that cannot be read, or one
// that gave nothing. The statement dump tool prints the same texts.
#include <QString>
#include <QStringList>
#include <QStringView>

#include "platform/sheets/SheetReader.h"
#include "readers/StatementLoader.h"

enum class TExtractFailure;

inline constexpr QStringView kCannotSaveToFileMessage = u"Cannot save to this file";
inline constexpr QStringView kCannotCopyToClipboardMessage = u"Cannot copy to clipboard";
inline constexpr QStringView kCannotOpenFileMessage =
    u"Cannot open the file. If you have it opened in Excel, please close there and try again.";
// "Convert" while the grid holds no transaction.
inline constexpr QStringView kNothingToConvertMessage =
    u"There is nothing to convert: no transactions have been read. Please open a statement file first.";
// A PDF file that opened and gave no transactions.
inline constexpr QStringView kNoPDFTextMessage =
    u"I could not find any text data in this file. Please make "
    u"sure it is not scanned PDF file, and it has transaction data.";

// What the window says when the PDF file at path gave no transactions, by the reason the PDF reader gives
// (None: the file opened, so kNoPDFTextMessage). Each reason has its own text; the file is named.
QString PDFReadFailureMessage(TExtractFailure failure, const QString &path);

// What the window says when a CSV or TXT file at path read nothing: kCannotOpenFileMessage, then why (it
// cannot be read, or it is not text in encoding, the "Input Encoding" choice), the file named.
QString DelimitedReadFailureMessage(TStatementLoad load, const QString &path, const QString &encoding);
// The same for a workbook the spreadsheet layer refused: damaged, too large, protected by a password, ...
QString WorkbookReadFailureMessage(sheets::TSheetReadFailure failure, const QString &path);
// The same for a workbook read: one the user may not read is told so.
QString WorkbookReadFailureMessage(const TExcelReadResult &result, const QString &path);
// What the window says when a QIF or OFX-family file at path cannot be read or decoded: a name not found asks
// for a name without accented characters; a file there that cannot be read may have been moved or deleted,
// or the user may not read it; one that cannot be decoded "Could not load file " and the path. Empty for
// Loaded.
QString StatementReadFailureMessage(TStatementLoad load, const QString &path);
// What the window says of a file at path that was read and gave no transactions, with the reason when it is
// known: empty, not a statement of the file's kind, or a statement without transactions. Empty for None.
QString NothingFoundMessage(TNothingFound why, const QString &path);
// The messages of one choice of files, as one text: each file's own, a blank line between them.
QString JoinFileMessages(const QStringList &messages);
// A message on one line, its line breaks as blanks (the statement dump tool's error lines).
QString MessageOnOneLine(const QString &message);
