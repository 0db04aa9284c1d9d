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

// The transactions a line can make: its own and one for each split column of the layout.
qint64 TransactionsPerLine(const TCSVConfig &config) {
  qint64 count = 1;
  for (int n = 1; n <= 8; ++n)
    count += (config.*SplitFieldMember(n)).isEmpty() ? 0 : 1;
  return count;
}

// True when the lines hold nothing but blanks and control characters.
bool AllBlank(const QStringList &lines) {
  const auto blank = [](const QString &line) {
    return std::all_of(line.cbegin(), line.cend(), [](QChar c) { return c <= u' ' || c.isSpace(); });
  };
  return std::all_of(lines.cbegin(), lines.cend(), blank);
}

// Why lines that gave no transaction gave none: only blanks, no column of dates and amounts, or none of
// their rows made one.
TNothingFound WhyNothing(bool blank, const TCSVConfig &config) {
  if (blank)
    return TNothingFound::Empty;
  const bool amounts =
      !config.AmountField.isEmpty() || !config.AmountInField.isEmpty() || !config.AmountOutField.isEmpty();
  return config.DateField.isEmpty() || !amounts ? TNothingFound::NotAStatement : TNothingFound::NoTransactions;
}

} // namespace

bool TStatementLoader::ExceedsTransactionBound(const QStringList &lines, const TCSVConfig &config, qint64 bound) {
  return bound > 0 && qint64(CountRowLines(lines, config)) * TransactionsPerLine(config) > bound;
}

bool TStatementLoader::IsDelimitedFile(const QString &path) {
  const QString suffix = rtl::UpperCase(QFileInfo(path).suffix());
  return suffix == u"CSV" || suffix == u"TXT";
}

void TStatementLoader::RepairDelimitedLines(QStringList &lines) {
  NormalizeCSVLines(lines, DetectFieldSeparator(lines, rtl::FormatSettings().ListSeparator));
  DeleteLeadingEmptyLines(lines);
}

TCSVConfig TStatementLoader::GuessDelimitedLayout(const QStringList &lines, const QString &dateFormat,
                                                  std::optional<QChar> separator) {
  TDateHelper::ResetDateOrder(dateFormat);
  return separator ? GuessCSVConfig(lines, dateFormat, *separator) : GuessCSVConfig(lines, dateFormat);
}

int TStatementLoader::ParseDelimitedLines(QStringList &lines, const TCSVConfig &config, const QString &label,
                                          TParsedTransactionList &transactions, QStringList &header,
                                          const TCSVReadOptions &options) {
  // The votes and the dot rule of the guess, or of whatever was read before, do not count: a parse of the
  // same lines again (a new mapping, "Process as is") starts where the first one started.
  TDateHelper::ResetDateOrder(options.DateFormat);
  const int from = transactions.Count();
  const int found =
      ParseCSVLines(lines, config, &header, &transactions, {}, options.RowCallback, label, !options.KeepLines);
  if (found > 0)
    PostParse(transactions, from, options.GetMissingNameFromMemo, options.AdjustColumnWidths);
  return found;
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
  const QString dateFormat =
      options.DateFormat.isEmpty() ? TDateHelper::GetCurrentDateFormat() : options.DateFormat;
  RepairDelimitedLines(lines);
  // Every file starts from the same date order, votes and dot rule, so that a file read before this one
  // (whose votes settled another order, or whose slash dates switched the dot rule off) changes nothing here:
  // the way a ".txt" file splits is chosen from it too.
  TDateHelper::ResetDateOrder(dateFormat);
  // A ".txt" file split at its runs of blanks keeps TAB as its separator: its columns are not split again at
  // the commas of their texts.
  if (QStringList aligned; alignedWithSpaces && ChooseTxtSplit(lines, aligned) == TTxtSplit::Blanks) {
    lines = std::move(aligned);
    result.Separator = u'\t';
  }
  if (options.Mapping) {
    result.Config = *options.Mapping;
    result.Config.CDateFormat = dateFormat;
  } else {
    result.Config = GuessDelimitedLayout(lines, dateFormat, result.Separator);
  }
  if (ExceedsTransactionBound(lines, result.Config, options.MaxTransactions)) {
    TCSVReadResult tooLarge;
    tooLarge.Load = TStatementLoad::TooLarge;
    return tooLarge;
  }
  TCSVReadOptions parse = options;
  parse.DateFormat = dateFormat;
  const bool blank = AllBlank(lines); // before the parse, which may let the lines go
  result.Found = ParseDelimitedLines(lines, result.Config, label, transactions, result.Header, parse);
  if (result.Found <= 0)
    result.Nothing = WhyNothing(blank, result.Config);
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
                                                                                : OpenFailure(path);
    return failed;
  }
  return ReadDelimitedLines(std::move(file.Items()), info.fileName(), rtl::UpperCase(info.suffix()) == u"TXT",
                            transactions, options);
}
