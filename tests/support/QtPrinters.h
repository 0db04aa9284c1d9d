#pragma once
// Readable GoogleTest failure messages for Qt values (QString, QByteArray shown as text / hex).
#include <QByteArray>
#include <QString>
#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QByteArray &b, std::ostream *os) { *os << "bytes " << b.toHex(' ').toStdString(); }
