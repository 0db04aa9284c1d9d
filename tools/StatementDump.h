#pragma once
// The statement dump tool: reads statement files exactly as the main window does and prints one tab-separated
// line per transaction, then "# FILE: N transactions". Exit status 0 all read, 1 a file not read, 2 bad
// usage.
#include <QString>
#include <QStringList>
#include <QTextStream>

#include "model/ParsedTransaction.h"

class TStatementDump {
public:
  TStatementDump() = delete;

  static const QString Usage;

  // Runs the tool on its arguments (without the program name).
  static int Run(const QStringList &args, QTextStream &out, QTextStream &err);

  // File name, date yyyy-mm-dd (empty for none), amount ("." and two decimals), payee, memo, check number,
  // reference; tabs and line breaks inside texts become blanks.
  static QString Line(const QString &fileName, const TParsedTransaction &t);
};
