/*
 * Checks TMatchHelper with tables of small cases and a few hand-written call sequences. A row of
 * text, quoted keyword list, mode and extra value goes through RunMatch to Match, and
 * ExpectMatches prints the whole row when the answer differs from the expected one. Splitting and
 * building keyword lists are checked on their own, since matching works on the cleaned,
 * upper-cased items they give. The MatchList tests hand one exclude list from call to call, so the
 * order of those calls decides which column is found. Other tests change or free strings between
 * calls, so that an answer remembered for old characters would show up as a failure.
 */
#include "model/MatchHelper.h"

#include <gtest/gtest.h>

namespace {

// Match takes two flags rather than a mode: Exact sets the first, StartsWith the second, and
// Contains is the case where both are false.
enum class Mode { Exact, Contains, StartsWith };

// The texts are UTF-8 literals that RunMatch converts with fromUtf8, so accented and Cyrillic rows
// reach Match as real letters. The extra value stands apart from the keyword list because Match
// takes it as an argument of its own.
struct MatchCase {
  const char *text;
  const char *keywords;
  Mode mode;
  const char *extra;
  bool expected;
};

bool RunMatch(const MatchCase &c) {
  return TMatchHelper::Match(QString::fromUtf8(c.text), QString::fromUtf8(c.keywords), c.mode == Mode::Exact,
                             c.mode == Mode::StartsWith, QString::fromUtf8(c.extra));
}

// Uses EXPECT rather than ASSERT, so one failing row does not hide the rows after it. The row's
// texts go into the message because the failing source line is the same for each row.
void ExpectMatches(const std::vector<MatchCase> &cases) {
  for (const MatchCase &c : cases) {
    const char *mode = c.mode == Mode::Exact      ? "exact"
                       : c.mode == Mode::Contains ? "contains"
                                                  : "starts-with";
    EXPECT_EQ(RunMatch(c), c.expected)
        << "text [" << c.text << "] keywords [" << c.keywords << "] " << mode << " extra [" << c.extra << "]";
  }
}

QStringList Items(const char *commaText) { return TMatchHelper::KeywordItems(QString::fromUtf8(commaText)); }

} // namespace

TEST(MatchHelper, ComparesExactlyAfterRemovingPunctuationBlanksAndCase) {
  // Both sides are cleaned before they are compared. "Amount ($)" loses its blank, brackets and
  // dollar sign and becomes AMOUNT, which matches, while "Amount (USD)" becomes AMOUNTUSD and
  // fails. In the row with a doubled backslash the text holds a backslash followed by the letter
  // t, not a tab, so that t is the one DATE needs.
  ExpectMatches({
      {"Amount ($)", "\"AMOUNT\"", Mode::Exact, "", true},
      {"Amount (USD)", "\"AMOUNT\"", Mode::Exact, "", false},
      {"Date:", "\"DATE\"", Mode::Exact, "", true},
      {"Date of posting", "\"DATE\"", Mode::Exact, "", false},
      {"date", "\"Date\"", Mode::Exact, "", true},
      {"Trans. Date", "\"TRANS DATE\"", Mode::Exact, "", true},
      {"DOB", "\"D.O.B.\"", Mode::Exact, "", true},
      {"D.O.B.", "\"DOB\"", Mode::Exact, "", true},
      {"Check #", "\"CHECK\"", Mode::Exact, "", true},
      {"Amount €", "\"AMOUNT\"", Mode::Exact, "", true},
      {"Amount £¥", "\"AMOUNT\"", Mode::Exact, "", true},
      {"Â Amount™®", "\"AMOUNT\"", Mode::Exact, "", true},
      {"*D&a\\t|e=-'`", "\"DATE\"", Mode::Exact, "", true},
      {"â Amount", "\"AMOUNT\"", Mode::Exact, "", false},         // only the capital is removed
      {"Amount, USD", "\"AMOUNTUSD\"", Mode::Exact, "", false},   // the comma stays
      {"Amount\"", "\"AMOUNT\"", Mode::Exact, "", false},         // the double quote stays
      {"Date\tposted", "\"DATEPOSTED\"", Mode::Exact, "", false}, // a tab is not a blank
      {"Date\u00A0posted", "\"DATEPOSTED\"", Mode::Exact, "", false},
      {"débit", "\"DÉBIT\"", Mode::Exact, "", true}, // accented letters upper-case too
      {"Débit", "\"DEBIT\"", Mode::Exact, "", false},
      {"Дата", "\"ДАТА\"", Mode::Exact, "", true},
  });
}

