/*
 * Builds the main window in code, fills it with the choices kept in AppStorage and writes them
 * back when it closes. BuildWindow creates the controls first; FormCreate then attaches the grid's
 * model, binds the settings file, restores options and geometry, and only afterwards connects the
 * handlers for later changes. FirstTime, set at the end of that work, lets AppIdle run once from
 * the event loop, where it reports a settings fault and starts the first browse. Closing waits for
 * a running read, then FormCloseQuery stores the choices under the keys that RestoreOptions and
 * RestoreGeometry use.
 */
#include "app/fm_form_main.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "app/core/CSVHelper.h"
#include "app/core/ParsedTransactionView.h"
#include "app/core/settings_helper.h"
#include "app/u_browse_url.h"
#include "app/utils_fmx.h"
#include "model/DateHelper.h"
#include "pdf/PDFStatementParser.h"
#include "platform/rtl/Clock.h"

namespace {
// The first start's size: the grid shows its columns up to "Name (Payee/r)" beside the mapping column, and
// the window with its frame still fits a 1024 x 768 screen.
constexpr int kDesignWidth = 1000;
constexpr int kDesignHeight = 680;
// The mapping column's first width, when its rows need no more; the splitter beside it moves it.
constexpr int kMappingColumnWidth = 270;
// The statement files the open dialog lists.
constexpr const char *kStatementSuffixes[] = {"xls", "xlsx", "csv", "txt", "xlsm", "pdf",
                                              "qfx", "qbo",  "ofx", "qif", "ofc",  "aso"};

// The mapping column: never narrower than its widest row beside its scroll bar, so that the bar covers no
// control; the splitter beside it may still widen it.
class TMappingColumn final : public QScrollArea {
public:
  using QScrollArea::QScrollArea;
  QSize minimumSizeHint() const override {
    const QSize least = QScrollArea::minimumSizeHint();
    // Qt may ask for the hint before BuildLeftColumn has set the content.
    if (widget() == nullptr)
      return least;
    const int rows = widget()->minimumSizeHint().width();
    // Rows of 250 with a bar of 15 and a frame of 1 give 250 + 15 + 2 = 267. The bar's room is
    // counted even while it is hidden, so its appearing does not squeeze the rows.
    return {std::max(least.width(), rows + verticalScrollBar()->sizeHint().width() + 2 * frameWidth()),
            least.height()};
  }
};

QComboBox *NewCombo(QWidget *parent, const char *name, const QStringList &items) {
  auto *combo = new QComboBox(parent);
  combo->setObjectName(QLatin1String(name));
  // Never narrower than its longest item, also of items added later: the window's least width follows.
  combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  // Minimum makes the size hint a lower bound, which Preferred would not. The vertical policy is
  // kept as it was.
  combo->setSizePolicy(QSizePolicy::Minimum, combo->sizePolicy().verticalPolicy());
  // The first item added to an empty combo box becomes the current one, so a box built with items
  // starts at index 0 and one built without stays at -1 until it is filled.
  combo->addItems(items);
  return combo;
}

// Gives the pointer back in its own type, so a control can be created, named and stored in one
// expression.
template <typename W> W *Named(W *widget, const char *name) {
  widget->setObjectName(QLatin1String(name));
  return widget;
}

// A caption and its control on one line.
QWidget *Row(QWidget *parent, const QString &caption, QWidget *control, QWidget *second = nullptr) {
  auto *row = new QWidget(parent);
  auto *layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new QLabel(caption, row));
  // The layout belongs to row, so the control moves from the parent it was created with to row,
  // and is shown, hidden and deleted with it. The stretch of 1 gives it the width the caption
  // leaves.
  layout->addWidget(control, 1);
  if (second)
    layout->addWidget(second);
  return row;
}
} // namespace

TfmMain::TfmMain(QWidget *parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("fmMain"));
  // Must come before FormCreate, which uses the controls made here without testing the pointers.
  BuildWindow();
  FormCreate();
}

// Child widgets live until the base class destructor, which runs after this class's own members
// have gone, so the view has to be cut off from its model here.
TfmMain::~TfmMain() {
  // The grid's model reads the list: it goes first.
  grTransactions->setModel(nullptr);
}

