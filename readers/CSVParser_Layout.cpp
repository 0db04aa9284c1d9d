// Guessing a layout: the separator, where header and data start, and which column feeds which field, from
// caption words first and cell contents after.
#include <QString>
#include <array>
#include <string_view>
#include <vector>

#include "model/AmountHelper.h"
#include "model/DateHelper.h"
#include "model/MatchHelper.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Strings.h"
#include "readers/CSVParser.h"
#include "readers/StatementColumnMatches.h"

namespace {

// Caption words of the searches that have no shared list.
// clang-format off
namespace words {
// Captions matched from this list are taken out of the running and their position is thrown away.
// The search stands first in CaptionSearches, so it claims them before any other search of the
// same pass looks.
constexpr std::u16string_view Claimed[] = {u"Debit Card No.", u"vreemde valuta", u"in euros"};
constexpr std::u16string_view AmountCurrencies[] = {u"EUR", u"GBP", u"CAD", u"AUD", u"USD", u"NZD", u"BRL", u"AED"};
constexpr std::u16string_view Method[] = {u"METHOD"};
constexpr std::u16string_view NotCheck[] = {
    u"VENDOR",
    u"account",
    u"account number",
    u"acc",
    u"accnumber",
    u"acctnumber",
    u"accountnumber",
    u"acount",
};
constexpr std::u16string_view Split[] = {u"SPLIT"};
constexpr std::u16string_view Item[] = {u"ITEM"};
constexpr std::u16string_view AccountType[] = {u"ACCOUNT TYPE", u"Тип счета"};
constexpr std::u16string_view Address[] = {u"ADDRESS"};
constexpr std::u16string_view BankID[] = {u"BANKID"};
constexpr std::u16string_view Gross[] = {u"GROSS"};
constexpr std::u16string_view Fee[] = {u"FEE"};
constexpr std::u16string_view ColumnType[] = {
    u"TRANSACTIONTYPE",
    u"CRDR",
    u"DRCR",
    u"CrŽditoDŽbito",
    u"CrditoDbito",
    u"Cr_ditoD_bito",
    u"DEBITCREDIT",
    u"DEBITCREDITFLAG",
    u"TYPE",
    u"BAICODE",
};
constexpr std::u16string_view Tax[] = {u"TAX"};
constexpr std::u16string_view Cleared[] = {u"CLEARED", u"RECONCILED"};
constexpr std::u16string_view Reference[] = {
    u"FITID",
    u"Reference ID",
    u"Transaction ID",
    u"Reference",
    u"Ref",
    u"Референс",
    u"Referenz",
    u"REFERENCIA",
    u"REF",
};
constexpr std::u16string_view Reimbursed[] = {u"reimbursed"};
constexpr std::u16string_view InvestmentAction[] = {u"investmentaction", u"action"};
constexpr std::u16string_view Price[] = {u"price", u"COURS", u"unit value"};
constexpr std::u16string_view SecurityName[] = {u"security name", u"symbol", u"fund", u"investment option", u"security"};
constexpr std::u16string_view Quantity[] = {u"quantity", u"qty", u"shares", u"QUANTITE", u"UNITS"};
constexpr std::u16string_view Commission[] = {u"commission", u"fees"};
constexpr std::u16string_view Transferred[] = {u"transferred"};
constexpr std::u16string_view Ticker[] = {u"TICKER", u"SYMBOL"};
constexpr std::u16string_view NotType[] = {u"METHOD", u"TAX"};
constexpr std::u16string_view Flag[] = {u"FLAG", u"AMOUNT", u"DATE", u"METHOD"};
constexpr std::u16string_view TypeWord[] = {u"TYPE"};
constexpr std::u16string_view Cat[] = {u"CAT"};
constexpr std::u16string_view OpeningBalance[] = {u"OPENING BALANCE"};
} // namespace words
// clang-format on

// Debit/credit marker values of a type column (searched for the value followed by a comma).
const QString kTypeValues = QStringLiteral("CRDITO,DBITO,CRŽDITO,DŽBITO,DÉBIT,CRÉDIT,DEBIT,CREDIT,CHARGE,CR,"
                                           "DR,KREDIT,D,BIJ,AF,CRÉDITO,DÉBITO,CHK,DEP,");
// Each code, the last one included, ends in a comma because Holds looks for the value with a comma
// added.
const QString kCurrencyCodes = QStringLiteral("EUR,USD,CAD,AUD,GBP,");

// Turns one word list into the string form MatchList and Match expect. Callers keep the result in
// a static, so each list is built once.
QString List(TKeywordItems items) { return TMatchHelper::KeywordList({items}); }

// What a caption search finds.
enum class TFound {
  Claim, // the column is only taken away from later searches
  Date,
  Deposit,
  Withdrawal,
  Amount,
  Check,
  Name,
  Memo,
  Balance,
  Currency,
  Category,
  AccountType,
  Address,
  BankID,
  Gross,
  Fee,
  ColumnType,
  Cleared,
  Reference,
  Reimbursed,
  InvestmentAction,
  Price,
  SecurityName,
  Quantity,
  Commission,
  AmountTransferred,
  InvItem,
  Ticker,
  // Must stay last: it sizes the array in TCaptionHits.
  Count
};

// FirstPassOnly limits a search to exact captions. WhileNoAmount holds a search back once an
// amount, deposit or withdrawal column is known.
enum class TWhen { EveryPass, FirstPassOnly, WhileNoAmount };

// One row of the search table. The defaults suit most searches, so a row names only what differs.
struct TCaptionSearch {
  TFound found;
  QString keywords; // empty: the date lists of the pass
  QString negative;
  bool negativeStart = false;
  TWhen when = TWhen::EveryPass;
};

// The caption searches of each pass, in order.
const std::vector<TCaptionSearch> &CaptionSearches() {
  // Order is priority, since a column taken by one search is lost to the later ones. Deposit and
  // Withdrawal must precede Amount, whose WhileNoAmount condition reads their hits from the same
  // pass. A bare SPLIT caption counts as a category in the exact pass only; longer ones such as
  // "Split1" are left for SearchSplitCaptions.
  static const std::vector<TCaptionSearch> searches = {
      {TFound::Claim, List(words::Claimed), {}},
      {TFound::Date, {}, MoneyColumnMatches},
      {TFound::Deposit, CreditColumnMatches, {}},
      {TFound::Withdrawal, DebitColumnMatches, List(words::Method)},
      {TFound::Amount,
       TMatchHelper::KeywordList({keyword_items::AmountColumnMatches, words::AmountCurrencies}),
       {},
       false,
       TWhen::WhileNoAmount},
      {TFound::Check, CheckColumnMatches, List(words::NotCheck)},
      {TFound::Name, PayeeColumnMatches, {}},
      {TFound::Memo, MemoColumnMatches, {}},
      {TFound::Balance, BalanceColumnMatches, {}},
      {TFound::Currency, CurrencyColumnMatches, {}},
      {TFound::Category, List(words::Split), List(words::Item), true, TWhen::FirstPassOnly},
      {TFound::Category, CategoryColumnMatches, List(words::Item), true},
      {TFound::AccountType, List(words::AccountType), {}},
      {TFound::Address, List(words::Address), {}},
      {TFound::BankID, List(words::BankID), {}},
      {TFound::Gross, List(words::Gross), {}},
      {TFound::Fee, List(words::Fee), {}},
      {TFound::ColumnType, List(words::ColumnType), List(words::Tax)},
      {TFound::Cleared, List(words::Cleared), {}},
      {TFound::Reference, List(words::Reference), {}},
      {TFound::Reimbursed, List(words::Reimbursed), {}},
      {TFound::InvestmentAction, List(words::InvestmentAction), {}},
      {TFound::Price, List(words::Price), {}},
      {TFound::SecurityName, List(words::SecurityName), {}},
      {TFound::Quantity, List(words::Quantity), {}},
      {TFound::Commission, List(words::Commission), {}},
      {TFound::AmountTransferred, List(words::Transferred), {}},
      {TFound::InvItem, List(words::Item), {}},
      {TFound::Ticker, List(words::Ticker), {}},
  };
  return searches;
}

// Where each caption search wrote its column (-1: not found).
struct TCaptionHits {
  std::array<int, size_t(TFound::Count)> at;
  // Slot n - 1 belongs to split number n, for n from 1 to 8; splitCategory is laid out the same
  // way.
  std::array<int, 8> split;
  std::array<int, 8> splitCategory;
  // The fill is needed because 0 is a real column, the first one, so only -1 can stand for a miss.
  TCaptionHits() {
    at.fill(-1);
    split.fill(-1);
    splitCategory.fill(-1);
  }
  // Returns a writable reference and is not const, which is why even functions that only read the
  // hits take them by non-const reference.
  int &operator[](TFound f) { return at[size_t(f)]; }
};

const QString &DateListOfPass(int pass) {
  return pass == 1 ? DateColumnMatches : pass == 2 ? DateWordMatches : DateHeaderMatches;
}

// A search stops once it has a hit, so a looser pass cannot replace the column a stricter one
// found. Claim never records a hit and therefore runs in all three passes.
bool SearchRuns(const TCaptionSearch &search, TCaptionHits &hits, int pass) {
  if (search.found != TFound::Claim && hits[search.found] >= 0)
    return false;
  switch (search.when) {
  case TWhen::EveryPass:
    return true;
  case TWhen::FirstPassOnly:
    return pass == 1;
  case TWhen::WhileNoAmount:
    // This works one way only: a known deposit or withdrawal stops the amount search, but a known
    // amount does not stop the searches for the other two.
    return hits[TFound::Amount] < 0 && hits[TFound::Deposit] < 0 && hits[TFound::Withdrawal] < 0;
  }
  return true;
}

// The three passes: exact, starts-with, contains.
void SearchCaptions(const TMatchHelper::TCandidates &captions, QStringList &taken, TCaptionHits &hits) {
  // Passes form the outer loop so that an exact caption beats a looser match of a search higher in
  // the table. A caption "fees" still free at that point goes to Commission in pass 1, before Fee
  // could claim it by its first letters in pass 2.
  for (int pass = 1; pass <= 3; ++pass) {
    for (const TCaptionSearch &search : CaptionSearches()) {
      if (!SearchRuns(search, hits, pass))
        continue;
      const QString &keywords = search.keywords.isEmpty() ? DateListOfPass(pass) : search.keywords;
      // The same taken list goes through every call of every pass, and afterwards to
      // SearchSplitCaptions; it is what keeps one column from serving two searches.
      const int at = TMatchHelper::MatchList(captions, keywords, pass == 1, pass == 2, QString(), &taken,
                                             search.negative, search.negativeStart);
      // A claimed column leaves its trace in taken alone; the Claim slot stays -1.
      if (search.found != TFound::Claim)
        hits[search.found] = at;
    }
  }
}

// Runs after SearchCaptions with the same taken list, so it sees just the captions left over
// there. Both loops look for captions starting with SPLIT, once for each number.
void SearchSplitCaptions(const TMatchHelper::TCandidates &captions, QStringList &taken, TCaptionHits &hits) {
  static const QString split = List(words::Split);
  static const QString cat = List(words::Cat);
  for (int n = 1; n <= 8; ++n)
    hits.split[size_t(n - 1)] = TMatchHelper::MatchList(captions, split, false, true, QString(), &taken, cat,
                                                        false, QString::number(n));
  // This loop has no negative list and relies on the one above having gone first: that one passes
  // over captions with CAT and takes the plain split columns, leaving the category ones for here.
  for (int n = 1; n <= 8; ++n)
    hits.splitCategory[size_t(n - 1)] = TMatchHelper::MatchList(captions, split, false, true, QString(),
                                                                &taken, QString(), false, QString::number(n));
}

// The captions to search: names made up for columns beyond the header line's own ("Field7" at position
// 7) match no caption word, so a very wide line of empty columns is not searched name by name.
QStringList SearchableCaptions(const QStringList &header) {
  // Names are cut from the end only, so positions in the shortened list still fit the full header.
  // With "Date", "Amount", "Field3", "Field4" kept falls from 4 to 2; a "Field4" in third place
  // would stop the loop.
  qsizetype kept = header.size();
  while (kept > 0 && header[kept - 1] == QStringLiteral("Field") + QString::number(kept))
    --kept;
  return header.mid(0, kept);
}

// Turns positions into column names. A miss leaves the field as it was, so the config must have
// been reset before, as MapColumnsByHeader does.
void WriteCaptionHits(const QStringList &h, TCaptionHits &hits, TCSVConfig &config) {
  const auto put = [&h](QString &field, int at) {
    if (at >= 0)
      field = h[at];
  };
  // Claim, Gross and Fee are the kinds without a row here. A new TFound value needs one, or its
  // hit is found and then dropped.
  constexpr std::pair<TFound, QString TCSVConfig::*> direct[] = {
      {TFound::Date, &TCSVConfig::DateField},
      {TFound::Memo, &TCSVConfig::MemoField},
      {TFound::Check, &TCSVConfig::CheckField},
      {TFound::Amount, &TCSVConfig::AmountField},
      {TFound::Deposit, &TCSVConfig::AmountInField},
      {TFound::Withdrawal, &TCSVConfig::AmountOutField},
      {TFound::Reference, &TCSVConfig::ReferenceField},
      {TFound::AccountType, &TCSVConfig::AccountTypeField},
      {TFound::Address, &TCSVConfig::AddressField},
      {TFound::Category, &TCSVConfig::CategoryField},
      {TFound::Cleared, &TCSVConfig::ClearedField},
      {TFound::Reimbursed, &TCSVConfig::ReimbursedField},
      {TFound::InvestmentAction, &TCSVConfig::InvestmentActionField},
      {TFound::SecurityName, &TCSVConfig::SecurityNameField},
      {TFound::Price, &TCSVConfig::PriceField},
      {TFound::Quantity, &TCSVConfig::QuantityField},
      {TFound::Commission, &TCSVConfig::CommissionField},
      {TFound::AmountTransferred, &TCSVConfig::AmountTransferredField},
      {TFound::Currency, &TCSVConfig::CurrencyField},
      {TFound::BankID, &TCSVConfig::BankIDField},
      {TFound::ColumnType, &TCSVConfig::ColumnTypeField},
      {TFound::Balance, &TCSVConfig::BalanceField},
      {TFound::Name, &TCSVConfig::NameField},
      {TFound::InvItem, &TCSVConfig::InvItemFIeld},
      {TFound::Ticker, &TCSVConfig::TickerField},
  };
  for (const auto &[found, field] : direct)
    put(config.*field, hits[found]);
  // Gross and fee fill the first two splits only as a pair. The loop below runs later, so a
  // caption found for split 1 or 2 replaces them.
  if (hits[TFound::Gross] >= 0 && hits[TFound::Fee] >= 0) {
    put(config.Split1Field, hits[TFound::Gross]);
    put(config.Split2Field, hits[TFound::Fee]);
  }
  for (int n = 1; n <= 8; ++n) {
    put(config.*SplitFieldMember(n), hits.split[size_t(n - 1)]);
    put(config.*SplitCategoryFieldMember(n), hits.splitCategory[size_t(n - 1)]);
  }
}

// --- Content rules ---

// The scan's running state.
struct TContentScan {
  // Names of columns that already have a role, seeded from the config. ScanCell skips them, and
  // the scan ends early once there are as many as header columns.
  QStringList mapped; // M
  // Once set, no other column can become the type column by its contents, and columns with TYPE in
  // their name are allowed as memo.
  bool typeRejected = false;
  // The first and second amount columns in the order they were met, not in column order. They are
  // kept out of mapped, because their roles are settled only after the last line.
  QString a1;
  QString a2;
  QString memo;
  qsizetype memoLength = 0;
  // Reset for every line, so a line yields at most one amount candidate.
  bool takenOnLine = false;
};

// An empty value would match any list through the bare comma. MapColumnsByContent passes on only
// non-empty cells, in upper case like the lists.
bool Holds(const QString &list, const QString &v) { return list.contains(v + u','); }

// A type column mapped by its caption whose values are no debit/credit markers loses its mapping.
void CheckTypeColumn(const QString &name, const QString &v, TCSVConfig &c, TContentScan &scan) {
  // A single value outside the marker list is enough to reject the column, however many markers
  // came before it.
  if (!scan.mapped.contains(name, Qt::CaseInsensitive) || name != c.ColumnTypeField || Holds(kTypeValues, v))
    return;
  // Columns with BAI or CODE in their name may hold values that are not in the list, so they keep
  // their mapping.
  const QString upper = rtl::UpperCase(name);
  if (upper.contains(u"BAI") || upper.contains(u"CODE"))
    return;
  // The name leaves mapped as well, so ScanCell goes on to judge this same cell like that of any
  // unmapped column, and it may end up as memo.
  c.ColumnTypeField.clear();
  for (qsizetype k = 0; k < scan.mapped.size(); ++k)
    if (scan.mapped[k].compare(name, Qt::CaseInsensitive) == 0) {
      scan.mapped.removeAt(k);
      break;
    }
  scan.typeRejected = true;
}

// Two decimals: "12.34", "1,234.56" (the first separator two places from the end).
bool CountsAsTwoDecimals(const QString &a, const QString &v, const QStringList &h, qsizetype j,
                         const TContentScan &scan) {
  // For "1,234.56" the comma is at 1 and the dot at 5, which is 8 - 3, so it counts. "1,234" has
  // its comma at 1 where 2 would be needed, so it does not.
  const qsizetype dot = a.indexOf(u'.');
  const qsizetype comma = a.indexOf(u',');
  if ((dot >= 0 && dot == a.size() - 3) || (comma >= 0 && comma == a.size() - 3))
    return true;
  // The column directly right of the first candidate passes without decimals, so "500" there can
  // make it the second one.
  if (!scan.a1.isEmpty() && j >= 2 && h[j - 1] == scan.a1)
    return true;
  const QChar decimal = rtl::FormatSettings().DecimalSeparator;
  return decimal != u'.' && a.contains(decimal) && a.indexOf(decimal) == v.size() - 3;
}

// The cleaned number of an amount written with a debit or credit marker ("3,400.00 CR"), whose decimals
// the minus the clean-up makes of the marker would hide; a, the clean-up of v, otherwise.
QString NumberBesideMarker(const QString &v, const QString &a) {
  QString number = v;
  // The marker is taken off a copy, so v stays whole for the caller.
  if (TAmountHelper::TakeMarker(number) == TAmountMarker::None)
    return a;
  return TAmountHelper::AmountCleanup(number);
}

void TakeAmountCandidate(const QString &name, TContentScan &scan) {
  if (name == scan.a1 || name == scan.a2) {
    scan.takenOnLine = true;
  } else if (scan.a1.isEmpty()) {
    scan.a1 = name;
    scan.takenOnLine = true;
  } else if (scan.a2.isEmpty() && name != scan.a1) {
    scan.a2 = name;
    scan.takenOnLine = true;
  }
}

// A marker column is accepted only beside a known amount. If it stands left of the amount column,
// it is passed over on the first line and picked up on the next, when a1 is set.
bool AmountKnown(const TCSVConfig &c, const TContentScan &scan) {
  return !c.AmountInField.isEmpty() || !c.AmountOutField.isEmpty() || !c.AmountField.isEmpty() ||
         !scan.a1.isEmpty() || !scan.a2.isEmpty();
}

// The rules for a value that is neither a date nor an amount candidate: cleared mark, currency, type
// marker, then the longest text as memo.
void ScanTextValue(const QString &name, const QString &v, bool isAmount, TCSVConfig &c, TContentScan &scan) {
  static const QString typeValuesWithPos = kTypeValues + QStringLiteral("POS,");
  static const QString notType = List(words::NotType);
  static const QString typeWord = List(words::TypeWord);
  static const QString flag = List(words::Flag);
  if (v == u"*" && c.ClearedField.isEmpty()) {
    c.ClearedField = name;
    scan.mapped.append(name);
  } else if (v.size() == 3 && Holds(kCurrencyCodes, v) && c.CurrencyField.isEmpty()) {
    return;
  } else if (Holds(typeValuesWithPos, v) && AmountKnown(c, scan) && c.ColumnTypeField.isEmpty() &&
             !scan.typeRejected && !TMatchHelper::Match(name, notType, false, true)) {
    c.ColumnTypeField = name;
    scan.mapped.append(name);
  } else if (isAmount || TDateHelper::IsDate(v) || TAmountHelper::isThisEAmount(v)) {
    // Amounts land here too, for instance the second one on a line, and must not compete as memo
    // text.
    return;
  } else if (TMatchHelper::Match(name, typeWord, false, false) && !scan.typeRejected) {
    // A column named as a type but holding no known marker is not memo text, unless a type column
    // has already been rejected.
    return;
  } else if (TMatchHelper::Match(name, flag, false, false) || !c.MemoField.isEmpty() ||
             !c.NameField.isEmpty()) {
    return;
  } else if (v.size() > scan.memoLength) {
    // Strictly longer, so the column met first wins a tie. "COFFEE" sets the length to 6, and
    // another column needs at least 7 characters to take over.
    scan.memo = name;
    scan.memoLength = v.size();
  }
}

void ScanCell(const QStringList &h, qsizetype j, const QString &v, const QString &dateFormat, TCSVConfig &c,
              TContentScan &scan) {
  const QString &name = h[j];
  // Must come before the mapped test, which would otherwise skip the type column and never check
  // its values.
  CheckTypeColumn(name, v, c, scan);
  if (scan.mapped.contains(name, Qt::CaseInsensitive))
    return;
  const QString a = TAmountHelper::AmountCleanup(v);
  double value = 0;
  const bool isAmount = TAmountHelper::TryConvertAmount(a, value, true);
  rtl::TDateTime date = 0;
  // Dates are tested before amounts, and any date ends the cell here. Only the first date column
  // is mapped; further ones get no role, not even as memo.
  if (TDateHelper::ConvertDate(v, date, dateFormat, 0)) {
    if (c.DateField.isEmpty()) {
      c.DateField = name;
      scan.mapped.append(name);
    }
    return;
  }
  // Candidates are sought only while the config has no amount field, so amounts found by caption
  // are never overridden by contents.
  if (c.AmountField.isEmpty() && c.AmountInField.isEmpty() && c.AmountOutField.isEmpty() && isAmount &&
      (scan.a1.isEmpty() || scan.a2.isEmpty()) && !scan.takenOnLine) {
    if (CountsAsTwoDecimals(NumberBesideMarker(v, a), v, h, j, scan))
      TakeAmountCandidate(name, scan);
    // A number without two decimals, such as a check number, is dropped here. It does not set
    // takenOnLine, so a column further right can still be this line's candidate.
    return;
  }
  ScanTextValue(name, v, isAmount, c, scan);
}

// StartLine counts from 1, the result from 0. StartLine 3 gives 3 with a header, the line after
// the captions, and 2 without one, the start line itself. StartLine 0 and 1 give the same result.
// The sum is made in 64 bits, so a huge StartLine cannot overflow.
qint64 FirstDataLine(const TCSVConfig &c) {
  qint64 first = c.CHasHeader ? 1 : 0;
  if (c.StartLine >= 2)
    first += qint64(c.StartLine) - 1;
  return first;
}

} // namespace

