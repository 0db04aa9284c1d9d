// The issuing bank and the statement type of the file being read, and the marker lists that tell them.
#include <array>
#include <initializer_list>

#include "model/MatchHelper.h"
#include "model/applog.h"
#include "pdf/PDFStatementParser.h"
#include "platform/rtl/UnitState.h"

namespace {

// 0 means no bank is known yet, the value most gates in kBankCascade ask for. DetermineBank and
// DetermineType neither read nor write these two variables: they work on the values passed in, so
// storing a result is up to the caller.
int gBankOption = 0;
int gStatementType = kStatementTypeNone;

// Keep these values equal to the initialisers above, so that a reset leaves the same state as a
// fresh start.
void ResetBankAndType() {
  gBankOption = 0;
  gStatementType = kStatementTypeNone;
}

} // namespace

FERNWISE_UNIT_RESET(ResetBankAndType);

int BankOption() { return gBankOption; }
void SetBankOption(int bank) { gBankOption = bank; }
int StatementType() { return gStatementType; }
void SetStatementType(int type) { gStatementType = type; }

namespace {

// clang-format off
namespace bank_items {

// A hit here counts only if the same text holds none of NotCardStatementMatches.
constexpr std::u16string_view CardStatementMatches[] = {
    u"Platinum Card",
    u"Total Credit Limit",
    u"Credit Card",
    u"MINIMUM PAYMENT",
    u"PAYMENT INFORMATION",
    u"PAYMENT DUE DATE",
    u"CARD SERVICES",
    u"CREDIT LIMIT",
    u"VISA",
    u"SPARKBUSINESS",
    u"SPARK REWARDS",
    u"MASTERCARD",
    u"AMERICAN EXPRESS",
    u"SKYMILES",
    u"EMERALD",
    u"CARDHOLDER",
    u"PLATEBNÍCH KARET",
    u"Límite de crédito",
    u"Estado de Cuenta Platinum",
    u"VISA Business Platinum Avion",
    u"ESSO VISA CLASSIC",
    u"RBC REWARDS VISA",
    u"RBC BUISNESS CASH BACK MASTERCARD",
    u"RBC Rewards",
    u"VISA PLATINUM",
    u"your statements for interest charge information",
    u"CurrentPaymentsandUnappliedPayments",
};

// These veto a card hit. "VISA DEBIT" matches VISA above but also DEBIT here, so DetermineType
// moves on to the bank account markers instead of reporting a credit card.
constexpr std::u16string_view NotCardStatementMatches[] = {
    u"TERMINAL",
    u"NEW",
    u"CREDITCARDPAYMENT",
    u"DEBIT",
};

// Consulted only after the card test has failed, so a text with both "CREDIT LIMIT" and "CHECKING"
// and no veto word is still a credit card.
constexpr std::u16string_view BankStatementMatches[] = {
    u"CHECKING",
    u"CHEQUING",
    u"Convenience Plus",
    u"CCD DEPOSIT",
    u"ELECTRONIC DEPOSITS",
    u"Cheque Acc",
    u"Gold Business Account",
    u"Bank Charges",
    u"SAVINGSACCOUNT",
    u"DOCUMENTO",
    u"PLATIMUN BUSINESS CHECKING",
};

// Card products of bank 15.
constexpr std::u16string_view CardProductMatches[] = {
    u"VISA Business Platinum Avion",
    u"ESSO VISA CLASSIC",
    u"RBC REWARDS VISA",
    u"RBC BUISNESS CASH BACK MASTERCARD",
    u"RBC Rewards",
    u"VISA PLATINUM",
};

// Markers that are configuration values (a bank's web address without its dots, or the 11 digits of its
// customer-service number) stand empty until configured; an empty marker matches nothing.
constexpr std::u16string_view kUnconfigured = u"";

// The number in each array name is the bank its row in kBankCascade returns. The order of these
// arrays has no effect; the order of the rows decides which marker wins.
constexpr std::u16string_view Bank1[] = {u"RBC", u"ROYALBANKOFCANADA"};
constexpr std::u16string_view Bank35[] = {u"COMMONWEALTH"};
constexpr std::u16string_view Bank3Card[] = {u"EMERALD"};
// TDCANADA is also listed for bank 2. The bank 3 row comes first, so with no bank known that
// marker gives 3.
constexpr std::u16string_view Bank3[] = {u"TDCANADA", kUnconfigured, u"TDSTM"};
constexpr std::u16string_view Bank2[] = {u"TDBANK", u"TDCANADA"};
constexpr std::u16string_view Bank30[] = {u"BMOHARRIS", u"HARRISBANK"};
// "BMOHARRIS" contains "BMO", so the bank 30 row has to stay ahead of this one; otherwise such a
// text would first be reported as 26.
constexpr std::u16string_view Bank26[] = {u"BMO", u"Bank of Montreal"};
constexpr std::u16string_view Bank4[] = {u"HSBC"};
constexpr std::u16string_view Bank20[] = {kUnconfigured, u"FNBBusiness"};
constexpr std::u16string_view Bank6[] = {u"CHASE", u"JPMorgan Chase"};
constexpr std::u16string_view Bank5[] = {u"CAPITALONE"};
// Matched with Exact, since a search inside the text would also find these three letters in a word
// such as "UNABLE".
constexpr std::u16string_view Bank7[] = {u"NAB"};
constexpr std::u16string_view Bank8[] = {kUnconfigured};
constexpr std::u16string_view Bank9[] = {kUnconfigured};
constexpr std::u16string_view Bank10[] = {u"American Express"};
constexpr std::u16string_view Bank21[] = {u"PNC"};
constexpr std::u16string_view Bank11[] = {u"NCB"};
constexpr std::u16string_view Bank12[] = {kUnconfigured};
constexpr std::u16string_view Bank13[] = {u"BBT"};
constexpr std::u16string_view Bank16[] = {u"KEYBANK"};
constexpr std::u16string_view Bank17[] = {u"bank of america"};
constexpr std::u16string_view Bank18[] = {kUnconfigured};
constexpr std::u16string_view Bank19[] = {u"CITIZENS"};
constexpr std::u16string_view Bank22[] = {u"SMILE CURRENT ACCOUNT"};
constexpr std::u16string_view Bank24[] = {u"AAdvantage"};
constexpr std::u16string_view Bank27[] = {u"ABSA"};
constexpr std::u16string_view Bank25[] = {kUnconfigured};
constexpr std::u16string_view Bank23[] = {u"santander"};
constexpr std::u16string_view Bank14[] = {kUnconfigured};
constexpr std::u16string_view Bank29[] = {u"discover"};
constexpr std::u16string_view Bank31[] = {u"BARCLAYS"};
constexpr std::u16string_view Bank32[] = {u"TRUEEARNINGS"};
constexpr std::u16string_view Bank33[] = {kUnconfigured};
constexpr std::u16string_view Bank34[] = {u"Guilford"};

} // namespace bank_items
// clang-format on

enum class TMarkerMatch { Contains, StartsWith, Exact };

// One row of the bank cascade: it applies when the bank known so far is one of gate and the text matches
// one of the markers.
struct TBankRule {
  // Compared with the bank passed in to DetermineBank, never with one found by another row during
  // the same call.
  std::array<int, 2> gate; // the second entry repeats the first when only one bank is let through
  TKeywordItems markers;
  TMarkerMatch match;
  int bank;
};

using namespace bank_items;
using enum TMarkerMatch;

// Most rows let only a file without a bank through; three let a more specific marker refine an earlier
// bank (1 to 15, 2 to 3, 26 to 30).
constexpr TBankRule kBankCascade[] = {
    {{0, 1}, CardProductMatches, Contains, 15},
    {{0, 0}, Bank1, Contains, 1},
    {{0, 0}, Bank35, Contains, 35},
    {{0, 2}, Bank3Card, Contains, 3},
    {{0, 0}, Bank3, Contains, 3},
    {{0, 0}, Bank2, Contains, 2},
    {{0, 26}, Bank30, Contains, 30},
    {{0, 0}, Bank26, Contains, 26},
    {{0, 0}, Bank4, Contains, 4},
    {{0, 0}, Bank20, Contains, 20},
    {{0, 0}, Bank6, StartsWith, 6},
    {{0, 0}, Bank5, Contains, 5},
    {{0, 0}, Bank7, Exact, 7},
    {{0, 0}, Bank8, Exact, 8},
    {{0, 0}, Bank9, Contains, 9},
    {{0, 0}, Bank10, Contains, 10},
    {{0, 0}, Bank21, Contains, 21},
    {{0, 0}, Bank11, Contains, 11},
    {{0, 0}, Bank12, Contains, 12},
    {{0, 0}, Bank13, Contains, 13},
    {{0, 0}, Bank16, Contains, 16},
    {{0, 0}, Bank17, Contains, 17},
    {{0, 0}, Bank18, Contains, 18},
    {{0, 0}, Bank19, Contains, 19},
    {{0, 0}, Bank22, Contains, 22},
    {{0, 0}, Bank24, Contains, 24},
    {{0, 0}, Bank27, Contains, 27},
    {{0, 0}, Bank25, Contains, 25},
    {{0, 0}, Bank23, Contains, 23},
    {{0, 0}, Bank14, Contains, 14},
    {{0, 0}, Bank29, Contains, 29},
    {{0, 0}, Bank31, Contains, 31},
    {{0, 0}, Bank32, Contains, 32},
    {{0, 0}, Bank33, Contains, 33},
    {{0, 0}, Bank34, Contains, 34},
};

// The configured markers of each row as keyword lists, built once; empty for a row with none.
const std::vector<QString> &CascadeLists() {
  // Entry i belongs to row i of kBankCascade, because DetermineBank walks both with one index. A
  // row without configured markers must therefore still add an entry, even if an empty one.
  static const std::vector<QString> lists = [] {
    std::vector<QString> out;
    for (const TBankRule &rule : kBankCascade) {
      std::vector<std::u16string_view> configured;
      // Empty markers are dropped here, before the list is built, which is what keeps them from
      // matching.
      for (std::u16string_view m : rule.markers)
        if (!m.empty())
          configured.push_back(m);
      out.push_back(configured.empty() ? QString() : TMatchHelper::KeywordList({TKeywordItems(configured)}));
    }
    return out;
  }();
  return lists;
}

// The empty list is ruled out first, so a row with no configured markers never reaches Match.
// Contains has no flag of its own: it is the case where both the exact and the starts-with
// arguments are false.
bool RuleApplies(const TBankRule &rule, const QString &markers, const QString &s, int currentOption) {
  if (markers.isEmpty() || (currentOption != rule.gate[0] && currentOption != rule.gate[1]))
    return false;
  return TMatchHelper::Match(s, markers, rule.match == Exact, rule.match == StartsWith);
}

bool ContainsAny(const QString &s, const QString &list) { return TMatchHelper::Match(s, list, false, false); }

} // namespace