void TfmMain::BuildWindow() {
  auto *central = new QWidget(this);
  auto *outer = new QVBoxLayout(central);
  edFileName = Named(new QLineEdit(central), "edFileName");
  edFileName->setReadOnly(true);
  btBrowse = Named(new QPushButton(QStringLiteral("Browse"), central), "btBrowse");
  auto *top = new QHBoxLayout;
  top->addWidget(edFileName, 1);
  top->addWidget(btBrowse);
  outer->addLayout(top);

  // The mapping column beside the tabs, their border a splitter; the output options under the grid, which so
  // gets the width of the tab.
  auto *middle = Named(new QSplitter(Qt::Horizontal, central), "spMain");
  // A drag of the splitter then stops at each side's minimum size, which for the mapping column is
  // the width TMappingColumn works out, instead of folding the side away.
  middle->setChildrenCollapsible(false);
  middle->addWidget(BuildLeftColumn());
  tcMain = Named(new QTabWidget(central), "tcMain");
  auto *tsTransactions = Named(new QWidget(tcMain), "tsTransactions");
  auto *transactionsLayout = new QVBoxLayout(tsTransactions);
  grTransactions = Named(new QTableView(tsTransactions), "grTransactions");
  transactionsLayout->addWidget(grTransactions, 1);
  transactionsLayout->addWidget(BuildOutputOptions());
  tcMain->addTab(tsTransactions, QStringLiteral("Transactions"));
  auto *tsSource = Named(new QWidget(tcMain), "tsSource");
  auto *sourceLayout = new QVBoxLayout(tsSource);
  meSource = Named(new QPlainTextEdit(tsSource), "meSource");
  meSource->setReadOnly(true);
  meSource->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont courier(QStringLiteral("Courier New"));
  // Where Courier New is not installed, the hint makes Qt look for another fixed-width font, so
  // the columns of a text statement still line up.
  courier.setStyleHint(QFont::Monospace);
  meSource->setFont(courier);
  sourceLayout->addWidget(meSource);
  tcMain->addTab(tsSource, QStringLiteral("Source"));
  middle->addWidget(tcMain);
  // Factors 0 and 1 send the width gained by enlarging the window to the tabs, while the mapping
  // column keeps its own.
  middle->setStretchFactor(0, 0);
  middle->setStretchFactor(1, 1);
  // Asks for 270 and 1000 - 270 = 730. The splitter still honours the minimum sizes, so the
  // mapping column starts wider when its rows need it.
  middle->setSizes({kMappingColumnWidth, kDesignWidth - kMappingColumnWidth});
  outer->addWidget(middle, 1);
  outer->addWidget(BuildBottomRow());
  setCentralWidget(central);
  BuildMenu();
  BuildDialogs();

  grTransactions->verticalHeader()->setDefaultSectionSize(21);
  grTransactions->verticalHeader()->hide();
  grTransactions->setAlternatingRowColors(true);
  grTransactions->setSelectionBehavior(QAbstractItemView::SelectRows);
  grTransactions->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                  QAbstractItemView::AnyKeyPressed);
  grTransactions->setTabKeyNavigation(true);
  grTransactions->horizontalHeader()->setSectionsClickable(true);

  // The connections come last because btSave exists only once BuildBottomRow has run. The menu
  // entries call the same two methods, so a check placed there covers both ways in.
  connect(btBrowse, &QPushButton::clicked, this, [this] { btBrowseClick(); });
  connect(btSave, &QPushButton::clicked, this, [this] { btSaveClick(); });
}

