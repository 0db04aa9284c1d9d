#pragma once
// Reads OFX-family statements (OFX, QFX, QBO, OFC, ASO; SGML or XML) into accounts, transactions and
// securities. ParseStrings appends to the caller's list and never empties it; any input ends, with what was
// read so far.
#include <QString>
#include <QStringList>

#include "model/ParsedTransaction.h"
#include "platform/rtl/Dates.h"

class TOFXParser {
public:
  TOFXParser() = delete;

  // Reads the file's lines (file order) and appends the transactions made, grouped by account, to
  // transactions. LoadCallback: (0, 0) first; (1, n) before each scanning step, False stops; (1, i) after
  // each transaction appended, False skips the rest of that account; (2, 0) last. Returns the number of
  // transactions made (also those a stop kept out of the list).
  static int ParseStrings(const QStringList &list, TParsedTransactionList &transactions,
                          const TLoadCallback &LoadCallback);

  // Date value of an OFX date-time text ("20240131120000.123[-5:EST]"); 0 when it cannot be read.
  static rtl::TDateTime OFXStrToDate(const QString &s);
};
