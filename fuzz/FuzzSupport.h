#pragma once
// What every fuzz target shares: a fresh process state before each input, and the input handed to readers
// that take a path as a file written from the bytes.
#include <QString>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace fuzz {

// Once per process: a core application object (the readers use QtCore as the program does).
void StartProcess();

// Before each input: every unit's state reset, the locale US English, invariant number formats, a fixed
// clock, the Western ANSI code page and month-first preferred dates.
void FreshState();

// A file in memory (memfd) reached through a link named like a statement file ("input.ofx"), so readers
// that choose by extension and read by path see the bytes. Rewritten for each input.
class TFuzzFile {
public:
  explicit TFuzzFile(const QString &fileName);
  ~TFuzzFile();
  TFuzzFile(const TFuzzFile &) = delete;
  TFuzzFile &operator=(const TFuzzFile &) = delete;

  // Replaces the file's bytes; false when the memory file could not be written.
  bool Write(const uint8_t *data, size_t size);
  const QString &Path() const { return path_; }

private:
  int fd_ = -1;
  QString dir_;
  QString path_;
};

} // namespace fuzz
