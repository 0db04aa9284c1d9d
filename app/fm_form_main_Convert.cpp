// "Convert": the checked transactions to the chosen output target, a file named in the save dialog or the
// clipboard; the target's one-time hint; opening the written file.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <array>

#include "app/core/CSVHelper.h"
#include "app/core/ParsedTransactionView.h"
#include "app/core/StringConstantsFNC.h"
#include "app/fm_form_main.h"
#include "app/utils_fmx.h"
#include "model/DateHelper.h"

namespace {

struct TargetHint {
  int Target;
  QStringView Text;
};

constexpr QStringView kBatchHint = u"Switch to Quickbooks Desktop and click Paste in the Batch form.";

// Shown after the first successful use of a target; the targets not listed have none.
constexpr std::array<TargetHint, 7> kHints = {{
    {TCSVHelper::QuickenMacMint, u"Copy the CSV file to your Mac, start Quicken 2015 or newer for Mac, and "
                                 u"choose File, then Import, then "
                                 u"the Mint CSV entry."},
    {TCSVHelper::QuickbooksOnline,
     u"Open QB Online, Click Transactions, Import transactions, Import from other sources."},
    {TCSVHelper::Xero, u"Open Xero and import the CSV file."},
    {TCSVHelper::Clipboard, u"Switch to Excel or other spreadhseet software and click Paste or CTRL+V."},
    {TCSVHelper::QuickbooksBatchChecks, kBatchHint},
    {TCSVHelper::QuickbooksBatchDeposits, kBatchHint},
    {TCSVHelper::QuickbooksBatchCCard, kBatchHint},
}};

QStringView HintOf(int target) {
  for (const TargetHint &hint : kHints)
    if (hint.Target == target)
      return hint.Text;
  return {};
}

// A question without a title; true for "Yes".
bool AskReplace(QWidget *parent, const QString &path) {
  QMessageBox box(
      QMessageBox::Question, QString(),
      QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(QDir::toNativeSeparators(path)),
      QMessageBox::Yes | QMessageBox::No, parent);
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

// The busy cursor while a big list is written.
struct BusyCursor {
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor &) = delete;
  BusyCursor &operator=(const BusyCursor &) = delete;
};

} // namespace

QString TfmMain::OutputExtension(int CSVTarget) {
  if (CSVTarget == TCSVHelper::XLSExcel)
    return QStringLiteral(".xls");
  if (CSVTarget == TCSVHelper::XLSXExcel)
    return QStringLiteral(".xlsx");
  return QStringLiteral(".CSV");
}

QString TfmMain::ProposedFileName(const QString &lastFile, const QString &extension) {
  if (lastFile.isEmpty())
    return extension;
  const QFileInfo info(lastFile);
  const bool sameExtension = (u'.' + info.suffix()).toUpper() == extension.toUpper();
  return info.completeBaseName() + (sameExtension ? QStringLiteral("-new") : QString()) + extension;
}

std::vector<const TParsedTransaction *> TfmMain::PrepareTransactionList() const {
  std::vector<const TParsedTransaction *> list;
  list.reserve(size_t(transactions.Count()));
  for (const auto &T : transactions)
    if (T->Selected())
      list.push_back(T.get());
  return list;
}

void TfmMain::btSaveClick() {
  // An empty grid has nothing to write: no file named only by its extension, no caption line alone.
  if (transactions.IsEmpty()) {
    ShowMessage(this, kNothingToConvertMessage.toString());
    return;
  }
  if (cbOutputCSVDateFormat->currentIndex() >= 0)
    TParsedTransactionView::SetOutputDateFormat(
        TDateHelper::NormalizeDateFormat(cbOutputCSVDateFormat->currentText()));
  const std::vector<const TParsedTransaction *> list = PrepareTransactionList();
  const int target = cbCSVTarget->currentIndex();
  if (!TCSVHelper::IsFile(target)) {
    SaveCSV(target, list, QString());
    return;
  }
  const QString fileName = AskSaveFileName(target);
  if (fileName.isEmpty())
    return;
  if (SaveCSV(target, list, fileName) && ckOpenAfterSave->isChecked())
    TFNCUI::OpenFile(fileName);
}

// The save dialog, starting beside the last file read with a name made from it. A name typed there that ends
// in the target's extension in any letter case is written as typed; any other gets the target's extension,
// and when that makes it another file that exists, the user is asked first. Empty: nothing is to be written.
QString TfmMain::AskSaveFileName(int CSVTarget) {
  const QString extension = OutputExtension(CSVTarget);
  const QString lastFile = edFileName->text();
  const QString folder = lastFile.isEmpty() ? QString() : QFileInfo(lastFile).absolutePath();
  const QString proposed = ProposedFileName(lastFile, extension);
  SaveDialog1->setNameFilter(QStringLiteral("(*") + extension + u')');
  if (!folder.isEmpty())
    SaveDialog1->setDirectory(folder);
  SaveDialog1->selectFile(proposed);
  saveFileName_ = QDir(SaveDialog1->directory()).filePath(proposed);
  if (SaveDialog1->exec() != QDialog::Accepted || SaveDialog1->selectedFiles().isEmpty())
    return {};
  const QString chosen = SaveDialog1->selectedFiles().first();
  saveFileName_ = chosen;
  const QString fileName = TCSVHelper::SaveFileName(CSVTarget, chosen);
  // The dialog asked about the name it was given, not about this one.
  if (fileName != chosen && QFileInfo::exists(fileName) && !AskReplace(this, fileName))
    return {};
  return fileName;
}

bool TfmMain::SaveCSV(int CSVTarget, TTransactionRefs list, const QString &aFileName) {
  TCSVWriteResult result = TCSVWriteResult::CannotSave;
  {
    const BusyCursor busy;
    result = TCSVHelper::WriteTarget(CSVTarget, list, aFileName,
                                     TCSVHelper::OutputEncodingCodePage(cbOutputEncoding->currentText()),
                                     *clipboard_);
  }
  if (result != TCSVWriteResult::Written) {
    ShowMessage(this, TCSVHelper::FailureMessage(CSVTarget, result));
    return false;
  }
  const QString id = QString::number(CSVTarget);
  if (!CSVTargetUsed.contains(id)) {
    CSVTargetUsed.append(id);
    CSVTargetUsed.sort();
    if (const QStringView hint = HintOf(CSVTarget); !hint.isEmpty())
      ShowMessage(this, hint.toString());
  }
  return true;
}
