// The layout record, the "Process as is" switch and the ".csvmap" mapping files.
#include <QHash>
#include <array>
#include <span>
#include <string_view>

#include "model/DateHelper.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/UnitState.h"
#include "readers/CSVParser.h"

namespace {

// Supplies default and copied CSV layouts and turns a layout into NAME=VALUE lines and back. Two
// tables pair each text key with a member of TCSVConfig; writing, reading, the column listing and
// the split lookups all work from them, so a key added there is both saved and loaded.
// CSVConfigToStrings and CSVConfigFromStrings convert, and SaveCSVConfig and LoadCSVConfig add the
// file access. The only state that changes is the process-as-is switch.
bool processAsIs = false;

void ResetCSVParserConfig() { processAsIs = false; }
FERNWISE_UNIT_RESET(ResetCSVParserConfig);

// One text entry of a mapping file: its key and the field it stores.
struct TConfigKey {
  // Must be in capitals: ReadEntries upper-cases the keys it reads, so a key with small letters
  // here would never be found.
  std::u16string_view key;
  QString TCSVConfig::*field;
  // MappedColumns passes over entries with this set, since an output account name, for example, is
  // no source column.
  bool outputValue = false; // a value for the output, not a column name
};

// The entries written before HASHEADER, STARTLINE and FIELDSEPARATOR, in file order.
constexpr std::array kColumnKeys = {
    TConfigKey{u"DATE", &TCSVConfig::DateField},
    TConfigKey{u"MEMO", &TCSVConfig::MemoField},
    TConfigKey{u"CHECK", &TCSVConfig::CheckField},
    TConfigKey{u"AMOUNT", &TCSVConfig::AmountField},
    TConfigKey{u"IN", &TCSVConfig::AmountInField},
    TConfigKey{u"OUT", &TCSVConfig::AmountOutField},
    TConfigKey{u"NAME", &TCSVConfig::NameField},
    TConfigKey{u"REFERENCE", &TCSVConfig::ReferenceField},
    TConfigKey{u"REFERENCE2", &TCSVConfig::Reference2Field},
    TConfigKey{u"ACCOUNT", &TCSVConfig::AccountField},
    TConfigKey{u"ACCOUNTID", &TCSVConfig::AccountIDField},
    TConfigKey{u"ACCOUNTTYPE", &TCSVConfig::AccountTypeField},
    TConfigKey{u"ADDRESS", &TCSVConfig::AddressField},
    TConfigKey{u"CATEGORY", &TCSVConfig::CategoryField},
    TConfigKey{u"TAGS", &TCSVConfig::TagField},
    TConfigKey{u"CLASS", &TCSVConfig::ClassField},
    TConfigKey{u"IIFTYPE", &TCSVConfig::IIFTypeField},
    TConfigKey{u"MEMO2", &TCSVConfig::Memo2Field},
    TConfigKey{u"CLEAR", &TCSVConfig::ClearedField},
    TConfigKey{u"REIMBURSE", &TCSVConfig::ReimbursedField},
    TConfigKey{u"INVESTMENTACTION", &TCSVConfig::InvestmentActionField},
    TConfigKey{u"SECURITYNAME", &TCSVConfig::SecurityNameField},
    TConfigKey{u"PRICE", &TCSVConfig::PriceField},
    TConfigKey{u"QUANTITY", &TCSVConfig::QuantityField},
    TConfigKey{u"COMMISSION", &TCSVConfig::CommissionField},
    TConfigKey{u"AMOUNTTRANSFERRED", &TCSVConfig::AmountTransferredField},
    TConfigKey{u"CURRENCY", &TCSVConfig::CurrencyField},
    TConfigKey{u"BANKID", &TCSVConfig::BankIDField},
    TConfigKey{u"COLUMNTYPE", &TCSVConfig::ColumnTypeField},
    TConfigKey{u"SPLIT1", &TCSVConfig::Split1Field},
    TConfigKey{u"SPLIT2", &TCSVConfig::Split2Field},
    TConfigKey{u"SPLIT3", &TCSVConfig::Split3Field},
    TConfigKey{u"SPLIT4", &TCSVConfig::Split4Field},
    TConfigKey{u"SPLIT5", &TCSVConfig::Split5Field},
    TConfigKey{u"SPLIT6", &TCSVConfig::Split6Field},
    TConfigKey{u"SPLIT7", &TCSVConfig::Split7Field},
    TConfigKey{u"SPLIT8", &TCSVConfig::Split8Field},
    TConfigKey{u"SPLIT1CATEGORY", &TCSVConfig::Split1CategoryField},
    TConfigKey{u"SPLIT2CATEGORY", &TCSVConfig::Split2CategoryField},
    TConfigKey{u"SPLIT3CATEGORY", &TCSVConfig::Split3CategoryField},
    TConfigKey{u"SPLIT4CATEGORY", &TCSVConfig::Split4CategoryField},
    TConfigKey{u"SPLIT5CATEGORY", &TCSVConfig::Split5CategoryField},
    TConfigKey{u"SPLIT6CATEGORY", &TCSVConfig::Split6CategoryField},
    TConfigKey{u"SPLIT7CATEGORY", &TCSVConfig::Split7CategoryField},
    TConfigKey{u"SPLIT8CATEGORY", &TCSVConfig::Split8CategoryField},
    TConfigKey{u"BALANCE", &TCSVConfig::BalanceField},
};

// The entries written after FIELDSEPARATOR, in file order.
constexpr std::array kCarriedKeys = {
    TConfigKey{u"OUTPUTACCOUNTQIFTYPE", &TCSVConfig::OutputAccountQIFType, true},
    TConfigKey{u"OUTPUTACCOUNTOFXTYPE", &TCSVConfig::OutputAccountOFXType, true},
    TConfigKey{u"OUTPUTACCOUNTNAME", &TCSVConfig::OutputAccountName, true},
    TConfigKey{u"OUTPUTACCOUNTID", &TCSVConfig::OutputAccountID, true},
    TConfigKey{u"OUTPUTBANKID", &TCSVConfig::OutputBankID, true},
    TConfigKey{u"OUTPUTBRANCHID", &TCSVConfig::OutputBranchID, true},
    TConfigKey{u"OUTPUTCURRENCY", &TCSVConfig::OutputCurrency, true},
    TConfigKey{u"NAMETYPE", &TCSVConfig::NameTypeField},
    TConfigKey{u"ENTRY", &TCSVConfig::EntryField},
    TConfigKey{u"BILLABLE", &TCSVConfig::BillableField},
    TConfigKey{u"DESCRIPTION", &TCSVConfig::DescriptionField},
    TConfigKey{u"NOTES", &TCSVConfig::NotesField},
    TConfigKey{u"ADJUSTMENT", &TCSVConfig::AdjustmentField},
    TConfigKey{u"PARENTACCOUNTNAME", &TCSVConfig::ParentAccountNameField},
    TConfigKey{u"PARENTACCOUNTID", &TCSVConfig::ParentAccountIDField},
    TConfigKey{u"PARENTACCOUNTTYPE", &TCSVConfig::ParentAccountTypeField},
    TConfigKey{u"PARENTCLASS", &TCSVConfig::ParentClassField},
    TConfigKey{u"INVITEM", &TCSVConfig::InvItemFIeld},
    TConfigKey{u"TICKER", &TCSVConfig::TickerField},
};

using TKeys = std::span<const TConfigKey>;
// For work where file order does not matter. Writing takes the two tables separately, because the
// three format entries go between them.
constexpr std::array<TKeys, 2> kAllKeys = {TKeys(kColumnKeys), TKeys(kCarriedKeys)};

// Counted from 0, with DATE at 0 and COLUMNTYPE at 28. Adding or removing an entry ahead of SPLIT1
// must change this number, or the split lookups return other fields.
constexpr size_t kFirstSplitKey = 29; // SPLIT1 in kColumnKeys

QString KeyText(std::u16string_view key) { return QString::fromUtf16(key.data(), qsizetype(key.size())); }

// An empty field gets no line; a missing key reads back as empty, so nothing is lost.
void WriteEntries(const TCSVConfig &config, const auto &keys, rtl::TStringList &list) {
  for (const TConfigKey &entry : keys)
    if (!(config.*entry.field).isEmpty())
      list.Add(KeyText(entry.key) + u'=' + config.*entry.field);
}

// Upper-cased key to the value of its first line; lines without "=" are left out.
QHash<QString, QString> ReadEntries(const rtl::TStringList &list) {
  QHash<QString, QString> entries;
  for (const QString &line : list.Items()) {
    // Only the first "=" divides the line: "memo=a=b" gives key MEMO and value "a=b". The value is
    // not trimmed here, so a TAB can stand as FIELDSEPARATOR.
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
      continue;
    const QString key = rtl::UpperCase(line.left(eq));
    if (!entries.contains(key))
      entries.insert(key, line.mid(eq + 1));
  }
  return entries;
}

} // namespace

