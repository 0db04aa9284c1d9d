#pragma once
// Reads a QIF-family or OFX-family statement file the way the main window does: its lines (encoding from a
// byte-order mark, else UTF-8, else the ANSI code page), the dispatch by extension, then the post-processing.
#include <QFile>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <functional>
#include <optional>

#include "model/ParsedTransaction.h"
#include "platform/sheets/SheetReader.h"
#include "readers/CSVParser.h"

enum class TStatementLoad {
  Loaded,       // the lines were read
  Unreadable,   // the file does not exist or cannot be read: no lines
  NoPermission, // the file is there, but the user may not read it: no lines
  Undecodable, // neither the byte-order mark's encoding (or UTF-8) nor the ANSI code page can read it
  TooLarge,    // delimited text larger than a statement ever is (the whole file, or one line): no lines
};

// Why a file that was read gave no transaction (None: it gave some, or it was not read).
enum class TNothingFound {
  None,
  Empty,         // the file holds nothing but blanks
  NotAStatement, // its text is no statement of its kind: no OFX markup, no QIF header, no date and amount columns
  NoTransactions, // a statement of its kind without a transaction in it
};

struct TStatementReadOptions {
  // The "Input Encoding" choice (InputEncodingCodePage). It is for delimited text: QIF and OFX files keep
  // their own rule (byte-order mark, else UTF-8, else the ANSI code page) whatever it says.
  QString Encoding;
  QString DateFormat;                 // input date order for QIF files: "m/d/y", "d/m/y" or "y/m/d"
  QString Currency;                   // currency given to QIF accounts; empty for none
  bool GetMissingNameFromMemo = true; // derive an empty payee from the memo
  TLoadCallback LoadCallback;         // reader progress; none means go on
  // Called after post-processing for each transaction numbered 99 or less (the window widens its columns).
  std::function<void(TParsedTransaction &)> AdjustColumnWidths;
  // How many characters of the file's text the result's Source keeps (the window's source view); 0: none.
  qsizetype SourceLimit = 0;
};

struct TStatementReadResult {
  TStatementLoad Load = TStatementLoad::Unreadable;
  int Found = 0;  // the reader's result
  QString Source; // the file's lines as read, joined by "\n", cut to the options' SourceLimit
  TNothingFound Nothing = TNothingFound::None; // why a file that was read gave nothing
};

// A QIF-family or OFX-family file read a line at a time, never holding its whole text: Open settles the
// encoding in a first pass over the bytes (byte-order mark, else UTF-8, else the ANSI code page), NextLine
// then decodes a block at a time. Lines end at CR LF, CR or LF, as rtl::TStringList::SetText splits them.
class TStatementLines {
public:
  // A file that cannot be read gives no line; nor does one that cannot be decoded.
  TStatementLoad Open(const QString &path);
  // The next line, valid until the next call; false when none is left.
  bool NextLine(QStringView &line);

private:
  bool Decodes(int codePage, qint64 from);
  bool ReadBlock();

  QFile file_;
  std::optional<QStringDecoder> decoder_; // null once every byte is decoded
  QByteArray block_;
  QString text_; // decoded text not handed out yet, from pos_
  qsizetype pos_ = 0;
  qsizetype searched_ = 0; // from pos_ on, the text searched for a line break without finding one
};

struct TCSVReadOptions {
  QString Encoding;                  // "Input Encoding" choice; empty means UTF8
  QString DateFormat;                // date order of a guessed layout; empty for the current one
  std::optional<TCSVConfig> Mapping; // a stored mapping; none: the layout is guessed
  bool GetMissingNameFromMemo = true;
  TCSVRowCallback RowCallback; // once per data row (progress)
  std::function<void(TParsedTransaction &)> AdjustColumnWidths;
  // Bounds of what is read at all: reading takes some fifteen times the text in memory, and a line of
  // hundreds of megabytes is no statement's.
  qint64 MaxFileBytes = qint64(64) << 20;
  qsizetype MaxLineChars = qsizetype(1) << 20;
  // Transactions the lines may make, each line that can make one counted once and once more for each split
  // column of the layout (0: no bound). A transaction takes about a kilobyte whatever its text, and a split
  // repeats its line's payee, so a million short rows, or a file of long payees over many split columns,
  // would take the window past 2 GiB within the file's size bound.
  static constexpr qint64 kMaxTransactions = 500000;
  qint64 MaxTransactions = kMaxTransactions;
  // False for a reader that shows no source text: each line is let go as soon as it is read, and the
  // result holds no lines.
  bool KeepLines = true;
};

