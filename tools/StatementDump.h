#pragma once
// The statement dump tool: reads statement files exactly as the main window does and prints one tab-separated
// line per transaction, then "# FILE: N transactions". A file that cannot be read, or that gives no
// transactions, is told on the error output in the words the window uses. Exit status 0 all read, 1 a file
// not read, 2 bad usage.
#include <QString>
#include <QStringList>
#include <QTextStream>

#include "model/ParsedTransaction.h"
#include "pdf/PDFStatementParser.h"

class TStatementDump {
public:
  TStatementDump() = delete;

  static const QString Usage;

  // Runs the tool on its arguments (without the program name). PDF files are read through the PDF kit at
  // kitPath (an absolute path; empty: the program's folder), asking for a password through ask when one is
  // needed; ".pagefix" fixtures are read as PDF pages.
  static int Run(const QStringList &args, QTextStream &out, QTextStream &err,
                 const QString &kitPath = QString(), const TPDFAskForPassword &ask = {});
  // The same, the transactions read left in transactions (the program keeps them to its end: the system
  // takes back their memory at once, where freeing them one by one costs time).
  static int Run(const QStringList &args, QTextStream &out, QTextStream &err, const QString &kitPath,
                 const TPDFAskForPassword &ask, TParsedTransactionList &transactions);

  // File name, date yyyy-mm-dd (empty for none), amount ("." and two decimals), payee, memo, check number,
  // reference; tabs and line breaks inside texts become blanks.
  static QString Line(const QString &fileName, const TParsedTransaction &t);
};