TEST(MatchHelper, ContainsAndStartsWithTestTheFirstOccurrence) {
  // StartsWith wants the keyword at position 0 of the cleaned text: in CARDDEBIT the word DEBIT is
  // found at 4, so Contains accepts it and StartsWith does not. One fitting item of the list is
  // enough, as "Posting Date" shows: DATE is not at its start but POST is. "Valor (R$)" keeps its
  // R and becomes VALORR, so it fails in Exact mode but still starts with VALOR.
  ExpectMatches({
      {"Date of posting", "\"DATE\"", Mode::Contains, "", true},
      {"Date of posting", "\"DATE\"", Mode::StartsWith, "", true},
      {"Card Debit", "\"DEBIT\"", Mode::Contains, "", true},
      {"Card Debit", "\"DEBIT\"", Mode::StartsWith, "", false},
      {"Debit Card Purchase", "\"DEBIT PURCHASE\",\"DEBIT CARD PURCHASE\"", Mode::StartsWith, "", true},
      {"Debit Debit", "\"DEBIT\"", Mode::StartsWith, "", true},
      {"Posting Date", "\"DATE\",\"POST\"", Mode::StartsWith, "", true},
      {"Posting Date", "\"DATE\",\"TRANS\"", Mode::StartsWith, "", false},
      {"Valor (R$)", "\"Valor\"", Mode::Exact, "", false},
      {"Valor (R$)", "\"Valor\"", Mode::StartsWith, "", true},
      {"The new balance", "\"NEW BALANCE\"", Mode::Contains, "", true},
      {"The new balance", "\"NEW BALANCE\"", Mode::StartsWith, "", false},
      {"", "\"DATE\"", Mode::Contains, "", false},
  });
}

TEST(MatchHelper, KeepsAPaymentBeforeAnSWordApartFromPayments) {
  // A single blank between "payment" and a following s turns into an underscore before the other
  // blanks go, so "Payment Sent" becomes PAYMENT_SENT and no longer contains PAYMENTS. The order
  // of the steps matters: punctuation goes first, then the underscore is put in, then the blanks
  // are removed. "Pay ment sent" therefore ends as PAYMENTSENT, because "payment s" did not exist
  // yet when it was looked for.
  ExpectMatches({
      {"Payment Sent", "\"PAYMENTS\"", Mode::Contains, "", false},
      {"Payment Sent", "\"PAYMENT\"", Mode::Contains, "", true},
      {"PAYMENT SENT", "\"PAYMENT_SENT\"", Mode::Exact, "", true},
      {"payment sent", "\"PAYMENTSENT\"", Mode::Exact, "", false},
      {"Payments", "\"PAYMENTS\"", Mode::Exact, "", true},
      {"Payment  Sent", "\"PAYMENTS\"", Mode::Contains, "", true},  // two blanks: no "payment s"
      {"Payment-Sent", "\"PAYMENT_SENT\"", Mode::Exact, "", false}, // "-" goes first, so "paymentSent"
      {"Payment. Sent", "\"PAYMENT_SENT\"", Mode::Exact, "", true}, // "." goes first, then it is kept apart
      {"Café payment sent", "\"CAFÉPAYMENT_SENT\"", Mode::Exact, "", true},
      {"Pay ment sent", "\"PAYMENTSENT\"", Mode::Exact, "", true},
  });
}

TEST(MatchHelper, AddsAnExtraValueOnlyWhenNewAndKeepsItsBlanks) {
  // The extra value is matched without regard to letter case but is not cleaned like a keyword.
  // The text "Fecha Valor" becomes FECHAVALOR, so an extra value that still holds its blank cannot
  // be found in it. An empty extra value adds no item: with an empty list as well there is nothing
  // to compare, and even an empty text fails in Exact mode.
  ExpectMatches({
      {"Fecha", "\"DATE\"", Mode::Exact, "fecha", true},
      {"Fecha", "\"DATE\"", Mode::Contains, "ech", true},
      {"Fecha Valor", "\"DATE\"", Mode::Contains, "fecha valor", false}, // a blank never matches
      {"Fecha.Valor", "\"DATE\"", Mode::Exact, "FECHA.VALOR", false},    // nor does a dot
      {"Date", "\"DATE\"", Mode::Exact, "date", true},                   // already in the list
      {"Date", "\"DATE\"", Mode::Exact, "", true},
      {"Date", "", Mode::Exact, "", false},
      {"Date", "", Mode::Contains, "", false},
      {"", "", Mode::Exact, "", false},
      {"", "", Mode::Contains, "", false},
      {"Date", "", Mode::StartsWith, "Da", true},
      {"Date", "", Mode::StartsWith, "te", false},
  });
}

