#pragma once
// The fourteen output targets and their writers. A target is a comma-separated text file, tab-separated text
// on the clipboard or a one-sheet workbook; its id is its position in the target list (the order of the
// window's drop-down, and what the settings store as the target last used).
//
// Every writer runs with "." as the process-wide decimal separator and puts the previous one back on every
// way out. Text files are encoded in the code page given, without a byte-order mark, with LF after every
// line; files and workbooks are written beside the target and renamed over it only when complete, so a
// failed write leaves the old file whole. Every file target treats the name alike (rtl::TFileReplacement): a
// link is written through to the file it names, and a file the user may not write or a link another user
// planted in a sticky folder is refused. The list of transactions is not owned and not changed.
//
// Files: CSVHelper.cpp (the target table, text files and the clipboard), CSVHelper_Excel.cpp (workbooks).
#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <span>

#include "app/core/ClipboardService.h"
#include "model/ParsedTransaction.h"
#include "model/utils.h"
#include "platform/rtl/StringList.h"

// The transactions to write, in order; the writer neither owns nor changes them.
using TTransactionRefs = std::span<const TParsedTransaction *const>;

enum class TTargetKind { File, Workbook, Clipboard };

// One output target: what the drop-down shows, how its lines are made and where they go.
struct TCSVTarget {
  QStringView Name;
  QStringView Extension; // of the file the save dialog proposes; empty: clipboard
  TTargetKind Kind;
  QChar Separator;                                // between the fields of a line (workbooks: none)
  TPrepareFunction Quote;                         // applied to every field of a row
  QStringList (*Header)();                        // the caption line; null: no header
  QStringList (*Row)(const TParsedTransaction &); // the fields of one transaction
  bool (*Writes)(const TParsedTransaction &);     // null: every transaction has its line
  bool WithSplits;                                // each split follows its parent as a line of its own
};

// What a write gave. A file or workbook that was not written leaves an old file of that name whole.
enum class TCSVWriteResult {
  Written,           // the file, workbook or clipboard holds the output
  UnknownTarget,     // the id names no target
  CannotSave,        // the file or workbook could not be written or put in place, for no reason known
  NoClipboard,       // the platform offers no clipboard
  ClipboardRefused,  // the clipboard did not keep the text
  TooManyRows,       // more transactions than the workbook format holds (XLS: 65,535)
  TextTooLong,       // a text longer than a workbook cell holds (32,767 characters)
  NotWritable,       // the file exists and the user may not write it (read-only, or another user's)
  FolderNotWritable, // the user may not make files in the folder
  NoFolder,          // the folder does not exist
  ReadOnlyDisk,      // the disk holding the folder may only be read
  DiskFull,          // no room left on the disk for the new file
  IsAFolder,         // the name is a folder's
  NotAFile,          // the name is a device's, a pipe's or the like
  LinkRefused,       // the name is a link another user made in a shared folder (such as /tmp)
  LinkLoop,          // the name is a link that leads round, never to a file
};

class TCSVHelper {
public:
  TCSVHelper() = delete;

  // Target ids, in the order of the drop-down.
  static constexpr int RegularCSV = 0;
  static constexpr int XLSXExcel = 1;
  static constexpr int XLSExcel = 2;
  static constexpr int QuickbooksOnline = 3;
  static constexpr int Xero = 4;
  static constexpr int QuickenMacMint = 5;
  static constexpr int POSH = 6;
  static constexpr int QuickbooksBatchChecks = 7;
  static constexpr int QuickbooksBatchDeposits = 8;
  static constexpr int QuickbooksBatchCCard = 9;
  static constexpr int PositivePay = 10;
  static constexpr int Clipboard = 11;
  static constexpr int FreeAgent = 12;
  static constexpr int CSVWithSplits = 13;
  static constexpr int TargetCount = 14;
  // Layouts the view can build that no target uses: their id never equals a target's.
  static constexpr int QBMacBatchChecks = -2;
  static constexpr int QBMacBatchCCPayments = -2;
  static constexpr int QBMacBatchDeposits = -2;
  static constexpr int QBMacBatchCCard = -2;

  // The target captions in id order, built on the first call and kept for the life of the process; copied
  // into list when one is given.
  static const QStringList &FillCSVTargets(QStringList *list = nullptr);
  // The target of an id; null for an id that names none.
  static const TCSVTarget *Target(int CSVTarget);

  // False for "Clipboard" and the three batch targets; true for every other id.
  static bool IsFile(int CSVTarget);
  // False for "Positive Pay", the three batch targets and "FreeAgent"; true for every other id.
  static bool HasHeader(int CSVTarget);

  // The file a name typed in the save dialog writes for the target: the name as typed when it ends in the
  // target's extension in any letter case (book.XLSX stays book.XLSX), otherwise with its extension (from
  // the last dot of its last part on; none when there is no dot there) replaced by the target's (out.txt
  // becomes out.CSV). A target without an extension, or an id that names none, keeps the name.
  static QString SaveFileName(int CSVTarget, const QString &typed);

  // Writes the transactions to the target: filename for files and workbooks (ignored for the clipboard),
  // codePage for text files. True when written; the window then shows FailureMessage otherwise.
  static bool CreateCSV(int CSVTarget, TTransactionRefs tlist, const QString &filename, int codePage,
                        TClipboardService &clipboard = SystemClipboard());
  // The same, telling why it failed.
  static TCSVWriteResult WriteTarget(int CSVTarget, TTransactionRefs tlist, const QString &filename,
                                     int codePage, TClipboardService &clipboard = SystemClipboard());

  // The workbook writer behind "XLSX Excel" and "XLS Excel"; the extension of filename chooses the format.
  static bool CreateExcel(int CSVTarget, TTransactionRefs tlist, const QString &filename);
  static TCSVWriteResult WriteWorkbook(int CSVTarget, TTransactionRefs tlist, const QString &filename);

  // Appends the line of T (for "CSV with Splits", also one line per split; for "Positive Pay", a line only
  // for a payment with a check number above 0), its fields joined with c.
  static void TransactionToCSV(int CSVTarget, const TParsedTransaction &T, rtl::TStringList &lines, QChar c);

  // The code page of an output "Encoding:" choice: "UTF8", "Polish" 1250, "Hebrew" 1255, "Japanese" 932;
  // "Western (ANSI)" and anything else the ANSI code page.
  static int OutputEncodingCodePage(const QString &choice);

  // What the window shows when writing to the target fails.
  static QStringView FailureMessage(int CSVTarget);
  // The same, with the reason when the writer knows it (an XLS sheet's rows, a cell's text, no clipboard, a
  // file or folder the user may not write, a full disk, a folder in the way).
  static QString FailureMessage(int CSVTarget, TCSVWriteResult result);
  // The result of a file that was not written, by the reason the file replacement gives.
  static TCSVWriteResult SaveFailure(rtl::TReplaceFailure failure);
};
