#include "tools/StatementDump.h"

#include <QFileInfo>
#include <optional>

#include "app/core/StringConstantsFNC.h"
#include "model/DateHelper.h"
#include "pdf/PDFExtractor.h"
#include "pdf/PDFExtractorFixture.h"
#include "platform/rtl/Dates.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Numbers.h"
#include "platform/rtl/StringList.h"
#include "readers/CSVParser.h"
#include "readers/StatementLoader.h"

const QString TStatementDump::Usage =
    QStringLiteral("usage: stmtdump [--date-order auto|mdy|dmy|ymd] [--encoding NAME] [--mapping FILE] "
                   "[--show-mapping] FILE...\n");

namespace {

struct DumpOptions {
  QString DateFormat;
  QString Encoding = QStringLiteral("Western (ANSI)");
  QString MappingFile;      // a ".csvmap" file for CSV and TXT files; none: the layout is guessed
  bool ShowMapping = false; // print the layout of each CSV or TXT file as mapping-file lines
  QStringList Files;
  QString KitPath;        // the PDF kit's absolute path; empty: the program's folder
  TPDFAskForPassword Ask; // asks for the password of a protected PDF
};

// The date format of a --date-order value; empty for an unknown one.
QString DateFormatOf(const QString &order) {
  if (order == QLatin1String("auto"))
    return TDateHelper::SystemDateFormat(); // not the order an earlier read settled
  if (order == QLatin1String("mdy"))
    return QStringLiteral("m/d/y");
  if (order == QLatin1String("dmy"))
    return QStringLiteral("d/m/y");
  if (order == QLatin1String("ymd"))
    return QStringLiteral("y/m/d");
  return QString();
}

bool ParseArguments(const QStringList &args, DumpOptions &options, QString &problem) {
  QString order = QStringLiteral("auto");
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString &arg = args[i];
    if (arg == QLatin1String("--date-order") || arg == QLatin1String("--encoding") ||
        arg == QLatin1String("--mapping")) {
      if (i + 1 >= args.size()) {
        problem = arg + QStringLiteral(" needs a value");
        return false;
      }
      (arg == QLatin1String("--date-order") ? order
       : arg == QLatin1String("--encoding") ? options.Encoding
                                            : options.MappingFile) = args[++i];
    } else if (arg == QLatin1String("--show-mapping")) {
      options.ShowMapping = true;
    } else if (arg.startsWith(QLatin1String("--"))) {
      problem = QStringLiteral("unknown option ") + arg;
      return false;
    } else {
      options.Files << arg;
    }
  }
  options.DateFormat = DateFormatOf(order);
  if (options.DateFormat.isEmpty())
    problem = QStringLiteral("unknown date order ") + order;
  else if (!TStatementLoader::InputEncodingCodePage(options.Encoding))
    problem = QStringLiteral("unknown encoding ") + options.Encoding;
  else if (options.Files.isEmpty())
    problem = QStringLiteral("no file given");
  return problem.isEmpty();
}

// The text with its tabs and line breaks as blanks, and a TAB after it, appended to line.
void AppendField(QString &line, const QString &text) {
  const qsizetype at = line.size();
  line.append(text);
  // Most fields hold no control character at all: one plain test of every character finds that.
  const char16_t *const units = reinterpret_cast<const char16_t *>(text.constData());
  bool control = false;
  for (qsizetype i = 0; i < text.size(); ++i)
    control |= units[i] < u' ';
  if (control) {
    QChar *c = line.data() + at;
    for (QChar *const end = line.data() + line.size(); c != end; ++c)
      if (*c == QLatin1Char('\t') || *c == QLatin1Char('\r') || *c == QLatin1Char('\n'))
        *c = QLatin1Char(' ');
  }
  line.append(QLatin1Char('\t'));
}

// The digits of n, at least width of them, appended to line (0 <= n).
void AppendNumber(QString &line, int n, int width) {
  char16_t digits[16];
  int at = 16;
  do {
    digits[--at] = char16_t(u'0' + n % 10);
    n /= 10;
  } while (n > 0);
  while (16 - at < width)
    digits[--at] = u'0';
  line.append(reinterpret_cast<const QChar *>(digits + at), 16 - at);
}

