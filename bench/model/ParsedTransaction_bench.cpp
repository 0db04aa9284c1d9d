// Building and freeing big transaction lists spread over accounts.
#include <benchmark/benchmark.h>

#include "model/ParsedTransaction.h"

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

// Each transaction to an account of its own by label, as a CSV file whose Account column names a different
// account on every row: the label finds no account, a new one is made and named.
void MakeDistinctAccounts(TParsedTransactionList &list, int count) {
  for (int i = 0; i < count; ++i) {
    const QString name = QStringLiteral("Account ") + QString::number(i);
    auto T = std::make_unique<TParsedTransaction>();
    T->AssignAccount(TParsedAccount::GetAccountLabel(name, QString(), QString()), QStringLiteral("M.csv"))
        ->SetAccountName(name);
    list.Add(std::move(T));
  }
}

void AssignToDistinctAccounts(benchmark::State &state) {
  const int count = int(state.range(0));
  for (auto _ : state) {
    TParsedTransactionList list;
    MakeDistinctAccounts(list, count);
    benchmark::DoNotOptimize(Accounts().size());
    state.PauseTiming();
    list.Clear();
    FreeAccounts();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(AssignToDistinctAccounts)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

// The accounts of the benchmark above freed at the end, last first.
void FreeDistinctAccounts(benchmark::State &state) {
  const int count = int(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    {
      TParsedTransactionList list;
      MakeDistinctAccounts(list, count);
    }
    state.ResumeTiming();
    FreeAccounts();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(FreeDistinctAccounts)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

} // namespace
