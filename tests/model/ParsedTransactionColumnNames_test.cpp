/*
 * Checks the look-up of a column's kind, width and decimals by its caption, and the variables that
 * hold each master column's position. The first is a plain function of the text. The second is
 * state shared by the whole program: one test expects it unassigned, and the test after it fills
 * it in, reads it in both directions and resets it at the end. A test added here that assigns
 * positions needs the same reset, or the check for unassigned variables can fail depending on the
 * order of the tests.
 */
#include <gtest/gtest.h>

#include <QString>

#include "model/ParsedTransactionColumnNames.h"
#include "platform/rtl/UnitState.h"
#include "tests/support/QtPrinters.h"

namespace {

using enum TParsedColumnType;

// The three expected values are the column's kind, its width and its number of decimals, in that
// order.
struct AttributeCase {
  const char16_t *caption;
  TParsedColumnAttributes expected;
};

// Used only for failure messages. The names are picked by the enum's numeric value, so they must
// stay in the order of TParsedColumnType; the check that ctDate is 4 guards the last place.
const char *TypeName(TParsedColumnType t) {
  static const char *const names[] = {"ctString", "ctInteger", "ctCurrency", "ctCheckbox", "ctDate"};
  return names[int(t)];
}

TEST(ParsedTransactionColumnNames, GivesTheKindWidthAndDecimalsOfEachKnownCaption) {
  // Decimals are 2 even for text and integer columns; only Price, Rate and Quantity of Shares have
  // 6. The split captions are known from 1 to 8, so "Split 9" and plain "Split" fall through to
  // the default of text, width 10.
  const AttributeCase cases[] = {
      {u"Row #", {ctInteger, 5, 2}},
      {u"\u2714", {ctCheckbox, 2, 2}},
      {u"Date", {ctString, 7, 2}}, // dates are text columns, never ctDate
      {u"Amount", {ctCurrency, 7, 2}},
      {u"Debit", {ctCurrency, 7, 2}},
      {u"Credit", {ctCurrency, 7, 2}},
      {u"Withdrawal", {ctCurrency, 7, 2}},
      {u"Deposit", {ctCurrency, 7, 2}},
      {u"Name (Payee/r)", {ctString, 11, 2}},
      {u"Name Type", {ctString, 11, 2}},
      {u"Memo", {ctString, 12, 2}},
      {u"Notes", {ctString, 12, 2}},
      {u"Description", {ctString, 12, 2}},
      {u"Doc/Check #", {ctString, 4, 2}},
      {u"Balance", {ctCurrency, 8, 2}},
      {u"Unique Trans. ID", {ctString, 8, 2}},
      {u"Address", {ctString, 10, 2}},
      {u"Address2", {ctString, 10, 2}},
      {u"Category", {ctString, 6, 2}},
      {u"Cleared", {ctString, 4, 2}},
      {u"Reimburse", {ctString, 4, 2}},
      {u"Investment Action", {ctString, 4, 2}},
      {u"Security ID", {ctString, 4, 2}},
      {u"Security Name", {ctString, 4, 2}},
      {u"Ticker", {ctString, 4, 2}},
      {u"Price", {ctCurrency, 6, 6}},
      {u"Rate", {ctCurrency, 6, 6}},
      {u"Quantity of Shares", {ctCurrency, 10, 6}},
      {u"Commission", {ctCurrency, 10, 2}},
      {u"Initiated", {ctString, 6, 2}},
      {u"Settle Date", {ctString, 6, 2}},
      {u"Trade Date", {ctString, 6, 2}},
      {u"Currency", {ctString, 7, 2}},
      {u"Bank ID", {ctString, 6, 2}},
      {u"DEBIT/CREDIT", {ctString, 5, 2}},
      {u"Account Name", {ctString, 12, 2}},
      {u"Account Type", {ctString, 12, 2}},
      {u"Account #", {ctString, 12, 2}},
      {u"Split 1", {ctCurrency, 10, 2}},
      {u"Split 5", {ctCurrency, 10, 2}},
      {u"Split 8", {ctCurrency, 10, 2}},
      // Anything else gets the default: exact, case-sensitive comparison.
      {u"row #", {ctString, 10, 2}},
      {u"Row # ", {ctString, 10, 2}},
      {u" Amount", {ctString, 10, 2}},
      {u"AMOUNT", {ctString, 10, 2}},
      {u"Split 9", {ctString, 10, 2}},
      {u"Split", {ctString, 10, 2}},
      {u"Class", {ctString, 10, 2}},
      {u"Reference", {ctString, 10, 2}},
      {u"", {ctString, 10, 2}},
  };
  for (const AttributeCase &c : cases) {
    const QString caption = QString::fromUtf16(c.caption);
    const TParsedColumnAttributes got = GetColumnAttributes(caption);
    EXPECT_EQ(got, c.expected) << caption.toStdString() << ": got " << TypeName(got.columntype) << " "
                               << got.width << " " << got.decimals;
  }
  EXPECT_EQ(GetColumnAttributes(u"nothing"), DefaultColumnAttributes);
  EXPECT_EQ(int(ctDate), 4);
}

TEST(ParsedTransactionColumnNames, EqualTextsUnderDifferentNamesCompareEqual) {
  // Several constants hold the same text for different lists. Code that looks up a caption cannot
  // tell from the text alone which list it came from.
  EXPECT_EQ(kCaptionDescription, kCategoryListCaptions[2]);
  EXPECT_EQ(kCaptionSplit, kMemorizedCaptions[6]);
  EXPECT_EQ(kCaptionDate, kMemorizedCaptions[1]);
  EXPECT_EQ(kCaptionCheck.size(), 1);
  EXPECT_EQ(kCaptionCheck[0].unicode(), 0x2714);
}

TEST(ParsedTransactionColumnNames, IndexVariablesReadNotInListUntilAssigned) {
  // kNotInMasterList is 255, a value the variables can hold themselves, so an unassigned column
  // needs no separate flag.
  for (int i = 0; i < kMasterColumnCount; ++i)
    EXPECT_EQ(ParsedColumnIndex(TMasterColumn(i)), kNotInMasterList) << "column " << i;
  // No column holds any position yet, 255 included (every variable reads 255 at this point).
  for (int position : {-1, 0, 1, 34, 35, 254, 255, 256, 1000})
    EXPECT_FALSE(MasterColumnAt(position).has_value()) << position;
  EXPECT_EQ(ParsedColumnIndexOf(u"Date"), kNotInMasterList);
}

TEST(ParsedTransactionColumnNames, PositionsFindTheirColumnAndOtherCaptionsNeverMatch) {
  // Gives each column its own ordinal as position. TradeDate, at 34, is the last one, which is why
  // 35 finds nothing below.
  for (int i = 0; i < kMasterColumnCount; ++i)
    SetParsedColumnIndex(TMasterColumn(i), quint8(i));
  EXPECT_EQ(MasterColumnAt(0), TMasterColumn::Check);
  EXPECT_EQ(MasterColumnAt(3), TMasterColumn::Amount);
  EXPECT_EQ(MasterColumnAt(34), TMasterColumn::TradeDate);
  EXPECT_FALSE(MasterColumnAt(35).has_value());
  // 255 marks a column without a position and must not be found as a position, even though a
  // variable may hold it.
  EXPECT_FALSE(MasterColumnAt(255).has_value());
  EXPECT_EQ(ParsedColumnIndexOf(u"Amount"), 3);
  EXPECT_EQ(ParsedColumnIndexOf(u"Trade Date"), 34);
  for (QStringView other : {QStringView(u"Split 1"), QStringView(u"Split"), QStringView(u"Debit"),
                            QStringView(u"amount"), QStringView(u"Notes")})
    EXPECT_EQ(ParsedColumnIndexOf(other), kNotInMasterList) << other.toString().toStdString();

  // Two columns claiming one position: the first in master order wins.
  SetParsedColumnIndex(TMasterColumn::TradeDate, 3);
  // TradeDate has just been moved from 34 to 3, where Amount already is. Amount comes earlier in
  // master order, so it is still the one returned.
  EXPECT_EQ(MasterColumnAt(3), TMasterColumn::Amount);

  // Puts the shared variables back to unassigned, both to check the reset itself and to leave
  // nothing behind for later tests.
  rtl::ResetAllUnitState();
  EXPECT_EQ(ParsedColumnIndex(TMasterColumn::Amount), kNotInMasterList);
  EXPECT_FALSE(MasterColumnAt(3).has_value());
}

} // namespace
