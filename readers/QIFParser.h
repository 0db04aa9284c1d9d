#pragma once
// Reads QIF and QMTF statement files into accounts, transactions with split lines, and securities.
// ParseStrings appends to the caller's list (it never empties it) and returns the records finished.
//
// Also writes transactions and accounts as QIF records for a chosen target program, with the writer's
// process-wide settings and the lists a settings screen offers. No window action calls the writer; a caller
// composes a file: QIFAccountListInfo, then per account QIFAccountInfo and TransactionToQIF for each
// transaction.
//
// Files: QIFParser.cpp reads; QIFParser_Writer.cpp writes (settings, lists, records, account headers).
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

  // ---- Writing (QIFParser_Writer.cpp) ----
  // Empties QIFLines and writes one record for T, for the target program numbered QIFTarget (its position in
  // FillQIFTargets). Amounts use "," as decimal separator with QIFDecimalComma, else "."; the process-wide
  // separator is given back on every way out. Takes every "+" out of T's reference. Returns QIFLines.
  static rtl::TStringList &TransactionToQIF(TParsedTransaction &T, rtl::TStringList &QIFLines,
                                            bool QIFDecimalComma, int AmountDecimals, int SharesDecimals,
                                            bool AlwaysMarkCleared, quint8 QIFTarget);
  // Appends QIFType + QIFValue unless the value is empty.
  static void TransactionItemToQIF(rtl::TStringList &QIFLines, const QString &QIFType,
                                   const QString &QIFValue);
  // Empties QIFLines and writes the account's header lines; the "!ACCOUNT" block, for the targets that
  // take one, is appended to AccountLines too. Returns QIFLines.
  static rtl::TStringList &QIFAccountInfo(const TParsedAccount &A, rtl::TStringList &QIFLines,
                                          rtl::TStringList &AccountLines, quint8 QIFTarget, int AccountCount);
  // Puts the account list (null entries skipped) at the top of QIFLines. Returns QIFLines.
  static rtl::TStringList &QIFAccountListInfo(const QList<TParsedAccount *> &AccList,
                                              rtl::TStringList &QIFLines);
  // "Bank", "CCard", "Cash", "Invst", "Oth A", "Oth L", "Invoice" or "Bill" for an account type text.
  static QString QIFAccountType(const QString &RawAccountType);
  // Upper-cased and trimmed; "BUY" / "SELL" for actions starting so, but for "BUYX" and "SELLX".
  static QString GetInvestmentAction(const QString &RawAction);
  // "*" to "-", "…" and "!" to ".", "'" to a blank.
  static QString Cleanup(const QString &s);
  // The date format of a target; empty for those that take the date format setting.
  static QString OutputDateFormatForTarget(quint8 QIFTarget);
  static void FillAccountTypes(rtl::TStringList &items);

  // Settings (process-wide).
  static void SetLimitMemo(bool value);
  static void SetLimitCategory(bool value);
  static void SetPassTransactionID(bool value);
  static void SetDateFormat(const QString &s);
};

// The QIF target programs in the order of their identifiers, copied into list when one is given (emptied
// first).
void FillQIFTargets(rtl::TStringList *list);
