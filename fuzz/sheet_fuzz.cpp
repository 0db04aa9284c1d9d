// Workbook bytes read as the window reads an Excel file: the sheet read to delimited text (the kind found
// from the content), then the road of delimited text (repair, separator, guessed layout, rows, PostParse).
// Built twice, as xls_fuzz and xlsx_fuzz, with the seeds and the file name of each kind.
#include "fuzz/FuzzSupport.h"
#include "readers/StatementLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::StartProcess();
  static fuzz::TFuzzFile file(QStringLiteral(FUZZ_SHEET_FILE_NAME));
  fuzz::FreshState();
  if (!file.Write(data, size))
    return 0;
  TParsedTransactionList transactions;
  TStatementLoader::ReadExcelFile(file.Path(), transactions, TCSVReadOptions());
  return 0;
}
