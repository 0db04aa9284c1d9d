// OFX-family statement bytes read as the window reads a file: decoding (byte-order mark, UTF-8, ANSI), the
// dispatch by extension, PopulateMoreTransactionDetails and PostParse.
#include "fuzz/FuzzSupport.h"
#include "readers/StatementLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::StartProcess();
  static fuzz::TFuzzFile file(QStringLiteral("input.ofx"));
  fuzz::FreshState();
  if (!file.Write(data, size))
    return 0;
  TParsedTransactionList transactions;
  TStatementReadOptions options;
  options.DateFormat = QStringLiteral("m/d/y");
  TStatementLoader::ReadStatementFile(file.Path(), transactions, options);
  return 0;
}
