#pragma once
// The table walk of pdfwalk --tables: runs the page walk over a file's pages and prints what it found: the
// bank, the statement type and the default year, then every statement table in creation order with its
// title, flags, period, header texts and rows (element texts in column order), and a count at the end.
// The transactions phase does not run, so the flags are the walk's.
#include <QTextStream>

#include "pdf/PDFStatementParser.h"

class TTableWalk {
public:
  TTableWalk() = delete;

  // Runs the page walk on pages (which it edits, as the reader does) and prints the tables.
  static void Print(const TPageList &pages, QTextStream &out);
  // The tables of a parser that has run, as Print shows them.
  static void PrintTables(const TPDFStatementParser &parser, QTextStream &out);
};
