// Building and freeing big transaction lists spread over accounts, and payee extraction over descriptions.
#include <benchmark/benchmark.h>

#include "model/ParsedTransaction.h"
#include "model/ParserCommons.h"

namespace {

void FillAndFreeList(benchmark::State &state) {
  const int count = int(state.range(0));
  for (auto _ : state) {
    TParsedAccount *accounts[3] = {new TParsedAccount(), new TParsedAccount(), new TParsedAccount()};
    {
      TParsedTransactionList list;
      for (int i = 0; i < count; ++i) {
        auto T = std::make_unique<TParsedTransaction>(accounts[i % 3]);
        T->SetDate(43000 + i % 365);
        T->SetPayee(QStringLiteral("RIVER CAFE"));
        T->SetAmount(i % 2 ? 12.5 : -3.25);
        list.Add(std::move(T));
      }
      for (TParsedAccount *account : accounts)
        account->ApplyBalance(true, false);
      benchmark::DoNotOptimize(accounts[0]->MinDate());
    }
    FreeAccounts();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(FillAndFreeList)->Arg(100000);

void AccountFreesAttachedTransactions(benchmark::State &state) {
  const int count = int(state.range(0));
  for (auto _ : state) {
    TParsedAccount *account = new TParsedAccount();
    for (int i = 0; i < count; ++i)
      new TParsedTransaction(account);
    delete account;
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(AccountFreesAttachedTransactions)->Arg(100000);

void PayeeFromDescription(benchmark::State &state) {
  const QString descriptions[] = {
      QStringLiteral("POS PURCHASE 1234 HILLSIDE GROCERY"),
      QStringLiteral("CHECKCARD 0115 RIVER CAFE 5521"),
      QStringLiteral("ACH DEBIT CITY POWER 4471"),
      QStringLiteral("ATM WITHDRAWAL AUTHORIZED ON 01/15 123 MAIN ST"),
      QStringLiteral("TESCO STORES 3297, LONDON GB"),
  };
  qint64 n = 0;
  for (auto _ : state) {
    for (const QString &description : descriptions)
      benchmark::DoNotOptimize(DescriptionToPayee(description));
    n += 5;
  }
  state.SetItemsProcessed(n);
}
BENCHMARK(PayeeFromDescription);

void CheckNumberFromDescription(benchmark::State &state) {
  const QString description = QStringLiteral("CHECK CARD PURCHASE CHK 77");
  for (auto _ : state)
    benchmark::DoNotOptimize(ExtractCheckNumber(description));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(CheckNumberFromDescription);

} // namespace
