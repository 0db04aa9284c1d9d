/*
 * Keeps each keyword list twice under one name: as a constant array in keyword_items, and outside
 * it as the QString that TMatchHelper::KeywordList makes from the array. The arrays are the
 * source, so a word is added or removed there and the text follows. The composed lists are built
 * from the arrays too, not from the finished texts, so a change to one array can reach several
 * lists. KeywordText does the same on demand for small lists that live in other files.
 */
#pragma once
// Keyword lists of the PDF statement reader: table header words and the titles that open, close and
// classify statement sections. Column words shared with the CSV reader come from StatementColumnMatches.
#include <QString>
#include <map>
#include <string_view>
#include <utility>

#include "model/MatchHelper.h"
#include "readers/StatementColumnMatches.h"

// The items of every list, one per line, in stored order.
// clang-format off
namespace keyword_items {

// Boiler-plate statement phrases that are never column headers (repeats are part of the list).
inline constexpr std::u16string_view NotHeaderMatches[] = {
    u"Proceeds of cheques are",
    u"statement are correct",
    u"Further information",
    u"telephoning the enquiry",
    u"60DAYTERMS",
    u"ONNEWPURCHASES",
    u"RECEIVENET",
    u"REFERTOTHE",
    u"FORDETAILS",
    u"resolution process is available",
    u"CONTINUED ON THE NEXT PAGE",
    u"DUEDATE",
    u"PLEASESEE",
    u"RETURNMAIL",
    u"PLEASESUBMIT",
    u"INDICATESBREAK",
    u"AMOUNTOVERCREDITLIMIT",
    u"PAYMENTRECEIVEDTHANKYOU",
    u"AMOUNTYOUREPAYING",
    u"STATEMENT CLOSING DATE",
    u"ACCOUNT NUMBER",
    u"PAYMENTINFORMATION",
    u"Détaildesopérations",
    u"DEBITACCOUNT",
    u"TRANSACTIONREFERENCE",
    u"BALANCEANDTRANSACTION",
    u"PAYMENTMETHOD",
    u"AMOUNTS",
    u"MINIMUM PAYMENT",
    u"TRANSFER",
    u"TRANSIT",
    u"PAYMENTDUEDATE",
    u"AVAILABLECREDIT",
    u"DEBITACCOUNT",
    u"DUEDATE",
    u"CREDITLINE",
    u"CREDITAVAILABLE",
    u"CREDITLIMIT",
    u"ADDITIONALBENEFITS",
    u"PAYMENTSRECEIVED",
    u"Debit Card No.",
    u"vreemde valuta",
    u"in euros",
};

// AllHeaderMatches takes its description words from MemoColumnMatches, not from here, so a word
// added here does not reach it. The item eskrivning is Beskrivning without its first letter, which
// covers a title that has lost it.
inline constexpr std::u16string_view MemoHeaderMatches[] = {
    u"DETAILS",
    u"DESCRIPTION",
    u"TRANSACTION",
    u"ACTIVITY DESCRIPTION",
    u"eskrivning",
    u"Beskrivning",
    u"beskrywing",
};

// These words also go into AllHeaderMatches, so a new one widens that list as well. ACCOUNT is in
// AccountHeaderWords too and therefore stands twice there.
inline constexpr std::u16string_view ReferenceColumnMatches[] = {
    u"REF NUMBER",
    u"REFERENCE",
    u"ACCOUNT",
    u"DOCUMENTO",
    u"CPF CNPJ",
    u"Agência",
    u"Banco do",
    u"CPF dos",
    u"TRANSACTION ID",
    u"TRANSACTION TYPE",
    u"TicketNo",
    u"REF",
    u"FOREIGN SPEND",
    u"RECEIPT NO",
    u"Referencia",
    u"TRACEID",
};

// Everyday words that also occur inside longer texts; they form the last part of AllHeaderMatches.
inline constexpr std::u16string_view ExtraColumnMatches[] = {
    u"INSTRUMENT",
    u"VALUE",
    u"ADDITIONAL",
    u"CCY",
    u"ITEM",
    u"FEE",
    u"CARD",
};

// NOCHECKS and NO CHECKS are the same to a matcher that ignores blanks, as the one behind
// TLine::HasTextMatch does, but not to a plain substring search such as TLine::HasText.
inline constexpr std::u16string_view CheckSectionMatches[] = {
    u"CHECKS",
    u"CHEQUES",
    u"PAPER CHECKS",
    u"designates gap in check sequence",
    u"SUMMARY BY CHECK NUMBER",
    u"CHECKS CLEARED",
    u"Checks and Substitute Checks",
    u"CHECK TRANSACTIONS",
    u"CHECKS IN NUMBER ORDER",
    u"NOCHECKS",
};

// Some titles contain a word of another section list: RETURNED CHECKS holds CHECKS from
// CheckSectionMatches. Where a match may lie inside a text, one title can meet both lists, so the
// order in which a caller tests them matters.
inline constexpr std::u16string_view NonTransactionSectionMatches[] = {
    u"RETURNED CHECKS",
    u"Summary of checks written",
    u"Items returned unpaid",
    u"CHECKS LISTED ARE ALSO",
    u"Summary of Automatic Deductions",
    u"DAILY LEDGER",
    u"DAILY BALANCES",
    u"DAILY BALANCE SUMMARY",
    u"DAILY ENDING",
    u"DAILY BALANCE",
    u"SERVICE CHARGE SUMMARY",
    u"CHECKS PAID SUMMARY",
    u"Daily Ledger Balances",
    u"INTEREST CHARGE CALCULATION",
    u"SUMMARY OF YOUR",
    u"DAILY BALANCE INFORMATION",
    u"SUMMARY OF ACCOUNTS",
    u"Summary of Checks",
    u"Interessi Creditori",
    u"Riassunto scalare",
    u"Saldo complessivo",
    u" Movimentazione depositi vincolati",
    u"Zůstatek podle data",
    u"Business Value Checking Summary",
    u"Premier Rewards",
    u"Activity summary",
    u"DAILY BALANCE SUMMARY",
    u"ACCOUNT BALANCE SUMMARY",
    u"BALANCE BY DATE",
    u"ACCOUNT SUMMARY",
    u"Your Credit Interest Rate Summary",
    u"PREVIOUSLYBILLEDINVOICES",
};

// Once blanks are ignored, DETAILEDSTATEMENT here is the same text as DETAILED STATEMENT in
// StatementInfoMatches, so a change to one of them should be weighed against the other.
inline constexpr std::u16string_view ActivitySectionMatches[] = {
    u"ACCOUNT ACTIVITY",
    u"ACCOUNT ACTIVITY SUMMARY",
    u"Transactions by Date",
    u"Transaksiegeskiedenis",
    u"TRANSACTIONS",
    u"TRANSACTION HISTORY",
    u"ACCOUNT DETAIL",
    u"Details of your account activity",
    u"TRANSACTIONDETAIL",
    u"TRANSACTION DETAILS CONTINUED",
    u"Account Activity Details",
    u"ATM Transaction Summary",
    u"Your Premier Bank Account details",
    u"ACTIVITY IN DATE ORDER",
    u"YOUR DETAILED STATEMENT",
    u"Account transaction details",
    u"Card transaction details",
    u"DAILY ACCOUNT ACTIVITY",
    u"Extrato",
    u"ACCOUNT DETAIL",
    u"DETAILEDSTATEMENT",
    u"HERESWHATHAPPENED",
    u"NEW ACTIVITY",
    u"TRANSACCIONES",
    u"ACTIVITYONSTATEMENT",
    u"DETAILEDSTATEMENT",
    u"Detalle de Movimientos Realizados",
};

// CURRENTPURCHASES is also in WithdrawalSectionMatches, so that title alone does not tell deposits
// from withdrawals. RÉDITOS is CRÉDITOS without its first letter.
inline constexpr std::u16string_view DepositSectionMatches[] = {
    u"DEPOSITS",
    u"ADDITIONS",
    u"PAYMENTSANDCREDITS",
    u"PAYMENTSANDOTHERCREDITS",
    u"CREDITS",
    u"CUSTOMERDEPOSITS",
    u"Electronic Deposits",
    u"ALL CREDIT ACTIVITY",
    u"OTHERDEPOSITS",
    u"CURRENTPURCHASES",
    u"ATM DEPOSITS",
    u"OTHER ADDITIONS",
    u"ACH ADDITIONS",
    u"ATM Deposits and Additions",
    u"CRÉDITOS",
    u"RÉDITOS",
    u"Transfer In and Credits",
    u"Money Added",
};

// ÉBITOS and ARGOS are DÉBITOS and CARGOS without their first letter. Some titles stand both with
// and without blanks, such as NEW CHARGES and NEWCHARGES.
inline constexpr std::u16string_view WithdrawalSectionMatches[] = {
    u"PURCHASES",
    u"WITHDRAWALS",
    u"ELECTRONIC PAYMENTS",
    u"SUBTRACTIONS",
    u"CHARGES",
    u"OTHER WITHDRAWALS AND CHARGES",
    u"FEES",
    u"DEBITS",
    u"SERVICE FEES",
    u"NEW CHARGES",
    u"SERVICE CHARGES",
    u"CARDWITHDRAWALS",
    u"BANKING CHECK CARD WITHDRAWALS",
    u"ONLINE AND ELECTRONIC BANKING DEDUCTIONS",
    u"OTHER DEDUCTIONS",
    u"OTHER DEBITS",
    u"ATM DEBIT CARD WITHDRAWALS",
    u"OTHER WITHDRAWALS",
    u"ELECTRONIC DEBITS",
    u"OTHER DEBITS",
    u"CHECK CARD PURCHASES",
    u"ATM/Misc. Check Card Transactions",
    u"ACH DEDUCTIONS",
    u"OTHER DEDUCTIONS",
    u"POS Purchases",
    u"ELECTRONIC WITHDRAWALS",
    u"plateb",
    u"OTROS DÉBITOS",
    u"DÉBITOS",
    u"CARGOS",
    u"ÉBITOS",
    u"ARGOS",
    u"Transfer Out and Debits",
    u"STANDARD PURCHASES",
    u"Purchases and Adjustments",
    u"PURCHASE",
    u"Online and Electronic Banking Deductions",
    u"ATMMisc Check Card Transactions",
    u"NEWCHARGES",
    u"CURRENTPURCHASES",
    u"STANDARDPURCHASES",
};

// The order matters here: SectionTitleMatches takes the first four items, up to "continued on". An
// item put in among them would push "continued on" out of the section titles, and no compile-time
// check guards this, so new items belong at the end.
inline constexpr std::u16string_view TableStopMatches[] = {
    u"Please detach here",
    u"Gap in check sequence",
    u"THERE WERE",
    u"continued on",
    u"NEW BALANCE",
    u"MINIMUM PAYMENT",
    u"PAYMENT DUE DATE",
    u"AMOUNT PAID",
    u"TOTAL DUES",
};

// STATEMENT OF ACCOUNT is in CardholderSummaryMatches as well, so a text with it meets both lists.
inline constexpr std::u16string_view StatementInfoMatches[] = {
    u"STATEMENT DATE",
    u"AVERAGE COLLECTED",
    u"AVERAGE LENDER",
    u"ACCOUNT NUMBER",
    u"CHEQUE ACCOUNT NUMBER",
    u"CLASSIC BUSINESS ACC",
    u"STATEMENT OF ACCOUNT",
    u"DETAILED STATEMENT",
};

inline constexpr std::u16string_view CardholderSummaryMatches[] = {
    u"CARDHOLDER SUMMARY",
    u"SUMMARY THIS PERIOD",
    u"STATEMENT OF ACCOUNT",
};

// These words also occur inside section titles of the lists above: CARD in "Card transaction
// details", PREMIER in "Your Premier Bank Account details".
inline constexpr std::u16string_view SectionVetoMatches[] = {
    u"RATES",
    u"TRANSIT",
    u"CARD",
    u"PREMIER",
};
// The totals phrases end the balance-line list.
inline constexpr TKeywordItems TotalsMatches = TKeywordItems(BalanceLineMatches).last(15);
// TotalsMatches is a view of the last fifteen items of BalanceLineMatches, not a copy. A phrase
// appended there moves the view on by one, so TOTAL DEBITS drops out at the front and the build
// stops here; the count must then become 16 and the expected last item change. Replacing a phrase
// between the two ends goes unnoticed.
static_assert(TotalsMatches.front() == u"TOTAL DEBITS" && TotalsMatches.back() == u"TOTAL DES");

// Single words between the parts of composed lists.
inline constexpr std::u16string_view AccountHeaderWords[] = {
    u"APACCOUNT",
    u"ACCOUNT",
};
// An array of one item, because KeywordList joins lists and not single words. It has no text of
// its own and is used in SectionTitleMatches.
inline constexpr std::u16string_view TransfersSectionWords[] = {
    u"TRANSFERS",
};

} // namespace keyword_items
// clang-format on

