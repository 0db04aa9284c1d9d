#pragma once
// Hands the lines of a QIF-family or OFX-family statement file to the reader that understands it, chosen by
// the file name's last extension. Other extensions read nothing and leave the list and callback alone.
#include <QString>
#include <QStringList>

#include "model/ParsedTransaction.h"

class TParserHelper {
public:
  TParserHelper() = delete;

  // The reader's result (transactions made), or 0 for an extension of neither reader. aDateFormat ("m/d/y",
  // "d/m/y" or "y/m/d") and aCurrency reach the QIF reader only.
  static int GetImportTransactions(const QString &filename, const QStringList &Lines,
                                   TParsedTransactionList &transactions, const TLoadCallback &LoadCallback,
                                   const QString &aDateFormat, const QString &aCurrency);
  // The same with the lines drawn one at a time (the OFX reader keeps none of them).
  static int GetImportTransactions(const QString &filename, const TLineSource &Lines,
                                   TParsedTransactionList &transactions, const TLoadCallback &LoadCallback,
                                   const QString &aDateFormat, const QString &aCurrency);

  // True when the file name's extension belongs to the OFX or the QIF reader.
  static bool HasReader(const QString &filename);

  // The upper-cased last extension of a file name without its dot ("QBO" for "a/statement.qbo"); empty when
  // the name has none.
  static QString FileExtension(const QString &filename);
};
