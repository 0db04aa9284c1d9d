// stmtdump [--date-order auto|mdy|dmy|ymd] [--encoding NAME] [--mapping FILE] [--show-mapping] FILE...
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

#include "platform/rtl/Heap.h"
#include "tools/PdfWalk.h"
#include "tools/StatementDump.h"

int main(int argc, char **argv) {
  rtl::PrepareHeap();
  QCoreApplication app(argc, argv);
  QTextStream out(stdout);
  QTextStream err(stderr);
  // The transactions stay to the end of the program, whose end gives their memory back all at once.
  static TParsedTransactionList *const transactions = new TParsedTransactionList;
  // PDF files are read through the kit the build makes, by its absolute path.
  const int status = TStatementDump::Run(
      app.arguments().mid(1), out, err, QStringLiteral(FERNWISE_PDFKIT_LIBRARY),
      [&err] {
        err.flush();
        return TPdfWalk::AskPassword();
      },
      *transactions);
  out.flush();
  err.flush();
  return status;
}
