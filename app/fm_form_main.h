#pragma once
// The main window: file choice, the transaction grid, the file's text, the column-mapping controls and the
// output options, set up from the settings store at start and written back at close.
//
// Files: fm_form_main.cpp builds the window and holds its start, first idle call and close;
// fm_form_main_Loading.cpp the file choice and the reading of QIF and OFX-family files;
// fm_form_main_load.cpp CSV, TXT and Excel files, reading again and the guard around a read;
// fm_form_main_pdf.cpp PDF files;
// fm_form_main_mapping.cpp the column-mapping drop-downs, the mapping list and the merging of accounts;
// fm_form_main_Grid.cpp the grid's model and columns and the mapping rows;
// fm_form_main_Adjust.cpp the changes to the whole list (amount signs, year, date display, payees from
// memos); fm_form_main_Convert.cpp the conversion to the output targets and the save dialog.
#include <QAbstractTableModel>
#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

#include "app/core/CSVHelper.h"
#include "model/ParsedTransaction.h"
#include "readers/CSVParser.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QTabWidget;
class QTableView;
class QVBoxLayout;
class QWidget;
class TTextElement;
struct TCSVReadResult;

// The grid's rows: one per transaction of the window's list, one column per master caption. data() is the
// grid's get-value (Selected for the check-box column, the view's text for the others) and setData() its
// set-value: the check-box column edits Selected; edits of every other cell are dropped.
class TTransactionsModel : public QAbstractTableModel {
public:
  TTransactionsModel(const TParsedTransactionList &transactions, const QStringList &columns, QObject *parent);

  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  int columnCount(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  bool setData(const QModelIndex &index, const QVariant &value, int role) override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // The list changed: every view reads it again (the grid's row count follows the list's size).
  void Reset();

private:
  const TParsedTransactionList &transactions_;
  const QStringList &columns_;
  int checkColumn_;
};

class TfmMain : public QMainWindow {
public:
  explicit TfmMain(QWidget *parent = nullptr);
  ~TfmMain() override;

  // The version in the title: "4.0.2", with the origin file's first line when the program carries one.
  static QString GetVersion();

  // The first idle call after start opens the open dialog; every later call does nothing.
  void AppIdle();
  void btBrowseClick();
  // The files of one choice, read as Browse reads them: the list emptied once, then each file in turn.
  void ReadChoice(const QStringList &files);
  // One QIF or OFX-family file into the list, the grid and the "Source" tab.
  void LoadFile(const QString &aFileName);
  void ClearListView();

  // "Change amount sign": every amount and every split's amount negated.
  void btChangeAmountSignClick();
  // Every transaction's posting date moved into newyear (29 February of a year without it: 28 February; no
  // date stays no date), and newyear becomes the year of dates read without one. Nothing on an empty list.
  void AdjustYear(int newyear);

  // "Convert" and "File" > "Save": the checked transactions to the chosen target.
  void btSaveClick();
  // The checked transactions, in grid order.
  std::vector<const TParsedTransaction *> PrepareTransactionList() const;
  // Writes through the writers in the output encoding chosen; tells a failure, or the target's hint the first
  // time it succeeds.
  bool SaveCSV(int CSVTarget, TTransactionRefs list, const QString &aFileName);
  // ".xls" for "XLS Excel", ".xlsx" for "XLSX Excel", ".CSV" for the other targets.
  static QString OutputExtension(int CSVTarget);
  // The name the save dialog proposes after lastFile was read: its name without extension, "-new" when its
  // extension is the output's, then the output extension.
  static QString ProposedFileName(const QString &lastFile, const QString &extension);
  // The clipboard the clipboard targets write to (the system's unless a test gives another).
  void SetClipboardService(TClipboardService &clipboard) { clipboard_ = &clipboard; }
  // The PDF kit the window reads PDF files through, an absolute path; empty (the default): the kit in the
  // program's folder.
  void SetPDFKitPath(const QString &path) { pdfKitPath_ = path; }
  // True while statement files are read: Browse, a close and the re-reads wait for the read's end.
  bool IsReading() const { return reading_ > 0; }
  // The column mapping of the last CSV, TXT or Excel read, as the mapping controls changed it.
  const TCSVConfig &CurrentMapping() const { return conf; }

  const TParsedTransactionList &Transactions() const { return transactions; }
  TTransactionsModel *GridModel() const { return model_; }
  bool IsFirstTime() const { return FirstTime; }

protected:
  void closeEvent(QCloseEvent *event) override;

private:
  // --- building the window (fm_form_main.cpp) ---
  void BuildWindow();
  QWidget *BuildLeftColumn();
  QWidget *BuildOutputOptions();
  QWidget *BuildBottomRow();
  void BuildMenu();
  void BuildDialogs();
  void FormCreate();
  void RestoreOptions();
  void RestoreGeometry();
  void FormCloseQuery();
  void TellSettingsFault();
  void MenuItem2Click();

  // --- reading files (fm_form_main_Loading.cpp) ---
  void ReadChosenFile(const QString &aFileName);
  void ShowCSVFile(const QString &aFileName);
  void ShowExcelFile(const QString &aFileName);
  bool LoadingProgress(int mode, int progress);
  void AdjustColumnWidths(const TParsedTransaction &T);

