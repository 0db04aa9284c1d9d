#pragma once
// Inside the sheet writer: the file forms.
#include <QString>

#include "platform/sheets/SheetWriter.h"

namespace sheets::detail {

// Both write the whole file at path, which is a fresh temporary file.
TSheetSaveFailure WriteXlsx(const TSheetWriter &sheet, const QString &path);
TSheetSaveFailure WriteXls(const TSheetWriter &sheet, const QString &path);

// Excel's serial of a day number (one day less before March 1900); negative for a day before 1900.
double ExcelSerial(rtl::TDateTime date);

} // namespace sheets::detail