// n = 3 gives position 29 + 2 = 31, SPLIT3. n is not checked and must be 1 to 8.
QString TCSVConfig::*SplitFieldMember(int n) { return kColumnKeys[kFirstSplitKey + size_t(n - 1)].field; }

// Relies on the eight category entries following directly after the eight split entries: n = 3
// gives 29 + 8 + 2 = 39, SPLIT3CATEGORY.
QString TCSVConfig::*SplitCategoryFieldMember(int n) {
  return kColumnKeys[kFirstSplitKey + 8 + size_t(n - 1)].field;
}

TCSVConfig InitCSVConfig() {
  TCSVConfig config;
  config.CDateFormat = TDateHelper::GetCurrentDateFormat();
  config.CFieldSeparator = rtl::FormatSettings().ListSeparator;
  return config;
}

// Starts from a reset record, so the column names and ReadyWithoutReview of source do not come
// along.
TCSVConfig CopyCSVFormat(const TCSVConfig &source) {
  TCSVConfig config = InitCSVConfig();
  config.StartLine = source.StartLine;
  config.CFieldSeparator = source.CFieldSeparator;
  config.CHasHeader = source.CHasHeader;
  config.CDateFormat = source.CDateFormat;
  return config;
}

void SetProcessAsIs(bool value) { processAsIs = value; }
bool ProcessAsIs() { return processAsIs; }

