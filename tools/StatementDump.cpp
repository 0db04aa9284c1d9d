#include "tools/StatementDump.h"

#include <QFileInfo>

#include "model/DateHelper.h"
#include "platform/rtl/Dates.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Numbers.h"
#include "readers/StatementLoader.h"

const QString TStatementDump::Usage =
    QStringLiteral("usage: stmtdump [--date-order auto|mdy|dmy|ymd] [--encoding NAME] FILE...\n");

namespace {

struct DumpOptions {
  QString DateFormat;
  QString Encoding = QStringLiteral("Western (ANSI)");
  QStringList Files;
};

// The date format of a --date-order value; empty for an unknown one.
QString DateFormatOf(const QString &order) {
  if (order == QLatin1String("auto"))
    return TDateHelper::GetCurrentDateFormat();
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
    if (arg == QLatin1String("--date-order") || arg == QLatin1String("--encoding")) {
      if (i + 1 >= args.size()) {
        problem = arg + QStringLiteral(" needs a value");
        return false;
      }
      (arg == QLatin1String("--date-order") ? order : options.Encoding) = args[++i];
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

QString Field(const QString &text) {
  QString s = text;
  for (QChar &c : s)
    if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
      c = QLatin1Char(' ');
  return s;
}

// Reads one file, appending to the list; empty on success, else the message for standard error.
QString ReadFile(const QString &path, const DumpOptions &options, TParsedTransactionList &transactions) {
  if (!TStatementLoader::IsStatementFile(path))
    return QStringLiteral("no reader for this file type: ") + path;
  TStatementReadOptions read;
  read.DateFormat = options.DateFormat;
  read.Encoding = options.Encoding;
  const TStatementReadResult result = TStatementLoader::ReadStatementFile(path, transactions, read);
  switch (result.Load) {
  case TStatementLoad::Loaded:
    return QString();
  case TStatementLoad::Unreadable:
    return QStringLiteral("cannot open ") + path;
  case TStatementLoad::Undecodable:
    return TStatementLoader::CouldNotLoadText + path;
  }
  return QString();
}

} // namespace

QString TStatementDump::Line(const QString &fileName, const TParsedTransaction &t) {
  const rtl::TDateTime date = t.Date();
  const QString dateText = date == 0 ? QString() : rtl::FormatDateTime(QStringLiteral("yyyy-mm-dd"), date);
  const QString amount =
      rtl::FormatFloat(QStringLiteral("0.00"), t.Amount(), rtl::TFormatSettings::Invariant());
  return QStringList{Field(fileName),     dateText,        amount,
                     Field(t.Payee()),    Field(t.Memo()), Field(t.CheckNum()),
                     Field(t.Reference())}
      .join(QLatin1Char('\t'));
}

int TStatementDump::Run(const QStringList &args, QTextStream &out, QTextStream &err) {
  DumpOptions options;
  QString problem;
  if (!ParseArguments(args, options, problem)) {
    err << "stmtdump: " << problem << '\n' << Usage;
    return 2;
  }
  int status = 0;
  TParsedTransactionList transactions;
  for (const QString &path : options.Files) {
    const int before = transactions.Count();
    const QString failure = ReadFile(path, options, transactions);
    if (!failure.isEmpty()) {
      err << "stmtdump: " << failure << '\n';
      status = 1;
      continue;
    }
    const QString name = QFileInfo(path).fileName();
    for (int i = before; i < transactions.Count(); ++i)
      out << Line(name, *transactions[i]) << '\n';
    out << "# " << name << ": " << (transactions.Count() - before) << " transactions\n";
  }
  return status;
}
