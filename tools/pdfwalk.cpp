// pdfwalk [--texts | --headers | --tables | --tx] [--log] FILE
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

#include "tools/PdfWalk.h"
#include "platform/rtl/Heap.h"

int main(int argc, char **argv) {
  // Comes first, so that the heap is prepared before Qt allocates from it.
  rtl::PrepareHeap();
  QCoreApplication app(argc, argv);
  QTextStream out(stdout);
  QTextStream err(stderr);
  const int status =
      TPdfWalk::Run(app.arguments().mid(1), out, err, QStringLiteral(FERNWISE_PDFKIT_LIBRARY), [&err] {
        // The stream is buffered, so earlier messages are flushed to appear before the password is
        // asked for.
        err.flush();
        return TPdfWalk::AskPassword();
      });
  out.flush();
  err.flush();
  return status;
}
