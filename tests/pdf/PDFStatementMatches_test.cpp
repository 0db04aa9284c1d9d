/*
 * Checks the keyword lists that recognise column headers and section titles in statements. Each
 * list is one QString that TMatchHelper::KeywordItems splits into items. The first test pins the
 * number of items, the next two rebuild the joined lists from their parts and compare them item by
 * item, and the last runs sample texts through TMatchHelper::Match.
 */
#include "pdf/PDFStatementMatches.h"

#include <gtest/gtest.h>

namespace {

// The list is held by reference, not copied; the name beside it is there for the failure message.
struct ListCount {
  const char *name;
  const QString &list;
  int expected;
};

QStringList Items(const QString &list) { return TMatchHelper::KeywordItems(list); }

} // namespace

TEST(PDFStatementMatches, EveryListHoldsItsNumberOfItems) {
  // Adding or removing an item means changing its number here, and that of AllHeaderMatches or
  // SectionTitleMatches if the list is a part of it. SectionTitleMatches adds up as 15 + 32 + 27 +
  // 1 + 10 + 18 + 41 + 4 = 148.
  const std::vector<ListCount> lists = {
      {"NotHeaderMatches", NotHeaderMatches, 43},
      {"MemoHeaderMatches", MemoHeaderMatches, 7},
      {"ReferenceColumnMatches", ReferenceColumnMatches, 16},
      {"ExtraColumnMatches", ExtraColumnMatches, 7},
      {"CheckSectionMatches", CheckSectionMatches, 10},
      {"AllHeaderMatches", AllHeaderMatches, 287},
      {"TotalsMatches", TotalsMatches, 15},
      {"NonTransactionSectionMatches", NonTransactionSectionMatches, 32},
      {"ActivitySectionMatches", ActivitySectionMatches, 27},
      {"DepositSectionMatches", DepositSectionMatches, 18},
      {"WithdrawalSectionMatches", WithdrawalSectionMatches, 41},
      {"TableStopMatches", TableStopMatches, 9},
      {"StatementInfoMatches", StatementInfoMatches, 8},
      {"CardholderSummaryMatches", CardholderSummaryMatches, 3},
      {"SectionVetoMatches", SectionVetoMatches, 4},
      {"SectionTitleMatches", SectionTitleMatches, 148},
  };
  for (const ListCount &l : lists)
    EXPECT_EQ(Items(l.list).size(), l.expected) << l.name;
}

TEST(PDFStatementMatches, AllHeaderMatchesHoldsEveryPartOncePerOccurrenceInOrder) {
  const QStringList all = Items(AllHeaderMatches);
  // APACCOUNT and ACCOUNT stand between the parts on their own. Order and repeats count, as whole
  // lists are compared.
  const QStringList expected =
      Items(DateColumnMatches) + Items(DebitColumnMatches) + Items(CreditColumnMatches) +
      Items(AmountColumnMatches) + Items(CheckColumnMatches) + Items(MemoColumnMatches) +
      Items(TypeColumnMatches) + Items(BalanceColumnMatches) + Items(ReferenceColumnMatches) +
      QStringList{"APACCOUNT", "ACCOUNT"} + Items(CurrencyColumnMatches) + Items(ExtraColumnMatches);
  EXPECT_EQ(all, expected);
  // Shared by two parts, so standing twice.
  EXPECT_EQ(all.count("ACCOUNT"), 2);
  EXPECT_EQ(all.count("CCY"), 2);
  EXPECT_EQ(all.count("TRANSACTIONTYPE"), 2);
}

TEST(PDFStatementMatches, SectionTitleMatchesJoinsTheSectionListsInOrder) {
  // TRANSFERS is added on its own. TableStopMatches has nine items, but just its first four go in,
  // the last of them CONTINUEDON.
  const QStringList expected = Items(TotalsMatches) + Items(NonTransactionSectionMatches) +
                               Items(ActivitySectionMatches) + QStringList{"TRANSFERS"} +
                               Items(CheckSectionMatches) + Items(DepositSectionMatches) +
                               Items(WithdrawalSectionMatches) + Items(TableStopMatches).mid(0, 4);
  EXPECT_EQ(Items(SectionTitleMatches), expected);
  EXPECT_EQ(Items(SectionTitleMatches).last(), "CONTINUEDON");
}

// With both flags off an item may stand anywhere in the text; exact wants the whole text to match,
// startsWith its beginning. Minimum Payment Due matches TableStopMatches but not
// SectionTitleMatches, which takes in just the first four of those items.
TEST(PDFStatementMatches, RecognisesSectionTitlesAndStops) {
  struct Case {
    const char *text;
    const char *listName;
    const QString &list;
    bool exact, startsWith, expected;
  };
  const std::vector<Case> cases = {
      {"Total Deposits and Additions", "TotalsMatches", TotalsMatches, false, true, true},
      {"Deposits and Additions", "DepositSectionMatches", DepositSectionMatches, false, true, true},
      {"Movimentazione depositi vincolati", "NonTransactionSectionMatches", NonTransactionSectionMatches,
       true, false, true}, // the leading blank of the item does not count
      {"ATM & Debit Card Withdrawals", "WithdrawalSectionMatches", WithdrawalSectionMatches, false, false,
       true},
      {"Daily Balance Summary", "SectionTitleMatches", SectionTitleMatches, true, false, true},
      {"Please detach here and return", "SectionTitleMatches", SectionTitleMatches, false, true, true},
      {"Minimum Payment Due", "SectionTitleMatches", SectionTitleMatches, false, true, false},
      {"Minimum Payment Due", "TableStopMatches", TableStopMatches, false, true, true},
      {"Description", "MemoHeaderMatches", MemoHeaderMatches, true, false, true},
      {"Ref. Number", "ReferenceColumnMatches", ReferenceColumnMatches, true, false, true},
      {"Premier Rewards Card", "SectionVetoMatches", SectionVetoMatches, false, false, true},
      {"Créditos", "DepositSectionMatches", DepositSectionMatches, true, false, true},
  };
  for (const Case &c : cases)
    EXPECT_EQ(TMatchHelper::Match(QString::fromUtf8(c.text), c.list, c.exact, c.startsWith), c.expected)
        << "text [" << c.text << "] against " << c.listName << (c.exact ? " exact" : "")
        << (c.startsWith ? " starts-with" : "");
}
