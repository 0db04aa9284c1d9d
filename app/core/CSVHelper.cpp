/*
 * Turns a list of transactions into a text file or clipboard text, driven by a table whose
 * function pointers give each format its header, rows, quoting and filter. WriteTarget looks the
 * entry up by id, hands workbooks on to WriteWorkbook, and otherwise puts the header first and
 * then the lines made by TransactionLines, which TransactionToCSV shares. The decimal separator is
 * process-wide state, held at "." by a guard while the lines are made. The outcome comes back as a
 * TCSVWriteResult, from which FailureMessage builds the text for the user.
 */
#include "app/core/CSVHelper.h"

#include <array>

#include "app/core/CSVHelper_Internal.h"
#include "app/core/ParsedTransactionView.h"
#include "app/core/StringConstantsFNC.h"
#include "app/core/utils_csv.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Strings.h"

namespace {

using View = TParsedTransactionView;

// Gives the two-argument CSVRow the one-argument shape of the table's Row pointer; the workbook
// writer passes the same true, so both kinds of output show the same texts.
QStringList OutputRow(const TParsedTransaction &T) { return View::CSVRow(T, true); }

// A payment with a check number: the only transactions a positive-pay file lists. The number is read as a
// 64-bit whole number, so check numbers past 2147483647 count.
bool IsNumberedCheck(const TParsedTransaction &T) {
  qint64 number = 0;
  // Payments are negative: -50 with "1023" is listed, while +50 with "1023" or -50 with "0" is
  // not.
  return T.Amount() < 0 && rtl::TryStrToInt64(T.CheckNum(), number) && number > 0;
}

constexpr QChar kComma = u',';
constexpr QChar kTab = u'\t';
// The upper case shows only when the extension is added; a typed "out.csv" stays, since
// SaveFileName ignores letter case.
constexpr QStringView kCSV = u".CSV";

using K = TTargetKind;
// clang-format off
const std::array<TCSVTarget, TCSVHelper::TargetCount> kTargets = {{
  {u"Regular CSV",               kCSV,     K::File,      kComma, CSVQuote,   View::CSVHeader,       OutputRow,               nullptr,         false},
  {u"XLSX Excel",                u".xlsx", K::Workbook,  QChar(), nullptr,    View::CSVHeader,       OutputRow,               nullptr,         false},
  {u"XLS Excel",                 u".xls",  K::Workbook,  QChar(), nullptr,    View::CSVHeader,       OutputRow,               nullptr,         false},
  {u"CSV Quickbooks Online",     kCSV,     K::File,      kComma, CSVQuote,   View::QBHeader,        View::QBRow,             nullptr,         false},
  {u"CSV Xero",                  kCSV,     K::File,      kComma, CSVQuote,   View::XeroHeader,      View::XeroRow,           nullptr,         false},
  {u"Quicken Mac (CSV Mint)",    kCSV,     K::File,      kComma, CSVQuote,   View::MintHeader,      View::MintRow,           nullptr,         false},
  {u"POSH",                      kCSV,     K::File,      kComma, CSVQuote,   View::POSHHeader,      View::POSHRow,           nullptr,         false},
  {u"Quickbooks Batch Checks",   {},       K::Clipboard, kTab,   CSVNoQuote, nullptr,               View::QBBatchCheckRow,   nullptr,         false},
  {u"Quickbooks Batch Deposits", {},       K::Clipboard, kTab,   CSVNoQuote, nullptr,               View::QBBatchDepositRow, nullptr,         false},
  {u"Quickbooks Batch CCard",    {},       K::Clipboard, kTab,   CSVNoQuote, nullptr,               View::QBBatchCCRow,      nullptr,         false},
  {u"Positive Pay",              kCSV,     K::File,      kComma, CSVQuote,   nullptr,               View::PositivePayRow,    IsNumberedCheck, false},
  {u"Clipboard",                 {},       K::Clipboard, kTab,   CSVNoQuote, View::CSVHeader,       OutputRow,               nullptr,         false},
  {u"FreeAgent",                 kCSV,     K::File,      kComma, CSVQuote,   nullptr,               View::FreeAgentRow,      nullptr,         false},
  {u"CSV with Splits",           kCSV,     K::File,      kComma, CSVQuote,   View::CSVSplitsHeader, View::CSVSplitsRow,      nullptr,         true},
}};
// clang-format on

// The output "Encoding:" choices; 0 stands for the ANSI code page of the run.
struct EncodingChoice {
  QStringView caption;
  int codePage;
};
// A constexpr table cannot hold a code page known only at run time, so OutputEncodingCodePage
// resolves the 0 and its callers never see it.
constexpr std::array<EncodingChoice, 5> kEncodings = {{
    {u"Western (ANSI)", 0},
    {u"UTF8", rtl::CP_UTF8},
    {u"Polish", 1250},
    {u"Hebrew", 1255},
    {u"Japanese", 932},
}};

TCSVWriteResult PutOnClipboard(const QString &text, TClipboardService &clipboard) {
  switch (clipboard.PutText(text)) {
  case TClipboardPut::Taken:
    return TCSVWriteResult::Written;
  case TClipboardPut::NoClipboard:
    return TCSVWriteResult::NoClipboard;
  case TClipboardPut::NotTaken:
    break;
  }
  // Reached for NotTaken; without a default label the compiler can warn when a new answer is added
  // to the enum.
  return TCSVWriteResult::ClipboardRefused;
}

} // namespace

