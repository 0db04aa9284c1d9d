#include "app/core/CSVHelper.h"

// Workbooks need the spreadsheet layer's writer; until it is in, the Excel targets fail as a save does.
bool TCSVHelper::CreateExcel(int CSVTarget, TTransactionRefs tlist, const QString &filename) {
  return WriteWorkbook(CSVTarget, tlist, filename) == TCSVWriteResult::Written;
}

TCSVWriteResult TCSVHelper::WriteWorkbook(int, TTransactionRefs, const QString &) {
  return TCSVWriteResult::CannotSave;
}
