// Bytes read as a page fixture (.pagefix), then the PDF reader's own steps on its pages, without the kit:
// line forming and word joining, the probes of every text, and the splitting and look-ahead along each
// page's texts; then, on a fresh read, the page walk (bank, year, repairs, section titles, headers and
// rows) and the transactions of the tables it found.
#include "fuzz/FuzzSupport.h"
#include "model/ParsedTransaction.h"
#include "pdf/PDFExtractorFixture.h"
#include "pdf/PDFStatementParser.h"

namespace {

// Every probe of one text; the counts keep the calls from being optimised away.
int Probe(const TTextElement &t) {
  QString left, rest;
  int seen = t.ExtractDate(left, rest) ? 1 : 0;
  seen += t.ExtractAmount(left, rest) ? 1 : 0;
  seen += t.StartsWithDate() + t.DateRangePattern() + t.isAmount() + t.isWholeNumber() + t.Map();
  seen += t.DateValue() != 0 ? 1 : 0;
  seen += t.AmountValue() != 0 ? 1 : 0;
  return seen;
}

// Each text probed, then the look-ahead from it (which splits texts on the way) and, once, a split.
void WalkTexts(TPage &page) {
  volatile int seen = 0;
  for (int i = 0; i < page.Texts.Count(); ++i) {
    TTextElement *t = page.Texts[i];
    seen = seen + Probe(*t);
    seen = seen + TTextElement::TextOnlyOnLine(t, i, page);
    seen = seen + TTextElement::AmountOnLine(t, i, page);
    seen = seen + TTextElement::DateOnLine(t, i, page);
    if (i == 0)
      TTextElement::BreakHeader(t, i, page);
    else if (t->isText() && !t->Broken())
      TTextElement::BreakIt(t, i, page);
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::StartProcess();
  static fuzz::TFuzzFile file(QStringLiteral("input.pagefix"));
  fuzz::FreshState();
  if (!file.Write(data, size))
    return 0;
  TPDFExtractorFixture extractor;
  TPageList pages;
  extractor.Process(file.Path(), pages);
  for (const auto &page : pages)
    WalkTexts(*page);

  fuzz::FreshState();
  TPageList fresh;
  TPDFExtractorFixture again;
  again.Process(file.Path(), fresh);
  TPDFStatementParser parser(std::make_unique<TPDFExtractorFixture>());
  TParsedTransactionList transactions;
  parser.Run(fresh, transactions);
  return 0;
}