struct TCSVReadResult {
  TStatementLoad Load = TStatementLoad::Unreadable;
  int Found = 0;      // transactions added
  QStringList Lines;  // the repaired lines (the window's source view and its re-parses); none without KeepLines
  QStringList Header; // column names, without the window's "Do not use"
  TCSVConfig Config;  // the layout used
  // The separator the read settled for the lines, which a guess of their layout must keep: TAB for a ".txt"
  // file split at its runs of blanks. None when the lines' own content tells it.
  std::optional<QChar> Separator;
  TNothingFound Nothing = TNothingFound::None; // why lines that were read gave nothing
};

// How the lines of a ".txt" file split into fields, chosen once for the whole file.
enum class TTxtSplit {
  Delimiter, // at the separator the lines' content gives, quotes respected; blanks inside a field are its text
  Blanks,    // at runs of blanks (columns aligned with spaces), whatever commas or semicolons the texts hold
};

// A workbook read: the delimited-text road's result, and why the sheet could not be read when it could not.
struct TExcelReadResult : TCSVReadResult {
  sheets::TSheetReadFailure SheetFailure = sheets::TSheetReadFailure::None;
};

class TStatementLoader {
public:
  TStatementLoader() = delete;

  // The text shown before the path of a file that cannot be decoded.
  static const QString CouldNotLoadText;

  // Why a file that did not open for reading did not: NoPermission when it is there but the user may not
  // read it, else Unreadable.
  static TStatementLoad OpenFailure(const QString &path);

  // True for the extensions read through the QIF and OFX readers (".QBO", ".qif", ...; any letter case).
  static bool IsStatementFile(const QString &path);

  // The file's lines: encoding from a byte-order mark, else UTF-8; text that does not decode that way is read
  // again in the ANSI code page.
  static TStatementLoad LoadLines(const QString &path, QStringList &lines);

  // Code page of an "Input Encoding" choice ("Western (ANSI)", "UTF8", "Unicode", "Polish", "Hebrew",
  // "Japanese"; matched by the words they contain); nullopt for a text that names none.
  static std::optional<int> InputEncodingCodePage(const QString &choice);

  // After a QIF or OFX file, for the transactions from position `from` on (those the file added): dates read
  // again when the voted date order differs from the preferred one, securities looked up by name.
  static void PopulateMoreTransactionDetails(const TParsedTransactionList &transactions, int from = 0);

  // Memo from the raw memo; payee from the raw name or, when that is empty and getMissingNameFromMemo, from
  // the memo.
  static void PostParse(const TParsedTransactionList &transactions, bool getMissingNameFromMemo,
                        const std::function<void(TParsedTransaction &)> &adjustColumnWidths = {});
  // The same for the transactions from position `from` on.
  static void PostParse(const TParsedTransactionList &transactions, int from, bool getMissingNameFromMemo,
                        const std::function<void(TParsedTransaction &)> &adjustColumnWidths = {});

  // One QIF/OFX-family file: load, dispatch, PopulateMoreTransactionDetails, and PostParse when the reader
  // found something; both only for the transactions this file added. Transactions are appended to the list.
  // An undecodable file is not dispatched.
  static TStatementReadResult ReadStatementFile(const QString &path, TParsedTransactionList &transactions,
                                                const TStatementReadOptions &options);

  // --- Delimited text: CSV and TXT files, Excel sheets handed over as lines (StatementLoader_CSV.cpp) ---

  // The text the window shows when a CSV or TXT file cannot be read or decoded.
  static const QString CannotOpenText;

  // True for ".csv" and ".txt" (any letter case).
  static bool IsDelimitedFile(const QString &path);

  // A CSV or TXT file: read in the code page of options.Encoding (a byte-order mark wins; UTF-8 strictly),
  // then ReadDelimitedLines. A file that cannot be read or decoded, or is larger than options.MaxFileBytes,
  // reads nothing (Load tells why).
  static TCSVReadResult ReadCSVFile(const QString &path, TParsedTransactionList &transactions,
                                    const TCSVReadOptions &options);

