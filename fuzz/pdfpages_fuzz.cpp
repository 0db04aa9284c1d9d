// Bytes read as a page fixture (.pagefix), then the PDF reader's own steps on its pages, without the kit:
// line forming and word joining, the probes of every text, and the splitting and look-ahead along each
// page's texts; then, on a fresh read, the page walk's table steps (the text repairs, section titles,
// headers and rows) and the transactions of the tables found.
#include <cstdio>
#include <cstdlib>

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

// A repair position that never settles is a finding: the walk would loop for ever.
constexpr int kMostRepeats = 1000;

void Unsettled(const char *what, int i) {
  std::fprintf(stderr, "%s never settles at text %d\n", what, i);
  std::abort();
}

template <typename Step> void SettleEach(TPage &page, const char *what, Step step) {
  for (int i = 0; i < page.Texts.Count(); ++i) {
    int repeats = 0;
    TRepairStep s = step(i);
    for (; s.kind == TRepairStep::Again; s = step(i))
      if (++repeats > kMostRepeats)
        Unsettled(what, i);
    if (s.kind == TRepairStep::Advance)
      i += s.n - 1;
  }
}

// The page repairs, in the walk's order.
void RepairPage(TPDFStatementParser &parser, TPage &page) {
  if (page.Number == 1) {
    SettleEach(page, "the first page's repairs", [&](int i) {
      const TRepairStep step = RepairFirstPageDates(page, i);
      return step.kind == TRepairStep::Again ? step : RepairFirstPageCodes(page, i);
    });
  } else if (RepairLaterPage(page)) {
    parser.WebPrinted = true;
  }
  SettleEach(page, "the page pass", [&](int i) {
    if (const TRepairStep step = RepairPageBlanks(page, i); step.kind == TRepairStep::Again)
      return step;
    RepairPageHeaderWords(page, i);
    if (const TRepairStep step = RepairPageTwoDates(page, i); step.kind == TRepairStep::Again)
      return step;
    RepairPageLines(page, i);
    return TRepairStep::go();
  });
}

// The main loop at each position, as the page walk drives the tables: the text repairs, the bank and
// statement type, the section titles, then a header or a row.
void WalkTables(TPDFStatementParser &parser, TPage &page) {
  TParserRepairTables tables(parser);
  parser.SkipRestOfPage = false;
  int repeats = 0;
  for (int i = 0; i < page.Texts.Count() && !parser.SkipRestOfPage;) {
    const TRepairStep step = RepairTexts(page, i, tables);
    if (step.kind == TRepairStep::Again) {
      if (++repeats > kMostRepeats)
        Unsettled("RepairTexts", i);
      continue;
    }
    repeats = 0;
    if (step.kind == TRepairStep::Advance) {
      i += step.n;
      continue;
    }
    TTextElement *t = page.Texts[i];
    if (!t)
      break;
    if (t->Value().isEmpty()) {
      ++i;
      continue;
    }
    SetBankOption(TPDFStatementParser::DetermineBank(t->Value(), BankOption()));
    SetStatementType(TPDFStatementParser::DetermineType(t->Value(), StatementType()));
    if (i + 1 < page.Texts.Count()) {
      const TRepairStep section = parser.SectionTitles(page, i);
      if (section.kind == TRepairStep::Advance) {
        i += section.n;
        continue;
      }
    }
    TCompleteTable *table = parser.CurrentTable;
    int next = i;
    if (TPDFStatementParser::HeaderMatchSure(t, page.Texts[i + 1], BankOption(), table->HeaderText) &&
        parser.FindHeader(page, t, next) && next > i) {
      i = next;
      continue;
    }
    if (table->FirstInLine(page, t, i)) {
      TLine *line = table->FindLine(page, t, next);
      if (line) {
        table->Lines.Add(line);
        table->ArtificialHeader(*line);
      }
    }
    i = next > i ? next : i + 1;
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
  parser.FlushTable(false, QString(), false);
  for (const auto &page : fresh) {
    RepairPage(parser, *page);
    WalkTables(parser, *page);
  }
  TParsedTransactionList transactions;
  TablesToTransactions(parser.CompleteTables, transactions);
  return 0;
}
