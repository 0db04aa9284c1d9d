/*
 * Pins the keyword lists used to recognise statement columns, and the matching built on them. The
 * lists are strings that TMatchHelper::KeywordItems splits into items; the first tests check their
 * sizes, their composition from one another and some unusual entries. The later ones run Match on
 * single captions and MatchList on a whole header row, where the order of calls decides which
 * column each field gets.
 */
#include "readers/StatementColumnMatches.h"

#include <gtest/gtest.h>

namespace {

// Holds a reference, so the list must outlive the entry. The name is carried along only to label a
// failure.
struct ListCount {
  const char *name;
  const QString &list;
  int expected;
};

// Uses EXPECT, so one run reports every list whose size is off.
void ExpectItemCounts(const std::vector<ListCount> &lists) {
  for (const ListCount &l : lists)
    EXPECT_EQ(TMatchHelper::KeywordItems(l.list).size(), l.expected) << l.name;
}

} // namespace

TEST(StatementColumnMatches, EveryListHoldsItsNumberOfItems) {
  // The last lists are built from earlier ones, so the numbers depend on each other: 207 = 57 + 19
  // + 21 + 41 + 39 + 27 + 3, 252 = 207 + 11 + 4 + 21 + 9 and 110 = 41 + 39 + 21 + 9. One more
  // debit keyword raises all three totals as well as its own.
  ExpectItemCounts({
      {"DateColumnMatches", DateColumnMatches, 57},
      {"DatePartMatches", DatePartMatches, 19},
      {"DateWordMatches", DateWordMatches, 18},
      {"DateHeaderMatches", DateHeaderMatches, 16},
      {"DebitColumnMatches", DebitColumnMatches, 41},
      {"CreditColumnMatches", CreditColumnMatches, 39},
      {"AmountColumnMatches", AmountColumnMatches, 21},
      {"CheckColumnMatches", CheckColumnMatches, 21},
      {"MemoColumnMatches", MemoColumnMatches, 66},
      {"TypeColumnMatches", TypeColumnMatches, 3},
      {"BalanceColumnMatches", BalanceColumnMatches, 9},
      {"CurrencyColumnMatches", CurrencyColumnMatches, 5},
      {"PayeeColumnMatches", PayeeColumnMatches, 11},
      {"CategoryColumnMatches", CategoryColumnMatches, 4},
      {"BalanceLineMatches", BalanceLineMatches, 68},
      {"HeaderPartMatches", HeaderPartMatches, 207},
      {"CSVHeaderMatches", CSVHeaderMatches, 252},
      {"MoneyColumnMatches", MoneyColumnMatches, 110},
  });
}

TEST(StatementColumnMatches, ComposedListsKeepTheirPartsInOrder) {
  const QStringList header = TMatchHelper::KeywordItems(HeaderPartMatches);
  const QStringList csv = TMatchHelper::KeywordItems(CSVHeaderMatches);
  const QStringList money = TMatchHelper::KeywordItems(MoneyColumnMatches);
  // Stops here on a wrong size, since the at() calls below require valid indexes.
  ASSERT_EQ(header.size(), 207);
  // Each offset is the sum of the sizes before it: 57, then 57 + 19 = 76, then 76 + 21 = 97, and
  // so on. A change in one part moves all later offsets.
  EXPECT_EQ(header.mid(0, 57), TMatchHelper::KeywordItems(DateColumnMatches));
  EXPECT_EQ(header.mid(57, 19), TMatchHelper::KeywordItems(DatePartMatches));
  EXPECT_EQ(header.mid(76, 21), TMatchHelper::KeywordItems(AmountColumnMatches));
  EXPECT_EQ(header.mid(97, 41), TMatchHelper::KeywordItems(DebitColumnMatches));
  EXPECT_EQ(header.mid(138, 39), TMatchHelper::KeywordItems(CreditColumnMatches));
  // Only the first 27 of the 66 memo keywords belong to the header list; the next two checks pin
  // the first and last of them.
  EXPECT_EQ(header.mid(177, 27), TMatchHelper::KeywordItems(MemoColumnMatches).mid(0, 27));
  EXPECT_EQ(header.at(177), "DETAILS");
  EXPECT_EQ(header.at(203), QString::fromUtf8("DESCRIÇÃO"));
  EXPECT_EQ(header.mid(204), TMatchHelper::KeywordItems(TypeColumnMatches));
  EXPECT_EQ(csv.mid(0, 207), header);
  EXPECT_EQ(csv.mid(207, 11), TMatchHelper::KeywordItems(PayeeColumnMatches));
  EXPECT_EQ(csv.mid(218, 4), TMatchHelper::KeywordItems(CategoryColumnMatches));
  EXPECT_EQ(csv.mid(222, 21), TMatchHelper::KeywordItems(CheckColumnMatches));
  EXPECT_EQ(csv.mid(243), TMatchHelper::KeywordItems(BalanceColumnMatches));
  // Here the amount keywords come after debit and credit, while the header list has them before.
  EXPECT_EQ(money, TMatchHelper::KeywordItems(DebitColumnMatches) +
                       TMatchHelper::KeywordItems(CreditColumnMatches) +
                       TMatchHelper::KeywordItems(AmountColumnMatches) +
                       TMatchHelper::KeywordItems(BalanceColumnMatches));
}