// Each list as one comma text of quoted words.
inline const QString NotHeaderMatches = TMatchHelper::KeywordList({keyword_items::NotHeaderMatches});
// These texts are built during the program's static initialization, and inline gives all source
// files that include the header one shared object.
inline const QString MemoHeaderMatches = TMatchHelper::KeywordList({keyword_items::MemoHeaderMatches});
// The qualifier is needed: a bare ReferenceColumnMatches inside the braces would name the QString
// being initialized, not the array.
inline const QString ReferenceColumnMatches =
    TMatchHelper::KeywordList({keyword_items::ReferenceColumnMatches});
inline const QString ExtraColumnMatches = TMatchHelper::KeywordList({keyword_items::ExtraColumnMatches});
inline const QString CheckSectionMatches = TMatchHelper::KeywordList({keyword_items::CheckSectionMatches});
inline const QString TotalsMatches = TMatchHelper::KeywordList({keyword_items::TotalsMatches});
inline const QString NonTransactionSectionMatches =
    TMatchHelper::KeywordList({keyword_items::NonTransactionSectionMatches});
inline const QString ActivitySectionMatches =
    TMatchHelper::KeywordList({keyword_items::ActivitySectionMatches});
inline const QString DepositSectionMatches =
    TMatchHelper::KeywordList({keyword_items::DepositSectionMatches});