// Returns the bank of the first row that applies, or currentOption unchanged if none does. With
// currentOption 26, a text containing "BMOHARRIS" gives 30; with currentOption 6 no gate lets any
// row through, so the result stays 6. Banks 15, 3 and 30 are likewise final, as no gate names
// them.
int TPDFStatementParser::DetermineBank(const QString &s, int currentOption) {
  int result = currentOption;
  const std::vector<QString> &lists = CascadeLists();
  for (size_t i = 0; i < lists.size(); ++i)
    if (RuleApplies(kBankCascade[i], lists[i], s, currentOption)) {
      result = kBankCascade[i].bank;
      // Stopping at the first hit makes row order the priority. "RBC Rewards" also contains "RBC",
      // yet gives 15 because the card product row precedes the bank 1 row.
      break;
    }
  // Logged on every call that ends with a known bank, including one that merely hands
  // currentOption back.
  if (result > 0)
    Log(QStringLiteral("bank:") + QString::number(result));
  return result;
}

// Tests for a card first, then for a bank account. kStatementTypeNone means that this text adds
// nothing new.
int TPDFStatementParser::DetermineType(const QString &s, int currentType) {
  static const QString card = TMatchHelper::KeywordList({CardStatementMatches});
  static const QString notCard = TMatchHelper::KeywordList({NotCardStatementMatches});
  static const QString bank = TMatchHelper::KeywordList({BankStatementMatches});
  // A known type is not handed back, unlike in DetermineBank. A caller that stores the result
  // without checking for kStatementTypeNone would lose the type it had.
  if (currentType != kStatementTypeNone)
    return kStatementTypeNone;
  if (ContainsAny(s, card) && !ContainsAny(s, notCard))
    return kStatementTypeCreditCard;
  return ContainsAny(s, bank) ? kStatementTypeBankAccount : kStatementTypeNone;
}
