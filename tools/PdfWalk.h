#pragma once
// The PDF walk tool: reads a PDF (through the PDF kit) or a .pagefix fixture as the PDF reader does and
// prints, per page, the lines (each element's text, kind and box) and then the page texts. Exit status 0
// when the file gave pages, 1 when it gave none (the reason goes to err), 2 on wrong usage.
#include <QString>
#include <QStringList>
#include <QTextStream>

#include "pdf/PDFExtractor.h"

class TPdfWalk {
public:
  TPdfWalk() = delete;

  static const QString Usage;

  // Runs the tool on its arguments (without the program name): [--texts | --headers | --tables | --tx]
  // [--log] FILE.
  // --headers prints the column header lines the reader accepts and why it turns others down; --tables runs
  // the page walk and prints the statement tables it cut the file into; --tx prints the transactions of those
  // tables, table by table. --texts prints
  // only the page texts, as a "level texts" .pagefix file; --log adds the reader's log lines first, as "# "
  // comment lines. kitPath: the PDF kit's absolute path; ask: asks for a password when the file needs one.
  static int Run(const QStringList &args, QTextStream &out, QTextStream &err, const QString &kitPath,
                 const TPDFAskForPassword &ask);

  // Asks for a password on the terminal without echo when standard input is one; otherwise reads one
  // line of standard input. The answer is never shown.
  static QString AskPassword();
};