void MapColumnsByHeader(const QStringList &Lines, TCSVConfig &config) {
  // Done before the empty check, so the config is replaced even when there are no lines.
  // BuildCSVHeader then reads start line, header flag and separator from the copy.
  config = CopyCSVFormat(config);
  if (Lines.isEmpty())
    return;
  QStringList h;
  BuildCSVHeader(Lines, h, config);
  // A leading part of h, so positions found in it can be used on h in WriteCaptionHits.
  const QStringList searchable = SearchableCaptions(h);
  const TMatchHelper::TCandidates captions(searchable);
  QStringList taken;
  TCaptionHits hits;
  SearchCaptions(captions, taken, hits);
  SearchSplitCaptions(captions, taken, hits);
  const bool deposit = hits[TFound::Deposit] >= 0;
  const bool withdrawal = hits[TFound::Withdrawal] >= 0;
  // A lone deposit or withdrawal column holds all the amounts there are. With only a withdrawal
  // caption at 3, Amount becomes 3 and Withdrawal goes back to -1, so that just one amount field
  // is written.
  if (deposit != withdrawal && hits[TFound::Amount] < 0) {
    hits[TFound::Amount] = deposit ? hits[TFound::Deposit] : hits[TFound::Withdrawal];
    hits[TFound::Deposit] = -1;
    hits[TFound::Withdrawal] = -1;
  }
  WriteCaptionHits(h, hits, config);
}

