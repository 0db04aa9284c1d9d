#pragma once
// The generated CSV statement of the reading benchmarks: 100,000 rows (about 6 MB) of date, description,
// debit, credit and balance, every row different. The file stays in the temporary folder
// (fernwise-bench-100k.csv) so that other programs can be timed on the same input.
#include <QDir>
#include <QFile>
#include <QString>

namespace bench {

constexpr int kGeneratedCSVRows = 100000;

inline QByteArray GeneratedCSVRow(int i, qint64 &balance) {
  const int cents = (i * 7919) % 50000 - 25000;
  balance += cents;
  const QString amount =
      QStringLiteral("%1.%2").arg(qAbs(cents) / 100).arg(qAbs(cents) % 100, 2, 10, QLatin1Char('0'));
  const QString date = QStringLiteral("%1/%2/2024")
                           .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                           .arg(1 + i % 28, 2, 10, QLatin1Char('0'));
  const QString description = (i % 3 == 0 ? QStringLiteral("CARD PURCHASE HILLSIDE GROCERY ")
                                          : QStringLiteral("DIRECT DEBIT RIVER CAFE LTD ")) +
                              QString::number(100000 + i);
  const QString balanceText = QString::number(double(balance) / 100, 'f', 2);
  return (date + u',' + description + u',' + (cents < 0 ? amount : QString()) + u',' +
          (cents < 0 ? QString() : amount) + u',' + balanceText + u'\n')
      .toLatin1();
}

// The file's path, written there when it is not.
inline QString GeneratedCSVFile() {
  const QString path = QDir::temp().filePath(QStringLiteral("fernwise-bench-100k.csv"));
  if (!QFile::exists(path)) {
    QByteArray bytes = "Date,Description,Debit,Credit,Balance\n";
    qint64 balance = 100000;
    for (int i = 0; i < kGeneratedCSVRows; ++i)
      bytes += GeneratedCSVRow(i, balance);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
      file.write(bytes);
  }
  return path;
}

} // namespace bench
