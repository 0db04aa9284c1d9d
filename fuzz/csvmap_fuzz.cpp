// Bytes read as a ".csvmap" mapping file; a mapping that loads is saved and loaded again, and must come
// back unchanged (the fuzzer stops on the first one that does not).
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "fuzz/FuzzSupport.h"
#include "readers/CSVParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::StartProcess();
  static fuzz::TFuzzFile file(QStringLiteral("input.csvmap"));
  static QTemporaryDir saved;
  fuzz::FreshState();
  if (!file.Write(data, size))
    return 0;
  TCSVConfig loaded;
  if (!LoadCSVConfig(file.Path(), loaded))
    return 0;
  const QString again = saved.filePath(QStringLiteral("again.csvmap"));
  TCSVConfig reloaded;
  if (!SaveCSVConfig(loaded, again) || !LoadCSVConfig(again, reloaded) || !(reloaded == loaded)) {
    rtl::TStringList lines;
    CSVConfigToStrings(loaded, lines);
    std::fprintf(stderr, "the mapping did not come back unchanged:\n%s\n", qPrintable(lines.Text()));
    std::abort();
  }
  return 0;
}
