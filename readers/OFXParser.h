#pragma once
// Reads OFX-family statements (OFX, QFX, QBO, OFC, ASO; SGML or XML) into accounts, transactions and
// securities. ParseStrings appends to the caller's list and never empties it; any input ends, with what was
// read so far.
//
// Also writes transactions as an OFX 1.02 (SGML) file, with the writer's process-wide settings and the lists
// a settings screen offers. No window action calls the writer; it is used through this interface.
//
// Files: OFXParser.cpp reads; OFXParser_Writer.cpp writes (settings, lists, blocks, files).
#include <QString>
#include <QStringList>

#include "model/ParsedTransaction.h"
#include "platform/rtl/Dates.h"
#include "platform/rtl/StringList.h"

class TOFXParser {
public:
  TOFXParser() = delete;

  // Reads the file's lines (file order) and appends the transactions made, grouped by account, to
  // transactions. LoadCallback: (0, 0) first; (1, n) before each scanning step, False stops; (1, i) after
  // each transaction appended, False skips the rest of that account; (2, 0) last. Returns the number of
  // transactions made (also those a stop kept out of the list).
  static int ParseStrings(const QStringList &list, TParsedTransactionList &transactions,
                          const TLoadCallback &LoadCallback);
  // The same with the lines drawn one at a time; none is kept.
  static int ParseLines(const TLineSource &lines, TParsedTransactionList &transactions,
                        const TLoadCallback &LoadCallback);

  // Date value of an OFX date-time text ("20240131120000.123[-5:EST]"); 0 when it cannot be read.
  static rtl::TDateTime OFXStrToDate(const QString &s);

  // ---- Writing (OFXParser_Writer.cpp) ----
  // The transactions of non-zero amount, grouped into one account block per run of one account, as an OFX
  // file saved in `encoding` (the encoding setting when empty): "UTF8", "Unicode" and "Polish" as UTF-8 with
  // a byte-order mark, "Hebrew" as code page 1255, "Japanese" as 932, any other as 1252 ("?" for what it
  // cannot hold). The file is replaced only once written whole; false when it cannot be saved.
  // OFXTarget, bankid, branchid and intubid are not used: the settings decide.
  [[nodiscard]] static bool CreateOFXFile(const QString &aFileName, const QString &encoding, quint8 OFXTarget,
                                          const TParsedTransactionList &Transactionlist,
                                          const QString &bankid, const QString &branchid,
                                          const QString &intubid);
  // Appends the whole file to lines. Transactions of amount 0 are left out; a split parent is written as its
  // split lines (while split transactions are written separately). Bank, card and investment accounts each
  // get their own message set, in that order; an investment account's transactions are bank transactions.
  static void CreateOFX(quint8 OFXTarget, const TParsedTransactionList &Transactionlist,
                        rtl::TStringList &lines, const QString &bankid, const QString &branchid,
                        const QString &intubid);

  // The blocks of a file; each appends its lines. A null account stands for an account with no fields.
  static void AddOFXHeader(rtl::TStringList &OFXLines, const QString &INTUBID);
  static void AddOFXFooter(rtl::TStringList &OFXLines);
  static void AddAccountTypeHeader(rtl::TStringList &OFXLines, const TParsedAccount *A);
  static void AddAccountTypeFooter(rtl::TStringList &OFXLines, const TParsedAccount *A);
  static void AddAccountHeader(rtl::TStringList &OFXLines, const TParsedAccount *A);
  static void AddAccountFooter(rtl::TStringList &OFXLines, const TParsedAccount *A);
  // One "<STMTTRN>" (a split parent: one per split line of non-zero amount). Stores the cleaned check number
  // back into T; split lines take their parent's date and payee.
  static void AddTransaction(rtl::TStringList &OFXLines, TParsedTransaction &T);
  // A buy or sell of a security ("<BUYMF>" / "<SELLMF>"); nothing when neither action nor quantity tells.
  static void AddInvestmentTransaction(rtl::TStringList &OFXLines, TParsedTransaction &T);
  // A bank transaction of an investment account: "<INVBANKTRAN>" around each "<STMTTRN>".
  static void AddInvestmentBankTransaction(rtl::TStringList &OFXLines, TParsedTransaction &T);
  static void OFXSecurities(rtl::TStringList &OFXLines, const TSecurityList &LSecurities);
  // One line tag + value (+ closing tag with close all tags or CloseThisTag); nothing for a blank value.
  static void AddOFXTag(rtl::TStringList &OFXLines, const QString &OFXTag, const QString &value,
                        bool CloseThisTag);
  // As AddOFXTag on the trimmed value without "<" and ">".
  static void TransactionItemToOFX(rtl::TStringList &OFXLines, const QString &OFXType,
                                   const QString &OFXValue);

  // An OFX date-time ("20240131130000.000[-5]"); a date of 0 is the clock's now. The zone suffix is the
  // clock's offset from UTC in whole hours. PeachTree and MS Money 99 get neither.
  static QString OFXDateToStr(rtl::TDateTime d, const QString &ADateFormat);
  static QString OFXDateToStrShort(rtl::TDateTime d);
  // "BUY" / "SELL" for actions starting so; otherwise the upper-cased, trimmed text.
  static QString GetInvestmentAction(const QString &RawAction);
  // "CREDITCARD", "INVESTMENT", "CREDITLINE", "SAVINGS" or "CHECKING".
  static QString OFXAccountType(const QString &RawAccountType);
  // With the encoding "Western": 7-bit ASCII, "?" for any other character, blanks for control characters.
  static QString NormalizeASCII(const QString &s);

  // Lists for a settings screen (each emptied first). Filling the targets or QFX versions gives each its
  // identifier, its position; until then only "Regular OFX" (0) can be chosen.
  static void FillOFXVersions(rtl::TStringList &list);
  static void FillQFXVersions(rtl::TStringList &list);
  static void FillOFXEncoding(rtl::TStringList &list);
  static void FillAccountTypes(rtl::TStringList &items);

  // Settings (process-wide).
  static QString GetDefaultCurrency();
  static QString GetDefaultBankID();
  static QString GetDefaultAccountID();
  static QString GetDefaultAccountType();
  static void SetDefaultCurrency(const QString &s);
  static void SetDefaultAccountType(const QString &s);
  // A whole number above 0 is kept (trimmed); an empty text restores "122000661"; anything else is ignored.
  static void SetDefaultBankID(const QString &s);
  // A whole number above 0 is kept (trimmed); an empty text clears it; anything else is ignored.
  static void SetBranchID(const QString &s);
  // The trimmed text; "10000001" when empty.
  static void SetDefaultAccountID(const QString &s);
  static void SetEncoding(const QString &encoding);
  static void SetOFXVersion(int OFXVersion);
  static void SetQFXVersion(int QFXVersion);
  static void SetAddDescriptionToPayee(bool value);
  static void SetCloseAllTags(bool value);
  static void SetGenerateUniqueReference(bool value);
  static void MakeSplitTransactionsSeparate(bool value);
  static void SetKeepAsInSource(bool value);
  static void SetDeterministicReference(bool value);
  static void SetNonNumericChecks(bool value);
  // The memo length becomes limit; value is not used.
  static void SetLimitMemo(bool value, int limit);
  static void SetForceCurrency(bool Force, const QString &Currency);
};
