// Payees and check numbers from bank descriptions: the road every transaction without a payee takes after
// reading (a 100,000-row CSV without a payee column derives 100,000 payees), and one very long memo.
#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QStringList>

#include "model/ParserCommons.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/FormatSettings.h"

namespace {

void FixEnvironment() {
  rtl::FormatSettings() = rtl::TFormatSettings::Invariant();
  rtl::SetClock(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
}

// Descriptions in the styles of card, ACH, ATM, transfer and foreign statements.
const QStringList &descriptions() {
  static const QStringList list = {
      "POS PURCHASE 1234 HILLSIDE GROCERY",
      "CHECKCARD 0115 RIVER CAFE 5521",
      "ACH DEBIT CITY POWER 4471",
      "ATM WITHDRAWAL AUTHORIZED ON 01/15 123 MAIN ST",
      "TESCO STORES 3297, LONDON GB",
      "PURCHASE AUTHORIZED ON 03/14 AMAZON.COM*2K4 AMZN.COM/BILL WA S384073771 CARD 4412",
      "VISA DEBIT PURCHASE 4412 SHELL OIL 57444 HOUSTON TX",
      "DIRECT DEBIT PAYMENT TO BRITISH GAS REF 8812233",
      "ONLINE TRANSFER TO SAVINGS XXXXXX4471 REF #IB0J8K 01/15/2024",
      "Debit Card Purchase at STARBUCKS STORE 1234, SEATTLE WA",
      "RECURRING CARD PURCHASE 03/12 NETFLIX.COM 866-579-7172 CA",
      "MOBILE DEPOSIT REF NUMBER 612345678",
      "DEPOSIT",
      "Payroll ACME CORP PPD ID: 1234567890",
      "INTERAC PURCHASE 10:32P 1234 TIM HORTONS #4521",
      "ZELLE PAYMENT TO JOHN SMITH JPM99A8B7C6D",
  };
  return list;
}

void PayeeFromDescription(benchmark::State &state) {
  FixEnvironment();
  const QStringList &list = descriptions();
  for (auto _ : state)
    for (const QString &description : list)
      benchmark::DoNotOptimize(DescriptionToPayee(description));
  state.SetItemsProcessed(state.iterations() * list.size());
}
BENCHMARK(PayeeFromDescription);

// A memo of 400,000 characters: one word, then 100,000 digit groups that are each deleted, or groups
// kept and deleted by turns (goal: linear, well under 0.1 s).
void PayeeFromLongMemo(benchmark::State &state) {
  FixEnvironment();
  const QString groups = state.range(0) == 0 ? QStringLiteral(" 123") : QStringLiteral(" 12-34/56 7, 8");
  const QString memo = QStringLiteral("RIVER") + groups.repeated(400000 / groups.size());
  for (auto _ : state)
    benchmark::DoNotOptimize(DescriptionToPayee(memo));
  state.SetBytesProcessed(state.iterations() * memo.size() * qsizetype(sizeof(QChar)));
}
BENCHMARK(PayeeFromLongMemo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void CheckNumberFromDescription(benchmark::State &state) {
  const QString description = QStringLiteral("CHECK CARD PURCHASE CHK 77");
  for (auto _ : state)
    benchmark::DoNotOptimize(ExtractCheckNumber(description));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(CheckNumberFromDescription);

} // namespace
