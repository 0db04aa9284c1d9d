// The file choice and the reading of QIF and OFX-family files.
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>

#include "app/core/ParsedTransactionView.h"
#include "app/core/StringConstantsFNC.h"
#include "app/fm_form_main.h"
#include "app/utils_fmx.h"
#include "model/DateHelper.h"
#include "model/ParsedTransactionColumnNames.h"
#include "readers/StatementLoader.h"

namespace {
constexpr qsizetype kSourceTextLimit = 100000;
} // namespace

void TfmMain::btBrowseClick() {
  // A click that reaches the window while files are read is answered once the read is over.
  if (RunAfterRead([this] { btBrowseClick(); }))
    return;
  if (OpenDialog1->exec() == QDialog::Accepted) {
    const QStringList files = OpenDialog1->selectedFiles();
    if (!files.isEmpty())
      openFileName_ = files.first();
    ReadChoice(files);
  }
  laProgress->clear();
}

// The reader of one chosen file, by its upper-case extension; other extensions are skipped.
void TfmMain::ReadChosenFile(const QString &aFileName) {
  edFileName->setText(aFileName);
  const QString extension = u'.' + QFileInfo(aFileName).suffix().toUpper();
  const bool excel = extension.contains(QStringLiteral(".XLS"));
  // The "Process as is" box governs every delimited read, the first one after start included.
  if (excel || extension == u".CSV" || extension == u".TXT")
    SetProcessAsIs(ckProcessAsIs->isChecked());
  if (excel)
    ShowExcelFile(edFileName->text());
  else if (extension == u".CSV" || extension == u".TXT")
    ShowCSVFile(edFileName->text());
  else if (extension == u".PDF")
    ParsePDFFile(edFileName->text());
  else if (TStatementLoader::IsStatementFile(aFileName))
    LoadFile(edFileName->text());
}

void TfmMain::ClearListView() {
  transactions.Clear();
  model_->Reset();
}

void TfmMain::LoadFile(const QString &aFileName) {
  TStatementReadOptions options;
  options.Encoding = cbEncoding->currentText();
  options.DateFormat = TDateHelper::GetDateFormatByIndex(InputDateFormat->currentIndex());
  options.GetMissingNameFromMemo = DuplicatePayeeMemo->isChecked();
  options.LoadCallback = [this](int mode, int progress) { return LoadingProgress(mode, progress); };
  options.AdjustColumnWidths = [this](TParsedTransaction &T) { AdjustColumnWidths(T); };
  options.SourceLimit = kSourceTextLimit;
  const TStatementReadResult result = TStatementLoader::ReadStatementFile(aFileName, transactions, options);
  if (result.Load != TStatementLoad::Loaded) {
    TellAboutFile(StatementReadFailureMessage(result.Load, aFileName));
    return;
  }
  meSource->setPlainText(result.Source);
  // The list changed in any case (a reader may have dropped what it held): the grid follows it.
  model_->Reset();
  if (result.Nothing != TNothingFound::None)
    TellAboutFile(NothingFoundMessage(result.Nothing, aFileName));
}

bool TfmMain::LoadingProgress(int, int) { return true; }

void TfmMain::AdjustColumnWidths(const TParsedTransaction &T) {
  const QFontMetrics metrics = grTransactions->fontMetrics();
  const int check = ParsedColumnIndex(TMasterColumn::Check);
  for (int col = 0; col < int(ColumnNames.size()); ++col) {
    if (col == check)
      continue;
    const int width = metrics.horizontalAdvance(TParsedTransactionView::ColumnText(T, col)) + 10;
    if (width > grTransactions->columnWidth(col))
      grTransactions->setColumnWidth(col, width);
  }
}
