/*
 * Checks the transactions, accounts and securities that are filled from parsed input: what setters
 * derive, how text is cleaned, how balances and date ranges are worked out, and who frees what.
 * Accounts enter the shared list Accounts() when created and leave it when deleted, and several
 * tests count on that list being empty at their start. A transaction may be listed by an account
 * while a transaction list or a parent transaction owns it; the account frees only those that have
 * no such owner. The lifecycle tests at the end free these objects in different orders and use
 * TrackedTransaction to see that each goes exactly once. Securities live in a second shared list,
 * which stays absent until something is registered.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "model/ParsedTransaction.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Dates.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/UnitState.h"
#include "tests/support/QtPrinters.h"

namespace {

// Common ground for the four test groups named below, which differ only in name so that the output
// shows the area tested.
class ParsedModel : public ::testing::Test {
protected:
  // Fixed format settings keep the parsing of texts such as "1234.56" independent of the machine's
  // locale, and a fixed clock does the same for anything that reads the current time.
  void SetUp() override {
    rtl::FormatSettings() = rtl::TFormatSettings::Invariant();
    rtl::SetClock(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
  }
  // Only the clock is put back; the invariant format settings stay in force after the test.
  void TearDown() override { rtl::ResetClock(); }
};

using ParsedTransactionTest = ParsedModel;
using ParsedAccountTest = ParsedModel;
using SecuritiesTest = ParsedModel;
using ModelLifecycle = ParsedModel;

// A text that the cleaning changes visibly: the middle dot becomes a hyphen. A setter that stores
// its text as given returns the first form, one that cleans returns the second.
const QString MiddleDot = QStringLiteral(u"Caf\u00B7Bar");
const QString MiddleDotCleaned = QStringLiteral("Caf-Bar");

// A transaction that records which instances are alive, to prove each one is freed exactly once.
class TrackedTransaction : public TParsedTransaction {
public:
  // Passing an owner makes the account list the new transaction, so one created with plain new and
  // an account has a holder from the start.
  explicit TrackedTransaction(TParsedAccount *owner = nullptr) : TParsedTransaction(owner) {
    alive().insert(this);
  }
  ~TrackedTransaction() override {
    // erase returns the number of entries removed. A second destruction, or one of an object never
    // entered, would return 0 and fail here.
    EXPECT_EQ(alive().erase(this), 1u) << "freed twice or never created";
    freedOrder().push_back(this);
  }
  // Lives as long as the program and collects from each test that uses the class, so a test that
  // compares the order must clear it first.
  static std::vector<const TParsedTransaction *> &freedOrder() {
    static std::vector<const TParsedTransaction *> order;
    return order;
  }
  // Shared between tests like freedOrder. A transaction left over by one test would still be
  // counted in the next one that looks at the size.
  static std::set<const TParsedTransaction *> &alive() {
    static std::set<const TParsedTransaction *> set;
    return set;
  }
  // Looks up the address only and never reads the object, so it may be asked about a transaction
  // that is already gone.
  static bool isAlive(const TParsedTransaction *T) { return alive().count(T) > 0; }
};

TEST_F(ParsedTransactionTest, StartsWithDefaultsAndUntouched) {
  TParsedTransaction T;
  EXPECT_TRUE(T.Selected());
  // A rate of 1 leaves an amount unchanged where the two are multiplied, so a source without
  // exchange rates needs no special case.
  EXPECT_EQ(T.Rate(), 1.0);
  EXPECT_EQ(T.Amount(), 0);
  EXPECT_EQ(T.Price(), 0);
  EXPECT_FALSE(T.isTouched());
  EXPECT_TRUE(T.Notes().isEmpty());
  EXPECT_TRUE(T.RawCategory().isEmpty());
  EXPECT_EQ(T.Account(), nullptr);
  EXPECT_EQ(T.Splits().Count(), 0);
  EXPECT_EQ(T.Id(), 0);
  EXPECT_FALSE(T.HasCategory());
  EXPECT_FALSE(T.HasMemo());
}

TEST_F(ParsedTransactionTest, AmountInAndOutExcludeEachOtherWhenNotZero) {
  TParsedTransaction T;
  // Amount() is the incoming less the outgoing amount. Setting one side to a value other than zero
  // clears the other, so 3 out followed by 5 in gives 5 and not 2.
  T.SetAmountOut(3);
  T.SetAmountIn(5);
  EXPECT_EQ(T.AmountOut(), 0);
  EXPECT_EQ(T.Amount(), 5);

  TParsedTransaction U;
  U.SetAmountOut(3);
  // Zero is the exception: it does not clear the other side. A reader can pass an empty "in"
  // column after a filled "out" column and still end up with -3.
  U.SetAmountIn(0);
  EXPECT_EQ(U.AmountOut(), 3);
  EXPECT_EQ(U.Amount(), -3);

  TParsedTransaction V;
  V.SetAmountIn(4);
  V.SetAmountOut(2);
  EXPECT_EQ(V.AmountIn(), 0);
  EXPECT_EQ(V.Amount(), -2);
}

TEST_F(ParsedTransactionTest, AmountSetterSplitsIntoInAndOut) {
  struct Case {
    // An amount below zero goes to out as a positive number, any other to in, so at most one side
    // is set.
    double amount, in, out;
  } cases[] = {{-12.5, 0, 12.5}, {0, 0, 0}, {7.25, 7.25, 0}};
  for (const Case &c : cases) {
    TParsedTransaction T;
    // Starts from a wrong incoming amount, to show that SetAmount replaces both sides. With 99
    // left in place, -12.5 would read back as 86.5.
    T.SetAmountIn(99);
    T.SetAmount(c.amount);
    EXPECT_EQ(T.AmountIn(), c.in) << "Amount " << c.amount;
    EXPECT_EQ(T.AmountOut(), c.out) << "Amount " << c.amount;
    EXPECT_EQ(T.Amount(), c.amount) << "Amount " << c.amount;
  }
}

TEST_F(ParsedTransactionTest, FirstDateAlsoBecomesInitiatedDate) {
  TParsedTransaction T;
  const rtl::TDateTime first = rtl::EncodeDate(2019, 1, 5);
  // The initiated date was empty, so the first date fills it too. The second SetDate finds it
  // filled and changes Date() alone.
  T.SetDate(first);
  EXPECT_EQ(T.InitiatedDate(), first);
  T.SetDate(rtl::EncodeDate(2019, 1, 9));
  EXPECT_EQ(T.Date(), rtl::EncodeDate(2019, 1, 9));
  EXPECT_EQ(T.InitiatedDate(), first);
}

// A reader reading its own date again takes along what was filled from the first reading, and only that.
TEST_F(ParsedTransactionTest, ACorrectedDateTakesAlongWhatTheFirstReadingFilled) {
  // Two readings of one text with day and month exchanged, 1 December and 12 January, and two
  // unrelated dates that must not move with them.
  const rtl::TDateTime first = rtl::EncodeDate(2024, 12, 1), corrected = rtl::EncodeDate(2024, 1, 12),
                       own = rtl::EncodeDate(2024, 11, 30), posted = rtl::EncodeDate(2024, 12, 3);
  const struct {
    const char *name;
    std::function<void(TParsedTransaction &)> read; // what the reader set before correcting
    rtl::TDateTime initiated;                       // after CorrectDate(corrected)
    rtl::TDateTime was;                             // before CorrectDate existed (SetDate again)
  } cases[] = {
      {"filled by the first date", [&](auto &T) { T.SetDate(first); }, corrected, first},
      {"given on its own (OFX DTUSER)", [&](auto &T) { T.SetInitiatedDate(own), T.SetDate(first); }, own,
       own},
      {"given on its own, after the date", [&](auto &T) { T.SetDate(first), T.SetInitiatedDate(own); }, own,
       own},
      // A row with a transaction and a posting date: the posting date is corrected, not the initiated one.
      {"filled by an earlier date", [&](auto &T) { T.SetDate(own), T.SetDate(posted); }, own, own},
  };
  for (const auto &c : cases) {
    // Both objects get the same setters; then T is corrected with CorrectDate and old with a
    // second SetDate. The difference shows in the first row, where CorrectDate moves the initiated
    // date along and SetDate leaves it at the first reading.
    TParsedTransaction T, old;
    c.read(T);
    c.read(old);
    T.CorrectDate(corrected);
    old.SetDate(corrected);
    EXPECT_EQ(T.Date(), corrected) << c.name;
    EXPECT_EQ(T.InitiatedDate(), c.initiated) << c.name;
    EXPECT_EQ(old.InitiatedDate(), c.was) << c.name;
  }

  // Split lines that took the parent's date follow it; one with a date of its own keeps it.
  TParsedTransaction parent;
  parent.SetDate(first);
  // SetDate also fills each split line's initiated date, so both dates are expected to move, or to
  // stay, together. The middle line has a date of its own and must be passed over.
  for (rtl::TDateTime d : {first, own, first}) {
    auto split = std::make_unique<TParsedTransaction>();
    split->SetDate(d);
    parent.AddSplitTransaction(std::move(split));
  }
  // One call on the parent is enough; the split lines are reached through it.
  parent.CorrectDate(corrected);
  const std::vector<rtl::TDateTime> want = {corrected, own, corrected}; // was: first, own, first
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(parent.Splits()[i]->Date(), want[size_t(i)]) << i;
    EXPECT_EQ(parent.Splits()[i]->InitiatedDate(), want[size_t(i)]) << i;
  }
}

TEST_F(ParsedTransactionTest, EverySetterButSelectedAndRawInvestmentActionMarksTouched) {
  // The target for the SwitchAccount row. It is held by the shared account list, so the test does
  // not delete it.
  TParsedAccount *account = new TParsedAccount();
  const QString s = QStringLiteral("x");
  // Touched means that a setter was called, not that a value changed: rows such as AmountIn with 0
  // or AppendAddress with an empty text leave the content as it was and still have to mark the
  // transaction. A new setter belongs in this table.
  const std::vector<std::pair<const char *, std::function<void(TParsedTransaction &)>>> touching = {
      {"Row", [](auto &T) { T.SetRow(1); }},
      {"TransactionId", [](auto &T) { T.SetTransactionId(1); }},
      {"RawDate", [&](auto &T) { T.SetRawDate(s); }},
      {"Date", [](auto &T) { T.SetDate(1); }},
      {"SettleDate", [](auto &T) { T.SetSettleDate(1); }},
      {"TradeDate", [](auto &T) { T.SetTradeDate(1); }},
      {"InitiatedDate", [](auto &T) { T.SetInitiatedDate(1); }},
      {"TransactionType", [](auto &T) { T.SetTransactionType(1); }},
      {"AmountIn", [](auto &T) { T.SetAmountIn(0); }},
      {"AmountOut", [](auto &T) { T.SetAmountOut(0); }},
      {"Rate", [](auto &T) { T.SetRate(1); }},
      {"Amount", [](auto &T) { T.SetAmount(0); }},
      {"Category", [](auto &T) { T.SetCategory(1); }},
      {"RawCategory", [&](auto &T) { T.SetRawCategory(s); }},
      {"RawClass", [&](auto &T) { T.SetRawClass(s); }},
      {"ParentClass", [&](auto &T) { T.SetParentClass(s); }},
      {"IIFType", [&](auto &T) { T.SetIIFType(s); }},
      {"RawTag", [&](auto &T) { T.SetRawTag(s); }},
      {"InvItem", [&](auto &T) { T.SetInvItem(s); }},
      {"Payee", [&](auto &T) { T.SetPayee(s); }},
      {"RawName", [&](auto &T) { T.SetRawName(s); }},
      {"MappedPayee", [&](auto &T) { T.SetMappedPayee(s); }},
      {"MappedCategory", [&](auto &T) { T.SetMappedCategory(s); }},
      {"NameType", [&](auto &T) { T.SetNameType(s); }},
      {"Memo", [&](auto &T) { T.SetMemo(s); }},
      {"RawMemo", [&](auto &T) { T.SetRawMemo(s); }},
      {"Reference", [&](auto &T) { T.SetReference(s); }},
      {"Reference2", [&](auto &T) { T.SetReference2(s); }},
      {"AlreadyAdded", [](auto &T) { T.SetAlreadyAdded(1); }},
      {"CheckNum", [&](auto &T) { T.SetCheckNum(s); }},
      {"TransType", [&](auto &T) { T.SetTransType(s); }},
      {"OptionSellType", [&](auto &T) { T.SetOptionSellType(s); }},
      {"OptionBuyType", [&](auto &T) { T.SetOptionBuyType(s); }},
      {"Currency", [&](auto &T) { T.SetCurrency(s); }},
      {"Entry", [&](auto &T) { T.SetEntry(s); }},
      {"IsAdjustment", [](auto &T) { T.SetIsAdjustment(false); }},
      {"Billable", [](auto &T) { T.SetBillable(false); }},
      {"Address", [&](auto &T) { T.SetAddress(s); }},
      {"Address2", [&](auto &T) { T.SetAddress2(s); }},
      {"AppendAddress", [&](auto &T) { T.AppendAddress(QString()); }},
      {"AppendAddress2", [&](auto &T) { T.AppendAddress2(QString()); }},
      {"Cleared", [&](auto &T) { T.SetCleared(s); }},
      {"Reimbursed", [&](auto &T) { T.SetReimbursed(s); }},
      {"InvestmentAction", [&](auto &T) { T.SetInvestmentAction(s); }},
      {"SecurityName", [&](auto &T) { T.SetSecurityName(s); }},
      {"SecurityID", [&](auto &T) { T.SetSecurityID(s); }},
      {"Ticker", [&](auto &T) { T.SetTicker(s); }},
      {"SecurityType", [&](auto &T) { T.SetSecurityType(s); }},
      {"Price", [](auto &T) { T.SetPrice(0); }},
      {"Quantity", [](auto &T) { T.SetQuantity(0); }},
      {"Commission", [](auto &T) { T.SetCommission(0); }},
      {"AmountTransferred", [](auto &T) { T.SetAmountTransferred(0); }},
      {"SplitPart", [](auto &T) { T.SetSplitPart(false); }},
      {"SplitParent", [](auto &T) { T.SetSplitParent(false); }},
      {"Fees", [](auto &T) { T.SetFees(0); }},
      {"Markup", [](auto &T) { T.SetMarkup(0); }},
      {"SetBalance", [](auto &T) { T.SetBalance(0); }},
      {"SetTouched", [](auto &T) { T.SetTouched(); }},
      {"AssignAccount", [](auto &T) { T.AssignAccount(QStringLiteral("Default"), QString()); }},
      {"SwitchAccount", [&](auto &T) { T.SwitchAccount(account); }},
  };
  for (const auto &[name, set] : touching) {
    // A new object for each row, because a mark set by an earlier setter would hide one that
    // forgets to set it.
    TParsedTransaction T;
    set(T);
    EXPECT_TRUE(T.isTouched()) << name;
  }

  TParsedTransaction T;
  // The two exceptions are called together on one object; the flag must still be clear after both,
  // while their values are stored.
  T.SetSelected(false);
  T.SetRawInvestmentAction(QStringLiteral("BUY"));
  EXPECT_FALSE(T.isTouched());
  EXPECT_FALSE(T.Selected());
  EXPECT_EQ(T.RawInvestmentAction(), QStringLiteral("BUY"));
}

TEST_F(ParsedTransactionTest, TextSettersCleanOnlyTheFieldsMeantForIt) {
  using Getter = QString (TParsedTransaction::*)() const;
  using Setter = void (TParsedTransaction::*)(const QString &);
  // Pairs each setter with the getter that shows the stored text; cleaned tells which of the two
  // middle dot texts to expect. RawCategory is read through RawJustCategory, since RawCategory()
  // would add the tag part to the text.
  struct Case {
    const char *name;
    Setter set;
    Getter get;
    bool cleaned;
  } cases[] = {
      {"Payee", &TParsedTransaction::SetPayee, &TParsedTransaction::Payee, true},
      {"RawName", &TParsedTransaction::SetRawName, &TParsedTransaction::RawName, true},
      {"MappedPayee", &TParsedTransaction::SetMappedPayee, &TParsedTransaction::MappedPayee, true},
      {"NameType", &TParsedTransaction::SetNameType, &TParsedTransaction::NameType, true},
      {"Memo", &TParsedTransaction::SetMemo, &TParsedTransaction::Memo, true},
      {"RawMemo", &TParsedTransaction::SetRawMemo, &TParsedTransaction::RawMemo, true},
      {"Reference", &TParsedTransaction::SetReference, &TParsedTransaction::Reference, true},
      {"Reference2", &TParsedTransaction::SetReference2, &TParsedTransaction::Reference2, true},
      {"CheckNum", &TParsedTransaction::SetCheckNum, &TParsedTransaction::CheckNum, true},
      {"Currency", &TParsedTransaction::SetCurrency, &TParsedTransaction::Currency, true},
      {"Address", &TParsedTransaction::SetAddress, &TParsedTransaction::Address, true},
      {"Address2", &TParsedTransaction::SetAddress2, &TParsedTransaction::Address2, true},
      {"RawTag", &TParsedTransaction::SetRawTag, &TParsedTransaction::RawTag, true},
      {"RawCategory", &TParsedTransaction::SetRawCategory, &TParsedTransaction::RawJustCategory, true},
      {"MappedCategory", &TParsedTransaction::SetMappedCategory, &TParsedTransaction::MappedCategory, false},
      {"RawDate", &TParsedTransaction::SetRawDate, &TParsedTransaction::RawDate, false},
      {"RawClass", &TParsedTransaction::SetRawClass, &TParsedTransaction::RawClass, false},
      {"TransType", &TParsedTransaction::SetTransType, &TParsedTransaction::TransType, false},
      {"Entry", &TParsedTransaction::SetEntry, &TParsedTransaction::Entry, false},
      {"SecurityName", &TParsedTransaction::SetSecurityName, &TParsedTransaction::SecurityName, false},
      {"Cleared", &TParsedTransaction::SetCleared, &TParsedTransaction::Cleared, false},
  };
  for (const Case &c : cases) {
    TParsedTransaction T;
    (T.*c.set)(MiddleDot);
    EXPECT_EQ((T.*c.get)(), c.cleaned ? MiddleDotCleaned : MiddleDot) << c.name;
  }

  TParsedTransaction T;
  // One call fills two fields, and the second must receive the cleaned text too. SetMappedCategory
  // does not clean its own input, so the cleaned MappedCategory below can only come from the
  // cleaning in SetRawCategory.
  T.SetPayee(MiddleDot);
  EXPECT_EQ(T.MappedPayee(), MiddleDotCleaned) << "Payee also sets MappedPayee";
  T.SetRawCategory(MiddleDot);
  EXPECT_EQ(T.MappedCategory(), MiddleDotCleaned) << "RawCategory also sets MappedCategory";
}

TEST_F(ParsedTransactionTest, AppendingAddressLinesGivesWhatSettingTheJoinedTextGives) {
  // Each case: the address lines; the reference is the old way, the whole text joined, trimmed and set anew
  // after every line.
  const std::vector<QStringList> cases = {
      {"12 Main St", "Springfield"},
      {"", "  12 Main St", "", "Springfield  "},
      {"R &amp;", "D Dept"},
      {"R", "&amp; D"},
      {"Smith &AMP; Sons", QStringLiteral(u"Unit 4 \u2022 Block\u00B7B"), QStringLiteral(u"\u2018Hill")},
      {" ", "\t", ""},
      {"\tTabbed\t", "x"},
  };
  for (const QStringList &lines : cases) {
    // The first object grows by appending; the second is rebuilt after each line from its whole
    // text and so defines the right answer.
    TParsedTransaction appended, reference;
    for (const QString &line : lines) {
      appended.AppendAddress(line);
      appended.AppendAddress2(line);
      // Trimming after the join removes the blank added before an empty line, as well as the one
      // in front of the very first line.
      reference.SetAddress(rtl::Trim(reference.Address() + u' ' + line));
    }
    EXPECT_EQ(appended.Address(), reference.Address()) << lines.join(u'|').toStdString();
    // Address2 is held against the same reference as Address because both got the same lines and
    // must be treated alike.
    EXPECT_EQ(appended.Address2(), reference.Address()) << lines.join(u'|').toStdString();
  }
}

TEST_F(ParsedTransactionTest, RawCategoryJoinsCategoryAndTags) {
  struct Case {
    // The null pointer and the empty string are kept apart because an unassigned field and one
    // assigned an empty text take different ways through the setters, even though both end in an
    // empty result here.
    const char *category; // nullptr: never assigned
    const char *tag;      // nullptr: never assigned
    const char *expected;
  } cases[] = {
      {"Food", nullptr, "Food /"},
      {"Food", "Home, Work", "Food /Home /Work"},
      {"Food", "Home , Work", "Food /Home /Work"},
      {"Food", "Home ,Work", "Food /Home /Work"},
      {"Food", "Home,Work", "Food /Home /Work"},
      {nullptr, "Trip", " /Trip"},
      {"Food", "  ", "Food /"},
      {nullptr, nullptr, ""},
      {"", "", ""},
  };
  for (const Case &c : cases) {
    // The result is the category, then " /" and the tags, where each comma with the blanks around
    // it becomes another " /". "Food" with "Home , Work" gives "Food /Home /Work". A category
    // alone still ends in " /", and a tag alone starts with a blank, so code that takes the text
    // apart has to expect both.
    TParsedTransaction T;
    if (c.category)
      T.SetRawCategory(QString::fromUtf8(c.category));
    if (c.tag)
      T.SetRawTag(QString::fromUtf8(c.tag));
    EXPECT_EQ(T.RawCategory(), QString::fromUtf8(c.expected))
        << "category " << (c.category ? c.category : "(none)") << ", tag " << (c.tag ? c.tag : "(none)");
  }
}

TEST_F(ParsedTransactionTest, HasCategoryAndHasMemoFollowAssignmentNotValue) {
  TParsedTransaction T;
  // An empty text counts as assigned, which lets a caller tell "the source has this field, but
  // empty" from "the source has no such field".
  T.SetRawCategory(QString());
  T.SetMemo(QString());
  EXPECT_TRUE(T.HasCategory());
  EXPECT_TRUE(T.HasMemo());
  T.SetRawMemo(QStringLiteral("x"));
  TParsedTransaction U;
  // The raw memo and the mapped category are fields of their own; filling them must not make the
  // transaction claim a memo or a category.
  U.SetRawMemo(QStringLiteral("x"));
  U.SetMappedCategory(QStringLiteral("x"));
  EXPECT_FALSE(U.HasMemo());
  EXPECT_FALSE(U.HasCategory());
}

TEST_F(ParsedTransactionTest, DescriptionNotesAndClassTagDeriveFromTheirParts) {
  struct Case {
    // The first five texts go in; the other four are what the getters derive from them.
    const char *payee, *memo, *reference2, *rawClass, *rawTag;
    const char *description, *notes, *notesWithoutCategory, *classTag;
  } cases[] = {
      {"Shop", "Milk", "R2", "Cls", "Tag", "Shop", "Milk R2", "Shop: Milk", "Cls"},
      {"", "Milk", "", "", "Tag", "Milk", "Milk", "Milk", "Tag"},
      {"Shop", "", "R2", "", "", "Shop", "R2", "Shop", ""},
      {"", "", "", "", "", "", "", "", ""},
  };
  for (const Case &c : cases) {
    // Description() takes the payee and falls back to the memo. Notes() joins memo and second
    // reference with a blank, leaving out an empty part. NotesWithoutCategory() gives "Shop: Milk"
    // when payee and memo are both there and otherwise the one that is. ClassTag() prefers the
    // class over the tag.
    TParsedTransaction T;
    T.SetPayee(QString::fromUtf8(c.payee));
    T.SetMemo(QString::fromUtf8(c.memo));
    T.SetReference2(QString::fromUtf8(c.reference2));
    T.SetRawClass(QString::fromUtf8(c.rawClass));
    T.SetRawTag(QString::fromUtf8(c.rawTag));
    const std::string input = std::string("payee '") + c.payee + "' memo '" + c.memo + "' ref2 '" +
                              c.reference2 + "' class '" + c.rawClass + "' tag '" + c.rawTag + "'";
    EXPECT_EQ(T.Description(), QString::fromUtf8(c.description)) << input;
    EXPECT_EQ(T.DescriptionOriginal(), QString::fromUtf8(c.description)) << input;
    EXPECT_EQ(T.Notes(), QString::fromUtf8(c.notes)) << input;
    EXPECT_EQ(T.NotesWithoutCategory(), QString::fromUtf8(c.notesWithoutCategory)) << input;
    EXPECT_EQ(T.ClassTag(), QString::fromUtf8(c.classTag)) << input;
  }
}

TEST_F(ParsedTransactionTest, PriceIsDerivedOnlyWhenNotStored) {
  struct Case {
    // A stored price wins; otherwise the price is the amount less commission, divided by the
    // quantity. For -100 with commission 1 and quantity -3 that is 99 / 3 = 33. The result is
    // rounded to four decimals, so 10 / 3 gives 3.3333. A quantity of 0 gives 0 instead of a
    // division by zero.
    double price, quantity, amount, commission, expected;
  } cases[] = {
      {0, -3, -100, 1, 33}, {0, 3, 10, 0, 3.3333}, {0, 3, 20, 0, 6.6667},
      {0, 0, 10, 0, 0},     {0, 3, 0, 0, 0},       {12.5, 3, 10, 0, 12.5},
  };
  for (const Case &c : cases) {
    TParsedTransaction T;
    T.SetPrice(c.price);
    T.SetQuantity(c.quantity);
    T.SetAmount(c.amount);
    T.SetCommission(c.commission);
    EXPECT_DOUBLE_EQ(T.Price(), c.expected) << "price " << c.price << " quantity " << c.quantity << " amount "
                                            << c.amount << " commission " << c.commission;
  }
  TParsedTransaction T;
  T.SetQuantity(3);
  T.SetAmount(10);
  (void)T.Price();
  // The price was read once with quantity 3. Had that reading been kept, the value would still be
  // 3.3333 rather than 10 / 2 = 5.
  T.SetQuantity(2);
  EXPECT_DOUBLE_EQ(T.Price(), 5) << "the derived price is not stored";
}

TEST_F(ParsedTransactionTest, SplitAccessorsGiveNothingOutOfRange) {
  TParsedTransaction T;
  // A null split is refused with -1 and changes nothing: the transaction becomes neither a split
  // parent nor touched.
  EXPECT_EQ(T.AddSplitTransaction(nullptr), -1);
  EXPECT_FALSE(T.SplitParent());
  EXPECT_FALSE(T.isTouched());

  int expectedPosition = 0;
  for (double amount : {4.0, -6.0}) {
    auto split = std::make_unique<TParsedTransaction>();
    split->SetAmount(amount);
    split->SetMappedCategory(amount > 0 ? QStringLiteral("Food") : QStringLiteral("Rent"));
    // The pointer is kept because the unique_ptr is empty after the move. It stays valid as long
    // as the parent T, which now owns the split.
    TParsedTransaction *raw = split.get();
    // The return value is the new split's position, 0 and then 1, which is what GetSplitAmounts
    // and GetSplitCategory take.
    EXPECT_EQ(T.AddSplitTransaction(std::move(split)), expectedPosition++);
    EXPECT_TRUE(raw->SplitPart());
  }
  EXPECT_TRUE(T.SplitParent());
  EXPECT_EQ(T.GetSplitAmounts(0), 4);
  EXPECT_EQ(T.GetSplitAmounts(1), -6);
  EXPECT_EQ(T.GetSplitCategory(1), QStringLiteral("Rent"));
  // Too low, one past the end and far out: each reads as 0 or empty text, so callers may ask for
  // more parts than there are.
  for (int part : {-1, 2, 100}) {
    EXPECT_EQ(T.GetSplitAmounts(part), 0) << "part " << part;
    EXPECT_TRUE(T.GetSplitCategory(part).isEmpty()) << "part " << part;
  }
}

TEST_F(ParsedTransactionTest, AddingASplitLeavesItsAccountAlone) {
  TParsedAccount *a = new TParsedAccount();
  TParsedAccount *b = new TParsedAccount();
  TParsedTransaction parent(a);
  auto split = std::make_unique<TParsedTransaction>(b);
  TParsedTransaction *raw = split.get();
  // The parent now owns the split, yet the split stays listed in b. Ownership and account
  // membership are separate, and a split line may belong to another account than its parent.
  parent.AddSplitTransaction(std::move(split));
  EXPECT_EQ(raw->Account(), b);
  EXPECT_EQ(b->Transactions().size(), 1);
}

TEST_F(ParsedTransactionTest, AccountFieldsReadThroughTheAccount) {
  // Without an account the getters have to give empty text or 0 rather than follow a null pointer.
  TParsedTransaction loose;
  EXPECT_TRUE(loose.Currency().isEmpty());
  EXPECT_TRUE(loose.AccountName().isEmpty());
  EXPECT_TRUE(loose.AccountID().isEmpty());
  EXPECT_TRUE(loose.FileName().isEmpty());
  EXPECT_EQ(loose.AccountType(), 0);
  EXPECT_EQ(loose.AccountBalance(), 0);

  TParsedAccount *account = new TParsedAccount();
  account->SetCurrency(QStringLiteral("EUR"));
  account->SetAccountName(QStringLiteral("Main"));
  account->SetAccountID(QStringLiteral("1"));
  account->SetSubAccountID(QStringLiteral("2"));
  account->SetFileName(QStringLiteral("a.ofx"));
  account->SetAccountRawType(QStringLiteral("CHECKING"));
  // The target type leaves AccountType() at 1, from CHECKING, but decides FinalAccountType(),
  // which becomes 8 from SAVINGS.
  account->SetTargetAccountRawType(QStringLiteral("SAVINGS"));
  account->SetBalance(12.5);
  account->SetBankID(QStringLiteral("B"));
  TParsedTransaction T(account);
  EXPECT_EQ(T.Account(), account);
  EXPECT_EQ(T.Currency(), QStringLiteral("EUR"));
  EXPECT_EQ(T.AccountName(), QStringLiteral("Main"));
  EXPECT_EQ(T.AccountID(), QStringLiteral("1-2"));
  EXPECT_EQ(T.FileName(), QStringLiteral("a.ofx"));
  EXPECT_EQ(T.AccountType(), 1);
  EXPECT_EQ(T.FinalAccountType(), 8);
  EXPECT_EQ(T.AccountBalance(), 12.5);
  EXPECT_EQ(T.BankID(), QStringLiteral("B"));
  EXPECT_TRUE(T.ParentAccountName().isEmpty());
  // A currency set on the transaction takes precedence over the account's EUR; before this call
  // the account's was passed through.
  T.SetCurrency(QStringLiteral("USD"));
  EXPECT_EQ(T.Currency(), QStringLiteral("USD"));
}

TEST_F(ParsedTransactionTest, AssignAccountFindsByLabelOrCreatesAnUnnamedOne) {
  TParsedAccount *main = new TParsedAccount();
  main->SetAccountName(QStringLiteral("Main"));
  main->SetAccountID(QStringLiteral("123"));

  TParsedTransaction T;
  // The label is name and id joined by a colon. It fits the existing account, so T joins that one;
  // the file name argument matters only for an account that has to be created.
  EXPECT_EQ(T.AssignAccount(QStringLiteral("Main:123"), QStringLiteral("f.csv")), main);
  EXPECT_EQ(T.Account(), main);
  EXPECT_EQ(Accounts().size(), 1);

  // No account has this label, so one is created, given the file name and joined by T, which
  // leaves main at the same time. The label itself is not written into the new account, which
  // therefore reads "Default".
  TParsedAccount *created = T.AssignAccount(QStringLiteral("Other"), QStringLiteral("f.csv"));
  ASSERT_NE(created, main);
  EXPECT_EQ(Accounts().size(), 2);
  EXPECT_EQ(created->FileName(), QStringLiteral("f.csv"));
  EXPECT_EQ(created->AccountLabel(), QStringLiteral("Default"));
  EXPECT_EQ(T.Account(), created);
  EXPECT_FALSE(main->HasTransactions());
  EXPECT_EQ(created->Transactions().size(), 1);

  TParsedTransaction U;
  TParsedAccount *again = U.AssignAccount(QStringLiteral("Other"), QString());
  EXPECT_NE(again, created)
      << "an unfilled account keeps the label Default, so the same label creates another";
  EXPECT_EQ(Accounts().size(), 3);
}

// The account a label finds is the first in Accounts() whose label is the label now, whatever changed since
// the accounts were made: each step changes accounts, then every label is looked up ('-': none has it, so a
// new account is made, checked and freed again).
TEST_F(ParsedTransactionTest, AssignAccountFindsTheFirstAccountOfTheCurrentLabel) {
  // Accounts by a one-letter key. Entries of deleted accounts stay behind as dangling pointers, so
  // a later step must not use such a key before storing a new account under it.
  std::map<char, TParsedAccount *> acc;
  struct Step {
    const char *what;
    std::function<void()> change;
    // Pairs of a label to look up and the key of the account it must find.
    std::vector<std::pair<QString, char>> finds;
  };
  const QString Main = QStringLiteral("Main");
  // Each step builds on the accounts the ones before it left, so their order cannot be changed
  // freely. For example, a and b are both named "Main" and a is found as the earlier one; then a
  // gets the id 1, its label becomes "Main:1", and "Main" passes to b. Once b is freed it passes
  // to c, and when a loses its id, a comes first again. An index of labels has to follow each of
  // these changes.
  const std::vector<Step> steps = {
      {"three new accounts",
       [&] {
         for (char k : {'a', 'b', 'c'})
           acc[k] = new TParsedAccount();
       },
       {{QStringLiteral("Default"), 'a'}, {Main, '-'}}},
      {"a named", [&] { acc['a']->SetAccountName(Main); }, {{Main, 'a'}, {QStringLiteral("Default"), 'b'}}},
      {"b named alike",
       [&] { acc['b']->SetAccountName(Main); },
       {{Main, 'a'}, {QStringLiteral("Default"), 'c'}}},
      {"a given an id",
       [&] { acc['a']->SetAccountID(QStringLiteral("1")); },
       {{QStringLiteral("Main:1"), 'a'}, {Main, 'b'}, {QStringLiteral("1"), '-'}}},
      {"c given a raw type",
       [&] { acc['c']->SetAccountRawType(QStringLiteral("  SAVINGS ")); },
       {{QStringLiteral("SAVINGS"), 'c'}, {QStringLiteral("Default"), '-'}}},
      {"c named alike",
       [&] { acc['c']->SetAccountName(Main); },
       {{Main, 'b'}, {QStringLiteral("SAVINGS"), '-'}}},
      {"b freed", [&] { delete acc['b']; }, {{Main, 'c'}, {QStringLiteral("Main:1"), 'a'}}},
      {"a loses its id: it comes before c again",
       [&] { acc['a']->SetAccountID(QString()); },
       {{Main, 'a'}, {QStringLiteral("Main:1"), '-'}}},
      {"d made and named alike, its raw type set",
       [&] {
         acc['d'] = new TParsedAccount();
         acc['d']->SetAccountName(Main);
         acc['d']->SetAccountRawType(QStringLiteral("CASH"));
       },
       {{Main, 'a'}, {QStringLiteral("CASH"), '-'}, {QStringLiteral("Default"), '-'}}},
      {"a loses its name",
       [&] { acc['a']->SetAccountName(QString()); },
       {{Main, 'c'}, {QStringLiteral("Default"), 'a'}}},
      {"c given its own name again", [&] { acc['c']->SetAccountName(Main); }, {{Main, 'c'}}},
      {"c's raw type changed under its name",
       [&] { acc['c']->SetAccountRawType(QStringLiteral("CASH")); },
       {{Main, 'c'}, {QStringLiteral("SAVINGS"), '-'}, {QStringLiteral("CASH"), '-'}}},
      {"c and d freed, a named",
       [&] {
         delete acc['c'];
         delete acc['d'];
         acc['a']->SetAccountName(Main);
       },
       {{Main, 'a'}, {QStringLiteral("Default"), '-'}}},
      {"all freed", [&] { FreeAccounts(); }, {{Main, '-'}, {QStringLiteral("Default"), '-'}}},
      {"new accounts after the free",
       [&] {
         acc['e'] = new TParsedAccount();
         acc['e']->SetAccountName(Main);
       },
       {{Main, 'e'}, {QStringLiteral("Default"), '-'}}},
  };
  for (const Step &step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    for (const auto &[label, expected] : step.finds) {
      SCOPED_TRACE(label.toStdString());
      // A copy of the list, to show that a successful look-up creates nothing and that cleaning up
      // a created account restores the same order.
      const QList<TParsedAccount *> before = Accounts();
      auto *T = new TParsedTransaction(); // freed with the account it joins
      TParsedAccount *found = T->AssignAccount(label, QString());
      if (expected != '-') {
        EXPECT_EQ(found, acc[expected]);
        EXPECT_EQ(Accounts(), before);
        // T stays in the account it found and is freed with it, either in a later step that
        // deletes the account or when the accounts are freed together.
        continue;
      }
      EXPECT_FALSE(before.contains(found));
      EXPECT_EQ(Accounts().size(), before.size() + 1);
      // Also frees T, which has joined this account and has no other owner. Removing the account
      // keeps the list as the step left it; otherwise the next look-up of "Default" would find
      // this one.
      delete found;
      EXPECT_EQ(Accounts(), before);
    }
  }
}

TEST_F(ParsedTransactionTest, AssignAccountToTheCurrentLabelKeepsItAndTouches) {
  TParsedAccount *main = new TParsedAccount();
  main->SetAccountName(QStringLiteral("Main"));
  TParsedTransaction T(main);
  // Joining an account through the constructor does not count as a change, so the mark seen at the
  // end can only come from AssignAccount.
  ASSERT_FALSE(T.isTouched());
  EXPECT_EQ(T.AssignAccount(QStringLiteral("Main"), QString()), main);
  EXPECT_EQ(main->Transactions().size(), 1);
  EXPECT_TRUE(T.isTouched());
}

TEST_F(ParsedTransactionTest, SwitchAccountMovesBetweenAccounts) {
  TParsedAccount *a = new TParsedAccount();
  TParsedAccount *b = new TParsedAccount();
  TParsedTransaction T(a);
  // A null target is refused: the transaction stays in its account and is not marked as touched.
  EXPECT_EQ(T.SwitchAccount(nullptr), nullptr);
  EXPECT_EQ(T.Account(), a);
  EXPECT_FALSE(T.isTouched());
  EXPECT_EQ(T.SwitchAccount(b), b);
  EXPECT_EQ(T.Account(), b);
  EXPECT_FALSE(a->HasTransactions());
  EXPECT_EQ(b->Transactions().size(), 1);
  // Switching to the account it is already in must not list it a second time.
  EXPECT_EQ(T.SwitchAccount(b), b);
  EXPECT_EQ(b->Transactions().size(), 1);
}

TEST_F(ParsedTransactionTest, EnhanceMemoPutsTheMerchantInThePayee) {
  struct Case {
    // Payee and memo before the call, then the two as they should be after it.
    const char *payee, *memo, *newPayee, *newMemo;
  } cases[] = {
      {"POS PURCHASE", "RIVER CAFE", "RIVER CAFE", "RIVER CAFE"},
      {"Debit Card Purchase", "", "", ""},
      {"POS PURCHASE 1234", "RIVER  CAFE", "RIVER CAFE", "RIVER CAFE POS PURCHASE 1234"},
      {"RIVER CAFE", "POS PURCHASE  5521", "RIVER CAFE", "RIVER CAFE POS PURCHASE 5521"},
      {"RIVER CAFE", "lunch", "RIVER CAFE", "lunch"},
      {"BILL PAYMENT X", "BILL PAYMENT X", "BILL PAYMENT X", "BILL PAYMENT X"},
      // Blanks, marks and letter case before the words do not hide them.
      {"  *pos purchase", "RIVER CAFE", "RIVER CAFE", "RIVER CAFE"},
      {"RIVER CAFE", "-Pos Purchase 9", "RIVER CAFE", "RIVER CAFE -Pos Purchase 9"},
      {"4411 RIVER CAFE", "9 POS PURCHASE", "4411 RIVER CAFE", "9 POS PURCHASE"},
  };
  for (const Case &c : cases) {
    // A payee that starts with words such as "POS PURCHASE" names no merchant, so the memo takes
    // its place. The old payee is added to the memo only if it says more than the bare words: "POS
    // PURCHASE 1234" is kept, "POS PURCHASE" is dropped. If the memo holds such words instead, the
    // payee is put in front of it. Double blanks shrink to one. Digits before the words hide them,
    // so the last row stays unchanged, as does one where both texts are equal.
    TParsedTransaction T;
    T.SetPayee(QString::fromUtf8(c.payee));
    T.SetMemo(QString::fromUtf8(c.memo));
    // SetPayee also sets MappedPayee, so a plain SetPayee inside EnhanceMemo would overwrite it.
    // The value is kept to show that the mapped name survives the exchange.
    const QString mapped = T.MappedPayee();
    T.EnhanceMemo();
    const std::string input = std::string("payee '") + c.payee + "' memo '" + c.memo + "'";
    EXPECT_EQ(T.Payee(), QString::fromUtf8(c.newPayee)) << input;
    EXPECT_EQ(T.Memo(), QString::fromUtf8(c.newMemo)) << input;
    EXPECT_EQ(T.MappedPayee(), mapped) << input;
  }
}

// ------------------------------------------------------------------------------------------------------
// Accounts

TEST_F(ParsedAccountTest, ListIdCountsLiveAccounts) {
  // The number is 10000000 plus the count of live accounts including the new one. It falls back to
  // 1 once the others are gone, so the part before the hyphen does not identify an account over
  // time.
  TParsedAccount *first = new TParsedAccount();
  EXPECT_TRUE(first->ListID().startsWith(QStringLiteral("10000001-"))) << first->ListID().toStdString();
  bool numeric = false;
  // Skips the eight digits and the hyphen; what remains must be a plain number.
  first->ListID().mid(9).toULongLong(&numeric);
  EXPECT_TRUE(numeric) << first->ListID().toStdString();
  TParsedAccount *second = new TParsedAccount();
  EXPECT_TRUE(second->ListID().startsWith(QStringLiteral("10000002-"))) << second->ListID().toStdString();
  delete second;
  delete first;
  EXPECT_TRUE(Accounts().isEmpty());
  TParsedAccount *again = new TParsedAccount();
  EXPECT_TRUE(again->ListID().startsWith(QStringLiteral("10000001-"))) << again->ListID().toStdString();
}

TEST_F(ParsedAccountTest, AccountsRegisterAndUnregisterThemselves) {
  TParsedAccount *a = new TParsedAccount();
  TParsedAccount *b = new TParsedAccount();
  TParsedAccount *c = new TParsedAccount();
  // The list keeps the order of creation, and a deletion in the middle closes the gap without
  // reordering. The search for an account by label relies on this order to pick the first.
  EXPECT_EQ(Accounts(), (QList<TParsedAccount *>{a, b, c}));
  delete b;
  EXPECT_EQ(Accounts(), (QList<TParsedAccount *>{a, c}));
  FreeAccounts();
  EXPECT_TRUE(Accounts().isEmpty());
}

TEST_F(ParsedAccountTest, LabelAndIdComeFromTheFirstFieldsSet) {
  struct Case {
    // Shows the order of choice: name and id together, else the one that is set, else the raw
    // type, else "Default". The raw type is ignored as soon as there is a name or an id.
    const char *name, *id, *rawType, *label;
  } labels[] = {
      {"Main", "123", "", "Main:123"}, {"", "123", "SAVINGS", "123"}, {"Main", "", "SAVINGS", "Main"},
      {"", "", "SAVINGS", "SAVINGS"},  {"", "", "", "Default"},
  };
  for (const Case &c : labels) {
    TParsedAccount *account = new TParsedAccount();
    account->SetAccountName(QString::fromUtf8(c.name));
    account->SetAccountID(QString::fromUtf8(c.id));
    account->SetAccountRawType(QString::fromUtf8(c.rawType));
    const QString expected = QString::fromUtf8(c.label);
    EXPECT_EQ(account->AccountLabel(), expected) << c.name << "|" << c.id << "|" << c.rawType;
    // The static function must give the same label from loose texts, so that a caller can work out
    // a label before any account exists.
    EXPECT_EQ(TParsedAccount::GetAccountLabel(QString::fromUtf8(c.name), QString::fromUtf8(c.id),
                                              QString::fromUtf8(c.rawType)),
              expected)
        << c.name << "|" << c.id << "|" << c.rawType;
  }

  struct IdCase {
    // The two ids are joined by a hyphen, but a sub-account id equal to the account id is not
    // repeated: 7 and 7 give "7", not "7-7".
    const char *accountId, *subAccountId, *expected;
  } ids[] = {{"1", "2", "1-2"}, {"7", "7", "7"}, {"", "9", "9"}, {"5", "", "5"}, {"", "", ""}};
  for (const IdCase &c : ids) {
    TParsedAccount *account = new TParsedAccount();
    account->SetAccountID(QString::fromUtf8(c.accountId));
    account->SetSubAccountID(QString::fromUtf8(c.subAccountId));
    EXPECT_EQ(account->GetAccountID(), QString::fromUtf8(c.expected)) << c.accountId << "|" << c.subAccountId;
  }
}

TEST_F(ParsedAccountTest, AccountTypeFromTypeText) {
  struct Case {
    // Words are found inside longer texts and in any letter case, so neighbouring phrases have to
    // be kept apart: "Credit Union" is 1, "CREDIT CARD" is 2 and "CREDITLINE" is 7, while "CREDIT
    // LINE" with a blank is not known and gives 0.
    const char *text;
    int code;
  } cases[] = {
      {"Checking", 1},  {"bank account", 1}, {"Credit Union", 1}, {"CHEQUING", 1},
      {"SAVINGS", 8},   {"Cash", 3},         {"401k plan", 4},    {"Investment", 4},
      {"Visa Gold", 2}, {"CREDIT CARD", 2},  {"Brokerage", 0},    {"BILLPAY", 10},
      {"invoice", 9},   {"CREDITLINE", 7},   {"CREDIT LINE", 0},  {"", 0},
  };
  for (const Case &c : cases)
    EXPECT_EQ(TParsedAccount::GetAccountType(QString::fromUtf8(c.text)), c.code) << c.text;

  // The way back from code to text loses information: 9 and 10, which "invoice" and "BILLPAY" give
  // above, both become "UNKNOWN". The array has one entry for each code from 0 to 10, the range
  // the loop runs over.
  const char *rawTypes[] = {"UNKNOWN",   "CHECKING",   "CREDITCARD", "CASH",    "INVESTMENT", "ASSET",
                            "LIABILITY", "CREDITLINE", "SAVING",     "UNKNOWN", "UNKNOWN"};
  for (int code = 0; code <= 10; ++code)
    EXPECT_EQ(TParsedAccount::GetAccountRawType(quint8(code)), QString::fromUtf8(rawTypes[code])) << code;
}

TEST_F(ParsedAccountTest, RawTypeIsTrimmedAndSetsTheTypeCode) {
  TParsedAccount *account = new TParsedAccount();
  // Blanks and the tab are removed before the text is stored, and the type code is set in the same
  // call.
  account->SetAccountRawType(QStringLiteral("  credit card \t"));
  EXPECT_EQ(account->AccountRawType(), QStringLiteral("credit card"));
  EXPECT_EQ(account->AccountType(), 2);
  EXPECT_EQ(account->FinalAccountType(), 2);
  EXPECT_EQ(account->FinalAccountRawType(), QStringLiteral("credit card"));
  // While no target is set, the final values fall back to the account's own; from here on the
  // target's type wins. The name follows the same rule independently of the type.
  account->SetTargetAccountRawType(QStringLiteral(" Cash "));
  EXPECT_EQ(account->FinalAccountRawType(), QStringLiteral("Cash"));
  EXPECT_EQ(account->FinalAccountType(), 3);
  EXPECT_EQ(account->FinalAccountName(), QString());
  account->SetAccountName(QStringLiteral("Main"));
  EXPECT_EQ(account->FinalAccountName(), QStringLiteral("Main"));
  account->SetTargetAccountName(QStringLiteral("Target"));
  EXPECT_EQ(account->FinalAccountName(), QStringLiteral("Target"));
}

TEST_F(ParsedAccountTest, ApplyBalanceWalksBackFromTheLastTransaction) {
  TParsedAccount *account = new TParsedAccount();
  // These live on the stack and leave the account in their destructors. The account must not be
  // deleted while it still lists them, because it would free them as transactions without an
  // owner.
  TParsedTransaction first(account), second(account);
  first.SetAmount(10);
  second.SetAmount(-5);
  account->SetRawBalance(QStringLiteral("100"));
  // Reads 100 from the raw text and gives it to the last transaction. Going back over that one's
  // -5 gives the first 100 - (-5) = 105.
  account->ApplyBalance(false, false);
  EXPECT_EQ(account->Balance(), 100);
  EXPECT_EQ(second.Balance(), 100);
  EXPECT_EQ(first.Balance(), 105);

  // The second flag turns the sign of the amounts around, so the same step now gives 100 + (-5) =
  // 95.
  account->ApplyBalance(false, true);
  EXPECT_EQ(second.Balance(), 100);
  EXPECT_EQ(first.Balance(), 95);
}

TEST_F(ParsedAccountTest, ApplyBalanceFromTheBeginningKeepsAnUnreadableBalance) {
  TParsedAccount *account = new TParsedAccount();
  TParsedTransaction first(account), second(account);
  first.SetAmount(10);
  second.SetAmount(-5);
  // Text that is no number must not replace the balance, so the 50 set next remains the starting
  // point.
  account->SetRawBalance(QStringLiteral("abc"));
  account->SetBalance(50);
  // From the beginning, each transaction gets the balance before its own amount: the first gets 50
  // and the second 50 + 10 = 60. With the sign turned the second gets 50 - 10 = 40. The second
  // one's own -5 plays no part, as nothing follows it.
  account->ApplyBalance(true, false);
  EXPECT_EQ(account->Balance(), 50);
  EXPECT_EQ(first.Balance(), 50);
  EXPECT_EQ(second.Balance(), 60);
  account->ApplyBalance(true, true);
  EXPECT_EQ(second.Balance(), 40);
}

TEST_F(ParsedAccountTest, OnlyTheWalkFromTheBeginningAppliesTheRate) {
  for (bool fromBeginning : {true, false}) {
    TParsedAccount *account = new TParsedAccount(); // freed with the unit
    TParsedTransaction first(account), second(account);
    first.SetAmount(10);
    first.SetRate(2);
    second.SetAmount(10);
    second.SetRate(2);
    account->SetRawBalance(QStringLiteral("0"));
    // With amounts of 10 at rate 2 the forward walk gives the second 0 + 10 * 2 = 20, while the
    // backward walk gives the first 0 - 10 = -10 and ignores the rate.
    account->ApplyBalance(fromBeginning, false);
    if (fromBeginning)
      EXPECT_EQ(second.Balance(), 20);
    else
      EXPECT_EQ(first.Balance(), -10);
  }
}

TEST_F(ParsedAccountTest, ApplyBalanceWithoutTransactionsOnlyParsesTheBalance) {
  TParsedAccount *account = new TParsedAccount();
  // The leading blank is accepted. The text is parsed although there is no transaction to pass the
  // balance on to.
  account->SetRawBalance(QStringLiteral(" 1234.56"));
  account->ApplyBalance(true, true);
  EXPECT_DOUBLE_EQ(account->Balance(), 1234.56);
  // An empty text leaves the balance from the call before in place rather than setting it to 0.
  account->SetRawBalance(QString());
  account->ApplyBalance(false, false);
  EXPECT_DOUBLE_EQ(account->Balance(), 1234.56);
}

TEST_F(ParsedAccountTest, DateRangeFollowsTheListedTransactionsInOrder) {
  const rtl::TDateTime jan3 = rtl::EncodeDate(2019, 1, 3), jan5 = rtl::EncodeDate(2019, 1, 5),
                       jan9 = rtl::EncodeDate(2019, 1, 9);
  TParsedAccount *account = new TParsedAccount();
  // Declared after the account pointer and kept on the stack; each is taken out of the account
  // again before the test ends.
  TParsedTransaction a, b, c;
  a.SetDate(jan5);
  c.SetDate(jan3);
  account->AddTransaction(&a);
  account->AddTransaction(&b); // no date
  EXPECT_EQ(account->MinDate(), 0) << "a transaction without date resets the earliest date";
  EXPECT_EQ(account->MaxDate(), jan5);
  // An earliest date of 0 counts as not yet known, so 3 January replaces it although it is the
  // larger number. The result thus depends on the order in which dated and undated transactions
  // are added.
  account->AddTransaction(&c);
  EXPECT_EQ(account->MinDate(), jan3);

  // Removing one recomputes the range over those left, in list order: 5 January first, then the
  // undated one, which sets the earliest date back to 0.
  account->RemoveTransaction(&c);
  EXPECT_EQ(account->MinDate(), 0) << "recomputed over 5 January and no date";
  // A listed transaction reports its new date to the account, which only widens the range and does
  // not look at the others. The earliest date becomes 9 January although a still has the 5th.
  b.SetDate(jan9);
  EXPECT_EQ(account->MinDate(), jan9) << "widening from an earliest date of 0 takes the new date";
  EXPECT_EQ(account->MaxDate(), jan9);
  // This removal recomputes over a alone, so both ends become 5 January. Removing a then leaves
  // nothing to compute from, and the range stays as it was.
  account->RemoveTransaction(&b);
  account->RemoveTransaction(&a);
  EXPECT_FALSE(account->HasTransactions());
  EXPECT_EQ(account->MinDate(), jan5) << "the last removal keeps the range";
  EXPECT_EQ(account->MaxDate(), jan5);
  EXPECT_EQ(a.Account(), nullptr);
}

TEST_F(ParsedAccountTest, SettingTheDateOfAListedTransactionWidensTheRange) {
  TParsedAccount *account = new TParsedAccount();
  TParsedTransaction T(account), U(account);
  T.SetDate(rtl::EncodeDate(2020, 2, 1));
  U.SetDate(rtl::EncodeDate(2020, 3, 1));
  EXPECT_EQ(account->MinDate(), rtl::EncodeDate(2020, 2, 1));
  EXPECT_EQ(account->MaxDate(), rtl::EncodeDate(2020, 3, 1));
  // After this the range covers T alone, from 1 February to 1 February.
  account->RemoveTransaction(&U);
  // The range was recomputed when U left, before T's date moved on.
  T.SetDate(rtl::EncodeDate(2020, 4, 1));
  // Moving T to April widened the end but did not pull the start along, so the earliest date is
  // one that no listed transaction has any more.
  EXPECT_EQ(account->MinDate(), rtl::EncodeDate(2020, 2, 1));
  EXPECT_EQ(account->MaxDate(), rtl::EncodeDate(2020, 4, 1));
  // A full recomputation drops the outdated start. It is needed after dates were changed if the
  // range has to be tight.
  account->RefreshMinMaxDate();
  EXPECT_EQ(account->MinDate(), rtl::EncodeDate(2020, 4, 1));
}

TEST_F(ParsedAccountTest, AddingTwiceListsOnceAndAddingElsewhereMovesIt) {
  TParsedAccount *a = new TParsedAccount();
  TParsedAccount *b = new TParsedAccount();
  TParsedTransaction T;
  a->AddTransaction(&T);
  // The second call has to notice that the transaction is already listed; a double entry would be
  // counted twice in balances.
  a->AddTransaction(&T);
  EXPECT_EQ(a->Transactions().size(), 1);
  b->AddTransaction(&T);
  EXPECT_EQ(T.Account(), b);
  EXPECT_FALSE(a->HasTransactions()) << "the previous account no longer lists it";
  EXPECT_EQ(b->Transactions().size(), 1);
  // T is no longer in a, so deleting a must neither free it nor clear its account. As T is on the
  // stack, an entry left behind in a would be freed wrongly here.
  delete a;
  EXPECT_EQ(T.Account(), b);
}

TEST_F(ParsedAccountTest, NotifiersRunWhenTheAccountIsFreed) {
  TParsedAccount *account = new TParsedAccount();
  QStringList calls;
  // Works by reference on calls and account, both of which outlive the delete that triggers it. By
  // then the account is out of the shared list, so a handler that walks Accounts() does not meet
  // the one being freed.
  account->AddViewNotify([&](TParsedAccount *sender) {
    calls << QStringLiteral("first");
    EXPECT_EQ(sender, account);
    EXPECT_FALSE(Accounts().contains(sender)) << "the account has left the list before notifying";
  });
  // Notifiers add up rather than replace each other, and they run in the order they were added.
  account->AddViewNotify([&](TParsedAccount *) { calls << QStringLiteral("second"); });
  delete account;
  EXPECT_EQ(calls, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
}

TEST_F(ParsedAccountTest, PopulateSecuritiesFillsNamesByIdentifier) {
  TParsedAccount *account = new TParsedAccount();
  TParsedTransaction T(account);
  T.SetSecurityID(QStringLiteral("037833100"));
  // Lower case on purpose: the security is registered under "CUSIP" and must be found all the
  // same.
  T.SetSecurityType(QStringLiteral("cusip"));
  account->PopulateSecurities();
  EXPECT_EQ(Securities(), nullptr) << "nothing is created by a look-up";
  RegisterSecurity(QStringLiteral("037833100"), QStringLiteral("CUSIP"), QStringLiteral("Apple"),
                   QStringLiteral("AAPL"));
  // The account goes through its transactions and fills name and ticker by type and identifier, so
  // securities may be registered after the transactions were read, as long as this runs
  // afterwards.
  account->PopulateSecurities();
  EXPECT_EQ(T.SecurityName(), QStringLiteral("Apple"));
  EXPECT_EQ(T.Ticker(), QStringLiteral("AAPL"));
}

// ------------------------------------------------------------------------------------------------------
// Categories, names, securities

TEST_F(SecuritiesTest, SmallRecordsStartWithTheirDefaults) {
  TParsedCategory category;
  EXPECT_EQ(category.CategoryType(), QStringLiteral("E"));
  EXPECT_FALSE(category.Tax());
  EXPECT_EQ(category.Budget(), 0);

  TParsedMemorized memorized;
  EXPECT_TRUE(memorized.Selected());
  memorized.SetA7(QStringLiteral("1000"));
  EXPECT_EQ(memorized.A7(), QStringLiteral("1000"));
  // Unlike the setters of a transaction, the one called above leaves the record untouched.
  EXPECT_FALSE(memorized.isTouched());

  rtl::TStringList owner;
  owner.Items() << QStringLiteral("a") << QStringLiteral("b");
  TParsedName name(3, &owner);
  EXPECT_TRUE(name.ListID().startsWith(QStringLiteral("3000003-"))) << name.ListID().toStdString();
  // The outer blanks go first; then the text is split at the first inner blank, so further words
  // belong to the last name. A single word is a first name only, and setting it also clears the
  // last name left from before.
  name.SetName(QStringLiteral("  Ann Lee Smith "));
  EXPECT_EQ(name.Name(), QStringLiteral("Ann Lee Smith"));
  EXPECT_EQ(name.FirstName(), QStringLiteral("Ann"));
  EXPECT_EQ(name.LastName(), QStringLiteral("Lee Smith"));
  name.SetName(QStringLiteral("Cher"));
  EXPECT_EQ(name.FirstName(), QStringLiteral("Cher"));
  EXPECT_TRUE(name.LastName().isEmpty());
}

TEST_F(SecuritiesTest, RegisterSecurityFilesUnderTypeAndIdentifier) {
  EXPECT_EQ(Securities(), nullptr);
  // An empty type is filed as INTERNAL, which gives the key "INTERNAL:X1".
  RegisterSecurity(QStringLiteral("X1"), QString(), QStringLiteral("Fund"), QStringLiteral("FND"));
  ASSERT_NE(Securities(), nullptr);
  EXPECT_EQ(GetSecurities().Count(), 1);
  EXPECT_EQ(GetSecurities().Key(0), QStringLiteral("INTERNAL:X1"));
  EXPECT_EQ(GetSecurities().Security(0)->TypeID, QStringLiteral("INTERNAL"));
  // The same key again updates the entry instead of adding one, and name and ticker are both
  // replaced, even by empty text.
  RegisterSecurity(QStringLiteral("X1"), QString(), QStringLiteral("Fund 2"), QString());
  EXPECT_EQ(GetSecurities().Count(), 1);
  EXPECT_EQ(GetSecurities().Security(0)->Name, QStringLiteral("Fund 2"));
  EXPECT_TRUE(GetSecurities().Security(0)->Ticker.isEmpty()) << "an empty ticker replaces the old one";

  // The type is upper-cased for the key, so both spellings lead to a single entry and the later
  // name wins.
  RegisterSecurity(QStringLiteral("9"), QStringLiteral("cusip"), QStringLiteral("A"), QStringLiteral("T"));
  RegisterSecurity(QStringLiteral("9"), QStringLiteral("CUSIP"), QStringLiteral("B"), QStringLiteral("T"));
  EXPECT_EQ(GetSecurities().Count(), 2);
  EXPECT_EQ(GetSecurities().Key(1), QStringLiteral("CUSIP:9"));
  EXPECT_EQ(GetSecurities().Security(1)->Name, QStringLiteral("B"));
}

TEST_F(SecuritiesTest, RegisterSecurityNameFilesUnderTheUpperCasedName) {
  // The key is the name alone, trimmed and upper-cased, without a type in front, so these entries
  // do not meet those filed under type and identifier.
  RegisterSecurityName(QStringLiteral("  Acme fund "), QStringLiteral("ACM"), QStringLiteral("Stock"));
  // Hits the same entry and takes over the new spelling of the name. Here, unlike in
  // RegisterSecurity, an empty ticker does not erase the stored one.
  RegisterSecurityName(QStringLiteral("ACME FUND"), QString(), QString());
  TSecurityList &list = GetSecurities();
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Key(0), QStringLiteral("ACME FUND"));
  const TSecurity *security = list.Security(0);
  EXPECT_EQ(security->ID, QStringLiteral("1"));
  EXPECT_EQ(security->Name, QStringLiteral("ACME FUND"));
  EXPECT_EQ(security->Ticker, QStringLiteral("ACM")) << "an empty ticker keeps the old one";
  EXPECT_TRUE(security->TypeID.isEmpty()) << "the type is taken as given";

  // Two entries of the other kind take places 2 and 3, so the next one registered by name gets the
  // identifier 4, not 2.
  RegisterSecurity(QStringLiteral("A"), QString(), QString(), QString());
  RegisterSecurity(QStringLiteral("B"), QString(), QString(), QString());
  RegisterSecurityName(QStringLiteral("Other"), QString(), QString());
  EXPECT_EQ(list.Security(3)->ID, QStringLiteral("4")) << "numbered by position among all entries";
}

TEST_F(SecuritiesTest, PopulateByNameCopiesIdentifierAndKeepsItWithoutName) {
  // With no securities registered the look-up must simply do nothing; in particular it may not
  // create the list.
  TParsedTransaction noList;
  noList.SetSecurityName(QStringLiteral("Acme"));
  noList.PopulateSecurityByName();
  EXPECT_EQ(Securities(), nullptr);

  RegisterSecurityName(QStringLiteral("Acme"), QStringLiteral("ACM"), QStringLiteral("INTERNAL"));
  TParsedTransaction T;
  // Blanks and letter case differ from the registered name, so this also checks that the name is
  // put into the form of the key before the search.
  T.SetSecurityName(QStringLiteral(" acme "));
  T.PopulateSecurityByName();
  EXPECT_EQ(T.SecurityID(), QStringLiteral("1"));
  EXPECT_EQ(T.SecurityType(), QStringLiteral("INTERNAL"));
  EXPECT_EQ(T.Ticker(), QStringLiteral("ACM"));

  TParsedTransaction fromFile;
  fromFile.SetSecurityID(QStringLiteral("037833100"));
  fromFile.SetSecurityType(QStringLiteral("CUSIP"));
  // There is no name to search for, so the identifier and type read from the source must not be
  // overwritten with empty text.
  fromFile.PopulateSecurityByName();
  EXPECT_EQ(fromFile.SecurityID(), QStringLiteral("037833100")) << "the file's identifier stays";
  EXPECT_EQ(fromFile.SecurityType(), QStringLiteral("CUSIP"));
}

TEST_F(SecuritiesTest, PopulateByIdUsesTheKeyAsGivenWithoutTouching) {
  RegisterSecurity(QStringLiteral("X1"), QStringLiteral("ISIN"), QStringLiteral("Fund"),
                   QStringLiteral("FND"));
  struct Case {
    // The key is the type, a colon and the identifier, compared without letter case. An empty type
    // is not replaced by INTERNAL here, and an empty identifier finds nothing.
    const char *type, *id;
    bool found;
  } cases[] = {{"isin", "X1", true}, {"ISIN", "x1", true}, {"", "X1", false}, {"ISIN", "", false}};
  for (const Case &c : cases) {
    TParsedTransaction T;
    // Setting the type and the identifier are separate calls; neither looks anything up, only
    // PopulateSecurityById does.
    T.SetSecurityType(QString::fromUtf8(c.type));
    T.SetSecurityID(QString::fromUtf8(c.id));
    T.PopulateSecurityById();
    EXPECT_EQ(T.SecurityName(), c.found ? QStringLiteral("Fund") : QString()) << c.type << ":" << c.id;
    EXPECT_EQ(T.Ticker(), c.found ? QStringLiteral("FND") : QString()) << c.type << ":" << c.id;
  }
}

TEST_F(SecuritiesTest, RegisterSecurityByNameSharesTickerBothWays) {
  TParsedTransaction nameless;
  nameless.RegisterSecurityByName();
  EXPECT_EQ(Securities(), nullptr) << "an empty name registers nothing";

  TParsedTransaction first;
  first.SetSecurityName(QStringLiteral("Acme Fund"));
  first.SetTicker(QStringLiteral("ACM"));
  // Files the security under its name and copies the new identifier and type back into the
  // transaction.
  first.RegisterSecurityByName();
  EXPECT_EQ(first.SecurityID(), QStringLiteral("1"));
  EXPECT_EQ(first.SecurityType(), QStringLiteral("INTERNAL"));
  EXPECT_EQ(GetSecurities().Security(0)->Name, QStringLiteral("Acme Fund"));
  EXPECT_EQ(GetSecurities().Security(0)->Ticker, QStringLiteral("ACM"));

  TParsedTransaction second;
  second.SetSecurityName(QStringLiteral("ACME FUND "));
  // This one has no ticker, so it takes the one listed for the same name. Blanks and letter case
  // in the name do not lead to a second entry.
  second.RegisterSecurityByName();
  EXPECT_EQ(second.Ticker(), QStringLiteral("ACM")) << "takes the listed ticker";
  EXPECT_EQ(second.SecurityID(), QStringLiteral("1"));

  TParsedTransaction third;
  third.SetSecurityName(QStringLiteral("acme fund"));
  third.SetTicker(QStringLiteral("ACX"));
  // This one brings a different ticker, which replaces the listed one. The last ticker given wins,
  // but transactions filled earlier are not changed by it here: the checks look only at the list.
  third.RegisterSecurityByName();
  EXPECT_EQ(GetSecurities().Security(0)->Ticker, QStringLiteral("ACX")) << "gives its own ticker";
  EXPECT_EQ(GetSecurities().Count(), 1);
}

// ------------------------------------------------------------------------------------------------------
// Lifecycle: accounts, owning lists, parents and split lines freed in every order, each object once.

TEST_F(ModelLifecycle, FreeAccountIfEmptyFreesOnlyAnAccountWithoutTransactions) {
  // Null is allowed and reports that nothing was freed.
  EXPECT_FALSE(FreeAccountIfEmpty(nullptr));
  auto *kept = new TParsedAccount();
  auto *empty = new TParsedAccount();
  TParsedTransactionList list;
  // The list owns the transaction, yet the account counts it as its own and so is not empty. On
  // true the account is gone, and the caller must not use the pointer again.
  list.Add(std::make_unique<TParsedTransaction>(kept));
  EXPECT_FALSE(FreeAccountIfEmpty(kept));
  EXPECT_TRUE(FreeAccountIfEmpty(empty));
  EXPECT_EQ(Accounts(), QList<TParsedAccount *>{kept});
  EXPECT_EQ(list[0]->Account(), kept);
}

TEST_F(ModelLifecycle, TransactionCreatedWithAnAccountJoinsIt) {
  TParsedAccount *account = new TParsedAccount();
  auto *T = new TParsedTransaction(account);
  EXPECT_EQ(T->Account(), account);
  EXPECT_EQ(account->Transactions(), (QList<TParsedTransaction *>{T}));
  // The destructor takes the transaction out of its account, so a direct delete leaves no dangling
  // entry behind.
  delete T;
  EXPECT_FALSE(account->HasTransactions());
}

TEST_F(ModelLifecycle, AccountFreesTheTransactionsNoListOwnsLastFirst) {
  // Earlier tests may have left addresses in this shared record.
  TrackedTransaction::freedOrder().clear();
  TParsedAccount *account = new TParsedAccount();
  for (int i = 0; i < 3; ++i)
    new TrackedTransaction(account);
  // Taken before the account goes. Afterwards these pointers are compared as addresses only,
  // against the order in which the destructors ran.
  const QList<TParsedTransaction *> listed = account->Transactions();
  delete account;
  // The account frees from the end of its list to the front.
  EXPECT_EQ(TrackedTransaction::freedOrder(),
            (std::vector<const TParsedTransaction *>{listed[2], listed[1], listed[0]}));
  EXPECT_TRUE(TrackedTransaction::alive().empty());
  EXPECT_TRUE(Accounts().isEmpty());
}

TEST_F(ModelLifecycle, AccountOnlyDetachesTransactionsAListOwns) {
  TParsedAccount *account = new TParsedAccount();
  TParsedTransactionList list;
  list.Add(std::make_unique<TrackedTransaction>(account));
  list.Add(std::make_unique<TrackedTransaction>(account));
  // The list owns both transactions, so the account may only clear their account pointers. Freeing
  // them here would make the list free them a second time.
  delete account;
  // Stops the test if the list came up short, as the lines below index into it.
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list[0]->Account(), nullptr);
  EXPECT_EQ(list[1]->Account(), nullptr);
  EXPECT_TRUE(list[0]->AccountName().isEmpty());
}

TEST_F(ModelLifecycle, FreeingAnOwnedTransactionTakesItOutOfItsList) {
  TParsedTransactionList list;
  for (int i = 0; i < 3; ++i)
    list.Add(std::make_unique<TrackedTransaction>());
  TParsedTransaction *middle = list[1];
  // Deletes past the list that owns the item. The destructor tells the list, which drops its entry
  // without freeing again; without that the list would free the same address once more at the end.
  delete middle;
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.IndexOf(middle), -1);
}

TEST_F(ModelLifecycle, OwningListKeepsOrderAcrossInsertExchangeAndDelete) {
  TParsedTransactionList list;
  EXPECT_EQ(list.First(), nullptr);
  EXPECT_EQ(list.Last(), nullptr);
  // A null item is refused with -1, so code that walks the list can count on real transactions.
  EXPECT_EQ(list.Add(nullptr), -1);
  // Makes a transaction that can be recognised by its row number after the list has moved it
  // around.
  auto make = [](int row) {
    auto T = std::make_unique<TrackedTransaction>();
    T->SetRow(row);
    return T;
  };
  list.Add(make(1));
  list.Add(make(3));
  list.Insert(1, make(2));
  // A position below 0 is taken as the front and one past the end as the end, so neither loses the
  // item. Starting from 1, 2, 3 these two calls give 0, 1, 2, 3, 4.
  list.Insert(-5, make(0));
  list.Insert(99, make(4));
  // Reads the list anew on each call, so the same lambda can be used after each change.
  auto rows = [&list] {
    std::vector<int> result;
    for (const auto &T : list)
      result.push_back(T->Row());
    return result;
  };
  EXPECT_EQ(rows(), (std::vector<int>{0, 1, 2, 3, 4}));
  list.Exchange(0, 4);
  EXPECT_EQ(rows(), (std::vector<int>{4, 1, 2, 3, 0}));
  EXPECT_EQ(list.First()->Row(), 4);
  EXPECT_EQ(list.Last()->Row(), 0);
  EXPECT_EQ(list.IndexOf(list[2]), 2);
  // Frees the item with row 2 and closes the gap. The next call names a position that does not
  // exist and is ignored.
  list.Delete(2);
  list.Delete(17);
  EXPECT_EQ(rows(), (std::vector<int>{4, 1, 3, 0}));
  // Five were made and one was deleted, so four remain. The figure holds only if earlier tests
  // left no tracked transaction alive.
  EXPECT_EQ(TrackedTransaction::alive().size(), 4u);
}

TEST_F(SecuritiesTest, KeysCompareWithoutLetterCase) {
  TSecurityList list;
  // Add does not look for an existing key, so two entries that differ only in letter case can
  // stand side by side. Callers that want one entry per key have to search first.
  TSecurity *first = list.Add(QStringLiteral("Cusip:abc"));
  list.Add(QStringLiteral("CUSIP:ABC"));
  EXPECT_EQ(list.Find(QStringLiteral("cusip:ABC")), first) << "the first entry of a key is found";
  EXPECT_EQ(list.IndexOf(QStringLiteral("CUSIP:ABD")), -1);
  EXPECT_EQ(list.Count(), 2);
}

TEST_F(ModelLifecycle, MovingBetweenListsHandsOwnershipOver) {
  TParsedTransactionList from, to;
  from.Add(std::make_unique<TrackedTransaction>());
  from.Add(std::make_unique<TrackedTransaction>());
  TParsedTransaction *first = from[0];
  // Extract takes the item out without freeing it and hands it over as a unique_ptr, so at no time
  // do two lists own it.
  to.Add(from.Extract(first));
  EXPECT_EQ(from.Count(), 1);
  EXPECT_EQ(to.Count(), 1);
  // Taking over an item another list still holds drops it there rather than owning it twice.
  to.Add(std::unique_ptr<TParsedTransaction>(from[0]));
  // The item was given to the second list while the first still held it. Add has to take it out
  // there, which empties the first list.
  EXPECT_EQ(from.Count(), 0);
  EXPECT_EQ(to.Count(), 2);
  // A position out of range gives an empty pointer instead of failing.
  EXPECT_EQ(from.Extract(5), nullptr);
  to.Delete(0);
  EXPECT_FALSE(TrackedTransaction::isAlive(first));
  EXPECT_EQ(to.Count(), 1);
}

TEST_F(ModelLifecycle, AccountsParentsSplitsAndListsFreedInEveryOrder) {
  // As the QIF reader builds them: a parent in the window's list, its split lines also listed by the
  // account, and a record only the account holds.
  enum Step { FreeAccount, ClearList, FreeSplit, FreeParent, ResetUnit };
  std::vector<Step> steps = {FreeAccount, ClearList, FreeSplit, FreeParent, ResetUnit};
  // next_permutation goes through all orders only when it starts from the lowest one. Five
  // different steps make 120 rounds.
  std::sort(steps.begin(), steps.end());
  do {
    std::string order;
    // Writes the order as digits, with 0 for FreeAccount up to 4 for ResetUnit, so that a failure
    // names the round it came from.
    for (Step s : steps)
      order += std::to_string(int(s));
    SCOPED_TRACE("order " + order);

    auto list = std::make_unique<TParsedTransactionList>();
    TParsedAccount *account = new TParsedAccount();
    auto parent = std::make_unique<TrackedTransaction>(account);
    // Plain pointers are kept for the steps below, as the unique_ptrs are moved away. They may
    // only be followed after isAlive has said yes. No transaction is created during the steps, so
    // a freed address cannot come back as another object within the round.
    TParsedTransaction *parentRaw = parent.get();
    auto split1 = std::make_unique<TrackedTransaction>(account);
    auto split2 = std::make_unique<TrackedTransaction>(account);
    TParsedTransaction *splitRaw = split1.get();
    // From here on the parent owns both split lines while the account lists them as well. That
    // double mention is what the orders below put to the test.
    parent->AddSplitTransaction(std::move(split1));
    parent->AddSplitTransaction(std::move(split2));
    list->Add(std::move(parent));
    new TrackedTransaction(account); // memorized: only the account holds it
    // The account pointer itself does not show whether the account is gone, and both FreeAccount
    // and ResetUnit can free it.
    bool accountAlive = true;

    for (Step s : steps) {
      switch (s) {
      case FreeAccount:
        if (accountAlive)
          delete account;
        accountAlive = false;
        break;
      case ClearList:
        // Frees the parent and, through it, the split lines that are left; the list object itself
        // stays usable.
        list->Clear();
        break;
      case FreeSplit:
        // The split line may have gone with its parent already. If it is still there, deleting it
        // has to remove it from both the parent and the account.
        if (TrackedTransaction::isAlive(splitRaw))
          delete splitRaw;
        break;
      case FreeParent:
        if (TrackedTransaction::isAlive(parentRaw))
          delete parentRaw;
        break;
      case ResetUnit:
        // Does nothing for this round's account if FreeAccount came first; otherwise it frees the
        // account and with it the record that only the account holds.
        FreeAccounts();
        accountAlive = false;
        break;
      }
      if (TrackedTransaction::isAlive(parentRaw)) {
        // The parent belongs to the list, so freeing the account must not end it; only clearing
        // the list or deleting the parent does. The second split line lives as long as the parent,
        // hence a count of 2 or 1.
        EXPECT_EQ(list->Count(), 1);
        EXPECT_EQ(parentRaw->Splits().Count(), TrackedTransaction::isAlive(splitRaw) ? 2 : 1);
      } else {
        EXPECT_EQ(list->Count(), 0);
      }
    }
    // Whatever the order, the five steps together must have freed the parent, both split lines and
    // the memorized record.
    EXPECT_TRUE(TrackedTransaction::alive().empty()) << TrackedTransaction::alive().size() << " left";
    list.reset();
    // Forgets what a failed round left over, so that it does not count against the rounds after
    // it.
    TrackedTransaction::alive().clear();
  } while (std::next_permutation(steps.begin(), steps.end()));
}

TEST_F(ModelLifecycle, UnitResetFreesAccountsSecuritiesAndAttachedTransactions) {
  TParsedAccount *account = new TParsedAccount();
  TParsedTransaction *T = new TrackedTransaction(account);
  RegisterSecurityName(QStringLiteral("Acme"), QString(), QString());
  // One call clears the shared state of the program's units. The account goes and takes along T,
  // which no list or parent owns; the security list goes as a whole, so Securities() is null again
  // rather than empty.
  rtl::ResetAllUnitState();
  EXPECT_TRUE(Accounts().isEmpty());
  EXPECT_EQ(Securities(), nullptr);
  EXPECT_FALSE(TrackedTransaction::isAlive(T));
}

TEST_F(ModelLifecycle, ClearingAListDetachesFromInterleavedAccounts) {
  TParsedAccount *a = new TParsedAccount();
  TParsedAccount *b = new TParsedAccount();
  TParsedTransactionList list;
  // Odd numbers go to a and even ones to b, 1000 each, so neighbours in the list belong to
  // different accounts. The dates repeat after 97 values, so neither account's list is sorted by
  // date.
  for (int i = 0; i < 2000; ++i) {
    auto T = std::make_unique<TParsedTransaction>(i % 2 ? a : b);
    T->SetDate(40000 + i % 97);
    list.Add(std::move(T));
  }
  EXPECT_EQ(a->Transactions().size(), 1000);
  // Frees 2000 transactions, each of which has to leave its own account. Both accounts must end up
  // empty but alive, since the list owns only the transactions.
  list.Clear();
  EXPECT_FALSE(a->HasTransactions());
  EXPECT_FALSE(b->HasTransactions());
}

} // namespace