TEST(StatementColumnMatches, KeepsAccentsDamagedAccentsAndRepeatsAsData) {
  const QStringList debit = TMatchHelper::KeywordItems(DebitColumnMatches);
  EXPECT_TRUE(debit.contains(QString::fromUtf8("DŽBITO")));
  EXPECT_TRUE(debit.contains("D_BITO"));
  // Repeated items are kept and count towards the totals above, so removing duplicates would break
  // the size checks.
  EXPECT_EQ(debit.count(QString::fromUtf8("SAÍDAS")), 2);
  EXPECT_EQ(TMatchHelper::KeywordItems(DateColumnMatches).count("OKFDATUM"), 4);
  EXPECT_TRUE(
      TMatchHelper::KeywordItems(CheckColumnMatches).contains(QString::fromUtf8("NŒMERODEREFERENCIA")));
  EXPECT_TRUE(TMatchHelper::KeywordItems(DateColumnMatches).contains(QString::fromUtf8("日付")));
}

TEST(StatementColumnMatches, RecognisesCaptionsByTheirWords) {
  struct Case {
    const char *caption;
    const char *listName;
    const QString &list;
    bool exact, startsWith, expected;
  };
  // The flags change the outcome for the same caption: "Posting Date" contains a DateHeaderMatches
  // word but does not start with one. An exact match tolerates "($)" but not "(R$)", which needs
  // starts-with. "Date" alone is no money column, yet "Date (USD)" is. "Payee" fails against
  // HeaderPartMatches because the payee keywords join only in CSVHeaderMatches.
  const std::vector<Case> cases = {
      {"Posting Date", "DateColumnMatches", DateColumnMatches, false, true, true},
      {"Posting Date", "DateHeaderMatches", DateHeaderMatches, false, true, false},
      {"Posting Date", "DateHeaderMatches", DateHeaderMatches, false, false, true},
      {"Valor ($)", "AmountColumnMatches", AmountColumnMatches, true, false, true},
      {"Valor (R$)", "AmountColumnMatches", AmountColumnMatches, true, false, false},
      {"Valor (R$)", "AmountColumnMatches", AmountColumnMatches, false, true, true},
      {"Debit Amount", "CreditColumnMatches", CreditColumnMatches, false, false, false},
      {"Debit Amount", "DebitColumnMatches", DebitColumnMatches, false, false, true},
      {"Date (USD)", "MoneyColumnMatches", MoneyColumnMatches, false, false, true},
      {"Date", "MoneyColumnMatches", MoneyColumnMatches, false, false, false},
      {"Débit", "DebitColumnMatches", DebitColumnMatches, true, false, true},
      {"Дата", "DateColumnMatches", DateColumnMatches, true, false, true},
      {"Opening Balance", "BalanceLineMatches", BalanceLineMatches, false, true, true},
      {"Check No.", "CheckColumnMatches", CheckColumnMatches, true, false, true},
      {"Buchungstext", "CSVHeaderMatches", CSVHeaderMatches, false, false, true},
      {"Balance", "CSVHeaderMatches", CSVHeaderMatches, true, false, true},
      {"Payee", "HeaderPartMatches", HeaderPartMatches, true, false, false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(TMatchHelper::Match(QString::fromUtf8(c.caption), c.list, c.exact, c.startsWith), c.expected)
        << "caption [" << c.caption << "] against " << c.listName << (c.exact ? " exact" : "")
        << (c.startsWith ? " starts-with" : "");
}

TEST(StatementColumnMatches, MapsTheColumnsOfAHeaderLineOneFieldAfterTheOther) {
  const QStringList captions = {"Trans. Date", "Post Date", "Description", "Debit", "Credit", "Balance"};
  // Shared by all calls below and filled by them: a caption already taken is passed over. That is
  // why the same date search gives 0 first and 1 the second time.
  QStringList claimed;
  EXPECT_EQ(TMatchHelper::MatchList(captions, DateColumnMatches, false, false, "", &claimed), 0);
  EXPECT_EQ(TMatchHelper::MatchList(captions, DateColumnMatches, false, false, "", &claimed), 1);
  EXPECT_EQ(TMatchHelper::MatchList(captions, MemoColumnMatches, false, false, "", &claimed), 2);
  EXPECT_EQ(TMatchHelper::MatchList(captions, DebitColumnMatches, false, false, "", &claimed), 3);
  EXPECT_EQ(TMatchHelper::MatchList(captions, CreditColumnMatches, false, false, "", &claimed), 4);
  EXPECT_EQ(TMatchHelper::MatchList(captions, BalanceColumnMatches, false, false, "", &claimed), 5);
  // All six captions are taken by now, so nothing is left to match and the result is -1.
  EXPECT_EQ(TMatchHelper::MatchList(captions, AmountColumnMatches, false, false, "", &claimed), -1);
}
