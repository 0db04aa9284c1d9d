#pragma once
// What every test starts with, set by the test main before each test.
#include <QCoreApplication>
#include <QLocale>
#include <memory>

namespace fernwise_test {
// The default QLocale of every test: units that read month or day names through QLocale() see English.
inline QLocale TestLocale() { return QLocale(QLocale::English, QLocale::UnitedStates); }

// The application object of a test program: a QCoreApplication unless the program links a definition of its
// own (a weak default in the test main).
std::unique_ptr<QCoreApplication> CreateTestApplication(int &argc, char **argv);
} // namespace fernwise_test