QWidget *TfmMain::BuildLeftColumn() {
  Scrollbox1 = Named(new TMappingColumn(this), "Scrollbox1");
  // Lets the content follow the width of the column when the splitter moves; otherwise it would
  // keep its own size.
  Scrollbox1->setWidgetResizable(true);
  // Works without cutting off controls because the column cannot get narrower than its widest row.
  Scrollbox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto *content = new QWidget(Scrollbox1);
  auto *layout = new QVBoxLayout(content);
  layout->setSpacing(2);
  cbEncoding = NewCombo(content, "cbEncoding",
                        {QStringLiteral("Western (ANSI)"), QStringLiteral("UTF8"), QStringLiteral("Unicode"),
                         QStringLiteral("Polish"), QStringLiteral("Hebrew"), QStringLiteral("Japanese")});
  layout->addWidget(Row(content, QStringLiteral("Input Encoding:"), cbEncoding));
  InputDateFormat = NewCombo(content, "InputDateFormat",
                             {QStringLiteral("M/D/Y"), QStringLiteral("D/M/Y"), QStringLiteral("Y/M/D")});
  // FormCreate sets the range and the value; until then the box has Qt's default range of 0 to 99.
  edYear = Named(new QSpinBox(content), "edYear");
  auto *yearLabel = new QLabel(QStringLiteral("Year is:"), content);
  auto *yearRow = new QWidget(content);
  auto *yearLayout = new QHBoxLayout(yearRow);
  yearLayout->setContentsMargins(0, 0, 0, 0);
  yearLayout->addWidget(yearLabel);
  yearLayout->addWidget(edYear);
  layout->addWidget(Row(content, QStringLiteral("Input Dates:"), InputDateFormat, yearRow));
  ckProcessAsIs = Named(new QCheckBox(QStringLiteral("Process as is"), content), "ckProcessAsIs");
  layout->addWidget(ckProcessAsIs);
  CSVMappings = Named(new QComboBox(content), "CSVMappings");
  layout->addWidget(Row(content, QStringLiteral("Mappings:"), CSVMappings));
  MappingName = Named(new QLineEdit(content), "MappingName");
  btSaveMapping = Named(new QPushButton(QStringLiteral("Save"), content), "btSaveMapping");
  layout->addWidget(Row(content, QStringLiteral("Current:"), MappingName, btSaveMapping));
  // Label and drop-down share this panel, so the one hide() in FormCreate removes both.
  paPDFLibrary = Named(new QWidget(content), "paPDFLibrary");
  PDFLibrary = NewCombo(paPDFLibrary, "PDFLibrary", {});
  auto *pdfLayout = new QHBoxLayout(paPDFLibrary);
  pdfLayout->setContentsMargins(0, 0, 0, 0);
  pdfLayout->addWidget(new QLabel(QStringLiteral("PDF Library:"), paPDFLibrary));
  pdfLayout->addWidget(PDFLibrary, 1);
  layout->addWidget(paPDFLibrary);
  // Stays empty here. It has its place above the stretch, so rows added later follow directly
  // under the fixed controls and the spare height stays below them.
  mappingRows_ = new QVBoxLayout;
  mappingRows_->setSpacing(0);
  layout->addLayout(mappingRows_);
  layout->addStretch(1);
  // Comes after the layout is in place: a scroll area does not show a widget that gets its layout
  // only later. The area now owns content.
  Scrollbox1->setWidget(content);
  return Scrollbox1;
}

// "CSV Target:", "Encoding:" and "Output Dates:" one under the other, the two check boxes beside them: so the
// drop-downs show their longest item whole in a window no wider than the mapping column and these rows need.
QWidget *TfmMain::BuildOutputOptions() {
  auto *panel = Named(new QWidget(this), "paCSVTarget");
  auto *layout = new QGridLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  cbCSVTarget = NewCombo(panel, "cbCSVTarget", {});
  // This list has no "Unicode", so its positions differ from those of cbEncoding: index 2 is
  // Polish here and Unicode there. Compare or carry over the texts, not the indexes.
  cbOutputEncoding =
      NewCombo(panel, "cbOutputEncoding",
               {QStringLiteral("Western (ANSI)"), QStringLiteral("UTF8"), QStringLiteral("Polish"),
                QStringLiteral("Hebrew"), QStringLiteral("Japanese")});
  cbOutputCSVDateFormat =
      NewCombo(panel, "cbOutputCSVDateFormat",
               {QStringLiteral("MM/DD/YYYY"), QStringLiteral("DD/MM/YYYY"), QStringLiteral("YYYY-MM-DD"),
                QStringLiteral("DD.MM.YYYY"), QStringLiteral("YYYY/MM/DD")});
  const std::pair<const char *, QComboBox *> choices[] = {{"CSV Target:", cbCSVTarget},
                                                          {"Encoding:", cbOutputEncoding},
                                                          {"Output Dates:", cbOutputCSVDateFormat}};
  int row = 0;
  for (const auto &[caption, combo] : choices) {
    layout->addWidget(new QLabel(QString::fromLatin1(caption), panel), row, 0);
    // The row number moves on only after the drop-down is placed, so each caption and its box
    // share one of the rows 0 to 2. AlignLeft keeps the box at its own width instead of filling
    // the column.
    layout->addWidget(combo, row++, 1, Qt::AlignLeft);
  }
  ckOpenAfterSave = Named(new QCheckBox(QStringLiteral("Open after save"), panel), "ckOpenAfterSave");
  // Holds only until RestoreOptions sets the box from the stored value, whose default is also
  // true.
  ckOpenAfterSave->setChecked(true);
  layout->addWidget(ckOpenAfterSave, 0, 2);
  DuplicatePayeeMemo =
      Named(new QCheckBox(QStringLiteral("Get missing name from memo"), panel), "DuplicatePayeeMemo");
  DuplicatePayeeMemo->setChecked(true);
  layout->addWidget(DuplicatePayeeMemo, 1, 2);
  // Column 3 holds nothing and takes the spare width, so the drop-downs and check boxes stay
  // together on the left.
  layout->setColumnStretch(3, 1);
  return panel;
}

