#pragma once
// The header walk of pdfwalk --headers: before the page walk exists, shows which column header lines the
// reader accepts on each page and why it turns the others down.
#include <QTextStream>

#include "pdf/PDFStatementParser.h"

class THeaderWalk {
public:
  THeaderWalk() = delete;

  // At every page text where HeaderMatchSure holds (with the bank found from the file name and page 1,
  // starting from BankOption), runs FindHeader on a scratch table and prints the accepted header (each
  // title's text, Left and Width) or the log line that says why it was turned down. Changes the pages'
  // texts as FindHeader does.
  static void Print(TPageList &pages, QTextStream &out);
};
