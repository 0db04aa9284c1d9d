// The column-mapping controls: one drop-down of source columns per transaction field, the list of stored
// mappings, "Save" for the current one, and the merging of accounts that carry one label.
#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QScrollArea>
#include <array>

#include "app/core/settings_helper.h"
#include "app/fm_form_main.h"
#include "app/utils_fmx.h"
#include "model/ParsedTransactionColumnNames.h"
#include "readers/StatementLoader.h"

namespace {

const QString kMappingFolder = QStringLiteral("CSV Mappings");
const QString kMappingExtension = QStringLiteral(".csvmap");

struct TMappedCaption {
  QStringView caption;
  QString TCSVConfig::*field;
};

// The transaction fields a drop-down sets; the other rows ("Rate", "Balance", ...) set nothing.
const std::array<TMappedCaption, 25> kMappedCaptions = {{
    {kCaptionDate, &TCSVConfig::DateField},
    {kCaptionMemo, &TCSVConfig::MemoField},
    {kCaptionAmount, &TCSVConfig::AmountField},
    {kCaptionWithdrawal, &TCSVConfig::AmountOutField},
    {kCaptionDeposit, &TCSVConfig::AmountInField},
    {kCaptionPayee, &TCSVConfig::NameField},
    {kCaptionCheckNumber, &TCSVConfig::CheckField},
    {kCaptionUniqueTransID, &TCSVConfig::ReferenceField},
    {kCaptionReference, &TCSVConfig::Reference2Field},
    {kCaptionAccountName, &TCSVConfig::AccountField},
    {kCaptionAccountType, &TCSVConfig::AccountTypeField},
    {kCaptionAccountNumber, &TCSVConfig::AccountIDField},
    {kCaptionAddress, &TCSVConfig::AddressField},
    {kCaptionCategory, &TCSVConfig::CategoryField},
    {kCaptionClass, &TCSVConfig::ClassField},
    {kCaptionCleared, &TCSVConfig::ClearedField},
    {kCaptionReimburse, &TCSVConfig::ReimbursedField},
    {kCaptionInvestmentAction, &TCSVConfig::InvestmentActionField},
    {kCaptionSecurityName, &TCSVConfig::SecurityNameField},
    {kCaptionPrice, &TCSVConfig::PriceField},
    {kCaptionQuantity, &TCSVConfig::QuantityField},
    {kCaptionCommission, &TCSVConfig::CommissionField},
    {kCaptionCurrency, &TCSVConfig::CurrencyField},
    {kCaptionBankID, &TCSVConfig::BankIDField},
    {kCaptionDebitCredit, &TCSVConfig::ColumnTypeField},
}};

// The field of conf that the drop-down tagged with a master position sets; null for none.
QString TCSVConfig::*MappedField(const QComboBox *combo, const QStringList &columnNames) {
  bool ok = false;
  const int position = combo->property("tag").toInt(&ok);
  if (!ok || position < 0 || position >= columnNames.size())
    return nullptr;
  for (const TMappedCaption &mapped : kMappedCaptions)
    if (mapped.caption == columnNames[position])
      return mapped.field;
  return nullptr;
}

// A name that would leave the mapping folder, or that no file can carry, is refused.
bool IsUsableMappingName(const QString &name) {
  bool onlyDots = true;
  for (const QChar c : name) {
    if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
      return false;
    onlyDots = onlyDots && c == u'.';
  }
  return !onlyDots;
}

} // namespace

QList<QComboBox *> TfmMain::MappingDropDowns() const {
  QList<QComboBox *> combos;
  for (QComboBox *combo : Scrollbox1->widget()->findChildren<QComboBox *>())
    if (combo->property("tag").isValid())
      combos << combo;
  return combos;
}

void TfmMain::UpdateMappingDropDowns() {
  for (QComboBox *combo : MappingDropDowns()) {
    const QSignalBlocker blocker(combo);
    combo->clear();
    combo->addItems(CSVHeader);
    combo->setCurrentIndex(0);
    QString TCSVConfig::*field = MappedField(combo, ColumnNames);
    if (field && !(conf.*field).isEmpty())
      combo->setCurrentIndex(combo->findText(conf.*field, Qt::MatchExactly));
  }
}

void TfmMain::MappingChange(QComboBox *O) {
  if (!O)
    return;
  if (RunAfterRead([this, O] { MappingChange(O); }))
    return;
  if (O->currentIndex() >= 0) {
    const QString value = O->currentIndex() == 0 ? QString() : O->currentText();
    if (QString TCSVConfig::*field = MappedField(O, ColumnNames))
      conf.*field = value;
  }
  ReloadCSVFile();
}

bool TfmMain::LoadMapping(const QString &name, TCSVConfig &config) {
  if (LoadCSVConfig(AppStorage().ProfileFileName(kMappingFolder, name, kMappingExtension), config))
    return true;
  ShowMessage(
      this,
      QStringLiteral("The mapping \"%1\" cannot be read; the file's layout is guessed instead.").arg(name));
  return false;
}

void TfmMain::btSaveMappingClick() {
  if (RunAfterRead([this] { btSaveMappingClick(); }))
    return;
  const QString name = MappingName->text().trimmed();
  if (name.isEmpty())
    return;
  if (!IsUsableMappingName(name)) {
    ShowMessage(this, QStringLiteral("A mapping name cannot hold \"/\", \"\\\" or control characters, nor be "
                                     "made of dots only. Please choose another name."));
    return;
  }
  TStorage &storage = AppStorage();
  if (!SaveCSVConfig(conf, storage.ProfileFileName(kMappingFolder, name, kMappingExtension))) {
    ShowMessage(this, QStringLiteral("Cannot save to this file"));
    return;
  }
  storage.WriteString(QStringLiteral("CurrentProfile"), name);
  UpdateMappingsList(name);
}

// A stored mapping is loaded; "[auto]" guesses the layout of the kept lines in the "Input Dates" order (as a
// read does) and proposes a fresh name. Either way the drop-downs follow and the kept lines are parsed again.
void TfmMain::CSVMappingsChange() {
  if (RunAfterRead([this] { CSVMappingsChange(); }))
    return;
  const int index = CSVMappings->currentIndex();
  if (index < 0)
    return;
  const QString entry = CSVMappings->currentText();
  TCSVConfig loaded;
  if (index >= 1 && LoadMapping(entry, loaded)) {
    conf = loaded;
    MappingName->setText(entry);
  } else {
    // The guess a read makes: the "Process as is" state, the date state a read starts from.
    SetProcessAsIs(ckProcessAsIs->isChecked());
    conf = TStatementLoader::GuessDelimitedLayout(lines, InputDateOrder(), linesSeparator_);
    MappingName->setText(index >= 1 ? entry
                                    : AppStorage().NewProfileName(kMappingFolder, QStringLiteral("Mapping"),
                                                                  kMappingExtension));
  }
  UpdateMappingDropDowns();
  ReloadCSVFile();
}

void TfmMain::UpdateAccountMapping() {
  QHash<QString, TParsedAccount *> firstOfLabel;
  // Each account's label is looked at once: the account its transactions move to.
  QHash<TParsedAccount *, TParsedAccount *> target;
  for (const auto &T : transactions) {
    TParsedAccount *account = T->Account();
    if (!account)
      continue;
    auto found = target.constFind(account);
    if (found == target.constEnd()) {
      TParsedAccount *&first = firstOfLabel[account->AccountLabel()];
      if (!first)
        first = account;
      found = target.insert(account, first);
    }
    if (*found != account)
      T->SwitchAccount(*found);
  }
}