QWidget *TfmMain::BuildBottomRow() {
  auto *row = new QWidget(this);
  auto *layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  btChangeAmountSign =
      Named(new QPushButton(QStringLiteral("Change amount sign"), row), "btChangeAmountSign");
  layout->addWidget(btChangeAmountSign);
  // The fifth format here is DD-MM-YYYY, while cbOutputCSVDateFormat has YYYY/MM/DD in that place,
  // so an index from one list does not fit the other.
  ShowDates =
      NewCombo(row, "ShowDates",
               {QStringLiteral("MM/DD/YYYY"), QStringLiteral("DD/MM/YYYY"), QStringLiteral("YYYY-MM-DD"),
                QStringLiteral("DD.MM.YYYY"), QStringLiteral("DD-MM-YYYY")});
  layout->addWidget(new QLabel(QStringLiteral("Show Dates as:"), row));
  layout->addWidget(ShowDates);
  laProgress = Named(new QLabel(row), "laProgress");
  // Room for the longest progress text from the start: a window at its least width does not grow with it.
  laProgress->setMinimumWidth(
      laProgress->fontMetrics().horizontalAdvance(QStringLiteral("Loading row: 4294967295")));
  layout->addWidget(laProgress, 1);
  btSave = Named(new QPushButton(QStringLiteral("Convert"), row), "btSave");
  btSave->setDefault(true);
  layout->addWidget(btSave);
  return row;
}

void TfmMain::BuildMenu() {
  QMenu *file = menuBar()->addMenu(QStringLiteral("File"));
  file->setObjectName(QStringLiteral("MenuItem3"));
  QAction *browse = file->addAction(QStringLiteral("Browse"));
  browse->setObjectName(QStringLiteral("MenuItem4"));
  browse->setShortcut(QKeySequence::Open);
  connect(browse, &QAction::triggered, this, [this] { btBrowseClick(); });
  QAction *save = file->addAction(QStringLiteral("Save"));
  save->setObjectName(QStringLiteral("MenuItem5"));
  save->setShortcut(QKeySequence::Save);
  connect(save, &QAction::triggered, this, [this] { btSaveClick(); });
  QMenu *help = menuBar()->addMenu(QStringLiteral("Help"));
  help->setObjectName(QStringLiteral("MenuItem1"));
  QAction *online = help->addAction(QStringLiteral("Online Help"));
  online->setObjectName(QStringLiteral("MenuItem2"));
  connect(online, &QAction::triggered, this, [this] { MenuItem2Click(); });
}

