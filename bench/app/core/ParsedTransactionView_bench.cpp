// The view's hot paths: an output row for each of 100,000 transactions (a big "Regular CSV" file), and
// every cell of a screen of the grid (50 rows x 35 columns, asked on each repaint).
#include <benchmark/benchmark.h>

#include <QStringList>
#include <memory>

#include "app/core/ParsedTransactionView.h"
#include "platform/rtl/Dates.h"
#include "platform/rtl/FormatSettings.h"

namespace {

// Transactions as a bank statement gives them: posting date, amount, payee, memo, check number, balance.
class Statement {
public:
  explicit Statement(int count) {
    rtl::FormatSettings() = rtl::TFormatSettings::Invariant();
    account_ = std::make_unique<TParsedAccount>();
    account_->SetAccountName(QStringLiteral("Everyday"));
    account_->SetAccountID(QStringLiteral("12345678"));
    for (int i = 0; i < count; ++i) {
      auto T = std::make_unique<TParsedTransaction>(account_.get());
      T->SetRow(i + 1);
      T->SetDate(rtl::EncodeDate(2020, 1, 1) + i % 365 + 13.0 / 24);
      T->SetAmount(i % 3 ? -(12.5 + i % 977) : 1234.56 + i % 101);
      T->SetMappedPayee(QStringLiteral("RIVER CAFE %1").arg(i % 50));
      T->SetMemo(QStringLiteral("CARD PURCHASE 4417"));
      T->SetCheckNum(i % 7 ? QString() : QString::number(1000 + i));
      T->SetBalance(25000 - i * 0.75);
      list_.Add(std::move(T));
    }
  }
  ~Statement() {
    list_.Clear();
    account_.reset();
  }
  const TParsedTransactionList &List() const { return list_; }

private:
  std::unique_ptr<TParsedAccount> account_;
  TParsedTransactionList list_;
};

void CSVRowOf100000Transactions(benchmark::State &state) {
  const Statement statement(100000);
  QStringList row;
  for (auto _ : state) {
    qsizetype cells = 0;
    for (const auto &T : statement.List()) {
      TParsedTransactionView::CSVRow(*T, true, row);
      cells += row.size();
    }
    benchmark::DoNotOptimize(cells);
  }
  state.SetItemsProcessed(state.iterations() * statement.List().Count());
}
BENCHMARK(CSVRowOf100000Transactions)->Unit(benchmark::kMillisecond);

void ColumnValueOfOneScreen(benchmark::State &state) {
  const Statement statement(50);
  TParsedTransactionView::Header();
  TParsedTransactionView::SetFormats(false);
  for (auto _ : state) {
    for (const auto &T : statement.List()) {
      for (int column = 0; column < 35; ++column)
        benchmark::DoNotOptimize(TParsedTransactionView::ColumnValue(*T, column));
    }
  }
  state.SetItemsProcessed(state.iterations() * 50 * 35);
}
BENCHMARK(ColumnValueOfOneScreen)->Unit(benchmark::kMicrosecond);

} // namespace
