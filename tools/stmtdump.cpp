// stmtdump [--date-order auto|mdy|dmy|ymd] [--encoding NAME] [--mapping FILE] [--show-mapping] FILE...
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

#include "tools/StatementDump.h"

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  QTextStream out(stdout);
  QTextStream err(stderr);
  const int status = TStatementDump::Run(app.arguments().mid(1), out, err);
  out.flush();
  err.flush();
  return status;
}