inline const QString WithdrawalSectionMatches =
    TMatchHelper::KeywordList({keyword_items::WithdrawalSectionMatches});
inline const QString TableStopMatches = TMatchHelper::KeywordList({keyword_items::TableStopMatches});
inline const QString StatementInfoMatches = TMatchHelper::KeywordList({keyword_items::StatementInfoMatches});
inline const QString CardholderSummaryMatches =
    TMatchHelper::KeywordList({keyword_items::CardholderSummaryMatches});
inline const QString SectionVetoMatches = TMatchHelper::KeywordList({keyword_items::SectionVetoMatches});

// Composed lists: the parts' items in this order, each part keeping its own order; an item that two
// parts share stands twice.
inline const QString AllHeaderMatches = TMatchHelper::KeywordList(
    {keyword_items::DateColumnMatches, keyword_items::DebitColumnMatches, keyword_items::CreditColumnMatches,
     keyword_items::AmountColumnMatches, keyword_items::CheckColumnMatches, keyword_items::MemoColumnMatches,
     keyword_items::TypeColumnMatches, keyword_items::BalanceColumnMatches,
     keyword_items::ReferenceColumnMatches, keyword_items::AccountHeaderWords,
     keyword_items::CurrencyColumnMatches, keyword_items::ExtraColumnMatches});