bool MapColumnsByContent(const QStringList &Lines, TCSVConfig &config) {
  if (Lines.isEmpty())
    return false;
  QStringList h;
  // The scan tells columns apart by name alone. This works because BuildCSVHeader numbers repeated
  // names: a second "Amount" at position 3, counted from 0, becomes "Amount3".
  BuildCSVHeader(Lines, h, config);
  const QString dateFormat = TDateHelper::GetCurrentDateFormat();
  const qint64 first = FirstDataLine(config);
  if (first >= Lines.size())
    return false;
  static const QString openingBalance = List(words::OpeningBalance);
  TContentScan scan;
  // Columns already mapped by caption start out as taken, so the scan fills gaps only.
  MappedColumns(config, scan.mapped);
  QStringList fields;
  for (qsizetype i = qsizetype(first); i < Lines.size(); ++i) {
    // An opening balance is not a transaction, so its figures must not pick the amount column.
    if (TMatchHelper::Match(Lines[i], openingBalance, false, false))
      continue;
    SplitCSVLine(Lines[i], fields, config.CFieldSeparator);
    scan.takenOnLine = false;
    // Runs over the header, not the fields: a short line counts as having empty cells, and fields
    // beyond the header are ignored.
    for (qsizetype j = 0; j < h.size(); ++j) {
      const QString v = j < fields.size() ? rtl::UpperCase(rtl::Trim(fields[j])) : QString();
      if (!v.isEmpty())
        ScanCell(h, j, v, dateFormat, config, scan);
    }
    // The amount candidates and the memo are never in mapped, so reaching this count means every
    // column got its role without them.
    if (scan.mapped.size() >= h.size())
      return true;
  }
  if (!scan.a1.isEmpty() && !scan.a2.isEmpty()) {
    config.AmountOutField = scan.a1; // the first two-decimal column met is taken as withdrawals
    config.AmountInField = scan.a2;
  } else if (!scan.a1.isEmpty() || !scan.a2.isEmpty()) {
    // With one candidate there is no pair to tell apart, so it becomes the single amount column.
    config.AmountField = scan.a1.isEmpty() ? scan.a2 : scan.a1;
  }
  if (!scan.memo.isEmpty())
    config.MemoField = scan.memo;
  // Not a failure: fields may have been filled, but not every column was accounted for while
  // scanning.
  return false;
}

