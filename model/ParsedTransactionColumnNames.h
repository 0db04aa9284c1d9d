#pragma once
// Column captions shared by the grid, the column-mapping controls, the view and the writers; the kind,
// width and decimals of each grid column; and the index variables of the 35 master columns, which record
// where each master caption stands in the master column list (built by TParsedTransactionView::Header).
//
// Captions are compared as exact, case-sensitive texts: these constants are a column's identity. The
// same text may stand under several names ("Description" of the transaction and of the category list);
// equal texts compare equal.
#include <QStringView>
#include <QtGlobal>
#include <array>
#include <optional>

// --- Transaction columns ---
inline constexpr QStringView kCaptionRowNumber = u"Row #";
inline constexpr QStringView kCaptionCheck = u"\u2714";
inline constexpr QStringView kCaptionAccountType = u"Account Type";
inline constexpr QStringView kCaptionAccountName = u"Account Name";
inline constexpr QStringView kCaptionAccountNumber = u"Account #";
inline constexpr QStringView kCaptionParentAccountName = u"Parent Acc. Name";
inline constexpr QStringView kCaptionParentAccountNumber = u"Parent Acc. #";
inline constexpr QStringView kCaptionDate = u"Date";
inline constexpr QStringView kCaptionSettleDate = u"Settle Date";
inline constexpr QStringView kCaptionTradeDate = u"Trade Date";
inline constexpr QStringView kCaptionSellType = u"Sell Type";
inline constexpr QStringView kCaptionBuyType = u"Buy Type";
inline constexpr QStringView kCaptionInitiated = u"Initiated";
inline constexpr QStringView kCaptionPayee = u"Name (Payee/r)";
inline constexpr QStringView kCaptionNameType = u"Name Type";
inline constexpr QStringView kCaptionMemo = u"Memo";
inline constexpr QStringView kCaptionDescription = u"Description";
inline constexpr QStringView kCaptionOriginalDescription = u"Original Description";
inline constexpr QStringView kCaptionEntryNumber = u"Entry No.";
inline constexpr QStringView kCaptionIsAdjustment = u"Is adjustment?";
inline constexpr QStringView kCaptionBillable = u"Billable?";
inline constexpr QStringView kCaptionIn = u"In";
inline constexpr QStringView kCaptionOut = u"Out";
inline constexpr QStringView kCaptionDebit = u"Debit";
inline constexpr QStringView kCaptionCredit = u"Credit";
inline constexpr QStringView kCaptionAmount = u"Amount";
inline constexpr QStringView kCaptionWithdrawal = u"Withdrawal";
inline constexpr QStringView kCaptionDeposit = u"Deposit";
inline constexpr QStringView kCaptionNotes = u"Notes";
inline constexpr QStringView kCaptionBalance = u"Balance";
inline constexpr QStringView kCaptionCurrency = u"Currency";
inline constexpr QStringView kCaptionCheckNumber = u"Doc/Check #";
inline constexpr QStringView kCaptionUniqueTransID = u"Unique Trans. ID";
inline constexpr QStringView kCaptionReference = u"Reference";
inline constexpr QStringView kCaptionDebitCredit = u"DEBIT/CREDIT";
inline constexpr QStringView kCaptionBankID = u"Bank ID";
inline constexpr QStringView kCaptionBranchID = u"Branch ID";
inline constexpr QStringView kCaptionFileName = u"FileName";
inline constexpr QStringView kCaptionCleared = u"Cleared";
inline constexpr QStringView kCaptionAddress = u"Address";
inline constexpr QStringView kCaptionAddress2 = u"Address2";
inline constexpr QStringView kCaptionCategory = u"Category";
inline constexpr QStringView kCaptionTags = u"Tags";
inline constexpr QStringView kCaptionClass = u"Class";
inline constexpr QStringView kCaptionParentClass = u"Parent Class";
inline constexpr QStringView kCaptionTransType = u"TransType";
inline constexpr QStringView kCaptionReimburse = u"Reimburse";
inline constexpr QStringView kCaptionInvestmentAction = u"Investment Action";
inline constexpr QStringView kCaptionSecurityName = u"Security Name";
inline constexpr QStringView kCaptionPrice = u"Price";
inline constexpr QStringView kCaptionQuantity = u"Quantity of Shares";
inline constexpr QStringView kCaptionCommission = u"Commission";
inline constexpr QStringView kCaptionTransferred = u"Transferred";
inline constexpr QStringView kCaptionFIOrg = u"FI_ORG";
inline constexpr QStringView kCaptionFIID = u"FI_ID";
inline constexpr QStringView kCaptionIntuBID = u"Intu_BID";
inline constexpr QStringView kCaptionInvItem = u"Inv.Item";
inline constexpr QStringView kCaptionTicker = u"Ticker";
inline constexpr QStringView kCaptionSecurityID = u"Security ID";
inline constexpr QStringView kCaptionRate = u"Rate";

// --- Split columns ---
// "Split 1" to "Split 8": the amounts of the first eight split lines.
inline constexpr std::array<QStringView, 8> kCaptionSplitAmounts = {
    u"Split 1", u"Split 2", u"Split 3", u"Split 4", u"Split 5", u"Split 6", u"Split 7", u"Split 8"};