// The date as "yyyy-mm-dd" formats it.
void AppendDate(QString &line, rtl::TDateTime date) {
  int year = 0, month = 0, day = 0;
  rtl::DecodeDate(date, year, month, day);
  if (year < 1 || year > 9999) {
    line.append(rtl::FormatDateTime(QStringLiteral("yyyy-mm-dd"), date));
    return;
  }
  AppendNumber(line, year, 4);
  line.append(QLatin1Char('-'));
  AppendNumber(line, month, 2);
  line.append(QLatin1Char('-'));
  AppendNumber(line, day, 2);
}

// The mapping file's lines of a layout, for --show-mapping.
void PrintMapping(const QString &name, const TCSVConfig &config, QTextStream &out) {
  rtl::TStringList lines;
  CSVConfigToStrings(config, lines);
  out << "# " << name << ": layout\n";
  for (const QString &line : lines.Items())
    out << line << '\n';
}

// What reading one file tells: the window's message for a file that cannot be read (the dump of the file
// is then left out) or that gave no transactions (its count of 0 is printed).
struct FileNote {
  QString Failure; // the file was not read
  QString Nothing; // the file was read and gave nothing
};

// A CSV or TXT file through the delimited-text road.
FileNote ReadDelimitedFile(const QString &path, const DumpOptions &options,
                           const std::optional<TCSVConfig> &mapping, TParsedTransactionList &transactions,
                           QTextStream &out) {
  TCSVReadOptions read;
  read.KeepLines = false;
  read.Encoding = options.Encoding;
  read.DateFormat = options.DateFormat;
  read.Mapping = mapping;
  const TCSVReadResult result = TStatementLoader::ReadCSVFile(path, transactions, read);
  if (result.Load != TStatementLoad::Loaded)
    return {DelimitedReadFailureMessage(result.Load, path, options.Encoding), {}};
  if (options.ShowMapping)
    PrintMapping(QFileInfo(path).fileName(), result.Config, out);
  return {{}, NothingFoundMessage(result.Nothing, path)};
}

// A workbook through the spreadsheet layer and the delimited-text road, always with a guessed layout.
FileNote ReadWorkbookFile(const QString &path, const DumpOptions &options, TParsedTransactionList &transactions,
                          QTextStream &out) {
  TCSVReadOptions read;
  read.KeepLines = false;
  read.DateFormat = options.DateFormat;
  const TExcelReadResult result = TStatementLoader::ReadExcelFile(path, transactions, read);
  if (result.Load != TStatementLoad::Loaded)
    return {WorkbookReadFailureMessage(result, path), {}};
  if (options.ShowMapping)
    PrintMapping(QFileInfo(path).fileName(), result.Config, out);
  return {{}, NothingFoundMessage(result.Nothing, path)};
}

bool IsPdfFile(const QString &path) {
  return path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) || TPDFExtractorFixture::IsPageFix(path);
}

// A PDF (or a .pagefix fixture of PDF pages) through the PDF reader's entry, then the post-processing the
// window gives every transaction. A file that opened is read, also when it gives nothing.
FileNote ReadPdfFile(const QString &path, const DumpOptions &options, TParsedTransactionList &transactions) {
  std::unique_ptr<TPDFStatementParser> parser =
      TPDFExtractorFixture::IsPageFix(path)
          ? std::make_unique<TPDFStatementParser>(std::make_unique<TPDFExtractorFixture>())
          : std::make_unique<TPDFStatementParser>(0, options.KitPath);
  const int before = transactions.Count();
  TDateHelper::ResetDateOrder(options.DateFormat);
  parser->Parse(path, transactions, {}, options.Ask);
  if (parser->Failure() != TExtractFailure::None)
    return {PDFReadFailureMessage(parser->Failure(), path), {}};
  if (transactions.Count() == before)
    return {{}, PDFReadFailureMessage(TExtractFailure::None, path)};
  TStatementLoader::PostParse(transactions, before, true);
  return {};
}

