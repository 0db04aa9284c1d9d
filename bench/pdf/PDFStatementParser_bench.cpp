// The PDF reader from file to transactions: the 50-page statement through Parse (extraction, page walk,
// transactions), and the transactions phase alone on its tables. Whole-process timing beside other tools is
// done from outside, with stmtdump.
#include <benchmark/benchmark.h>

#include "model/ParsedTransaction.h"
#include "pdf/PDFExtractorDebenu.h"
#include "pdf/PDFStatementParser.h"

namespace {

const QString Statement50 = QStringLiteral(FERNWISE_FIXTURES "/pdfkit/statement50.pdf");

void BM_Statement50ToTransactions(benchmark::State &state) {
  int count = 0;
  for (auto _ : state) {
    TPDFStatementParser parser(0, QStringLiteral(FERNWISE_PDFKIT_LIBRARY));
    TParsedTransactionList transactions;
    parser.Parse(Statement50, transactions, {}, {});
    count = transactions.Count();
    benchmark::DoNotOptimize(count);
    FreeAccounts();
  }
  state.counters["transactions"] = count;
}
BENCHMARK(BM_Statement50ToTransactions)->Unit(benchmark::kMillisecond);

// The page walk and the transactions phase on pages already extracted (a fresh extraction each round,
// untimed, since the walk edits the pages).
void BM_Statement50WalkAndTransactions(benchmark::State &state) {
  for (auto _ : state) {
    state.PauseTiming();
    TPDFExtractorDebenu extractor(QStringLiteral(FERNWISE_PDFKIT_LIBRARY));
    TPageList pages;
    extractor.Process(Statement50, pages);
    state.ResumeTiming();
    TPDFStatementParser parser(0, QStringLiteral(FERNWISE_PDFKIT_LIBRARY));
    TParsedTransactionList transactions;
    parser.Run(pages, transactions);
    benchmark::DoNotOptimize(transactions.Count());
    state.PauseTiming();
    transactions.Clear();
    FreeAccounts();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Statement50WalkAndTransactions)->Unit(benchmark::kMillisecond);

} // namespace
