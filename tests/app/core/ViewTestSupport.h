#pragma once
// What the view's tests share: locales, days as the date parser gives them, and a fixture that owns its
// transactions and builds one with every master field set.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QLocale>
#include <memory>

#include "model/ParsedTransaction.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Dates.h"
#include "platform/rtl/FormatSettings.h"

inline void UseLocale(QLocale::Language language, QLocale::Territory territory) {
  rtl::FormatSettings() = rtl::TFormatSettings::FromLocale(QLocale(language, territory));
}
inline void UseEnglish() { UseLocale(QLocale::English, QLocale::UnitedStates); }
inline void UseGerman() { UseLocale(QLocale::German, QLocale::Germany); }

// A day as the date parser gives it: the day number plus 13:00.
inline rtl::TDateTime Day(int y, int m, int d) { return rtl::EncodeDate(y, m, d) + 13.0 / 24; }

class ViewTest : public ::testing::Test {
protected:
  void SetUp() override {
    UseEnglish();
    rtl::SetClock(QDateTime(QDate(2024, 6, 30), QTime(12, 0)));
  }
  void TearDown() override { rtl::ResetClock(); }

  // A transaction with its account, freed with the test's list.
  TParsedTransaction &Add(TParsedAccount *account = nullptr) {
    return *list_[list_.Add(std::make_unique<TParsedTransaction>(account))];
  }

  // Every master field set; amounts chosen to show grouping.
  TParsedTransaction &Full() {
    auto *account = new TParsedAccount();
    account->SetAccountName(QStringLiteral("Everyday"));
    account->SetAccountRawType(QStringLiteral("Checking"));
    account->SetBankID(QStringLiteral("021000021"));
    account->SetAccountID(QStringLiteral("12345678"));
    TParsedTransaction &T = Add(account);
    T.SetRow(7);
    T.SetDate(Day(2020, 12, 31));
    T.SetInitiatedDate(Day(2020, 12, 30));
    T.SetSettleDate(Day(2021, 1, 4));
    T.SetTradeDate(Day(2020, 12, 29));
    T.SetAmountIn(1234.5);
    T.SetMappedPayee(QStringLiteral("River Cafe"));
    T.SetMemo(QStringLiteral("Lunch"));
    T.SetMappedCategory(QStringLiteral("Dining"));
    T.SetRawClass(QStringLiteral("Travel"));
    T.SetCheckNum(QStringLiteral("1001"));
    T.SetCurrency(QStringLiteral("EUR"));
    T.SetRate(1.08);
    T.SetReference(QStringLiteral("FITID-77"));
    T.SetReference2(QStringLiteral("REF-2"));
    T.SetBalance(98765.432);
    T.SetAddress(QStringLiteral("1 Main St"));
    T.SetAddress2(QStringLiteral("Springfield"));
    T.SetCleared(QStringLiteral("R"));
    T.SetReimbursed(QStringLiteral("Y"));
    T.SetInvestmentAction(QStringLiteral("Buy"));
    T.SetSecurityID(QStringLiteral("US0378331005"));
    T.SetSecurityName(QStringLiteral("Apple Inc"));
    T.SetTicker(QStringLiteral("AAPL"));
    T.SetPrice(2345.6789);
    T.SetQuantity(1500.25);
    T.SetCommission(-4.5);
    T.SetTransType(QStringLiteral("CREDIT"));
    return T;
  }

  TParsedTransactionList list_;
};
