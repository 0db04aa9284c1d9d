#pragma once
// Reads the active sheet of a workbook as delimited text lines. The kind of file comes from its content,
// never its name: a compound file (XLS), a zip package (XLSX/XLSM), XML Spreadsheet 2003, or
// plain text that only carries a workbook's name (decoded from its byte-order mark, else UTF-8, else the ANSI
// code page).
//
// Files: SheetReader.cpp (detection, plain text), SheetReader_Xls.cpp (BIFF records), SheetReader_Compound.cpp
// (the compound file around them), SheetReader_Xlsx.cpp (zip packages), SheetReader_Xml.cpp (XML Spreadsheet
// 2003), SheetReader_Cells.cpp (cell texts and line building).
#include <QString>
#include <QStringList>

#include "platform/rtl/FormatSettings.h"

namespace sheets {

enum class TSheetReadFailure {
  None,         // the sheet was read
  CannotOpen,   // the file does not exist or cannot be read
  NotAWorkbook, // neither a workbook nor delimited text: HTML, other XML, binary data, an empty file
  Unsupported,  // a workbook form not read here (the binary XLSB form)
  Encrypted,    // the workbook is protected by a password
  Damaged,      // the workbook's structure is broken or cut off
  // The file, or a part of it, is larger than the size bound, or expands past it (a zip bomb); its entities
  // would, or the sheet's text would.
  TooLarge,
};

enum class TSheetKind { Unknown, Xls, Xlsx, XmlSpreadsheet, Text };

struct TSheetReadOptions {
  QChar Separator = QLatin1Char(',');        // joins the cells of a row
  QChar DecimalSeparator = QLatin1Char('.'); // of number cells
  // Largest inflated zip part, XLS workbook stream, or XML Spreadsheet 2003 or plain text file read.
  qint64 MaxPartBytes = qint64(256) << 20;
  qint64 MaxTotalBytes = qint64(1) << 30; // all inflated zip parts together
  // Text of all lines together, counted as they are built (a shared text at every use; a plain text file's
  // whole text): the bound of a CSV file's size, since the lines go the same way.
  qint64 MaxSheetChars = qint64(64) << 20;
  qint64 MaxEntityChars = qint64(1) << 20;   // text that a part's references to its own entities expand to
};

// Separator from the settings' list separator, decimal separator from the settings.
TSheetReadOptions SheetReadOptionsFor(const rtl::TFormatSettings &fs);

struct TSheetReadResult {
  TSheetReadFailure Failure = TSheetReadFailure::CannotOpen;
  TSheetKind Kind = TSheetKind::Unknown;
  QStringList Lines; // empty unless Failure is None
};

// One line per row down to the last row with a non-empty cell, each up to its last non-empty cell (a run of
// more than 256 empty cells within a row, such as before a cell in the last column, keeps 256); a field
// holding the separator, a double quote or a line break is quoted with inner quotes doubled. Strings as
// stored; numbers with the decimals their format shows (General: up to 15 significant digits), no grouping;
// date cells "yyyy-mm-dd", plus " hh:mm:ss" when they hold a time; booleans TRUE and FALSE; errors as their
// text ("#DIV/0!"). The active sheet of the workbook.
TSheetReadResult ReadSheetLines(const QString &path, const TSheetReadOptions &options);

// A short English description of a failure, for tools and logs.
QString SheetReadFailureText(TSheetReadFailure failure);

} // namespace sheets
