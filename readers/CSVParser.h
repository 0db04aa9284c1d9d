#pragma once
// The CSV/TXT reader: a delimited statement (or an Excel sheet handed over as delimited text) read as a
// list of decoded lines. The unit is split by stage; this header is its one entry point:
//   CSVParser_Config.cpp  the layout record TCSVConfig, the "Process as is" switch, ".csvmap" files;
//   CSVParser_Lines.cpp   line repair, separator detection, splitting, header line search, column names;
//   CSVParser_Layout.cpp  guessing a layout from captions and cell contents;
//   CSVParser_Rows.cpp    data rows to transactions.
// Splitting a line may switch the date parser's dot rule off, and date tests vote on the day/month order.
#include <QChar>
#include <QString>
#include <QStringList>
#include <functional>

#include "model/ParsedTransaction.h"
#include "platform/rtl/StringList.h"

// --- Layout and column mapping ---

// The layout of a delimited statement and the source column (a name of the BuildCSVHeader list, compared
// without regard to letter case) that feeds each transaction field; an empty name maps nothing.
struct TCSVConfig {
  QString CDateFormat; // "m/d/y", "d/m/y" or "y/m/d"; never stored in a mapping file
  QString DateField;
  QString MemoField; // a name ending in "1" also pulls in the columns numbered 2, 3, ...
  QString CheckField;
  QString AmountField;
  QString AmountInField;
  QString AmountOutField;
  QString ReferenceField;
  QString Reference2Field;
  QString AccountField;
  QString AccountIDField;
  QString AccountTypeField;
  QString AddressField;
  QString CategoryField;
  QString TagField;
  QString ClassField;
  QString IIFTypeField;
  QString Memo2Field;
  QString ClearedField;
  QString ReimbursedField;
  QString InvestmentActionField;
  QString SecurityNameField;
  QString PriceField;
  QString QuantityField;
  QString CommissionField;
  QString AmountTransferredField;
  QString CurrencyField;
  QString BankIDField;
  QString ColumnTypeField; // debit/credit marker or transaction type code
  bool CHasHeader = true;  // line StartLine is a header line
  QChar CFieldSeparator = QLatin1Char(',');
  // 1-based: the header line (CHasHeader) or the first data line when 2 or more; 0: no header line at all.
  int StartLine = 1;
  bool ReadyWithoutReview = false; // set by the layout guess
  QString Split1Field, Split2Field, Split3Field, Split4Field, Split5Field, Split6Field, Split7Field,
      Split8Field;
  QString Split1CategoryField, Split2CategoryField, Split3CategoryField, Split4CategoryField,
      Split5CategoryField, Split6CategoryField, Split7CategoryField, Split8CategoryField;
  QString BalanceField;
  QString NameField;
  // Carried: kept and stored, never read by the row conversion.
  QString NameTypeField;
  QString EntryField;
  QString AdjustmentField;
  QString BillableField;
  QString DescriptionField;
  QString NotesField;
  // Output account values (values, not column names).
  QString OutputAccountQIFType;
  QString OutputAccountIIFType; // never stored in a mapping file
  QString OutputAccountOFXType;
  QString OutputAccountName;
  QString OutputAccountID;
  QString OutputBankID;
  QString OutputBranchID;
  QString OutputCurrency;
  QString ParentAccountNameField;
  QString ParentAccountIDField;
  QString ParentAccountTypeField;
  QString ParentClassField;
  QString InvItemFIeld;
  QString TickerField;

  bool operator==(const TCSVConfig &) const = default;
};

// Split field n (1 to 8) and its category field.
QString TCSVConfig::*SplitFieldMember(int n);
QString TCSVConfig::*SplitCategoryFieldMember(int n);

// The name of the first entry of the window's mapping list: guess the layout instead of loading a file.
inline const QString AutoCSVConfigName = QStringLiteral("[auto]");

// A reset configuration: no columns, the current date order, a header on line 1, the list separator.
TCSVConfig InitCSVConfig();
// InitCSVConfig with the start line, separator, header flag and date format of source.
TCSVConfig CopyCSVFormat(const TCSVConfig &source);
// "Process as is": no header search, no header line (off at start).
void SetProcessAsIs(bool value);
bool ProcessAsIs();

// NAME=VALUE lines in the mapping file's key order, only non-empty values (HASHEADER, STARTLINE and
// FIELDSEPARATOR always).
void CSVConfigToStrings(const TCSVConfig &config, rtl::TStringList &list);
TCSVConfig CSVConfigFromStrings(const rtl::TStringList &list);
// A ".csvmap" file: UTF-8 with byte-order mark, LF; replaced only once written whole. False when it was
// not written.
bool SaveCSVConfig(const TCSVConfig &config, const QString &filename);
// False, with config untouched, when the file cannot be read or decoded, is no regular file (a FIFO, a
// device) or is larger than any mapping (rtl::kMaxOwnFileBytes): a mapping that cannot be read is never
// taken as an empty one.
bool LoadCSVConfig(const QString &filename, TCSVConfig &config);

