/*
 * Builds a repeatable list of made-up transactions in memory, with values worked out from the
 * row's index and nothing random, and owns both the list and the account the transactions were
 * made with.
 */
#pragma once
// A generated bank statement for the core's benchmarks.
#include <memory>

#include "model/ParsedTransaction.h"
#include "platform/rtl/Dates.h"
#include "platform/rtl/FormatSettings.h"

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
      // The dates start over after 365 rows, and 13.0 / 24 adds 13:00 as a fraction of a day.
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
    // The transactions were given a raw pointer to the account, so they go first.
    list_.Clear();
    account_.reset();
  }
  const TParsedTransactionList &List() const { return list_; }

private:
  std::unique_ptr<TParsedAccount> account_;
  TParsedTransactionList list_;
};
