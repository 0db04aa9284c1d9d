#pragma once
// The main window: file choice, the transaction grid, the file's text, the column-mapping controls and the
// output options, set up from the settings store at start and written back at close.
//
// Files: fm_form_main.cpp builds the window and holds its start, first idle call and close;
// fm_form_main_Loading.cpp the file choice and the reading of statement files;
// fm_form_main_Grid.cpp the grid's model and columns and the column-mapping controls.
//
// Reading CSV, TXT, Excel and PDF files and the conversion to the output targets are not here yet: their
// entries (ShowCSVFile, ShowExcelFile, ParsePDFFile, btSaveClick) say so to the user.
#include <QAbstractTableModel>
#include <QMainWindow>
#include <QStringList>

#include "model/ParsedTransaction.h"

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
  // One QIF or OFX-family file into the list, the grid and the "Source" tab.
  void LoadFile(const QString &aFileName);
  void ClearListView();

  const TParsedTransactionList &Transactions() const { return transactions; }
  TTransactionsModel *GridModel() const { return model_; }
  bool IsFirstTime() const { return FirstTime; }

protected:
  void closeEvent(QCloseEvent *event) override;

private:
  // --- building the window (fm_form_main.cpp) ---
  void BuildWindow();
  QWidget *BuildLeftColumn();
  QWidget *BuildRightPanel();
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
  void ParsePDFFile(const QString &aFileName);
  bool LoadingProgress(int mode, int progress);
  void AdjustColumnWidths(const TParsedTransaction &T);
  void btSaveClick();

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
  QString openFileName_; // the open dialog's file name: restored from "loadpath", the first file chosen
  QString saveFileName_; // the save dialog's file name ("savepath")
  bool settingsFaultTold_ = false;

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