void TfmMain::BuildDialogs() {
  // Qt's own dialogs: the same on every desktop, and driven by the tests as a user would.
  OpenDialog1 =
      Named(new QFileDialog(this, QStringLiteral("Please select a bank file to convert")), "OpenDialog1");
  OpenDialog1->setOption(QFileDialog::DontUseNativeDialog);
  // Several statements can be picked at once, so the dialog's result is a list.
  OpenDialog1->setFileMode(QFileDialog::ExistingFiles);
  OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
  // Upper-case names too: the file system tells letter case apart, bank exports often use capitals.
  QStringList patterns;
  // Each suffix adds two patterns, "*.xls" and then "*.XLS", so the twelve suffixes make 24.
  for (const char *ext : kStatementSuffixes)
    patterns << QStringLiteral("*.") + QLatin1String(ext)
             << QStringLiteral("*.") + QString::fromLatin1(ext).toUpper();
  OpenDialog1->setNameFilters(
      {QStringLiteral("(Bank files) (") + patterns.join(u' ') + u')', QStringLiteral("(All Files) *.* (*)")});
  SaveDialog1 = Named(new QFileDialog(this, QStringLiteral("Please select folder and filename to save")),
                      "SaveDialog1");
  SaveDialog1->setOption(QFileDialog::DontUseNativeDialog);
  SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
  QStringList kinds;
  // FitFileDialog gets the bare suffixes, "xls" and not "*.xls", unlike the name filters above.
  for (const char *ext : kStatementSuffixes)
    kinds << QLatin1String(ext);
  // The save dialog lists statements beside what is written (CSV files and workbooks).
  FitFileDialog(OpenDialog1, kinds);
  FitFileDialog(SaveDialog1, kinds);
}