// Titles that open or end a section. TableStopMatches is wrapped in TKeywordItems because a plain
// array has no first(); its later items, from NEW BALANCE on, stay out of this list.
// CURRENTPURCHASES comes in twice, from the deposit and the withdrawal part.
inline const QString SectionTitleMatches = TMatchHelper::KeywordList(
    {keyword_items::TotalsMatches, keyword_items::NonTransactionSectionMatches,
     keyword_items::ActivitySectionMatches, keyword_items::TransfersSectionWords,
     keyword_items::CheckSectionMatches, keyword_items::DepositSectionMatches,
     keyword_items::WithdrawalSectionMatches, TKeywordItems(keyword_items::TableStopMatches).first(4)});

// A small list of one recognition rule, written as keyword items in the rule's own file, as one keyword
// text; each list is made once (the items are constants, so where they lie and how many they are name them).
inline const QString &KeywordText(TKeywordItems items) {
  // The key is address and length together, so the first four items of an array and the whole
  // array are two entries. The items must live as long as the program: a buffer reused at the same
  // address with the same length would get the earlier text back.
  static std::map<std::pair<const void *, size_t>, QString> lists;
  auto [it, added] = lists.try_emplace({items.data(), items.size()});
  if (added)
    it->second = TMatchHelper::KeywordList({items});
  // A std::map does not move its entries when others are added, so a reference handed out earlier
  // stays valid as the map grows.
  return it->second;
}
