// CSV, TXT and Excel files in the window, reading the last choice again, and the guard around a read.
//
// A choice of files empties the list once; each file then appends its rows, so the files of one choice all
// show, in the order chosen. Each file that gives nothing is named, with the reason, in one message for the
// whole choice at its end (a PDF file tells its own at once). The window remembers how many rows each file
// holds: reading the choice again reads every file of it, and a new mapping parses again only the rows of the
// file whose lines are kept.
//
// While files are read, the window lets the platform run its timers and paint (the progress label), never
// the user's input; what still reaches it (a posted click, a close) waits for the read's end.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "app/core/StringConstantsFNC.h"
#include "app/core/settings_helper.h"
#include "app/fm_form_main.h"
#include "app/utils_fmx.h"
#include "model/DateHelper.h"
#include "readers/StatementLoader.h"

// Counts the reads in progress; the outermost one, at its end, runs what waited for it.
class TfmMain::TReadScope {
public:
  explicit TReadScope(TfmMain &w) : w_(w) { ++w_.reading_; }
  ~TReadScope() {
    if (--w_.reading_ > 0 || w_.afterRead_.empty())
      return;
    for (std::function<void()> &action : w_.afterRead_)
      QTimer::singleShot(0, &w_, std::move(action));
    w_.afterRead_.clear();
  }
  TReadScope(const TReadScope &) = delete;
  TReadScope &operator=(const TReadScope &) = delete;

private:
  TfmMain &w_;
};

bool TfmMain::RunAfterRead(std::function<void()> action) {
  if (reading_ == 0)
    return false;
  afterRead_.push_back(std::move(action));
  return true;
}

QString TfmMain::InputDateOrder() const {
  return TDateHelper::GetDateFormatByIndex(InputDateFormat->currentIndex());
}

void TfmMain::ReadChoice(const QStringList &files) {
  {
    TReadScope scope(*this);
    ClearListView();
    chosen_.clear();
    keptFile_ = -1;
    for (const QString &file : files)
      chosen_.push_back({file, 0});
    choiceMessages_.emplace();
    for (size_t i = 0; i < chosen_.size(); ++i)
      ReadFileOfChoice(i);
    model_->Reset();
  }
  TellChoiceMessages();
}

void TfmMain::TellAboutFile(const QString &message) {
  if (choiceMessages_)
    choiceMessages_->append(message);
  else
    ShowMessage(this, message);
}

void TfmMain::TellChoiceMessages() {
  const QStringList messages = choiceMessages_.value_or(QStringList());
  choiceMessages_.reset();
  if (!messages.isEmpty())
    ShowMessage(this, JoinFileMessages(messages));
}

// One file of the choice, appended; the rows it added are counted as its own.
void TfmMain::ReadFileOfChoice(size_t index) {
  currentFile_ = int(index);
  const int before = transactions.Count();
  ReadChosenFile(chosen_[index].Path);
  chosen_[index].Count = transactions.Count() - before;
  currentFile_ = -1;
}

void TfmMain::ShowCSVFile(const QString &aFileName) {
  TCSVReadOptions options;
  options.Encoding = cbEncoding->currentIndex() < 0 ? QStringLiteral("UTF8") : cbEncoding->currentText();
  options.DateFormat = InputDateOrder();
  options.GetMissingNameFromMemo = DuplicatePayeeMemo->isChecked();
  options.RowCallback = [this](unsigned RowNumber, const QStringList &Header, const QStringList &Row,
                               const TCSVConfig &CSVConfig, const QString &aLabel) {
    return LoadCSVRow(RowNumber, Header, Row, CSVConfig, aLabel);
  };
  options.AdjustColumnWidths = [this](TParsedTransaction &T) { AdjustColumnWidths(T); };
  if (CSVMappings->currentIndex() >= 1) {
    TCSVConfig stored;
    if (LoadMapping(CSVMappings->currentText(), stored))
      options.Mapping = stored;
  }
  const TCSVReadResult result = TStatementLoader::ReadCSVFile(aFileName, transactions, options);
  ShowDelimitedResult(result, aFileName, DelimitedReadFailureMessage(result.Load, aFileName, options.Encoding));
}

void TfmMain::ShowExcelFile(const QString &aFileName) {
  TCSVReadOptions options;
  options.DateFormat = InputDateOrder();
  options.GetMissingNameFromMemo = DuplicatePayeeMemo->isChecked();
  options.AdjustColumnWidths = [this](TParsedTransaction &T) { AdjustColumnWidths(T); };
  const TExcelReadResult result = TStatementLoader::ReadExcelFile(aFileName, transactions, options);
  ShowDelimitedResult(result, aFileName, WorkbookReadFailureMessage(result, aFileName));
}