QString TfmMain::GetVersion() {
  // The file is read on the first call and the text kept until the program ends. The path starts
  // from the executable's folder, so the application object has to exist by then.
  static const QString version =
      VersionFromOrigin(QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources/origin.txt"));
  return version;
}

void TfmMain::FormCreate() {
  lasttick = 0;
  // Stays false while the controls are filled, so an AppIdle that ran in between would return
  // without doing anything.
  FirstTime = false;
  const int year = rtl::CurrentYear();
  // The range goes first: under the default upper limit of 99 a year such as 2024 would be cut to
  // 99. For 2024 the box offers 2004 to 2024.
  edYear->setRange(year - 20, year);
  edYear->setValue(year);
  TDateHelper::SetDefaultYear(year);
  // Filled before the model is built, which takes the column names in its constructor.
  ColumnNames = TParsedTransactionView::Header();
  model_ = new TTransactionsModel(transactions, ColumnNames, this);
  grTransactions->setModel(model_);
  PopulateGridColumns();
  // Has to come before the two Restore calls: a store without a file would give them nothing but
  // defaults.
  SetupStorages(QStringLiteral("Fernwise"));
  setWindowTitle(QStringLiteral("Fernwise (") + GetVersion() + u')');
  paPDFLibrary->hide();
  RestoreOptions();
  RestoreGeometry();
  FirstTime = true;
  // Comes after the restoring, so whatever it connects does not take the stored values set above
  // for changes made by the user.
  ConnectAdjustments();
  // Needs the restored choice in ShowDates, not the first item the box was built with.
  TParsedTransactionView::SetViewDateFormat(ShowDates->currentText());
  WireReadingHandlers();
  // The first time the event loop has nothing else to do.
  QTimer::singleShot(0, this, [this] { AppIdle(); });
}

void TfmMain::RestoreOptions() {
  TStorage &storage = AppStorage();
  QStringList libraries;
  TPDFStatementParser::FillPDFLibraries(libraries);
  PDFLibrary->clear();
  // The list has to be filled before a stored text can be chosen in it; the same goes for
  // cbCSVTarget below.
  PDFLibrary->addItems(libraries);
  TUIUtils::SetComboBox(PDFLibrary, storage.ReadString(QStringLiteral("pdflib"), QString()));
  cbCSVTarget->addItems(TCSVHelper::FillCSVTargets());
  TUIUtils::SetComboBox(cbCSVTarget, storage.ReadString(QStringLiteral("csvtarget"), QString()));
  // The key must stay spelled exactly as FormCloseQuery writes it, or the stored choice is no
  // longer found.
  TUIUtils::SetComboBox(cbOutputCSVDateFormat,
                        storage.ReadString(QStringLiteral("csvoutpudateformat"), QString()));
  ClearListView();
  CreateMappingControls();
  ckProcessAsIs->show();
  TUIUtils::SetComboBox(InputDateFormat, storage.ReadString(QStringLiteral("inputdateformat"), QString()));
  DuplicatePayeeMemo->setChecked(storage.ReadBoolean(QStringLiteral("payeememoduplicate"), true));
  UpdateMappingsList(storage.ReadString(QStringLiteral("CurrentProfile"), QString()));
  // Index 0 does not count as a saved mapping, nor does -1 for an empty list. In both cases the
  // name field gets the first free name, such as "Mapping1".
  if (CSVMappings->currentIndex() >= 1)
    MappingName->setText(CSVMappings->currentText());
  else
    MappingName->setText(storage.NewProfileName(QStringLiteral("CSV Mappings"), QStringLiteral("Mapping"),
                                                QStringLiteral(".csvmap")));
  TUIUtils::SetComboBox(ShowDates, storage.ReadString(QStringLiteral("showdates"), QString()));
  openFileName_ = storage.ReadString(QStringLiteral("loadpath"), QString());
  // The folder and file of the last run go first; only without them does the dialog open in the
  // downloads folder, if one is known.
  if (!openFileName_.isEmpty()) {
    OpenDialog1->setDirectory(QFileInfo(openFileName_).absolutePath());
    OpenDialog1->selectFile(QFileInfo(openFileName_).fileName());
  } else if (const QString downloads = GetDownloadsFolder(); !downloads.isEmpty()) {
    OpenDialog1->setDirectory(downloads);
  }
  saveFileName_ = storage.ReadString(QStringLiteral("savepath"), QString());
  if (!saveFileName_.isEmpty()) {
    SaveDialog1->setDirectory(QFileInfo(saveFileName_).absolutePath());
    SaveDialog1->selectFile(QFileInfo(saveFileName_).fileName());
  }
  ckOpenAfterSave->setChecked(storage.ReadBoolean(QStringLiteral("OpenAfterSave"), true));
  ckProcessAsIs->setChecked(storage.ReadBoolean(QStringLiteral("nobodydetection"), false));
  TUIUtils::SetComboBox(cbEncoding, storage.ReadString(QStringLiteral("encoding"), QString()));
  // ReadStringList leaves its argument alone while no file is assigned, so the list is emptied
  // here first.
  CSVTargetUsed.clear();
  storage.ReadStringList(QStringLiteral("csvtargetused"), CSVTargetUsed);
  // Brings the list into a fixed form whatever the file held: "b", "a", "b" becomes "a", "b".
  CSVTargetUsed.sort();
  CSVTargetUsed.removeDuplicates();
}

void TfmMain::RestoreGeometry() {
  TStorage &storage = AppStorage();
  // Comes first because height() below serves as the default: with no stored height the rectangle
  // gets the 680 set here.
  resize(kDesignWidth, kDesignHeight);
  // A stored value no window can have is not taken (nor may the rectangle's sums overflow).
  const auto read = [&](const QString &key, int value, int min) {
    return storage.ReadInteger(key, value, min, QWIDGETSIZE_MAX);
  };
  // Width 0 stands for "nothing usable stored" and leads to the centred window below. A stored
  // 20000000 lies above QWIDGETSIZE_MAX (16777215) and so ends as 0 too.
  const int width = read(QStringLiteral("formwidth"), 0, 0);
  const QRect stored(read(QStringLiteral("formleft"), x(), -QWIDGETSIZE_MAX),
                     read(QStringLiteral("formtop"), y(), -QWIDGETSIZE_MAX), width,
                     read(QStringLiteral("formheight"), height(), 0));
  // A position on no screen of this desktop (a monitor since removed) would put the window out of reach.
  bool onScreen = false;
  // Any overlap is enough: on a single screen 1920 wide, a window stored at left 1900 is taken
  // back there, one stored at 2000 is not.
  for (const QScreen *screen : QGuiApplication::screens())
    onScreen = onScreen || screen->availableGeometry().intersects(stored);
  if (width != 0 && stored.height() > 0 && onScreen) {
    setGeometry(stored);
  } else if (const QScreen *screen = QGuiApplication::primaryScreen()) {
    QRect centred(QPoint(), QSize(kDesignWidth, kDesignHeight));
    // The available area leaves out panels and task bars, so the window is centred in the part of
    // the screen it can really use.
    centred.moveCenter(screen->availableGeometry().center());
    setGeometry(centred);
  }
  // Set after the geometry, so that the rectangle chosen above is the one the window returns to
  // when it is no longer maximized.
  if (storage.ReadBoolean(QStringLiteral("Maximized"), false))
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TfmMain::AppIdle() {
  if (!FirstTime)
    return;
  // Cleared before the calls below, since a message or dialog can run an event loop of its own, in
  // which a second AppIdle would start the same work again.
  FirstTime = false;
  TellSettingsFault();
  btBrowseClick();
}

void TfmMain::TellSettingsFault() {
  const TStorage &storage = AppStorage();
  // Told once in the life of the window. As no fault leaves the flag unset, one that first shows
  // up while closing is still reported by the call in FormCloseQuery.
  if (settingsFaultTold_ || storage.Fault() == TStorageFault::None)
    return;
  settingsFaultTold_ = true;
  // Both texts go in through one arg call, so a path that itself holds "%1" is shown unchanged.
  ShowMessage(this, QStringLiteral("The settings file cannot be %1: %2\nYour choices are kept until Fernwise "
                                   "closes, and the file is left as it is.")
                        .arg(storage.Fault() == TStorageFault::Unreadable ? QStringLiteral("read")
                                                                          : QStringLiteral("written"),
                             storage.FaultPath()));
}

void TfmMain::closeEvent(QCloseEvent *event) {
  // The list a reader is filling stays until the read ends; the window closes then.
  if (RunAfterRead([this] { close(); })) {
    // The window stays open for now. The close() handed to RunAfterRead comes back through this
    // method, so the settings are written then and not on this pass.
    event->ignore();
    return;
  }
  FormCloseQuery();
  event->accept();
}

void TfmMain::FormCloseQuery() {
  TStorage &storage = AppStorage();
  // A box without a selection is skipped, which leaves the value stored earlier in place instead
  // of replacing it with an empty text.
  const auto writeChoice = [&](const char *key, const QComboBox *combo) {
    if (combo->currentIndex() >= 0)
      storage.WriteString(QLatin1String(key), combo->currentText());
  };
  storage.WriteString(QStringLiteral("loadpath"), openFileName_);
  storage.WriteString(QStringLiteral("savepath"), saveFileName_);
  storage.WriteBoolean(QStringLiteral("payeememoduplicate"), DuplicatePayeeMemo->isChecked());
  writeChoice("inputdateformat", InputDateFormat);
  writeChoice("showdates", ShowDates);
  // geometry() leaves out the window frame, just as setGeometry in RestoreGeometry expects. With
  // pos() the window would shift by its frame from one start to the next.
  const QRect g = geometry();
  storage.WriteInteger(QStringLiteral("formleft"), g.x());
  storage.WriteInteger(QStringLiteral("formtop"), g.y());
  storage.WriteInteger(QStringLiteral("formwidth"), g.width());
  storage.WriteInteger(QStringLiteral("formheight"), g.height());
  storage.WriteBoolean(QStringLiteral("Maximized"), isMaximized());
  storage.WriteBoolean(QStringLiteral("OpenAfterSave"), ckOpenAfterSave->isChecked());
  storage.WriteBoolean(QStringLiteral("nobodydetection"), ckProcessAsIs->isChecked());
  writeChoice("encoding", cbEncoding);
  writeChoice("csvtarget", cbCSVTarget);
  writeChoice("csvoutpudateformat", cbOutputCSVDateFormat);
  storage.WriteStringList(QStringLiteral("csvtargetused"), CSVTargetUsed);
  // Without a chosen mapping the key is removed rather than kept, so the next start does not
  // select a mapping the user had left.
  if (CSVMappings->currentIndex() >= 1)
    storage.WriteString(QStringLiteral("CurrentProfile"), CSVMappings->currentText());
  else
    storage.DeleteValue(QStringLiteral("CurrentProfile"));
  // The writes above have each flushed already. This last attempt brings fault_ up to date, so
  // TellSettingsFault judges the final state of the file.
  storage.Flush();
  TellSettingsFault();
}

void TfmMain::MenuItem2Click() { BrowseURL(OnlineHelpURL()); }
