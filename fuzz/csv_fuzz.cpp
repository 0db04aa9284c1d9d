// Delimited statement bytes read as the window reads a CSV or TXT file: decoding in the chosen encoding,
// line repair, separator, the guessed layout, rows to transactions and PostParse. A first byte below 12
// picks the encoding (byte / 2: Western, UTF-8, Unicode, Polish, Hebrew, Japanese) and the extension (odd:
// ".txt", whose columns may be aligned with blanks) and is not part of the file; any other first byte
// starts a ".csv" file read as Western.
#include <array>

#include "fuzz/FuzzSupport.h"
#include "readers/StatementLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const std::array<QString, 6> kEncodings = {
      QStringLiteral("Western (ANSI)"), QStringLiteral("UTF8"),   QStringLiteral("Unicode"),
      QStringLiteral("Polish"),         QStringLiteral("Hebrew"), QStringLiteral("Japanese")};
  fuzz::StartProcess();
  static fuzz::TFuzzFile csv(QStringLiteral("input.csv"));
  static fuzz::TFuzzFile txt(QStringLiteral("input.txt"));
  fuzz::FreshState();
  TCSVReadOptions options;
  options.Encoding = kEncodings[0];
  fuzz::TFuzzFile *file = &csv;
  if (size > 0 && data[0] < 2 * kEncodings.size()) {
    options.Encoding = kEncodings[data[0] / 2];
    if (data[0] % 2 == 1)
      file = &txt;
    ++data;
    --size;
  }
  if (!file->Write(data, size))
    return 0;
  TParsedTransactionList transactions;
  TStatementLoader::ReadCSVFile(file->Path(), transactions, options);
  return 0;
}