  // Lines already decoded: repaired (separator found on the raw lines); when alignedWithSpaces (a ".txt"
  // file) and ChooseTxtSplit says Blanks, the columns aligned with spaces cut at TABs (SplitAlignedFile), TAB
  // being then the separator; the given mapping (read in options.DateFormat's order when that is given: a mapping carries no
  // date order) or a guessed layout, then
  // ParseDelimitedLines. label names the accounts the rows create. Reading the same lines again with the same
  // options gives the same rows, whatever was read in between. A line longer than options.MaxLineChars, or
  // more lines than options.MaxTransactions allows, makes it read nothing (Load TooLarge).
  static TCSVReadResult ReadDelimitedLines(QStringList lines, const QString &label, bool alignedWithSpaces,
                                           TParsedTransactionList &transactions,
                                           const TCSVReadOptions &options);

  // True when repaired lines read with config could make more than bound transactions (0: no bound): each
  // line that can make one counted once, and once more for each split column of config. A new mapping of
  // lines already read is held to the bound they were read within.
  static bool ExceedsTransactionBound(const QStringList &lines, const TCSVConfig &config, qint64 bound);

  // The layout of repaired lines guessed as a read guesses it: from the date state that every read starts
  // from (TDateHelper::ResetDateOrder), in dateFormat's order, with the separator the read settled (a
  // result's Separator) or, when none, the one the lines' content gives.
  static TCSVConfig GuessDelimitedLayout(const QStringList &lines, const QString &dateFormat,
                                         std::optional<QChar> separator = std::nullopt);
  // Repaired lines parsed with config as a read parses them, and parsed again alike (a new mapping, "Process
  // as is"): from the date state every read starts from, in options.DateFormat's order (empty: the current
  // one), the rows appended to transactions and PostParse on the rows added; header gets the column names.
  // Returns the number of transactions added.
  static int ParseDelimitedLines(QStringList &lines, const TCSVConfig &config, const QString &label,
                                 TParsedTransactionList &transactions, QStringList &header,
                                 const TCSVReadOptions &options);

  // Lines repaired as the reader needs them: broken quoted fields joined, control characters cleaned,
  // leading empty lines dropped.
  static void RepairDelimitedLines(QStringList &lines);
  // A line whose columns are aligned by runs of blanks, TAB-separated (lines holding a TAB stay).
  static QString SplitAlignedColumns(const QString &line);
  // Lines whose columns are aligned with blanks, cut as a fixed-width file is cut, their fields joined by
  // TABs (StatementLoader_Txt.cpp). The rows (lines with a date and an amount, their dates where most rows
  // have theirs) give the columns: the positions they all leave blank part them (a single blank only beside a
  // column of dates or amounts; never inside a date or a quoted field; a text longer than its column, one
  // row in ten, closes no gap, and the rest of a row it pushes right is read shifted back). From the caption
  // above the rows to the last row each line is cut there, a text going whole to the column it stands over
  // most; a caption's title over a gap names a column of its own, and under a caption an untitled column of
  // words joins the text before it. TABs are expanded to stops of eight first. Lines above the caption and
  // below the rows, lines between that do not fit the columns (a page's title), and every line of a file
  // without rows or whose columns read fewer rows than its runs of blanks, split as SplitAlignedColumns
  // splits them. The dates are looked at and leave no votes behind.
  static QStringList SplitAlignedFile(const QStringList &lines);
  // How repaired ".txt" lines split, chosen once from the whole file: each line is split both ways, at the
  // separator a layout guess finds (DetectFieldSeparator) and at the file's aligned columns
  // (SplitAlignedFile), and the way whose fields read, each whole, as a date in one column and as an amount
  // in another on more lines wins; a tie goes to the separator. The dates are read in the current order and
  // leave no votes behind. aligned receives the lines split at their aligned columns.
  static TTxtSplit ChooseTxtSplit(const QStringList &lines, QStringList &aligned);
  static TTxtSplit ChooseTxtSplit(const QStringList &lines);

  // --- Workbooks: XLS, XLSX, XLSM (StatementLoader_Excel.cpp) ---

  // True when the upper-case extension contains ".XLS" (".xls", ".xlsx", ".xlsm", ...).
  static bool IsExcelFile(const QString &path);

  // A workbook: its sheet as delimited text (the format settings' list and decimal separators), then
  // ReadDelimitedLines with a layout guessed in options.DateFormat's order; stored mappings and the row
  // callback are not used. The rows are appended to transactions. A workbook that cannot be read reads
  // nothing: Load stays Unreadable, SheetFailure tells why (TooLarge too for a sheet line past the delimited
  // road's bound, or rows that could make more than TCSVReadOptions::kMaxTransactions, whatever the options
  // say), and the window shows CannotOpenText.
  static TExcelReadResult ReadExcelFile(const QString &path, TParsedTransactionList &transactions,
                                        const TCSVReadOptions &options);
};
