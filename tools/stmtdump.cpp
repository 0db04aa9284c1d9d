// stmtdump [--date-order auto|mdy|dmy|ymd] [--encoding NAME] [--mapping FILE] [--show-mapping] FILE...
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#ifdef __linux__
#include <fcntl.h>
#include <unistd.h>
#endif

#include "platform/rtl/Heap.h"
#include "tools/PdfWalk.h"
#include "tools/StatementDump.h"

int main(int argc, char **argv) {
  rtl::PrepareHeap();
#ifdef __linux__
  // Into a pipe, a big statement's lines go in fewer rounds of waiting for the reader with a wider pipe; a
  // refusal (not a pipe, or past the system's bound) changes nothing.
  (void)fcntl(STDOUT_FILENO, F_SETPIPE_SZ, 1 << 20);
#endif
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
