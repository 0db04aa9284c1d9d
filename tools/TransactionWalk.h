#pragma once
// The transaction walk of pdfwalk --tx: runs the statement recognition over a file's pages and prints,
// table by table in creation order, how the table's columns were named and the transactions its rows
// gave; a skipped table says so.
#include <QTextStream>

#include "pdf/PDFStatementParser.h"

class TTransactionWalk {
public:
  TTransactionWalk() = delete;

  // Runs the recognition on pages (which it edits, as the reader does) and prints the transactions.
  static void Print(const TPageList &pages, QTextStream &out);
};
