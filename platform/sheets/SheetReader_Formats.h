#pragma once
// Inside the sheet reader: the readers of each workbook form, given the file's bytes.
#include <QByteArray>
#include <QString>

#include "platform/sheets/SheetReader.h"

namespace sheets::detail {

// bytes: a compound file; let go of once the workbook stream is gathered from them.
TSheetReadResult ReadXls(QByteArray bytes, const TSheetReadOptions &options);
TSheetReadResult ReadXlsx(const QByteArray &bytes, const TSheetReadOptions &options);
// text: the whole file, decoded.
TSheetReadResult ReadXmlSpreadsheet(const QString &text, const TSheetReadOptions &options);
// True when the markup's first element is an XML Spreadsheet 2003 workbook.
bool IsXmlSpreadsheet(const QString &text);

} // namespace sheets::detail
