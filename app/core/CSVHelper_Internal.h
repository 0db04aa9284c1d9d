#pragma once
// Shared by the files of CSVHelper; not part of its interface.
#include <QChar>

// "." as the process-wide decimal separator for the life of the guard; the previous one comes back on every
// way out.
class TDecimalPointGuard {
public:
  TDecimalPointGuard();
  ~TDecimalPointGuard();
  TDecimalPointGuard(const TDecimalPointGuard &) = delete;
  TDecimalPointGuard &operator=(const TDecimalPointGuard &) = delete;

private:
  QChar saved_;
};
