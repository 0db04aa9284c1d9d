#pragma once
// What every test starts with, set by the test main before each test.
#include <QLocale>

namespace fernwise_test {
// The default QLocale of every test: units that read month or day names through QLocale() see English.
inline QLocale TestLocale() { return QLocale(QLocale::English, QLocale::UnitedStates); }
} // namespace fernwise_test