// Reads one file, appending to the list.
FileNote ReadFile(const QString &path, const DumpOptions &options, const std::optional<TCSVConfig> &mapping,
                  TParsedTransactionList &transactions, QTextStream &out) {
  if (IsPdfFile(path))
    return ReadPdfFile(path, options, transactions);
  if (TStatementLoader::IsExcelFile(path))
    return ReadWorkbookFile(path, options, transactions, out);
  if (TStatementLoader::IsDelimitedFile(path))
    return ReadDelimitedFile(path, options, mapping, transactions, out);
  if (!TStatementLoader::IsStatementFile(path))
    return {QStringLiteral("no reader for this file type: ") + path, {}};
  TStatementReadOptions read;
  read.DateFormat = options.DateFormat;
  read.Encoding = options.Encoding;
  const TStatementReadResult result = TStatementLoader::ReadStatementFile(path, transactions, read);
  if (result.Load != TStatementLoad::Loaded)
    return {StatementReadFailureMessage(result.Load, path), {}};
  return {{}, NothingFoundMessage(result.Nothing, path)};
}

// The window's message about a file as a line of the error output; one that does not name the file (it tells
// one file at a time) is followed by its path.
QString ErrorLine(const QString &message, const QString &path) {
  QString line = QStringLiteral("stmtdump: ") + MessageOnOneLine(message);
  if (!message.contains(QFileInfo(path).fileName()))
    line += QStringLiteral(" (") + path + u')';
  return line + u'\n';
}

} // namespace

QString TStatementDump::Line(const QString &fileName, const TParsedTransaction &t) {
  static const QString amountFormat = QStringLiteral("0.00");
  QString line;
  line.reserve(fileName.size() + t.Payee().size() + t.Memo().size() + t.CheckNum().size() +
               t.Reference().size() + 48);
  AppendField(line, fileName);
  if (const rtl::TDateTime date = t.Date(); date != 0)
    AppendDate(line, date);
  line.append(QLatin1Char('\t'));
  line.append(rtl::FormatFloat(amountFormat, t.Amount(), rtl::TFormatSettings::Invariant()));
  line.append(QLatin1Char('\t'));
  AppendField(line, t.Payee());
  AppendField(line, t.Memo());
  AppendField(line, t.CheckNum());
  AppendField(line, t.Reference());
  line.chop(1); // the TAB after the last field
  return line;
}

int TStatementDump::Run(const QStringList &args, QTextStream &out, QTextStream &err, const QString &kitPath,
                        const TPDFAskForPassword &ask) {
  TParsedTransactionList transactions;
  return Run(args, out, err, kitPath, ask, transactions);
}

int TStatementDump::Run(const QStringList &args, QTextStream &out, QTextStream &err, const QString &kitPath,
                        const TPDFAskForPassword &ask, TParsedTransactionList &transactions) {
  DumpOptions options;
  options.KitPath = kitPath;
  options.Ask = ask;
  QString problem;
  if (!ParseArguments(args, options, problem)) {
    err << "stmtdump: " << problem << '\n' << Usage;
    return 2;
  }
  std::optional<TCSVConfig> mapping;
  if (!options.MappingFile.isEmpty()) {
    TCSVConfig loaded;
    if (!LoadCSVConfig(options.MappingFile, loaded)) {
      err << "stmtdump: cannot read the mapping " << options.MappingFile << '\n';
      return 1;
    }
    loaded.CDateFormat = options.DateFormat; // a mapping file carries no date order
    mapping = loaded;
  }
  int status = 0;
  for (const QString &path : options.Files) {
    const int before = transactions.Count();
    const FileNote note = ReadFile(path, options, mapping, transactions, out);
    if (!note.Failure.isEmpty()) {
      err << ErrorLine(note.Failure, path);
      status = 1;
      continue;
    }
    if (!note.Nothing.isEmpty())
      err << ErrorLine(note.Nothing, path);
    const QString name = QFileInfo(path).fileName();
    for (int i = before; i < transactions.Count(); ++i)
      out << Line(name, *transactions[i]) << '\n';
    out << "# " << name << ": " << (transactions.Count() - before) << " transactions\n";
  }
  return status;
}