  // --- PDF files (fm_form_main_pdf.cpp) ---
  void ParsePDFFile(const QString &aFileName);
  // The PDF reader's progress report: pending events run, the user's input excepted.
  void ParseCallback(int stage, const QString &stext);
  // The PDF reader's per-element hook; nothing to do.
  void PDFVisualParse(TTextElement *e);

  // --- adjustments (fm_form_main_Adjust.cpp) ---
  void ConnectAdjustments();
  void edYearChange();
  void ShowDatesChange();
  void DuplicatePayeeMemoChange();
  void ViewUpdate();

  // --- conversion (fm_form_main_Convert.cpp) ---
  QString AskSaveFileName(int CSVTarget);

  // --- CSV, TXT and Excel files, reading again (fm_form_main_load.cpp) ---
  class TReadScope;
  void ReadFileOfChoice(size_t index);
  void ShowDelimitedResult(const TCSVReadResult &result, const QString &aFileName,
                           const QString &failureMessage);
  // What a file that gave nothing says: kept for the one message of the choice being read, else shown.
  void TellAboutFile(const QString &message);
  // The messages kept while the files of a choice were read, shown as one.
  void TellChoiceMessages();
  void ReloadFile();
  void ReloadCSVFile();
  bool LoadCSVRow(unsigned RowNumber, const QStringList &Header, const QStringList &Row,
                  const TCSVConfig &CSVConfig, const QString &aLabel);
  bool RunAfterRead(std::function<void()> action);
  void WireReadingHandlers();
  QString InputDateOrder() const;

  // --- column mapping (fm_form_main_mapping.cpp) ---
  // The drop-downs of the mapping rows, tagged with their caption's master position.
  QList<QComboBox *> MappingDropDowns() const;
  void UpdateMappingDropDowns();
  void MappingChange(QComboBox *O);
  void btSaveMappingClick();
  void CSVMappingsChange();
  void UpdateAccountMapping();
  bool LoadMapping(const QString &name, TCSVConfig &config);

  // --- grid and mapping controls (fm_form_main_Grid.cpp) ---
  void PopulateGridColumns();
  void CreateMappingControls();
  void UpdateMappingsList(const QString &ProfileName);

  // Own fields
  quint32 lasttick = 0;
  QStringList ColumnNames;
  QStringList CSVHeader;
  QStringList CSVTargetUsed; // sorted, no duplicates
  bool FirstTime = false;
  TParsedTransactionList transactions;
  QStringList lines;
  std::optional<QChar> linesSeparator_; // the separator the read settled for lines (a blank-aligned TXT's TAB)
  QString openFileName_; // the open dialog's file name: restored from "loadpath", the first file chosen
  QString saveFileName_; // the save dialog's file name ("savepath")
  bool settingsFaultTold_ = false;
  TClipboardService *clipboard_ = &SystemClipboard();
  TCSVConfig conf;
  // The files of the last choice, in the order chosen, with the number of rows each holds in the list (the
  // rows of a file follow those of the files before it).
  struct TChosenFile {
    QString Path;
    int Count = 0;
  };
  std::vector<TChosenFile> chosen_;
  int keptFile_ = -1;    // the file of chosen_ whose lines are kept; -1: no file of this choice
  int currentFile_ = -1; // the file of chosen_ being read; -1: a file read on its own
  int reading_ = 0;
  QString pdfKitPath_;
  std::vector<std::function<void()>> afterRead_;
  // The messages of the files of the choice being read, for one message at its end; none: a file read on its
  // own tells at once.
  std::optional<QStringList> choiceMessages_;

  // Components
  TTransactionsModel *model_ = nullptr;
  QLineEdit *edFileName = nullptr;
  QPushButton *btBrowse = nullptr;
  QScrollArea *Scrollbox1 = nullptr;
  QVBoxLayout *mappingRows_ = nullptr;
  QComboBox *cbEncoding = nullptr;
  QComboBox *InputDateFormat = nullptr;
  QSpinBox *edYear = nullptr;
  QCheckBox *ckProcessAsIs = nullptr;
  QComboBox *CSVMappings = nullptr;
  QLineEdit *MappingName = nullptr;
  QPushButton *btSaveMapping = nullptr;
  QWidget *paPDFLibrary = nullptr;
  QComboBox *PDFLibrary = nullptr;
  QTabWidget *tcMain = nullptr;
  QTableView *grTransactions = nullptr;
  QPlainTextEdit *meSource = nullptr;
  QComboBox *cbCSVTarget = nullptr;
  QComboBox *cbOutputEncoding = nullptr;
  QComboBox *cbOutputCSVDateFormat = nullptr;
  QCheckBox *ckOpenAfterSave = nullptr;
  QCheckBox *DuplicatePayeeMemo = nullptr;
  QPushButton *btChangeAmountSign = nullptr;
  QComboBox *ShowDates = nullptr;
  QLabel *laProgress = nullptr;
  QPushButton *btSave = nullptr;
  QFileDialog *OpenDialog1 = nullptr;
  QFileDialog *SaveDialog1 = nullptr;
};
