// The changes the user makes to the whole list, on the real window (offscreen) with statement fixtures.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "model/DateHelper.h"
#include "platform/rtl/Dates.h"
#include "tests/app/fm_form_main_TestSupport.h"

using namespace fernwise_test;

namespace {

// A moment is the day number plus the time as a fraction of a day, so with the default midnight it
// is the bare day number.
rtl::TDateTime At(int year, int month, int day, int hour = 0, int minute = 0) {
  return rtl::EncodeDate(year, month, day) + rtl::EncodeTime(hour, minute, 0, 0);
}

TEST(fm_form_main_Adjust, ChangeAmountSignTwiceRestoresAmountsAndSplits) {
  TempHome home;
  ModalScript script;
  auto window = StartWith(script, AppFixtures(), {QStringLiteral("splits.qif")});
  TfmMain &w = *window;
  ASSERT_EQ(w.GridModel()->rowCount(), 2);
  // The reference is held across both clicks, which works only while the button changes the
  // transactions in place.
  const TParsedTransaction &split = *w.Transactions()[1];
  ASSERT_EQ(split.Splits().Count(), 2);
  EXPECT_EQ(Cell(w, 0, kCaptionDeposit), u"10.00");

  auto *button = Child<QPushButton>(w, "btChangeAmountSign");
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(Cell(w, 0, kCaptionDeposit), u"");
  EXPECT_EQ(Cell(w, 0, kCaptionWithdrawal), u"10.00");
  EXPECT_EQ(Cell(w, 0, kCaptionAmount), u"-10.00");
  // The splits must turn with their total, so that 60 and 40 still add up to 100.
  EXPECT_EQ(split.Amount(), 100.0);
  EXPECT_EQ(split.Splits()[0]->Amount(), 60.0);
  EXPECT_EQ(split.Splits()[1]->Amount(), 40.0);

  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(Cell(w, 0, kCaptionDeposit), u"10.00");
  EXPECT_EQ(Cell(w, 0, kCaptionWithdrawal), u"");
  EXPECT_EQ(Cell(w, 0, kCaptionAmount), u"10.00");
  EXPECT_EQ(split.Amount(), -100.0);
  EXPECT_EQ(split.Splits()[0]->Amount(), -60.0);
  EXPECT_EQ(split.Splits()[1]->Amount(), -40.0);
}

// The year typed into the year box moves every posting date into that year; the time of day stays, and so do
// settle dates and the dates of splits. 29 February of 2020 becomes 28 February 2019; no date stays no date.
TEST(fm_form_main_Adjust, YearBoxMovesEveryPostingDate) {
  TempHome home;
  ModalScript script;
  auto window = StartWith(script, AppFixtures(), {QStringLiteral("year.ofx"), QStringLiteral("splits.qif")});
  TfmMain &w = *window;
  const TParsedTransactionList &list = w.Transactions();
  ASSERT_EQ(list.Count(), 6);
  // Taken before the year is typed, to be compared with the same dates afterwards.
  std::vector<rtl::TDateTime> settle, splitDates;
  for (const auto &T : list) {
    settle.push_back(T->SettleDate());
    for (const auto &S : T->Splits())
      splitDates.push_back(S->Date());
  }
  ASSERT_EQ(list[0]->Date(), At(2020, 3, 5, 9, 30));
  // A row without a date holds 0, and the change of year must pass over it.
  ASSERT_EQ(list[2]->Date(), 0);

  auto *year = Child<QSpinBox>(w, "edYear");
  year->setFocus();
  // With the old year selected, the typed digits replace it and are not added to it.
  year->selectAll();
  QTest::keyClicks(year, QStringLiteral("2019"));
  ASSERT_EQ(year->value(), 2019);

  // One value per row: row 0 keeps 9:30, rows 4 and 5 keep 13:00, and rows 1 and 3 stay at
  // midnight.
  const rtl::TDateTime expected[] = {At(2019, 3, 5, 9, 30), At(2019, 2, 28),    0,
                                     At(2019, 12, 31),      At(2019, 3, 5, 13), At(2019, 2, 28, 13)};
  std::vector<rtl::TDateTime> settleAfter, splitDatesAfter;
  for (int i = 0; i < list.Count(); ++i) {
    // Day and time are added as floating-point numbers, so a difference in the last bits is
    // allowed here.
    EXPECT_DOUBLE_EQ(list[i]->Date(), expected[i]) << "row " << i;
    settleAfter.push_back(list[i]->SettleDate());
    for (const auto &S : list[i]->Splits())
      splitDatesAfter.push_back(S->Date());
  }
  // These values must not be touched at all, so they are compared exactly.
  EXPECT_EQ(settleAfter, settle);
  EXPECT_EQ(splitDatesAfter, splitDates);
  EXPECT_EQ(Cell(w, 0, kCaptionDate), u"03/05/2019");
  EXPECT_EQ(Cell(w, 2, kCaptionDate), u"");
  // With rows in the list, the box also sets the default year; the next test shows that an empty
  // list leaves it alone.
  EXPECT_EQ(TDateHelper::DefaultYear(), 2019);
}

TEST(fm_form_main_Adjust, YearBoxOnAnEmptyListKeepsTheDefaultYear) {
  TempHome home;
  ModalScript script;
  auto window = StartWith(script, QString(), {});
  // The starting year is asserted first, because the check at the end would prove nothing if it
  // were already 2019.
  ASSERT_EQ(TDateHelper::DefaultYear(), 2026);
  Child<QSpinBox>(*window, "edYear")->setValue(2019);
  EXPECT_EQ(TDateHelper::DefaultYear(), 2026);
}

TEST(fm_form_main_Adjust, ShowDatesAsChangesTheDateColumn) {
  TempHome home;
  ModalScript script;
  auto window = StartWith(script, AppFixtures(), {QStringLiteral("household.ofx")});
  TfmMain &w = *window;
  ASSERT_EQ(w.GridModel()->rowCount(), 10);
  EXPECT_EQ(Cell(w, 9, kCaptionDate), u"12/31/2020");
  // Day 31 cannot be a month, so day and month changed round would show. MM/DD/YYYY comes last
  // because the column starts out that way, and choosing it first would change nothing.
  const struct {
    const char *format;
    const char16_t *shown;
  } cases[] = {{"DD.MM.YYYY", u"31.12.2020"},
               {"YYYY-MM-DD", u"2020-12-31"},
               {"DD-MM-YYYY", u"31-12-2020"},
               {"DD/MM/YYYY", u"31/12/2020"},
               {"MM/DD/YYYY", u"12/31/2020"}};
  auto *showDates = Child<QComboBox>(w, "ShowDates");
  for (const auto &c : cases) {
    showDates->setCurrentText(QLatin1String(c.format));
    EXPECT_EQ(Cell(w, 9, kCaptionDate), QStringView(c.shown)) << c.format;
  }
}

TEST(fm_form_main_Adjust, MissingNameFromMemoFollowsTheBox) {
  TempHome home;
  ModalScript script;
  auto window = StartWith(script, AppFixtures(), {QStringLiteral("checking.ofx")});
  TfmMain &w = *window;
  ASSERT_EQ(w.GridModel()->rowCount(), 2);
  // The name the program took from the memo is kept, to check that ticking the box again brings
  // back the same text.
  const QString fromMemo = Cell(w, 1, kCaptionPayee);
  ASSERT_FALSE(fromMemo.isEmpty());
  auto *box = Child<QCheckBox>(w, "DuplicatePayeeMemo");
  // The click goes near the left edge, onto the box itself, because a click beyond the label's
  // text would not toggle it.
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
  ASSERT_FALSE(box->isChecked());
  EXPECT_EQ(Cell(w, 1, kCaptionPayee), u"");
  // This row has a name of its own, so the box does not affect it.
  EXPECT_EQ(Cell(w, 0, kCaptionPayee), u"Corner Grocery");
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
  EXPECT_EQ(Cell(w, 1, kCaptionPayee), fromMemo);
  // Only the payee follows the box; the memo it was taken from stays whole.
  EXPECT_EQ(Cell(w, 1, kCaptionMemo), u"POS PURCHASE COFFEE SHOP 1234");
}

} // namespace
