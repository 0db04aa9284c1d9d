#pragma once
// The table walk of pdfwalk --tables: runs the statement recognition over a file's pages and prints what the
// page walk found: the bank, the statement type and the default year, then every statement table in
// creation order with its title, flags (as the transactions phase leaves them: it sets the sign flags),
// period, header texts and rows (element texts in column order), and a count at the end.
#include <QTextStream>

#include "pdf/PDFStatementParser.h"

class TTableWalk {
public:
  TTableWalk() = delete;

  // Runs the walk on pages (which it edits, as the reader does) and prints the tables.
  static void Print(const TPageList &pages, QTextStream &out);
  // The tables of a parser that has run, as Print shows them.
  static void PrintTables(const TPDFStatementParser &parser, QTextStream &out);
};