// The old separator is saved in the initializer, before the body overwrites it. Guards may nest:
// an inner one saves "." and puts "." back.
TDecimalPointGuard::TDecimalPointGuard() : saved_(rtl::FormatSettings().DecimalSeparator) {
  rtl::FormatSettings().DecimalSeparator = u'.';
}

TDecimalPointGuard::~TDecimalPointGuard() { rtl::FormatSettings().DecimalSeparator = saved_; }

const QStringList &TCSVHelper::FillCSVTargets(QStringList *list) {
  // A function-local static is built once even when threads race to the first call, and the
  // reference returned stays valid.
  static const QStringList names = [] {
    QStringList captions;
    for (const TCSVTarget &target : kTargets)
      captions.append(target.Name.toString());
    return captions;
  }();
  // Replaces whatever the caller's list held; later changes to that copy do not reach names.
  if (list != nullptr)
    *list = names;
  return names;
}

const TCSVTarget *TCSVHelper::Target(int CSVTarget) {
  // Both ends are checked before the cast to size_t, which would turn the -2 of the unused layouts
  // into a huge index. The pointer returned leads into the static table and is not the caller's to
  // delete.
  if (CSVTarget < 0 || CSVTarget >= TargetCount)
    return nullptr;
  return &kTargets[size_t(CSVTarget)];
}

bool TCSVHelper::IsFile(int CSVTarget) {
  const TCSVTarget *target = Target(CSVTarget);
  // An unknown id counts as a file, which also decides the wording FailureMessage picks for it.
  return target == nullptr || target->Kind != TTargetKind::Clipboard;
}

bool TCSVHelper::HasHeader(int CSVTarget) {
  const TCSVTarget *target = Target(CSVTarget);
  return target == nullptr || target->Header != nullptr;
}

QString TCSVHelper::SaveFileName(int CSVTarget, const QString &typed) {
  const TCSVTarget *target = Target(CSVTarget);
  // Clipboard targets leave here too, as every text ends with an empty extension.
  if (target == nullptr || typed.endsWith(target->Extension, Qt::CaseInsensitive))
    return typed;
  // Only a dot after the last slash starts an extension. In "/a.b/out" the slash is at 4 and the
  // dot at 2, so the result is "/a.b/out.CSV"; with neither, both are -1 and the extension is
  // simply added.
  const qsizetype slash = typed.lastIndexOf(u'/');
  const qsizetype dot = typed.lastIndexOf(u'.');
  return (dot > slash ? typed.left(dot) : typed) + target->Extension.toString();
}

