#pragma once
// The failure messages the window shows after a write, a copy, an Excel statement that cannot be read, or a
// PDF statement that gave nothing.
#include <QString>
#include <QStringView>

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