void CSVConfigToStrings(const TCSVConfig &config, rtl::TStringList &list) {
  list.Clear();
  WriteEntries(config, kColumnKeys, list);
  // These three are written whatever their value: without its line HASHEADER would read back as
  // false, and the separator as the current list separator.
  list.Add(QStringLiteral("HASHEADER=") + (config.CHasHeader ? u'1' : u'0'));
  list.Add(QStringLiteral("STARTLINE=") + QString::number(config.StartLine));
  list.Add(QStringLiteral("FIELDSEPARATOR=") + config.CFieldSeparator);
  WriteEntries(config, kCarriedKeys, list);
}

TCSVConfig CSVConfigFromStrings(const rtl::TStringList &list) {
  // CDateFormat has no key, so a loaded layout keeps the current date order set here.
  TCSVConfig config = InitCSVConfig();
  const QHash<QString, QString> entries = ReadEntries(list);
  for (const TKeys keys : kAllKeys)
    for (const TConfigKey &entry : keys)
      config.*entry.field = entries.value(KeyText(entry.key));
  // PAYEE is accepted as a second key for the name column and counts only when NAME gave nothing.
  // Saving writes the column as NAME.
  if (config.NameField.isEmpty())
    config.NameField = entries.value(QStringLiteral("PAYEE"));
  // A missing or empty value keeps the list separator; of a longer one only the first character
  // counts.
  const QString separator = entries.value(QStringLiteral("FIELDSEPARATOR"));
  if (!separator.isEmpty())
    config.CFieldSeparator = separator[0];
  // Only "1" means a header line. A missing entry means none, unlike the default of true in
  // TCSVConfig.
  config.CHasHeader = entries.value(QStringLiteral("HASHEADER")) == u"1";
  int startLine = 1;
  if (!rtl::TryStrToInt(entries.value(QStringLiteral("STARTLINE")), startLine) || startLine < 1)
    startLine = 1;
  config.StartLine = startLine;
  return config;
}

bool SaveCSVConfig(const TCSVConfig &config, const QString &filename) {
  rtl::TStringList list;
  CSVConfigToStrings(config, list);
  return list.SaveToFile(filename, rtl::CP_UTF8, true);
}

bool LoadCSVConfig(const QString &filename, TCSVConfig &config) {
  // Reading goes into a local list, so config changes only on success, and then as a whole:
  // columns the file does not name become empty instead of keeping their old mapping.
  rtl::TStringList list;
  if (!list.LoadFromSmallFile(filename, rtl::kMaxOwnFileBytes))
    return false;
  config = CSVConfigFromStrings(list);
  return true;
}

void MappedColumns(const TCSVConfig &config, QStringList &list) {
  // Goes in table order and does not clear list first; a column that feeds two fields is listed
  // twice.
  for (const TKeys keys : kAllKeys)
    for (const TConfigKey &entry : keys)
      if (!entry.outputValue && !(config.*entry.field).isEmpty())
        list.append(config.*entry.field);
}