bool TCSVHelper::CreateCSV(int CSVTarget, TTransactionRefs tlist, const QString &filename, int codePage,
                           TClipboardService &clipboard) {
  return WriteTarget(CSVTarget, tlist, filename, codePage, clipboard) == TCSVWriteResult::Written;
}

// Calls take with each line a transaction adds to a target's output, built in line (whose room is reused).
template <typename Take>
void TransactionLines(const TCSVTarget &target, const TParsedTransaction &T, QChar c, QString &line,
                      Take take) {
  // The filter is asked about the parent alone; when it says no, the splits are skipped as well.
  if (target.Writes != nullptr && !target.Writes(T))
    return;
  const QString separator(c);
  const auto add = [&](const TParsedTransaction &t) {
    // Emptying keeps the memory for the next line, so take must use or copy the text before it
    // returns.
    line.truncate(0);
    AppendJoinedStrings(line, separator, target.Row(t), target.Quote);
    take(line);
  };
  add(T);
  // A parent with three splits gives four lines. Splits of a split are not followed.
  if (target.WithSplits)
    for (const auto &split : T.Splits())
      add(*split);
}

TCSVWriteResult TCSVHelper::WriteTarget(int CSVTarget, TTransactionRefs tlist, const QString &filename,
                                        int codePage, TClipboardService &clipboard) {
  const TCSVTarget *target = Target(CSVTarget);
  if (target == nullptr)
    return TCSVWriteResult::UnknownTarget;
  // Must come before the text steps: a workbook entry has neither separator nor Quote, and
  // WriteWorkbook sets its own guard.
  if (target->Kind == TTargetKind::Workbook)
    return WriteWorkbook(CSVTarget, tlist, filename);

  // Needs a name to live to the end of the function; an unnamed temporary would restore the
  // separator before any row is made.
  const TDecimalPointGuard decimalPoint;
  const QString separator(target->Separator);
  // Captions are quoted with CSVQuote for every target, even where the rows use CSVNoQuote.
  const QString header =
      target->Header != nullptr ? JoinStrings(separator, target->Header(), CSVQuote) : QString();
  QString line;
  if (target->Kind == TTargetKind::Clipboard) {
    rtl::TStringList lines;
    // The pointer is tested, not the text: adding the empty header would put a blank line on top.
    if (target->Header != nullptr)
      lines.Add(header);
    // Null entries are passed over; an empty list still yields the header, if the target has one.
    for (const TParsedTransaction *T : tlist)
      if (T != nullptr)
        TransactionLines(*target, *T, target->Separator, line, [&lines](const QString &l) { lines.Add(l); });
    return PutOnClipboard(lines.Text(), clipboard);
  }
  // A file: each line is encoded and written as it is made.
  rtl::TLineFileWriter file(filename, codePage);
  if (!file.Open(false))
    return SaveFailure(file.Failure());
  if (target->Header != nullptr)
    file.AddLine(header);
  for (const TParsedTransaction *T : tlist)
    if (T != nullptr)
      TransactionLines(*target, *T, target->Separator, line, [&file](const QString &l) { file.AddLine(l); });
  // Success rests on Commit alone, since the results of the single AddLine calls are not looked
  // at.
  return file.Commit() ? TCSVWriteResult::Written : SaveFailure(file.Failure());
}

// Also used by the workbook writer, so text files and workbooks report the same disk trouble
// alike.
TCSVWriteResult TCSVHelper::SaveFailure(rtl::TReplaceFailure failure) {
  using F = rtl::TReplaceFailure;
  switch (failure) {
  case F::NotWritable:
    return TCSVWriteResult::NotWritable;
  case F::FolderNotWritable:
    return TCSVWriteResult::FolderNotWritable;
  case F::NoFolder:
    return TCSVWriteResult::NoFolder;
  case F::ReadOnlyDisk:
    return TCSVWriteResult::ReadOnlyDisk;
  case F::DiskFull:
    return TCSVWriteResult::DiskFull;
  case F::IsAFolder:
    return TCSVWriteResult::IsAFolder;
  case F::NotAFile:
    return TCSVWriteResult::NotAFile;
  case F::LinkRefused:
    return TCSVWriteResult::LinkRefused;
  case F::LinkLoop:
    return TCSVWriteResult::LinkLoop;
  // Callers come here only after a failure, so even None becomes CannotSave and never Written.
  case F::None:
  case F::CannotCreate:
  case F::CannotWrite:
  case F::CannotReplace:
    break;
  }
  return TCSVWriteResult::CannotSave;
}