TCSVConfig GuessCSVConfig(const QStringList &Lines, const QString &DateFormat) {
  // Detection splits lines with date watching on, so a slash or dash date met there can already
  // switch off the date parser's dot rule before any column is mapped.
  return GuessCSVConfig(Lines, DateFormat, DetectFieldSeparator(Lines, rtl::FormatSettings().ListSeparator));
}

TCSVConfig GuessCSVConfig(const QStringList &Lines, const QString &DateFormat, QChar separator) {
  TCSVConfig c = InitCSVConfig();
  c.CDateFormat = DateFormat;
  c.CFieldSeparator = separator;
  // FindHeaderLine counts from 0 and also returns 0 when no line stands out, so the first line is
  // then the candidate and IsHeaderLine decides. StartLine 0 means no caption line at all.
  c.StartLine = ProcessAsIs() ? 0 : FindHeaderLine(Lines, c.CFieldSeparator) + 1;
  c.CHasHeader = c.StartLine > 0 && IsHeaderLine(Lines, c.CFieldSeparator, c.StartLine);
  if (c.CHasHeader) {
    // Captions go first because this call resets the config; in the other order it would discard
    // what the contents gave.
    MapColumnsByHeader(Lines, c);
    MapColumnsByContent(Lines, c);
    c.ReadyWithoutReview = true;
  } else {
    // Without captions the guess counts as ready only when every column found its role from the
    // contents.
    c.ReadyWithoutReview = MapColumnsByContent(Lines, c);
  }
  return c;
}
