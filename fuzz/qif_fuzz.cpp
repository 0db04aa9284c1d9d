// QIF statement bytes read as the window reads a file: decoding, dispatch, PopulateMoreTransactionDetails
// and PostParse. A first byte below 4 picks the date order and is not part of the file (0 month first,
// 1 day first, 2 year first, 3 none given); any other first byte starts the file, read month first.
#include <array>

#include "fuzz/FuzzSupport.h"
#include "readers/StatementLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const std::array<QString, 4> kDateOrders = {QStringLiteral("m/d/y"), QStringLiteral("d/m/y"),
                                                     QStringLiteral("y/m/d"), QString()};
  fuzz::StartProcess();
  static fuzz::TFuzzFile file(QStringLiteral("input.qif"));
  fuzz::FreshState();
  TStatementReadOptions options;
  options.DateFormat = kDateOrders[0];
  if (size > 0 && data[0] < kDateOrders.size()) {
    options.DateFormat = kDateOrders[data[0]];
    ++data;
    --size;
  }
  if (!file.Write(data, size))
    return 0;
  TParsedTransactionList transactions;
  TStatementLoader::ReadStatementFile(file.Path(), transactions, options);
  return 0;
}
