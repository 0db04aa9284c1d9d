// The header walk of pdfwalk --headers.
#include "tools/HeaderWalk.h"

#include <QFileInfo>
#include <QStringList>

#include "model/applog.h"

namespace {

// The bank as the page walk finds it: the file's name, then the texts of page 1's upper half. A bank
// already set (a fixture's "bank:" line) is refined at most.
void FindBank(const TPageList &pages) {
  if (pages.empty())
    return;
  const TPage &first = *pages.front();
  SetBankOption(TPDFStatementParser::DetermineBank(QFileInfo(first.Filename).fileName(), BankOption()));
  for (const TTextElement *t : first.Texts)
    if (t->Top < first.Height / 2 && BankOption() <= 2)
      SetBankOption(TPDFStatementParser::DetermineBank(t->Value(), BankOption()));
}

// Why FindHeader turned the header down: its last rejection or incompleteness line, without the time.
QString Why(const QStringList &log) {
  for (qsizetype i = log.size() - 1; i >= 0; --i)
    for (QStringView why : {u"false header detection", u"header incomplete"})
      if (const qsizetype at = log[i].indexOf(why); at >= 0)
        return log[i].mid(at);
  return QStringLiteral("no header words collected");
}

void PrintHeader(const TLine &header, QTextStream &out) {
  for (const TTextElement *h : header.Texts)
    out << "  \"" << h->Value() << "\" left " << h->Left << " width " << h->Width << '\n';
}

} // namespace

void THeaderWalk::Print(TPageList &pages, QTextStream &out) {
  FindBank(pages);
  out << "bank " << BankOption() << '\n';
  TPDFStatementParser parser;
  for (const std::unique_ptr<TPage> &page : pages) {
    for (int i = 0; i + 1 < page->Texts.Count(); ++i) {
      TTextElement *t = page->Texts[i];
      if (!TPDFStatementParser::HeaderMatchSure(t, page->Texts[i + 1], BankOption(), QString()))
        continue;
      TCompleteTable scratch;
      parser.CurrentTable = &scratch;
      const QString start = t->Value();
      QStringList log;
      QStringList *previous = LogTarget();
      SetLogTarget(&log);
      int ifirst = i;
      const bool found = parser.FindHeader(*page, t, ifirst);
      SetLogTarget(previous);
      out << "page " << page->Number << " text " << i << " \"" << start << "\": ";
      if (found) {
        out << "header\n";
        PrintHeader(scratch.Header, out);
        i = std::max(i, ifirst - 1);
      } else {
        out << "rejected: " << Why(log) << '\n';
      }
    }
  }
  parser.CurrentTable = nullptr;
}