inline constexpr std::array<QStringView, 8> kCaptionSplitCategories = {
    u"Split Category 1", u"Split Category 2", u"Split Category 3", u"Split Category 4",
    u"Split Category 5", u"Split Category 6", u"Split Category 7", u"Split Category 8"};
// The amount of a split line in the split layout ("CSV with Splits").
inline constexpr QStringView kCaptionSplit = u"Split";
inline constexpr QStringView kCaptionSplitIn = u"Split In";
inline constexpr QStringView kCaptionSplitOut = u"Split Out";

// --- Category-list and memorized-transaction columns (vocabulary no window or writer shows yet) ---
inline constexpr std::array<QStringView, 7> kCategoryListCaptions = {
    u"Row", u"Name", u"Description", u"Type", u"Budget", u"Tax", u"Tax Schedule"};
inline constexpr std::array<QStringView, 23> kMemorizedCaptions = {
    u"Row",
    u"Date",
    u"Settle Date",
    u"Trade Date",
    u"Type",
    u"Amount",
    u"Split",
    u"Split In",
    u"Split Out",
    u"Cleared status",
    u"Payee",
    u"Memo",
    u"Address",
    u"Address2",
    u"Category or Transfer/Class",
    u"Dollar amount of split",
    u"Amortization: First payment date",
    u"Amortization: Total years for loan",
    u"Amortization: Number of payments already made",
    u"Amortization: Number of periods per year",
    u"Amortization: Interest rate",
    u"Amortization: Current loan balance",
    u"Amortization: Original loan amount",
};

// --- Column kinds ---

// How the grid shows a column: integer, currency with the given decimals, check box, or text (every other
// kind). No caption is a date column: the view formats dates itself.
enum class TParsedColumnType : quint8 { ctString, ctInteger, ctCurrency, ctCheckbox, ctDate };

struct TParsedColumnAttributes {
  TParsedColumnType columntype = TParsedColumnType::ctString;
  int width = 10;   // in characters
  int decimals = 2; // digits after the decimal separator (currency columns only)
  bool operator==(const TParsedColumnAttributes &) const = default;
};

// The attributes of a caption GetColumnAttributes does not know.
inline constexpr TParsedColumnAttributes DefaultColumnAttributes{TParsedColumnType::ctString, 10, 2};

// The attributes of a column caption (exact, case-sensitive); DefaultColumnAttributes for any other text.
TParsedColumnAttributes GetColumnAttributes(QStringView caption);

// --- Master columns and their index variables ---

// The 35 columns of the master list (the grid's columns), in the order the list holds them.
enum class TMasterColumn : quint8 {
  Check,
  RowNumber,
  Date,
  Amount,
  Deposit,
  Withdrawal,
  Payee,
  Memo,
  Category,
  Class,
  CheckNumber,
  Currency,
  Rate,
  Reference,
  Balance,
  Address,
  Address2,
  Cleared,
  Reimburse,
  InvestmentAction,
  SecurityID,
  SecurityName,
  Ticker,
  Price,
  Quantity,
  Commission,
  DebitCredit,
  AccountName,
  AccountType,
  UniqueTransID,
  BankID,
  AccountNumber,
  Initiated,
  SettleDate,
  TradeDate,
};
inline constexpr int kMasterColumnCount = 35;

// The caption of each master column, in master order.
inline constexpr std::array<QStringView, kMasterColumnCount> kMasterCaptions = {
    kCaptionCheck,       kCaptionRowNumber,     kCaptionDate,        kCaptionAmount,
    kCaptionDeposit,     kCaptionWithdrawal,    kCaptionPayee,       kCaptionMemo,
    kCaptionCategory,    kCaptionClass,         kCaptionCheckNumber, kCaptionCurrency,
    kCaptionRate,        kCaptionReference,     kCaptionBalance,     kCaptionAddress,
    kCaptionAddress2,    kCaptionCleared,       kCaptionReimburse,   kCaptionInvestmentAction,
    kCaptionSecurityID,  kCaptionSecurityName,  kCaptionTicker,      kCaptionPrice,
    kCaptionQuantity,    kCaptionCommission,    kCaptionDebitCredit, kCaptionAccountName,
    kCaptionAccountType, kCaptionUniqueTransID, kCaptionBankID,      kCaptionAccountNumber,
    kCaptionInitiated,   kCaptionSettleDate,    kCaptionTradeDate,
};

constexpr QStringView MasterCaption(TMasterColumn column) { return kMasterCaptions[size_t(column)]; }

// An index variable that holds this is not in the master list.
inline constexpr quint8 kNotInMasterList = 255;

// The index variable of a master column: its 0-based position in the master list, 255 until the view
// builds that list. Process-wide; only the view's Header assigns them.
quint8 ParsedColumnIndex(TMasterColumn column);
void SetParsedColumnIndex(TMasterColumn column, quint8 position);
// The index variable of a caption text: that of the equal master caption, 255 for every other text
// (split captions, "Debit", a caption in another letter case), so such a caption never matches a position.
quint8 ParsedColumnIndexOf(QStringView caption);
// The master column whose index variable equals position: the first one, compared in master order;
// none for a position that no column holds (255 included, also before the list is built).
std::optional<TMasterColumn> MasterColumnAt(int position);
