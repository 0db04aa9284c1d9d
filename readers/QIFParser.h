#pragma once
// Reads QIF and QMTF statement files into accounts, transactions with split lines, and securities.
// ParseStrings appends to the caller's list (it never empties it) and returns the records finished.
#include <QString>
#include <QStringList>

#include "model/ParsedTransaction.h"
#include "model/ParserCommons.h"
#include "platform/rtl/StringList.h"

// Cuts one QIF line into its tag and value: "!Type:Bank" gives Tag "!", SubTag "Type", Value "Bank".
TagValue ParseQIFLine(const QString &s);

class TQIFParser {
public:
  TQIFParser() = delete;

  // Reads the lines of a QIF file. Accounts join the process-wide account list; transactions of
  // transaction lists are appended to `transactions` in file order; memorized records are counted but
  // stay with their account only. LoadCallback gets (0, 0), (1, records so far) before every line
  // (False stops) and (2, result) at the end. The lines are only read.
  static int ParseStrings(const QStringList &list, TParsedTransactionList &transactions,
                          const TLoadCallback &LoadCallback, const QString &aDateFormat,
                          const QString &aCurrency);
  static int ParseStrings(const rtl::TStringList &list, TParsedTransactionList &transactions,
                          const TLoadCallback &LoadCallback, const QString &aDateFormat,
                          const QString &aCurrency);
};
