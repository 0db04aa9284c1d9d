/*
 * Tables of inputs and expected results pin down how raw statement descriptions turn into payee
 * names and check numbers. The small text helpers come first, then the removal of bank phrases,
 * then DescriptionToPayee, whose rows combine those effects with rules for digit groups, prefixes
 * and letter case. Its later tests cover very long input and the fallback when cleaning would
 * leave nothing. Check number extraction comes last and works on the raw text. Tests that involve
 * dates use a fixture that fixes the shared format settings and clock before each test.
 */
#include <gtest/gtest.h>

#include <QDateTime>

#include "model/ParserCommons.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/FormatSettings.h"
#include "tests/support/QtPrinters.h"

namespace {

// Payee and bank-phrase tests read dates: fix the locale's formats and the clock.
class DescriptionCleanup : public ::testing::Test {
protected:
  // FormatSettings() gives access to shared settings, so the assignment outlasts this object.
  // Writing the whole value before each test overwrites anything an earlier test changed.
  void SetUp() override {
    rtl::FormatSettings() = rtl::TFormatSettings::Invariant();
    // With the clock pinned to 15 March 2024, date reading cannot give different results on
    // different days.
    rtl::SetClock(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
  }
  // The replaced clock is shared too and would otherwise stay at the fixed time for tests that run
  // later in the same process.
  void TearDown() override { rtl::ResetClock(); }
};

// QString compares null and empty as equal, so a row that expects QString() accepts either and
// cannot tell them apart.
struct TextCase {
  QString input;
  QString expected;
};

// The entity is matched in any letter case and replaced without adding blanks, which is why
// "Smith&AMP;Co" closes up to "SmithandCo". A bare "&", as in AT&T, is no entity and stays.
TEST(ParserCommons, CleanupTextReplacesEntitiesDotsBulletsAndQuotes) {
  const TextCase cases[] = {
      {QStringLiteral("Smith &amp; Co"), QStringLiteral("Smith and Co")},
      {QStringLiteral("Smith&AMP;Co"), QStringLiteral("SmithandCo")},
      {QStringLiteral(u"A \u2022 B"), QStringLiteral("A - B")},
      {QStringLiteral(u"Caf\u00B7Bar"), QStringLiteral("Caf-Bar")},
      {QStringLiteral(u"\u2018quoted"), QStringLiteral("'quoted")},
      {QStringLiteral("AT&T"), QStringLiteral("AT&T")},
      {QStringLiteral("plain text"), QStringLiteral("plain text")},
      {QString(), QString()},
  };
  // EXPECT_EQ does not stop the test, so the remaining rows still run after a mismatch; the
  // streamed input tells which row failed.
  for (const TextCase &c : cases)
    EXPECT_EQ(CleanupText(c.input), c.expected) << c.input.toStdString();
}

// Blanks count as number characters here, so "Page 1 of 3" closes up to "Pageof". A tab does not
// and survives, so callers can still find it in the result.
TEST(ParserCommons, RemoveNumberCharsKeepsOnlyOtherCharacters) {
  const TextCase cases[] = {
      {QStringLiteral("01/15/2019"), QString()},
      {QStringLiteral("Page 1 of 3"), QStringLiteral("Pageof")},
      {QStringLiteral("1,234.56-"), QString()},
      {QStringLiteral("Statement\tA"), QStringLiteral("Statement\tA")},
  };
  for (const TextCase &c : cases)
    EXPECT_EQ(RemoveNumberChars(c.input), c.expected) << c.input.toStdString();
}

// A blank followed by T goes in any letter case, and not just at the end: "A TEST" loses " T" and
// becomes "AEST", while its last T, with no blank before it, stays. Leading zeros are kept because
// the result is text, not a number.
TEST(ParserCommons, RemoveMarksDropsMarkersAndTrailingT) {
  const TextCase cases[] = {
      {QStringLiteral("*1234 T"), QStringLiteral("1234")},
      {QStringLiteral(" 1234 t "), QStringLiteral("1234")},
      {QStringLiteral("^<12>|34"), QStringLiteral("1234")},
      {QStringLiteral(u"\u2022 567"), QStringLiteral("567")},
      {QStringLiteral("00567"), QStringLiteral("00567")},
      {QStringLiteral("A TEST"), QStringLiteral("AEST")},
      {QString(), QString()},
  };
  for (const TextCase &c : cases)
    EXPECT_EQ(RemoveMarks(c.input), c.expected) << c.input.toStdString();
}

// A date goes only when it is complete and stands free at an end: "01/15" without a year stays,
// and so does "2019-01-15X" with a letter attached. After a phrase is cut, a leftover "#" or ","
// goes as well, but the number behind the "#" is kept, so "#4471 GAS CO" gives "4471 GAS CO".
TEST_F(DescriptionCleanup, RemoveBankPhrasesDropsPhrasesAndDatesAtEitherEnd) {
  const TextCase cases[] = {
      {QStringLiteral("Direct Debit to CITY POWER"), QStringLiteral("CITY POWER")},
      {QStringLiteral("DIRECT DEBIT PAYMENT TO City Power"), QStringLiteral("City Power")},
      {QStringLiteral("01/15/2019 RIVER CAFE"), QStringLiteral("RIVER CAFE")},
      {QStringLiteral("RIVER CAFE 01/15/2019"), QStringLiteral("RIVER CAFE")},
      {QStringLiteral("CAFE 01/15/2019"), QStringLiteral("CAFE")},
      {QStringLiteral("01/15 RIVER CAFE"), QStringLiteral("01/15 RIVER CAFE")},
      {QStringLiteral("BILL PAYMENT TO #4471 GAS CO"), QStringLiteral("4471 GAS CO")},
      {QStringLiteral("Debit Card Purchase, RIVER CAFE"), QStringLiteral("RIVER CAFE")},
      {QStringLiteral("^STAR^"), QStringLiteral("STAR")},
      {QStringLiteral("RIVERSIDE 2019-01-15X"), QStringLiteral("RIVERSIDE 2019-01-15X")},
      {QString(), QString()},
  };
  for (const TextCase &c : cases)
    EXPECT_EQ(RemoveBankPhrases(c.input), c.expected) << c.input.toStdString();
}

// Unlike RemoveBankPhrases, this also drops the reference numbers around the merchant. In
// "CHECKCARD 0115 RIVER CAFE 5521" the prefix, the number after it and the number at the end all
// go. After the ATM prefix both "01/15" and "123" are taken, leaving "MAIN ST".
TEST_F(DescriptionCleanup, DescriptionToPayeeKeepsTheMerchant) {
  const TextCase cases[] = {
      {QStringLiteral("POS PURCHASE 1234 HILLSIDE GROCERY"), QStringLiteral("HILLSIDE GROCERY")},
      {QStringLiteral("POS PURCHASE COFFEE SHOP 1234"), QStringLiteral("COFFEE SHOP")},
      {QStringLiteral("CHECKCARD 0115 RIVER CAFE 5521"), QStringLiteral("RIVER CAFE")},
      {QStringLiteral("ACH DEBIT CITY POWER 4471"), QStringLiteral("CITY POWER")},
      {QStringLiteral("ATM WITHDRAWAL AUTHORIZED ON 01/15 123 MAIN ST"), QStringLiteral("MAIN ST")},
      {QStringLiteral("VISA DEBIT PURCHASE 4412 AMAZON.COM"), QStringLiteral("AMAZON.COM")},
      {QStringLiteral("Debit Card Purchase at SHELL 1234"), QStringLiteral("SHELL")},
      {QStringLiteral("ONLINE TRANSFER TO SAVINGS 0042"), QStringLiteral("SAVINGS")},
      {QStringLiteral("PAYMENT TO ACME CORP"), QStringLiteral("ACME CORP")},
      {QStringLiteral("Direct Debit to CITY POWER"), QStringLiteral("CITY POWER")},
      {QStringLiteral("01/15/2019 RIVER CAFE"), QStringLiteral("RIVER CAFE")},
      {QStringLiteral("Smith &amp; Co 1234"), QStringLiteral("Smith and Co")},
      {QStringLiteral("TESCO STORES 3297, LONDON GB"), QStringLiteral("TESCO STORES LONDON GB")},
      {QStringLiteral("AT THE MARKET"), QStringLiteral("THE MARKET")},
      {QStringLiteral("JANITOR SUPPLY"), QStringLiteral("JANITOR SUPPLY")},
      {QStringLiteral("- RIVER CAFE -"), QStringLiteral("RIVER CAFE")},
  };
  for (const TextCase &c : cases)
    EXPECT_EQ(DescriptionToPayee(c.input), c.expected) << c.input.toStdString();
}

// Inside the text a digit group goes from three characters up: "1A2" is removed, while "12" stays,
// also in "A12", where the group starts after the letter. At the end of the text even a single
// digit goes, as in "STORE 5". A group that opens the text stays, as "12345 CAFE" shows.
TEST_F(DescriptionCleanup, DescriptionToPayeeDigitGroupsAndPurchaseWord) {
  // A comma turns into a blank and so splits groups: "12,34" becomes two groups of two characters,
  // and both stay. "CAFE 1,2" becomes "CAFE 1 2" and loses the 2; the end is cut once, so the 1
  // that is now last remains.
  const TextCase cases[] = {
      {QStringLiteral("HILLSIDE GROCERY 12-34 CITY"), QStringLiteral("HILLSIDE GROCERY CITY")},
      {QStringLiteral("CAFE 12 MAIN"), QStringLiteral("CAFE 12 MAIN")},
      {QStringLiteral("STORE 5"), QStringLiteral("STORE")},
      {QStringLiteral("7ELEVEN 4410 MAIN"), QStringLiteral("7ELEVEN MAIN")},
      {QStringLiteral("HILLSIDE PURCHASES 123"), QStringLiteral("HILLSIDE PURCHASES")},
      {QStringLiteral("HILLSIDE purchase"), QStringLiteral("HILLSIDE")},
      // A group runs from its first digit, "-" or "/" to its last one before the space or ","; letters
      // in between stay in it, letters before it stay out.
      {QStringLiteral("CAFE 1A2 MAIN"), QStringLiteral("CAFE MAIN")},
      {QStringLiteral("CAFE 123AB MAIN"), QStringLiteral("CAFE AB MAIN")},
      {QStringLiteral("CAFE A12 MAIN"), QStringLiteral("CAFE A12 MAIN")},
      {QStringLiteral("CAFE 12,34 MAIN"), QStringLiteral("CAFE 12 34 MAIN")},
      {QStringLiteral("CAFE 1,2"), QStringLiteral("CAFE 1")},
      {QStringLiteral("12345 CAFE"), QStringLiteral("12345 CAFE")},
      {QStringLiteral("CAFE 12-"), QStringLiteral("CAFE")},
      {QStringLiteral("CAFE  123   MAIN  9"), QStringLiteral("CAFE MAIN")},
      // Phrases are found whatever the letter case; a removal can join the text into a later phrase.
      {QStringLiteral("pos purchase 1234 hillside grocery"), QStringLiteral("hillside grocery")},
      {QStringLiteral("RIVER CARD CAFE"), QStringLiteral("RIVER CAFE")},
      {QStringLiteral("ACH DEB*IT CITY POWER"), QStringLiteral("CITY POWER")},
  };
  for (const TextCase &c : cases)
    EXPECT_EQ(DescriptionToPayee(c.input), c.expected) << c.input.toStdString();
}

// The prefix rule takes "AT " after a cut whatever its letter case, so a lower-case "at" that begins the
// merchant's name in other descriptions goes too.
TEST_F(DescriptionCleanup, DescriptionToPayeeTakesAtAfterAPrefixInAnyCase) {
  // The reference number between the prefix and "AT " has to go as well, or the "AT " would not be
  // next to the cut.
  const TextCase cases[] = {
      {QStringLiteral("POS PURCHASE 1234 AT HILLSIDE GROCERY"), QStringLiteral("HILLSIDE GROCERY")},
      {QStringLiteral("POS PURCHASE 1234 at HILLSIDE GROCERY"), QStringLiteral("HILLSIDE GROCERY")},
      {QStringLiteral("POS PURCHASE 1234 At Home Store"), QStringLiteral("Home Store")},
  };
  for (const TextCase &c : cases)
    EXPECT_EQ(DescriptionToPayee(c.input), c.expected) << c.input.toStdString();
}

// Very long memos (a statement line glued into one field) are read whole.
TEST_F(DescriptionCleanup, DescriptionToPayeeReadsVeryLongMemos) {
  // The memo is 10 + 4 * 20000 = 80010 characters long, and every one of its number groups has to
  // go.
  EXPECT_EQ(DescriptionToPayee(QStringLiteral("RIVER CAFE") + QStringLiteral(" 123").repeated(20000)),
            QStringLiteral("RIVER CAFE"));
  // In each repeat "12-34/56" is removed as one group and the comma becomes a blank, which leaves
  // " 7 8". The very last " 8" is a number at the end and goes too, hence two characters fewer
  // than 6000 * 4.
  EXPECT_EQ(DescriptionToPayee(QStringLiteral("RIVER") + QStringLiteral(" 12-34/56 7, 8").repeated(6000)),
            QStringLiteral("RIVER") + QStringLiteral(" 7 8").repeated(6000).left(6000 * 4 - 2));
  EXPECT_EQ(CollapseDoubleBlanks(QStringLiteral("A") + QString(20000, u' ') + QStringLiteral("B  C")),
            QStringLiteral("A B C"));
}

// When the whole description consists of phrases, marks or blanks, the input comes back unchanged,
// blanks included. An empty result is accepted just for empty input.
TEST_F(DescriptionCleanup, DescriptionToPayeeFallsBackInsteadOfEmptying) {
  const TextCase cases[] = {
      {QStringLiteral("DEPOSIT"), QStringLiteral("DEPOSIT")},
      {QStringLiteral("CARD PURCHASE"), QStringLiteral("CARD PURCHASE")},
      {QStringLiteral("PAYPAL TRANSFER"), QStringLiteral("PAYPAL TRANSFER")},
      {QStringLiteral("DEBIT"), QStringLiteral("DEBIT")},
      {QStringLiteral("^"), QStringLiteral("^")},
      {QStringLiteral("   "), QStringLiteral("   ")},
      {QString(), QString()},
  };
  for (const TextCase &c : cases)
    EXPECT_EQ(DescriptionToPayee(c.input), c.expected) << c.input.toStdString();
}

// These inputs have no exact expected payee. The test checks two rules that hold whatever the
// cleaning does: non-empty input gives a payee with visible text, and the payee is no longer than
// its input.
TEST_F(DescriptionCleanup, OddDescriptionsNeverGiveAnEmptyPayee) {
  QString longDescription;
  // Each round adds 25 characters, so the description reaches 12500 characters with a prefix, a
  // number and a time repeated throughout.
  for (int i = 0; i < 500; ++i)
    longDescription += QStringLiteral("POS PURCHASE 1 AT 10:30P ");
  const QString inputs[] = {
      QStringLiteral("-"),
      QStringLiteral("#"),
      QStringLiteral("*"),
      QStringLiteral(","),
      QStringLiteral("---"),
      QStringLiteral("123"),
      QStringLiteral("AT "),
      QStringLiteral("POS PURCHASE"),
      QStringLiteral("POS PURCHASE 1234"),
      QStringLiteral("LOAN PAYMENT NO 12"),
      QStringLiteral(u"\U0001F600 CAFE 12"),
      QStringLiteral(u"CAF\u00C9 \u00B7 12"),
      longDescription,
  };
  for (const QString &input : inputs) {
    const QString payee = DescriptionToPayee(input);
    // The message is cut to 60 characters so that a failure on the long description stays
    // readable.
    EXPECT_FALSE(payee.trimmed().isEmpty()) << input.left(60).toStdString();
    EXPECT_LE(payee.size(), input.size()) << input.left(60).toStdString();
    (void)ExtractCheckNumber(input);
  }
}

// The number is returned as text, so "00567" keeps its zeros. A card phrase does not hide a later
// check word: "CHECK CARD PURCHASE CHK 77" gives 77. No number comes back for zero, for eleven
// nines, for digits with letters attached, or for the rows that contain FOR, even though "PURCHASE
// CHK 5" alone gives 5.
TEST(ParserCommons, ExtractCheckNumberFindsTheNumberAfterACheckWord) {
  const TextCase cases[] = {
      {QStringLiteral("CHECK 1234"), QStringLiteral("1234")},
      {QStringLiteral("CHECK NO. 00567"), QStringLiteral("00567")},
      {QStringLiteral("CHK#123"), QStringLiteral("123")},
      {QStringLiteral("check #1034"), QStringLiteral("1034")},
      {QStringLiteral("Check No: 2001 paid"), QStringLiteral("2001")},
      {QStringLiteral("CHQ 000123"), QStringLiteral("000123")},
      {QStringLiteral("CHECK CARD PURCHASE CHK 77"), QStringLiteral("77")},
      {QStringLiteral("PAID FOR CHECK 55"), QString()},
      {QStringLiteral("PURCHASE CHK 5"), QStringLiteral("5")},
      {QStringLiteral("PURCHASE CHK 5 FOR CHEESE"), QString()},
      {QStringLiteral("CHEQUE 0"), QString()},
      {QStringLiteral("CHECKCARD 0115 RIVER CAFE"), QString()},
      {QStringLiteral("CHECK 99999999999"), QString()},
      {QStringLiteral("CHECK 12AB"), QString()},
      {QStringLiteral("CHECK"), QString()},
      {QStringLiteral("DEPOSIT 1234"), QString()},
      {QString(), QString()},
  };
  for (const TextCase &c : cases)
    EXPECT_EQ(ExtractCheckNumber(c.input), c.expected) << c.input.toStdString();
}

} // namespace