TEST(MatchHelper, MatchesAnEmptyTextOnlyAgainstAnEmptyItemInExactMode) {
  // The comma after "DATE" makes a second, empty item. Exact mode accepts it for a text that is
  // empty after cleaning, such as "()". Contains and StartsWith ignore an empty item; otherwise
  // "Memo" would match it, since an empty string is found in any text.
  ExpectMatches({
      {"", "\"DATE\",", Mode::Exact, "", true},
      {"()", "\"DATE\",", Mode::Exact, "", true},
      {"", "\"DATE\",", Mode::Contains, "", false},
      {"", "\"DATE\",", Mode::StartsWith, "", false},
      {"", "\"DATE\",,\"AMOUNT\"", Mode::Exact, "", true},
      {"", "\"DATE\",\"AMOUNT\"", Mode::Exact, "", false},
      {"Memo", "\"DATE\",", Mode::Contains, "", false},
  });
}

TEST(MatchHelper, SplitsAKeywordListAsCommaText) {
  // Compares whole lists, so a lost or additional empty item is caught as well as a wrong text.
  struct Case {
    const char *text;
    QStringList items;
  };
  // Outside quotes a control character separates items much as a comma does, but a tab right
  // before a comma still makes one break, so "A\t,B" gives two items and "A,,B" three. Inside
  // quotes commas and tabs are kept and a doubled quote stands for one. A closing quote ends its
  // item even without a comma, hence AB and CD. The literals after \x01 and \x1F are broken in two
  // because the hex escape would otherwise swallow the letter that follows.
  const std::vector<Case> cases = {
      {"", {}},
      {"\"DATE\"", {"DATE"}},
      {"\"Date\",\"Post Date\"", {"DATE", "POSTDATE"}},
      {"\"D.O.B.\"", {"DOB"}},
      {"\"A,B\",C", {"A,B", "C"}},
      {"\"SAY \"\"HI\"\"\"", {"SAY\"HI\""}},
      {"A,,B", {"A", "", "B"}},
      {"A,", {"A", ""}},
      {",A", {"", "A"}},
      {",", {"", ""}},
      {"A\tB,C", {"A", "B", "C"}},
      {"A\t,B", {"A", "B"}},
      {"\"A\tB\",C", {"A\tB", "C"}},
      {"\"AB\"CD,E", {"AB", "CD", "E"}},
      {"\"OPEN", {"OPEN"}},
      {"\"", {""}},
      {"\"\"", {""}},
      {"\"\"\"\"", {"\""}},
      {"\"😀\",ü", {"😀", "Ü"}},
      {"A\x01"
       "B",
       {"A", "B"}},
      {"\x1F"
       "A,B\x1F",
       {"A", "B"}},
      {"\"Débit\",\"Дата\"", {"DÉBIT", "ДАТА"}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Items(c.text), c.items) << "list [" << c.text << "]";
  // A NUL ends an item like any other control character (and never stalls the split).
  EXPECT_EQ(TMatchHelper::KeywordItems(QString("A") + QChar(0) + "B," + QChar(0)), (QStringList{"A", "B"}));
}

TEST(MatchHelper, GivesTheSameAnswerForEqualListTextsHeldApart) {
  const QString first = QStringLiteral("\"DATE\",\"POST\"");
  QString second = first;
  // The assignment lets both strings share one buffer; detaching gives second its own copy. The
  // texts are then equal but lie at different addresses, so a look-up by address alone could not
  // treat them as one list.
  second.detach();
  EXPECT_TRUE(TMatchHelper::Match(QStringLiteral("Posted"), first, false, true));
  EXPECT_TRUE(TMatchHelper::Match(QStringLiteral("Posted"), second, false, true));
  // A list text given as raw characters that then change in place.
  char16_t buffer[] = u"\"AAAA\"";
  // fromRawData wraps the buffer without copying it, so buffer must outlive raw. The length 6
  // covers the two quotes and four letters and leaves out the terminating zero.
  const QString raw = QString::fromRawData(reinterpret_cast<const QChar *>(buffer), 6);
  EXPECT_TRUE(TMatchHelper::Match(QStringLiteral("aaaa"), raw, true, false));
  // Overwrites positions 1 to 4, the letters between the quotes. The string keeps its address and
  // length while its content becomes "BBBB", so only the characters themselves can tell that the
  // list has changed.
  std::fill(buffer + 1, buffer + 5, u'B');
  EXPECT_FALSE(TMatchHelper::Match(QStringLiteral("aaaa"), raw, true, false));
  EXPECT_TRUE(TMatchHelper::Match(QStringLiteral("bbbb"), raw, true, false));
  // A list text built in a buffer that is then reused for another list must not answer for the old one.
  for (int round = 0; round < 3; ++round) {
    // Rounds 0 and 2 hold BBBB and round 1 holds AAAA, so only round 1 may match "aaaa".
    QString list = round % 2 ? QStringLiteral("\"AAAA\"") : QStringLiteral("\"BBBB\"");
    // Moves the text into a buffer that is freed when the round ends, which lets the next round's
    // list land at the same address.
    list.detach();
    EXPECT_EQ(TMatchHelper::Match(QStringLiteral("aaaa"), list, true, false), round % 2 == 1)
        << "round " << round;
  }
}

TEST(MatchHelper, AnswersForTheTextAsItIsNowAfterItChanged) {
  const QString list = QStringLiteral("\"AAAA\"");
  // A text changed in place after a match.
  QString text = QStringLiteral("aaaa");
  // Gives text a buffer of its own, so that the writes to text[0] below can happen in place. With
  // a shared buffer the write would go to a fresh copy at another address and would not test what
  // is meant here.
  text.detach();
  EXPECT_TRUE(TMatchHelper::Match(text, list, true, false));
  for (const char *other : {"c", "d", "e", "f", "g"}) // texts matched in between
    EXPECT_FALSE(TMatchHelper::Match(QString::fromLatin1(other), list, true, false));
  text[0] = u'b';
  EXPECT_FALSE(TMatchHelper::Match(text, list, true, false));
  // Going back to the first content must bring back the first answer, so the failed match in
  // between may not stick either.
  text[0] = u'a';
  EXPECT_TRUE(TMatchHelper::Match(text, list, true, false));
  // Texts built in turn, each perhaps where the one before was freed.
  for (int round = 0; round < 4; ++round) {
    QString t = round % 2 ? QStringLiteral("aaaa") : QStringLiteral("bbbb");
    // As with the lists above, the detached buffer dies with the round and its address may be used
    // again for a text of the same length.
    t.detach();
    EXPECT_EQ(TMatchHelper::Match(t, list, true, false), round % 2 == 1) << "round " << round;
  }
  // A text given as raw characters that then change in place.
  char16_t buffer[] = u"aaaa";
  const QString raw = QString::fromRawData(reinterpret_cast<const QChar *>(buffer), 4);
  EXPECT_TRUE(TMatchHelper::Match(raw, list, true, false));
  // All four letters change under a string whose address and length stay the same, and the answer
  // has to turn to false.
  std::fill(buffer, buffer + 4, u'b');
  EXPECT_FALSE(TMatchHelper::Match(raw, list, true, false));
}

TEST(MatchHelper, MatchListClaimsEachColumnOnce) {
  // "Amount #2" counts as AMOUNT because a number after "#" is dropped for the comparison. It
  // stands before the plain "Amount" and so is found first.
  const QStringList captions = {"Date", "Amount #2", "Amount"};
  QStringList exclude;
  // A hit is also a claim: the caption is added to exclude, upper-cased but with its "#2". That
  // keeps it distinct from "Amount", which the next call can still find at index 2. The third call
  // finds both claimed and returns -1.
  EXPECT_EQ(TMatchHelper::MatchList(captions, "\"AMOUNT\"", true, false, "", &exclude), 1);
  EXPECT_EQ(exclude, QStringList{"AMOUNT #2"});
  EXPECT_EQ(TMatchHelper::MatchList(captions, "\"AMOUNT\"", true, false, "", &exclude), 2);
  EXPECT_EQ(exclude, (QStringList{"AMOUNT #2", "AMOUNT"}));
  EXPECT_EQ(TMatchHelper::MatchList(captions, "\"AMOUNT\"", true, false, "", &exclude), -1);
  EXPECT_EQ(exclude.size(), 2);
}

TEST(MatchHelper, MatchListDryRunClaimsNothing) {
  const QStringList captions = {"Date", "Amount", "Balance"};
  // DATE is already claimed, so the keywords can only lead to "Amount" at index 1. Had a dry run
  // claimed it, the second round would return -1 instead.
  QStringList exclude = {"DATE"};
  for (int call = 0; call < 3; ++call)
    EXPECT_EQ(TMatchHelper::MatchList(captions, "\"DATE\",\"AMOUNT\"", true, false, "", &exclude, "", false,
                                      "", true),
              1)
        << "call " << call;
  EXPECT_EQ(exclude, QStringList{"DATE"});
  // Without an exclude list nothing is claimed either.
  EXPECT_EQ(TMatchHelper::MatchList(captions, "\"DATE\"", true, false), 0);
  // The repeated call gives 0 again, as no claim could be recorded without a list.
  EXPECT_EQ(TMatchHelper::MatchList(captions, "\"DATE\"", true, false), 0);
}

TEST(MatchHelper, MatchListSkipsExcludedNegativeAndUnwantedCandidates) {
  // One row holds the arguments of a MatchList call. A caption is chosen when it fits the
  // keywords, is not in exclude, does not fit negative and contains additional; expected is its
  // index, or -1.
  struct Case {
    QStringList captions;
    const char *keywords;
    bool exact, startsWith;
    // Compared without letter case: "Amount" here rules out the caption "amount", and one entry
    // rules out each caption with the same text.
    QStringList exclude;
    const char *negative;
    // When true, a negative keyword rejects a caption only if it stands at its start. "Card Debit
    // Amount" then stays eligible although it contains DEBIT.
    bool negativeStart;
    // Sought in the upper-cased caption but not upper-cased itself, so "POST" finds "Post Date"
    // and "post" finds nothing.
    const char *additional;
    int expected;
  };
  // The rows with "#" fix which suffix counts as a number. A sign and a blank before the digits
  // are accepted, but a blank or letter after them, a hexadecimal form or a value beyond 32 bits
  // is not. A refused suffix stays in the text, so "Amount #x" becomes AMOUNTX: Exact fails, while
  // StartsWith still succeeds.
  const std::vector<Case> cases = {
      {{"Date", "Amount #2", "Amount"}, "\"AMOUNT\"", true, false, {}, "", false, "", 1},
      {{"Amount #x"}, "\"AMOUNT\"", true, false, {}, "", false, "", -1},
      {{"Amount #x"}, "\"AMOUNT\"", false, true, {}, "", false, "", 0},
      {{"Amount #-3"}, "\"AMOUNT\"", true, false, {}, "", false, "", 0},
      {{"Amount #+3"}, "\"AMOUNT\"", true, false, {}, "", false, "", 0},
      {{"Amount #99999999999"}, "\"AMOUNT\"", true, false, {}, "", false, "", -1},
      {{"Amount #"}, "\"AMOUNT\"", true, false, {}, "", false, "", 0}, // "#" alone is removed anyway
      {{"Amount #2 #3"}, "\"AMOUNT\"", true, false, {}, "", false, "", -1},
      {{"Amount # 2"}, "\"AMOUNT\"", true, false, {}, "", false, "", 0},
      {{"Amount #2 "}, "\"AMOUNT\"", true, false, {}, "", false, "", -1},
      {{"Amount #2x"}, "\"AMOUNT\"", true, false, {}, "", false, "", -1},
      {{"Amount #x2"}, "\"AMOUNT\"", true, false, {}, "", false, "", -1}, // hexadecimal is no number
      {{"Amount #$2"}, "\"AMOUNT\"", true, false, {}, "", false, "", -1},
      {{"Amount #0x2"}, "\"AMOUNT\"", true, false, {}, "", false, "", -1},
      {{"amount"}, "\"AMOUNT\"", true, false, {"Amount"}, "", false, "", -1},
      {{"Amount", "Amount"}, "\"AMOUNT\"", true, false, {"amount"}, "", false, "", -1},
      {{"Debit Amount", "Amount"}, "\"AMOUNT\"", false, false, {}, "\"DEBIT\"", false, "", 1},
      {{"Card Debit Amount", "Amount"}, "\"AMOUNT\"", false, false, {}, "\"DEBIT\"", true, "", 0},
      {{"Debit Amount", "Amount"}, "\"AMOUNT\"", false, false, {}, "\"DEBIT\"", true, "", 1},
      {{"Date", "Post Date"}, "\"DATE\"", false, false, {}, "", false, "POST", 1},
      {{"Date", "Post Date"}, "\"DATE\"", false, false, {}, "", false, "post", -1},
      {{}, "\"DATE\"", false, false, {}, "", false, "", -1},
      {{"", "Date"}, "\"DATE\",", true, false, {}, "", false, "", 0},
      {{"Memo", "Débit"}, "\"DÉBIT\"", true, false, {}, "", false, "", 1},
  };
  for (const Case &c : cases) {
    // MatchList adds its claim to the list it is given, so it gets a copy and the table row stays
    // as written.
    QStringList exclude = c.exclude;
    const int found =
        TMatchHelper::MatchList(c.captions, QString::fromUtf8(c.keywords), c.exact, c.startsWith, "",
                                &exclude, c.negative, c.negativeStart, c.additional, false);
    EXPECT_EQ(found, c.expected) << "captions [" << c.captions.join('|').toStdString() << "] keywords ["
                                 << c.keywords << "] negative [" << c.negative << "] additional ["
                                 << c.additional << "]";
  }
}

TEST(MatchHelper, MatchListLeavesTheExcludeListAloneWhenNothingOrAnEmptyCaptionIsChosen) {
  // The entry X must come through all three calls alone. The second call does choose a column, the
  // empty caption that fits the empty item after the comma, but an empty text is not recorded as a
  // claim.
  QStringList exclude = {"X"};
  EXPECT_EQ(TMatchHelper::MatchList({}, "\"DATE\"", true, false, "", &exclude), -1);
  EXPECT_EQ(TMatchHelper::MatchList({"", "Date"}, "\"DATE\",", true, false, "", &exclude), 0);
  EXPECT_EQ(TMatchHelper::MatchList({"Memo"}, "\"DATE\"", true, false, "", &exclude), -1);
  EXPECT_EQ(exclude, QStringList{"X"});
}

TEST(MatchHelper, MatchListTakesStringListsAndTheirOwnLookUp) {
  // The same claiming rule for the string list class: the first call takes "Date" and the second
  // has to go on to "Amount". The claims are read back through Items().
  rtl::TStringList captions;
  captions.Items() = {"Date", "Amount"};
  rtl::TStringList exclude;
  EXPECT_EQ(TMatchHelper::MatchList(captions, "\"DATE\",\"AMOUNT\"", true, false, "", &exclude), 0);
  EXPECT_EQ(TMatchHelper::MatchList(captions, "\"DATE\",\"AMOUNT\"", true, false, "", &exclude), 1);
  EXPECT_EQ(exclude.Items(), (QStringList{"DATE", "AMOUNT"}));
}

TEST(MatchHelper, BuildsAKeywordListThatSplitsBackIntoItsItems) {
  // The groups are joined in the order given. The comma and the quotes inside the items are there
  // to break a list that is built without quoting.
  static constexpr std::u16string_view first[] = {u"Date", u"A,B", u"Say \"hi\""};
  static constexpr std::u16string_view second[] = {u"Post Date", u""};
  const QString list = TMatchHelper::KeywordList({first, second});
  // Items are put in quotes, inner quotes are doubled and the empty item becomes a pair of quotes.
  // The texts are not cleaned here; blanks and letter case go only when KeywordItems splits the
  // list again.
  EXPECT_EQ(list, QString::fromUtf8("\"Date\",\"A,B\",\"Say \"\"hi\"\"\",\"Post Date\",\"\""));
  EXPECT_EQ(TMatchHelper::KeywordItems(list), (QStringList{"DATE", "A,B", "SAY\"HI\"", "POSTDATE", ""}));
  EXPECT_EQ(TMatchHelper::KeywordList({}), QString());
  EXPECT_TRUE(TMatchHelper::Match("Post date", list, true, false));
}