// --- Lines ---

// Repairs lines in place: whole-line quotes, control characters, quoted fields broken over lines (a
// record gathers at most kMaxJoinedLines lines or kMaxJoinedLength characters).
constexpr int kMaxJoinedLines = 100;
constexpr qsizetype kMaxJoinedLength = 64 * 1024;
void NormalizeCSVLines(QStringList &Lines, QChar separator);
// A line that is one quoted field with its inner quotes doubled loses the outer quotes and the doubling.
QString UnquoteLine(const QString &line);
// The line ends inside a quoted field.
bool HasOpenQuote(const QString &line, QChar separator);
void DeleteLeadingEmptyLines(QStringList &Lines);
// ",", TAB, ";", "|" with def first (the list remembers the last def).
const QStringList &SeparatorCandidates(QChar def);
// The candidate that splits the first 20 lines into the most fields; def when none splits any.
QChar DetectFieldSeparator(const QStringList &Lines, QChar def);
// DetectFieldSeparator's answer, without its effect on the date parser's dot rule.
QChar FindFieldSeparator(const QStringList &Lines, QChar def);
// Trimmed fields without their enclosing quotes; an empty line gives none.
void SplitCSVLine(const QString &line, QStringList &fields, QChar separator);
// The fields SplitCSVLine gives, without its effect on the date parser's dot rule: fields looked at, not read.
void SplitCSVFields(const QString &line, QStringList &fields, QChar separator);
// The number of fields SplitCSVLine gives, without its effect on the date parser's dot rule.
qsizetype CSVFieldCount(const QString &line, QChar separator);
// One letter per field: D date, F amount with a fraction, N whole amount, S text, emptyLetter for empty.
QString RowTypeSignature(const QStringList &fields, const QString &emptyLetter);
// 0-based index of the header line (0 also when none is found).
int FindHeaderLine(const QStringList &Lines, QChar separator);
// lineNo is 1-based.
bool IsHeaderLine(const QStringList &Lines, QChar separator, int lineNo);
// One name per column ("Field3" for a column without a caption; duplicates numbered).
void BuildCSVHeader(const QStringList &Lines, QStringList &Header, const TCSVConfig &config);

// --- Layout guessing ---

TCSVConfig GuessCSVConfig(const QStringList &Lines, const QString &DateFormat);
// The same for lines whose field separator is settled already (a ".txt" file split at its runs of blanks).
TCSVConfig GuessCSVConfig(const QStringList &Lines, const QString &DateFormat, QChar separator);
void MapColumnsByHeader(const QStringList &Lines, TCSVConfig &config);
// True when every column ended up mapped during the scan.
bool MapColumnsByContent(const QStringList &Lines, TCSVConfig &config);
// Appends every source-column name of config (output account values excluded).
void MappedColumns(const TCSVConfig &config, QStringList &list);

// --- Rows ---

using TCSVHeaderCallback = std::function<void(const QStringList &Header)>;
// Called once per data row before it is converted; Header and Row are reused for the next row.
using TCSVRowCallback =
    std::function<bool(unsigned RowNumber, const QStringList &Header, const QStringList &Row,
                       const TCSVConfig &CSVConfig, const QString &ALabel)>;

// Walks the data rows; returns the number of transactions added to transactions (may be null: rows only
// reach the callbacks). Header (may be null) receives the column names. A debit or credit marker beside an
// amount of the amount column, or of the balance and split columns, says which way the money went ("3,400.00
// CR" in, "12.35 Dr" out). A file that marks only its credits, in a type column or beside its amounts, gets
// its unmarked amounts negative; where it writes the markers beside its amounts, a number written with a sign
// keeps it. The credit-only sign fix and the date rescan touch only the transactions this call added.
// With ReleaseLines each line is let go once it is read, and Lines is left empty.
int ParseCSVLines(QStringList &Lines, const TCSVConfig &config, QStringList *Header,
                  TParsedTransactionList *transactions, const TCSVHeaderCallback &HeaderCallback,
                  const TCSVRowCallback &RowCallback, const QString &ALabel, bool ReleaseLines = false);
// The lines of Lines (leading empty lines already gone) that ParseCSVLines would read as rows: from the first
// line below the header on, those holding the separator and something besides separators and blanks. A
// caption line, a title above it and lines of no field make no transaction and are not counted.
qsizetype CountRowLines(const QStringList &Lines, const TCSVConfig &config);
// Fills t from one row; True when it gave a usable transaction.
bool RowToTransaction(int RowNumber, const QStringList &Header, const QStringList &Row,
                      const TCSVConfig &config, const QString &ALabel, TParsedTransaction &t);
// The trimmed field under the first header name equal to name (any letter case); empty when none.
QString RowFieldValue(const QString &name, const QStringList &Header, const QStringList &Row);
bool TryRowFieldValue(const QString &name, const QStringList &Header, const QStringList &Row, QString &value);
