// Keyword matching over the text elements of a PDF statement page, tested against the big header and
// section lists the PDF reader tries on them; and what the matcher's parsed-list cache saves on those lists.
#include <benchmark/benchmark.h>

#include "model/MatchHelper.h"
#include "pdf/PDFStatementMatches.h"

namespace {

// One statement page: headers, section titles, dates, descriptions, amounts, totals and furniture.
const QStringList &PdfElements() {
  static const QStringList elements = {
      "Account Statement",
      "Page 1 of 4",
      "Statement Period",
      "01/01/2024 - 01/31/2024",
      "Account Number",
      "XXXX-XXXX-1234",
      "ACCOUNT SUMMARY",
      "Beginning Balance",
      "$12,345.67",
      "Deposits and Additions",
      "3,250.00",
      "ATM & Debit Card Withdrawals",
      "-1,204.55",
      "Ending Balance",
      "$14,391.12",
      "TRANSACTION DETAIL",
      "DATE",
      "DESCRIPTION",
      "AMOUNT",
      "BALANCE",
      "01/02",
      "Card Purchase 01/01 Coffee Shop Seattle WA Card 1234",
      "-4.75",
      "12,340.92",
      "01/03",
      "Payroll Direct Deposit ACME CORP PPD ID: 1234567890",
      "1,625.00",
      "13,965.92",
      "01/05",
      "Online Transfer To Savings ...5678 Transaction#: 987654",
      "-200.00",
      "13,765.92",
      "01/09",
      "ATM Withdrawal 01/09 Main St Branch",
      "-60.00",
      "13,705.92",
      "01/12",
      "Zelle Payment To John Smith JPM99b7x",
      "-125.00",
      "13,580.92",
      "01/15",
      "Check # 1043",
      "-350.00",
      "13,230.92",
      "01/20",
      "Interest Payment",
      "0.42",
      "13,231.34",
      "Total Deposits and Additions",
      "$3,250.00",
      "Total Electronic Withdrawals",
      "$1,204.55",
      "DAILY ENDING BALANCE",
      "continued on next page",
      "Member FDIC",
      "Equal Housing Lender",
  };
  return elements;
}

// Every text element of a page against the lists the PDF reader tries on it.
void BM_ClassifyPdfPageElements(benchmark::State &state) {
  for (auto _ : state)
    for (const QString &element : PdfElements()) {
      benchmark::DoNotOptimize(TMatchHelper::Match(element, AllHeaderMatches, false, false));
      benchmark::DoNotOptimize(TMatchHelper::Match(element, AllHeaderMatches, true, false));
      benchmark::DoNotOptimize(TMatchHelper::Match(element, SectionTitleMatches, false, true));
      benchmark::DoNotOptimize(TMatchHelper::Match(element, BalanceLineMatches, false, false));
    }
  state.SetItemsProcessed(state.iterations() * PdfElements().size() * 4);
}
BENCHMARK(BM_ClassifyPdfPageElements);

// The single hardest call: contains over the 287 header words.
void BM_ContainsAgainstAllHeaderMatches(benchmark::State &state) {
  const QString element = QStringLiteral("Card Purchase 01/01 Coffee Shop Seattle WA Card 1234");
  for (auto _ : state)
    benchmark::DoNotOptimize(TMatchHelper::Match(element, AllHeaderMatches, false, false));
}
BENCHMARK(BM_ContainsAgainstAllHeaderMatches);

void BM_ExactAgainstAllHeaderMatches(benchmark::State &state) {
  const QString element = QStringLiteral("Card Purchase 01/01 Coffee Shop Seattle WA Card 1234");
  for (auto _ : state)
    benchmark::DoNotOptimize(TMatchHelper::Match(element, AllHeaderMatches, true, false));
}
BENCHMARK(BM_ExactAgainstAllHeaderMatches);

// The same list text held by another string each call: found by its text, not its address.
void BM_ContainsWithListHeldElsewhere(benchmark::State &state) {
  const QString element = QStringLiteral("Card Purchase 01/01 Coffee Shop Seattle WA Card 1234");
  for (auto _ : state) {
    QString list = AllHeaderMatches;
    list.detach();
    benchmark::DoNotOptimize(TMatchHelper::Match(element, list, false, false));
  }
}
BENCHMARK(BM_ContainsWithListHeldElsewhere);

// What every call would cost if the list were split each time: a list text never seen before.
void BM_ContainsWithListSplitEachCall(benchmark::State &state) {
  const QString element = QStringLiteral("Card Purchase 01/01 Coffee Shop Seattle WA Card 1234");
  qint64 n = 0;
  for (auto _ : state) {
    const QString list = AllHeaderMatches + QStringLiteral(",\"X%1\"").arg(++n);
    benchmark::DoNotOptimize(TMatchHelper::Match(element, list, false, false));
  }
}
BENCHMARK(BM_ContainsWithListSplitEachCall);

} // namespace