// The caller's c replaces the target's own separator. No header is added and no guard is set, so
// the decimal separator in force at the call applies; an unknown id leaves lines as they were.
void TCSVHelper::TransactionToCSV(int CSVTarget, const TParsedTransaction &T, rtl::TStringList &lines,
                                  QChar c) {
  const TCSVTarget *target = Target(CSVTarget);
  if (target == nullptr)
    return;
  QString line;
  TransactionLines(*target, T, c, line, [&lines](const QString &l) { lines.Add(l); });
}

int TCSVHelper::OutputEncodingCodePage(const QString &choice) {
  for (const EncodingChoice &encoding : kEncodings)
    if (choice == encoding.caption)
      return encoding.codePage != 0 ? encoding.codePage : rtl::AnsiCodePage();
  return rtl::AnsiCodePage();
}

QStringView TCSVHelper::FailureMessage(int CSVTarget) {
  return IsFile(CSVTarget) ? kCannotSaveToFileMessage : kCannotCopyToClipboardMessage;
}

QString TCSVHelper::FailureMessage(int CSVTarget, TCSVWriteResult result) {
  const QString failed = FailureMessage(CSVTarget).toString();
  switch (result) {
  case TCSVWriteResult::TooManyRows:
    // The one reason whose wording depends on the target: only XLS has a roomier format to
    // suggest. One row goes to the captions, leaving 65,535 transactions here and 1,048,575 for
    // XLSX.
    if (CSVTarget == XLSExcel)
      return failed + QStringLiteral(": the XLS format holds at most 65,536 rows, one of them for the "
                                     "captions. Please choose \"XLSX Excel\", which holds more.");
    return failed + QStringLiteral(": the XLSX format holds at most 1,048,576 rows, one of them for the "
                                   "captions.");
  case TCSVWriteResult::TextTooLong:
    return failed + QStringLiteral(": a text is longer than the 32,767 characters a workbook cell holds.");
  case TCSVWriteResult::NoClipboard:
    return failed + QStringLiteral(": there is no clipboard to copy to.");
  case TCSVWriteResult::NotWritable:
    return failed + QStringLiteral(": you have no permission to write it.");
  case TCSVWriteResult::FolderNotWritable:
    return failed + QStringLiteral(": you have no permission to write in its folder.");
  case TCSVWriteResult::NoFolder:
    return failed + QStringLiteral(": its folder does not exist.");
  case TCSVWriteResult::ReadOnlyDisk:
    return failed + QStringLiteral(": the disk it is on may only be read.");
  case TCSVWriteResult::DiskFull:
    return failed + QStringLiteral(": the disk is full.");
  case TCSVWriteResult::IsAFolder:
    return failed + QStringLiteral(": it is a folder.");
  case TCSVWriteResult::NotAFile:
    return failed + QStringLiteral(": it is not a file but a device or the like.");
  case TCSVWriteResult::LinkRefused:
    return failed + QStringLiteral(": it is a link that another user made in a shared folder.");
  case TCSVWriteResult::LinkLoop:
    return failed + QStringLiteral(": it is a link that leads round and never to a file.");
  // These add no reason, so the general message stands alone.
  case TCSVWriteResult::Written:
  case TCSVWriteResult::UnknownTarget:
  case TCSVWriteResult::CannotSave:
  case TCSVWriteResult::ClipboardRefused:
    break;
  }
  return failed;
}
