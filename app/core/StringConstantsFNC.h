#pragma once
// The failure messages the window shows after a write, a copy, a CSV, TXT or Excel statement that cannot be
// read, or a PDF statement that gave nothing.
#include <QString>
#include <QStringView>

#include "platform/sheets/SheetReader.h"
#include "readers/StatementLoader.h"

enum class TExtractFailure;

inline constexpr QStringView kCannotSaveToFileMessage = u"Cannot save to this file";
inline constexpr QStringView kCannotCopyToClipboardMessage = u"Cannot copy to clipboard";
inline constexpr QStringView kCannotOpenFileMessage =
    u"Cannot open the file. If you have it opened in Excel, please close there and try again.";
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
