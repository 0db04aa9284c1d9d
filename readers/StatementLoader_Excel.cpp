// Workbooks read as the window reads them: the sheet as delimited text, then the CSV reader with a guessed
// layout.
#include <QFileInfo>

#include "platform/rtl/FormatSettings.h"
#include "readers/ParserHelper.h"
#include "readers/StatementLoader.h"

bool TStatementLoader::IsExcelFile(const QString &path) {
  return TParserHelper::FileExtension(path).startsWith(QLatin1String("XLS"));
}

TExcelReadResult TStatementLoader::ReadExcelFile(const QString &path, TParsedTransactionList &transactions,
                                                 const TCSVReadOptions &options) {
  TExcelReadResult result;
  sheets::TSheetReadResult sheet =
      sheets::ReadSheetLines(path, sheets::SheetReadOptionsFor(rtl::FormatSettings()));
  result.SheetFailure = sheet.Failure;
  if (sheet.Failure == sheets::TSheetReadFailure::CannotOpen)
    result.Load = OpenFailure(path);
  if (sheet.Failure != sheets::TSheetReadFailure::None)
    return result;
  // Stored mappings are never used for workbooks, and their rows report no progress.
  TCSVReadOptions workbook = options;
  workbook.Mapping.reset();
  workbook.RowCallback = nullptr;
  workbook.MaxTransactions = TCSVReadOptions::kMaxTransactions;
  static_cast<TCSVReadResult &>(result) =
      ReadDelimitedLines(std::move(sheet.Lines), QFileInfo(path).fileName(), false, transactions, workbook);
  if (result.Load == TStatementLoad::TooLarge)
    result.SheetFailure = sheets::TSheetReadFailure::TooLarge;
  return result;
}
