// The window's reading of delimited text: CSV and TXT files from disk, and the lines of an Excel sheet.
#include <QFileInfo>

#include "model/DateHelper.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"
#include "readers/StatementLoader.h"

const QString TStatementLoader::CannotOpenText =
    QStringLiteral("Cannot open the file. If you have it opened in Excel, please close there and try again.");

namespace {

// Every occurrence of pattern whose preceding character is neither a blank nor a TAB gets its first
// character (a blank) replaced by a TAB.
void TabBefore(QString &line, QStringView pattern) {
  qsizetype from = 0;
  for (qsizetype at = line.indexOf(pattern, from); at >= 0; at = line.indexOf(pattern, from)) {
    if (at > 0 && line[at - 1] != u' ' && line[at - 1] != u'\t') {
      line[at] = u'\t';
      from = at + 2;
    } else {
      from = at + 1;
    }
  }
}

} // namespace

bool TStatementLoader::IsDelimitedFile(const QString &path) {
  const QString suffix = rtl::UpperCase(QFileInfo(path).suffix());
  return suffix == u"CSV" || suffix == u"TXT";
}

QString TStatementLoader::SplitAlignedColumns(const QString &line) {
  if (line.contains(u'\t'))
    return line;
  QString split = line;
  TabBefore(split, u"  ");
  TabBefore(split, u" $");
  return split;
}

void TStatementLoader::RepairDelimitedLines(QStringList &lines) {
  NormalizeCSVLines(lines, DetectFieldSeparator(lines, rtl::FormatSettings().ListSeparator));
  DeleteLeadingEmptyLines(lines);
}

TCSVReadResult TStatementLoader::ReadDelimitedLines(QStringList lines, const QString &label,
                                                    bool alignedWithSpaces,
                                                    TParsedTransactionList &transactions,
                                                    const TCSVReadOptions &options) {
  TCSVReadResult result;
  for (const QString &line : lines)
    if (line.size() > options.MaxLineChars) {
      result.Load = TStatementLoad::TooLarge;
      return result;
    }
  result.Load = TStatementLoad::Loaded;
  // Dots may separate dates again from the start of every file, so that a file read before this one (whose
  // slash dates switched the dot rule off) does not change how this one's layout is guessed.
  TDateHelper::ConsiderDotAsSeparator(true);
  RepairDelimitedLines(lines);
  if (alignedWithSpaces)
    for (QString &line : lines)
      line = SplitAlignedColumns(line);
  const QString dateFormat =
      options.DateFormat.isEmpty() ? TDateHelper::GetCurrentDateFormat() : options.DateFormat;
  result.Config = options.Mapping ? *options.Mapping : GuessCSVConfig(lines, dateFormat);
  const int from = transactions.Count();
  result.Found =
      ParseCSVLines(lines, result.Config, &result.Header, &transactions, {}, options.RowCallback, label);
  if (result.Found > 0)
    PostParse(transactions, from, options.GetMissingNameFromMemo, options.AdjustColumnWidths);
  result.Lines = std::move(lines);
  return result;
}

TCSVReadResult TStatementLoader::ReadCSVFile(const QString &path, TParsedTransactionList &transactions,
                                             const TCSVReadOptions &options) {
  const QFileInfo info(path);
  if (info.isFile() && info.size() > options.MaxFileBytes) {
    TCSVReadResult tooLarge;
    tooLarge.Load = TStatementLoad::TooLarge;
    return tooLarge;
  }
  rtl::TStringList file;
  if (!file.LoadFromFile(path, InputEncodingCodePage(options.Encoding).value_or(rtl::CP_UTF8))) {
    TCSVReadResult failed;
    failed.Load = file.LastLoadError() == rtl::TStringList::LoadError::Encoding ? TStatementLoad::Undecodable
                                                                                : TStatementLoad::Unreadable;
    return failed;
  }
  return ReadDelimitedLines(std::move(file.Items()), info.fileName(), rtl::UpperCase(info.suffix()) == u"TXT",
                            transactions, options);
}