// The end of a CSV, TXT or Excel read: its lines on the "Source" tab and kept for the mapping controls, and
// when it found rows, the drop-downs filled from its columns and the accounts of one label merged; when it
// found none, why.
void TfmMain::ShowDelimitedResult(const TCSVReadResult &result, const QString &aFileName,
                                  const QString &failureMessage) {
  if (result.Load != TStatementLoad::Loaded) {
    TellAboutFile(failureMessage);
    return;
  }
  lines = result.Lines;
  linesSeparator_ = result.Separator;
  conf = result.Config;
  keptFile_ = currentFile_;
  meSource->setPlainText(lines.join(u'\n'));
  CSVHeader = result.Header;
  CSVHeader.prepend(QStringLiteral("Do not use"));
  if (result.Found > 0) {
    model_->Reset();
    UpdateMappingDropDowns();
    UpdateAccountMapping();
  } else {
    TellAboutFile(NothingFoundMessage(result.Nothing, aFileName));
  }
}

void TfmMain::ReloadFile() {
  if (edFileName->text().isEmpty() || chosen_.empty())
    return;
  if (RunAfterRead([this] { ReloadFile(); }))
    return;
  {
    TReadScope scope(*this);
    ClearListView();
    keptFile_ = -1;
    choiceMessages_.emplace();
    for (size_t i = 0; i < chosen_.size(); ++i)
      ReadFileOfChoice(i);
    model_->Reset();
    laProgress->clear();
  }
  TellChoiceMessages();
}

// The kept lines parsed again with conf. Only the rows of the file they came from are replaced; the rows of
// the other files of the choice stay where they are. While the kept lines belong to no file of the current
// choice (a QIF, OFX or PDF file was chosen since), nothing is parsed: the next read uses the new choice.
void TfmMain::ReloadCSVFile() {
  if (RunAfterRead([this] { ReloadCSVFile(); }))
    return;
  SetProcessAsIs(ckProcessAsIs->isChecked());
  if (keptFile_ < 0 || keptFile_ >= int(chosen_.size()))
    return;
  TReadScope scope(*this);
  int offset = 0;
  for (int i = 0; i < keptFile_; ++i)
    offset += chosen_[size_t(i)].Count;
  // The later files' rows step aside (from the back, so nothing shifts), the file's own rows go.
  std::vector<std::unique_ptr<TParsedTransaction>> later;
  while (transactions.Count() > offset + chosen_[size_t(keptFile_)].Count)
    later.push_back(transactions.Extract(transactions.Count() - 1));
  while (transactions.Count() > offset)
    transactions.Delete(transactions.Count() - 1);
  TCSVConfig config = conf;
  config.CDateFormat = InputDateOrder();
  const QString path = chosen_[size_t(keptFile_)].Path;
  // A mapping of more split columns may make the lines too many transactions: the file then reads nothing,
  // as a file too large to be read does, until a mapping within the bound is chosen.
  if (TStatementLoader::ExceedsTransactionBound(lines, config, TCSVReadOptions::kMaxTransactions)) {
    ShowMessage(this, DelimitedReadFailureMessage(TStatementLoad::TooLarge, path, QString()));
  } else {
    TCSVReadOptions options;
    options.DateFormat = config.CDateFormat;
    options.GetMissingNameFromMemo = DuplicatePayeeMemo->isChecked();
    options.AdjustColumnWidths = [this](TParsedTransaction &T) { AdjustColumnWidths(T); };
    QStringList header;
    TStatementLoader::ParseDelimitedLines(lines, config, QFileInfo(path).fileName(), transactions, header,
                                          options);
    CSVHeader = header;
    CSVHeader.prepend(QStringLiteral("Do not use"));
  }
  chosen_[size_t(keptFile_)].Count = transactions.Count() - offset;
  for (auto it = later.rbegin(); it != later.rend(); ++it)
    transactions.Add(std::move(*it));
  model_->Reset();
}

bool TfmMain::LoadCSVRow(unsigned RowNumber, const QStringList &, const QStringList &, const TCSVConfig &,
                         const QString &) {
  // Milliseconds since the system started, in 32-bit arithmetic as the tick count wraps.
  const auto tick = quint32(QDeadlineTimer::current().deadline());
  if (quint32(tick - lasttick) > 1000) {
    lasttick = tick;
    laProgress->setText(QStringLiteral("Loading row: ") + QString::number(RowNumber));
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
  return true;
}

void TfmMain::WireReadingHandlers() {
  connect(InputDateFormat, &QComboBox::currentIndexChanged, this, [this] { ReloadFile(); });
  connect(cbEncoding, &QComboBox::currentIndexChanged, this, [this] { ReloadFile(); });
  connect(PDFLibrary, &QComboBox::currentIndexChanged, this, [this] { ReloadFile(); });
  connect(ckProcessAsIs, &QCheckBox::clicked, this, [this] { ReloadCSVFile(); });
  connect(CSVMappings, &QComboBox::currentIndexChanged, this, [this] { CSVMappingsChange(); });
  connect(btSaveMapping, &QAbstractButton::clicked, this, [this] { btSaveMappingClick(); });
  for (QComboBox *combo : MappingDropDowns())
    connect(combo, &QComboBox::currentIndexChanged, this, [this, combo] { MappingChange(combo); });
}
