/*
 * Drives the main window, TfmMain, through its real widgets and checks what it shows and what it
 * leaves in the settings file. A test makes a TempHome, puts any settings, mappings or statements
 * into it, fills a ModalScript with the answers to the coming dialogs and then builds a Started,
 * which shows the window and runs the event loop until the script is used up. That order matters:
 * the stored settings must lie on disk before the window starts, and a modal dialog holds up its
 * caller until the script answers it. Widgets are found by object name and grid cells by column
 * caption, so renaming either breaks tests. The layout helpers return their findings as text, and
 * an empty string is a pass.
 */
#include "app/fm_form_main.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>
#include <sys/stat.h>

#include "app/core/settings_helper.h"
#include "model/ParsedTransactionColumnNames.h"
#include "platform/rtl/CodePages.h"
#include "tests/app/WindowTestSupport.h"
#include "tests/app/fm_form_main_TestSupport.h"

using fernwise_test::ClickCheckBox;
using fernwise_test::ModalScript;
using fernwise_test::RunUntil;
using fernwise_test::TempHome;

namespace {

// The macro has to expand to a string literal without a closing slash, since it is joined to
// "/app" at compile time.
const QString kFixtures = QStringLiteral(FERNWISE_FIXTURES "/app");

// A file that cannot be opened gives a marker instead of empty bytes, so a comparison with an
// empty expectation still fails and the report shows why.
QByteArray FileBytes(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Makes the missing parent folders first, so a test can write a settings or mapping file into a
// fresh home in one call. The bytes are on disk when it returns, because the QFile closes as it
// goes out of scope.
void WriteBytes(const QString &path, const QByteArray &bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  // A failed ASSERT leaves just this helper; the calling test is marked as failed but runs on.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// Looks through all descendants, not just direct children, and matches the object name together
// with the widget class. It uses EXPECT because ASSERT needs a function that returns void. The
// pointer it gives back is not const even for a const window, which lets tests operate the
// controls.
template <typename W> W *Find(const QWidget &window, const char *name) {
  W *w = window.findChild<W *>(QLatin1String(name));
  EXPECT_NE(w, nullptr) << name;
  return w;
}

QString Combo(const QWidget &window, const char *name) {
  return Find<QComboBox>(window, name)->currentText();
}
bool Checked(const QWidget &window, const char *name) { return Find<QCheckBox>(window, name)->isChecked(); }

// Starts the window with the script answering its first idle dialog, and waits until the script is done.
struct Started {
  // The script has to hold its first answers before this runs, because the dialogs open while the
  // event loop turns in here.
  explicit Started(ModalScript &script) {
    window = std::make_unique<TfmMain>();
    window->show();
    EXPECT_TRUE(RunUntil([&] { return script.Done(); })) << "the script's dialogs did not all open";
    // The last answer ends the script while the code that opened the dialog may still have work
    // queued; this round lets it finish before the test looks.
    QApplication::processEvents();
  }
  // In the tests the Started is declared after the script and the TempHome, so the window is
  // destroyed before both of them.
  std::unique_ptr<TfmMain> window;
};

// Finds the column by its caption and reads the display text, so a test does not depend on the
// order of the columns.
QString GridText(const TfmMain &w, int row, QStringView caption) {
  return w.GridModel()->index(row, ParsedColumnIndexOf(caption)).data().toString();
}

// Pins down the state of a home without any settings file. Other tests choose values that differ
// from these defaults, so a change of a default here can weaken them.
TEST(fm_form_main, FirstStartShowsTheDefaultsAndOpensTheDialogOnce) {
  TempHome home;
  ModalScript script;
  QString dialogFolder;
  // The folder is written through the pointer when the dialog opens, during Started, so the
  // variable must live until then and is read afterwards. No file is named, which is why the grid
  // is still empty below.
  script.ThenOpen(QString(), {}, &dialogFolder);
  Started started(script);
  const TfmMain &w = *started.window;
  EXPECT_EQ(script.Answered(), 1);
  EXPECT_EQ(dialogFolder, home.Downloads());
  EXPECT_EQ(w.windowTitle(), u"Fernwise (4.0.2)");
  EXPECT_EQ(Combo(w, "cbCSVTarget"), u"Regular CSV");
  EXPECT_EQ(Find<QComboBox>(w, "cbCSVTarget")->count(), 14);
  EXPECT_EQ(Combo(w, "cbOutputCSVDateFormat"), u"MM/DD/YYYY");
  EXPECT_EQ(Combo(w, "InputDateFormat"), u"M/D/Y");
  EXPECT_EQ(Combo(w, "ShowDates"), u"MM/DD/YYYY");
  EXPECT_EQ(Combo(w, "cbEncoding"), u"Western (ANSI)");
  EXPECT_TRUE(Checked(w, "DuplicatePayeeMemo"));
  EXPECT_TRUE(Checked(w, "ckOpenAfterSave"));
  EXPECT_FALSE(Checked(w, "ckProcessAsIs"));
  EXPECT_EQ(Find<QLineEdit>(w, "MappingName")->text(), u"Mapping1");
  EXPECT_EQ(Find<QComboBox>(w, "CSVMappings")->count(), 0);
  EXPECT_FALSE(Find<QWidget>(w, "paPDFLibrary")->isVisible());
  const auto *year = Find<QSpinBox>(w, "edYear");
  EXPECT_EQ(year->value(), 2026);
  EXPECT_EQ(year->minimum(), 2006);
  EXPECT_EQ(w.size(), QSize(1000, 680));
  // Centres are whole pixels and a frame may shift the window, so a small distance is allowed: 2
  // across and 2 down make 4 and pass, 3 and 2 make 5 and fail.
  EXPECT_LE((w.geometry().center() - QGuiApplication::primaryScreen()->availableGeometry().center())
                .manhattanLength(),
            4);
  EXPECT_EQ(w.GridModel()->rowCount(), 0);
  EXPECT_EQ(w.GridModel()->columnCount(), 35);
  EXPECT_EQ(ParsedColumnIndexOf(kCaptionCheck), 0);
  // The grid has the room for its columns up to "Name (Payee/r)", whole.
  const auto *grid = Find<QTableView>(w, "grTransactions");
  // The right edge of a column is its position in the viewport plus its width. The failure text
  // adds the widths of the neighbouring panels, as they take their room from the grid.
  for (QStringView caption : {kCaptionDate, kCaptionAmount, kCaptionPayee}) {
    const int column = ParsedColumnIndexOf(caption);
    EXPECT_LE(grid->columnViewportPosition(column) + grid->columnWidth(column), grid->viewport()->width())
        << caption.toString().toStdString() << ": the mapping column "
        << Find<QWidget>(w, "Scrollbox1")->width() << ", the output options "
        << Find<QWidget>(w, "paCSVTarget")->width();
  }
  // The settings file is there while the window is still open, so it does not depend on a close.
  EXPECT_TRUE(QFile::exists(home.IniPath()));

  // Later idle calls do nothing.
  EXPECT_FALSE(w.IsFirstTime());
  // Calls the idle handler by hand and then waits. The condition never holds, so RunUntil uses up
  // its whole time limit, which gives a second dialog the chance to appear.
  started.window->AppIdle();
  RunUntil([] { return false; }, 100);
  EXPECT_EQ(script.Answered(), 1);
}

// The controls of the mapping column whose right edge lies past its visible area (the scroll area's
// viewport, beside its scroll bar) or whose left edge lies before it, one a line.
std::string CutControls(const TfmMain &w) {
  const auto *area = Find<QScrollArea>(w, "Scrollbox1");
  const QWidget *viewport = area->viewport();
  QStringList cut;
  // Searches the content widget and not the scroll area itself, so the scroll bars are not taken
  // for controls of the column.
  for (const QWidget *control : area->widget()->findChildren<QWidget *>()) {
    const bool isControl =
        qobject_cast<const QLabel *>(control) || qobject_cast<const QComboBox *>(control) ||
        qobject_cast<const QAbstractButton *>(control) || qobject_cast<const QAbstractSpinBox *>(control) ||
        qobject_cast<const QLineEdit *>(control);
    // Visibility is asked relative to the content widget, so rows scrolled out of view are still
    // measured, while rows hidden on purpose are left out.
    if (!isControl || !control->isVisibleTo(area->widget()))
      continue;
    // Positions are taken in the viewport's coordinates, so sideways scrolling counts. With a
    // viewport 300 wide, a control at 200 that is 110 wide ends at 310 and is listed.
    const int left = control->mapTo(viewport, QPoint()).x();
    if (left < 0 || left + control->width() > viewport->width()) {
      // Labels, buttons, fields and spin boxes have a "text" property; a drop-down has none, gives
      // an invalid QVariant and is named by its current text instead.
      const QVariant text = control->property("text");
      const QVariant current = control->property("currentText");
      cut << QStringLiteral("%1 \"%2\" at %3..%4 of %5")
                 .arg(QLatin1String(control->metaObject()->className()),
                      text.isValid() ? text.toString() : current.toString())
                 .arg(left)
                 .arg(left + control->width())
                 .arg(viewport->width());
    }
  }
  // Returned as std::string so that a failed comparison prints the list in readable form.
  return cut.join(u'\n').toStdString();
}

// No control of the mapping column is cut by its scroll bar: at the first start's size, in a wide window,
// with long source column names and a long mapping name in its drop-downs, and where the splitter tries to
// narrow it; the splitter still widens it.
TEST(fm_form_main, NoControlOfTheMappingColumnIsCut) {
  TempHome home;
  // The file name without its ending becomes the entry in the CSVMappings drop-down, which is
  // looked up below.
  WriteBytes(
      home.DataHome() +
          QStringLiteral("/Kestrelton/CSV Mappings/The statements of the joint savings account.csvmap"),
      "DATEFIELD=Date\n");
  // The long header names end up in the drop-downs of source columns; the single data row gives
  // the row count of 1 that shows the file was read.
  WriteBytes(
      home.Path(QStringLiteral("long.csv")),
      "Date,Description of the transaction as the bank prints it,Amount in the account's own currency\n"
      "01/05/2020,Corner Grocery,-42.50\n");
  ModalScript script;
  script.ThenOpen(QString(), {});
  Started started(script);
  TfmMain &w = *started.window;
  const auto *area = Find<QScrollArea>(w, "Scrollbox1");
  auto *splitter = Find<QSplitter>(w, "spMain");
  ASSERT_EQ(w.size(), QSize(1000, 680));
  // The scroll bar has to be there for this test to mean much, since it is what takes width away
  // from the rows.
  EXPECT_TRUE(area->verticalScrollBar()->isVisible());
  EXPECT_EQ(CutControls(w), "") << "at the first start";

  // The answer is queued before the click, because the click is what leads to the dialog.
  script.ThenOpen(home.Path(QString()), {QStringLiteral("long.csv")});
  QTest::mouseClick(Find<QPushButton>(w, "btBrowse"), Qt::LeftButton);
  ASSERT_TRUE(RunUntil([&] { return script.Done(); }));
  ASSERT_EQ(w.GridModel()->rowCount(), 1);
  // findText gives -1 for a missing entry. Without this check the test could pass although the
  // long name never reached the drop-down.
  ASSERT_TRUE(Find<QComboBox>(w, "CSVMappings")
                  ->findText(QStringLiteral("The statements of the joint savings account")) >= 0);
  QApplication::processEvents();
  EXPECT_EQ(CutControls(w), "") << "with long names in the drop-downs";

  w.resize(1800, 1000);
  QApplication::processEvents();
  EXPECT_EQ(CutControls(w), "") << "in a wide window";

  // Measured after the resize, so it is the column's own width in the wide window and not that of
  // the first start.
  const int narrowest = area->width();
  // Asks for 100 pixels, less than the column needs. The splitter has to hold it at its minimum
  // width, so the width must not change.
  splitter->setSizes({100, splitter->width() - 100});
  QApplication::processEvents();
  EXPECT_EQ(area->width(), narrowest) << "the splitter cannot narrow the column past its rows";
  EXPECT_EQ(CutControls(w), "") << "narrowed by the splitter";

  // The two sizes together make up the splitter's width: with 400 as the narrowest in 1800, it
  // asks for 700 and 1100.
  splitter->setSizes({narrowest + 300, splitter->width() - narrowest - 300});
  QApplication::processEvents();
  EXPECT_EQ(area->width(), narrowest + 300) << "the splitter widens the column";
  // The content has to grow along with its viewport; otherwise the widened column would show an
  // empty strip beside its rows.
  EXPECT_EQ(area->widget()->width(), area->viewport()->width()) << "its rows take the room";
  EXPECT_EQ(CutControls(w), "") << "widened by the splitter";
}

// The controls of the window that are cut or squeezed, one a line: a control (drop-down, button, check box,
// label, field, spin box) that sticks out of any area that shows it (of a scroll area, out of its viewport's
// width: the rows scroll up and down), or that is narrower than its size hint, or a drop-down whose text
// field is narrower than its longest item.
std::string CutOrSqueezed(const QWidget &window) {
  // Works on a window as it stands on the screen, so the caller has to show it and let its layout
  // settle first. A control can give several lines here: one for sticking out, one for its width
  // and one for each drop-down item that is too long.
  QStringList found;
  for (const QWidget *control : window.findChildren<QWidget *>()) {
    const bool isControl =
        qobject_cast<const QLabel *>(control) || qobject_cast<const QComboBox *>(control) ||
        qobject_cast<const QAbstractButton *>(control) || qobject_cast<const QAbstractSpinBox *>(control) ||
        qobject_cast<const QLineEdit *>(control);
    // The parts of a control (a spin box's field) and of a view (the grid's corner button) are not controls.
    const QWidget *parent = control->parentWidget();
    // isVisible also asks the parents, so controls on a hidden panel or an unselected tab page are
    // passed over.
    if (!isControl || !control->isVisible() || qobject_cast<const QAbstractSpinBox *>(parent) ||
        qobject_cast<const QComboBox *>(parent) || qobject_cast<const QAbstractItemView *>(parent) ||
        qobject_cast<const QTabBar *>(parent))
      continue;
    const QVariant text = control->property("text");
    const QString name =
        QStringLiteral("%1 \"%2\"")
            .arg(QLatin1String(control->metaObject()->className()),
                 text.isValid() ? text.toString() : control->property("currentText").toString());
    // Past a scroll area's viewport, what must show is the viewport itself.
    const QWidget *shown = control;
    // Climbs from the parent up to the window itself, which is the last area checked; the loop
    // ends at the window's own parent, null for a window without one. Each step asks whether the
    // rectangle lies inside that ancestor.
    for (const QWidget *area = parent; area != nullptr && area != window.parentWidget();
         area = area->parentWidget()) {
      const QRect r(shown->mapTo(area, QPoint()), shown->size());
      const auto *scrollArea = qobject_cast<const QAbstractScrollArea *>(area->parentWidget());
      const bool scrolls = scrollArea && area == scrollArea->viewport();
      // QRect::right() is left plus width minus 1, so an exact fit passes: 300 wide at 0 ends at
      // 299 in an area of 300. In a viewport only the sideways position counts.
      const bool inside = scrolls ? r.left() >= 0 && r.right() < area->width() : area->rect().contains(r);
      // From here upwards the viewport is measured in the control's place. A row scrolled far down
      // lies outside the outer panels by its coordinates, and that is no fault.
      if (scrolls)
        shown = area;
      if (!inside) {
        found << QStringLiteral("%1 at %2,%3 %4x%5 sticks out of %6 (%7x%8)")
                     .arg(name)
                     .arg(r.x())
                     .arg(r.y())
                     .arg(r.width())
                     .arg(r.height())
                     .arg(QLatin1String(area->metaObject()->className()))
                     .arg(area->width())
                     .arg(area->height());
        // One line for the innermost area is enough; the areas further out would mostly repeat the
        // same cut.
        break;
      }
    }
    // A field's hint is a width of its own choosing, not its text's; an icon button shows its icon.
    const auto *tool = qobject_cast<const QToolButton *>(control);
    // A button with no text is measured by its icon, so 20 pixels pass for an icon of 16 even if
    // the hint is 24. Line edits skip the width test, and the remaining controls must reach their
    // hint.
    if (tool && tool->text().isEmpty()
            ? control->width() < tool->iconSize().width()
            : !qobject_cast<const QLineEdit *>(control) && control->width() < control->sizeHint().width())
      found << QStringLiteral("%1 is %2 wide, its hint %3")
                   .arg(name)
                   .arg(control->width())
                   .arg(control->sizeHint().width());
    if (const auto *combo = qobject_cast<const QComboBox *>(control)) {
      QStyleOptionComboBox option;
      // QComboBox keeps its own initStyleOption protected, so just the basic part of the option is
      // filled. That includes the rectangle, from which the style works out the edit field without
      // the arrow.
      option.initFrom(combo);
      const int field =
          combo->style()
              ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo)
              .width();
      // Goes through the whole list and not just the current item, since the user may pick any of
      // them later.
      for (int i = 0; i < combo->count(); ++i)
        if (combo->fontMetrics().horizontalAdvance(combo->itemText(i)) > field)
          found << QStringLiteral("%1: item \"%2\" wider than the field (%3)")
                       .arg(name, combo->itemText(i))
                       .arg(field);
    }
  }
  return found.join(u'\n').toStdString();
}

// A stored size below the least the window needs is raised to it; at that least size, and however the
// progress text grows, every control of the window shows whole.
TEST(fm_form_main, TheSmallestWindowShowsEveryControlWhole) {
  TempHome home;
  // The position lies at the screen's corner, so the stored geometry is accepted and only its size
  // is too small.
  WriteBytes(home.IniPath(), "[main]\nformleft=0\nformtop=0\nformwidth=640\nformheight=420\n");
  ModalScript script;
  script.ThenOpen(QString(), {});
  Started started(script);
  TfmMain &w = *started.window;
  const QSize least = w.minimumSize();
  EXPECT_GT(least.width(), 640);
  // expandedTo takes the larger value for each direction on its own: with a least size of 800 by
  // 400, the expected window would be 800 by 420.
  EXPECT_EQ(w.size(), least.expandedTo(QSize(640, 420))) << "the stored size is raised";
  w.resize(least);
  QApplication::processEvents();
  ASSERT_EQ(w.size(), least);
  EXPECT_EQ(CutOrSqueezed(w), "");
  // The text is set after the window has its least size, so a label that pushed its neighbours or
  // the window wider would show up in the two checks below.
  Find<QLabel>(w, "laProgress")->setText(QStringLiteral("Loading row: 4294967295"));
  QApplication::processEvents();
  EXPECT_EQ(w.size(), least) << "the progress text does not widen the window";
  EXPECT_EQ(CutOrSqueezed(w), "") << "with the longest progress text";
}

// What of a file dialog is cut, one a line, once it lists folder: the columns of its file list narrower
// than their header or their widest entry, or past the list's visible width; and its controls, the
// "Files of type" filter among them, as CutOrSqueezed finds them.
std::string DialogCuts(QFileDialog &dialog, const QString &folder) {
  // Runs inside a script step, while the dialog is open. The names "treeView" and "sidebar" belong
  // to the parts of Qt's own file dialog, so a native dialog of the platform would end in the
  // first return.
  dialog.setDirectory(folder);
  auto *files = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
  if (files == nullptr || !files->isVisible())
    return "the dialog shows no detailed file list";
  // Qt fills the file list in the background, so the loop handles events until two entries are
  // there or three seconds have passed.
  QDeadlineTimer listed(3000);
  while (files->model()->rowCount(files->rootIndex()) < 2 && !listed.hasExpired())
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  // Two rows may be there before the rest, so a further fixed wait lets the list fill up and the
  // column widths settle.
  RunUntil([] { return false; }, 300);
  QStringList found;
  const QHeaderView *header = files->header();
  for (int column = 0; column < header->count(); ++column) {
    if (header->isSectionHidden(column))
      continue;
    // The tree view hides it; the item view's own answers for the rows shown.
    const int entries = static_cast<const QAbstractItemView *>(files)->sizeHintForColumn(column);
    // A column has to fit both its header and its entries: with entries of 140, a header of 60 and
    // a width of 120, it is reported as needing 140.
    const int needed = std::max(entries, header->sectionSizeHint(column));
    if (header->sectionSize(column) < needed)
      found << QStringLiteral("column \"%1\" is %2 wide, its entries need %3")
                   .arg(files->model()->headerData(column, Qt::Horizontal).toString())
                   .arg(header->sectionSize(column))
                   .arg(needed);
  }
  // Columns can each be wide enough and still not fit together, so their total is checked against
  // the visible width too.
  if (header->length() > files->viewport()->width())
    found << QStringLiteral("the columns take %1 of the list's %2")
                 .arg(header->length())
                 .arg(files->viewport()->width());
  // The places beside the list (the home folder's name among them).
  if (auto *places = dialog.findChild<QListView *>(QStringLiteral("sidebar"));
      places && places->sizeHintForColumn(0) > places->viewport()->width())
    found << QStringLiteral("the places need %1 of their list's %2")
                 .arg(places->sizeHintForColumn(0))
                 .arg(places->viewport()->width());
  const std::string controls = CutOrSqueezed(dialog);
  if (!controls.empty())
    found << QString::fromStdString(controls);
  return found.join(u'\n').toStdString();
}

// The open and the save dialog open large enough to show the columns of their file list and their filter
// whole, in a folder of statements of several kinds, beside a home folder of a long name.
TEST(fm_form_main, TheFileDialogsShowTheirColumnsAndFilterWhole) {
  TempHome home;
  const QString longHome = home.Path(QStringLiteral("the home folder of a long name"));
  ASSERT_TRUE(QDir().mkpath(longHome));
  const QByteArray savedHome = qgetenv("HOME");
  qputenv("HOME", longHome.toUtf8());
  // The guard puts HOME back on any way out, a failed ASSERT included. It is declared after the
  // TempHome and so runs before that is taken down.
  const auto restoreHome = qScopeGuard([&] { qputenv("HOME", savedHome); });
  const QString folder = home.Path(QStringLiteral("statements"));
  ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/Older statements")));
  // Different endings and name lengths, with a subfolder beside them, give the name and type
  // columns entries of different widths.
  for (const char *name : {"checking.ofx", "comma.csv", "second-sheet.xlsx", "statement.xls", "splits.qif",
                           "aligned.txt", "make_workbooks.py"})
    ASSERT_TRUE(QFile::copy(kFixtures + u'/' + QLatin1String(name), folder + u'/' + QLatin1String(name)));
  ModalScript script;
  // Starts with a text that is not empty, so the test fails if a dialog step never runs and never
  // stores its result.
  std::string openCuts = "not shown", saveCuts = "not shown";
  script.Then([&](QWidget *w) {
    auto *dialog = qobject_cast<QFileDialog *>(w);
    // Ends this step alone; the result then keeps its starting text and the check after it fails
    // too.
    ASSERT_NE(dialog, nullptr);
    openCuts = DialogCuts(*dialog, folder);
    // Closes the dialog without a choice, which lets the window code waiting for it go on.
    dialog->reject();
  });
  Started started(script);
  TfmMain &w = *started.window;
  EXPECT_EQ(openCuts, "") << "the open dialog";

  // Loads a statement first, so the save button is pressed with rows in the grid.
  script.ThenOpen(folder, {QStringLiteral("checking.ofx")});
  QTest::mouseClick(Find<QPushButton>(w, "btBrowse"), Qt::LeftButton);
  ASSERT_TRUE(RunUntil([&] { return script.Done(); }));
  ASSERT_GT(w.GridModel()->rowCount(), 0);
  script.Then([&](QWidget *dialogWidget) {
    auto *dialog = qobject_cast<QFileDialog *>(dialogWidget);
    ASSERT_NE(dialog, nullptr);
    // Makes sure the measured dialog is the one for saving and not another one for opening.
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    saveCuts = DialogCuts(*dialog, folder);
    dialog->reject();
  });
  QTest::mouseClick(Find<QPushButton>(w, "btSave"), Qt::LeftButton);
  ASSERT_TRUE(RunUntil([&] { return script.Done(); }));
  EXPECT_EQ(saveCuts, "") << "the save dialog";
}

// Runs the window twice on one home: the first run changes the options and closes, the second has
// to show them again. Each new value differs from the first-start default, so a setting that was
// lost cannot pass unnoticed.
TEST(fm_form_main, OptionsAndGeometryComeBackAfterClose) {
  TempHome home;
  WriteBytes(home.DataHome() + QStringLiteral("/Kestrelton/CSV Mappings/Saved.csvmap"), "DATEFIELD=Date\n");
  // The stored list of used targets starts as 5, 12, so a change of its order can be seen after
  // the close.
  WriteBytes(home.IniPath(),
             "[main]\nCurrentProfile=Saved\ncsvtargetused=2\n\n[main_csvtargetused]\n0=5\n1=12\n");
  {
    ModalScript script;
    script.ThenOpen(kFixtures, {QStringLiteral("checking.ofx"), QStringLiteral("cafe-latin1.qif")});
    Started started(script);
    TfmMain &w = *started.window;
    EXPECT_EQ(Combo(w, "CSVMappings"), u"Saved");
    EXPECT_EQ(Find<QComboBox>(w, "CSVMappings")->itemText(0), u"[auto]");
    EXPECT_EQ(Find<QLineEdit>(w, "MappingName")->text(), u"Saved");
    Find<QComboBox>(w, "cbEncoding")->setCurrentText(QStringLiteral("Hebrew"));
    Find<QComboBox>(w, "InputDateFormat")->setCurrentText(QStringLiteral("Y/M/D"));
    Find<QComboBox>(w, "ShowDates")->setCurrentText(QStringLiteral("DD.MM.YYYY"));
    // Choosing this target moves its number to the front of the list of used targets: 5, 12
    // becomes 12, 5, while the count stays at 2.
    Find<QComboBox>(w, "cbCSVTarget")->setCurrentText(QStringLiteral("CSV Xero"));
    Find<QComboBox>(w, "cbOutputCSVDateFormat")->setCurrentText(QStringLiteral("YYYY-MM-DD"));
    Find<QCheckBox>(w, "ckProcessAsIs")->setChecked(true);
    Find<QCheckBox>(w, "ckOpenAfterSave")->setChecked(false);
    Find<QCheckBox>(w, "DuplicatePayeeMemo")->setChecked(false);
    w.setGeometry(30, 40, 900, 500); // wider than the least width the mapping column leaves the window
    // Closing writes the settings, and the end of the block destroys the window before the file is
    // read.
    w.close();
  }
  // Two files were opened, and the first one named is kept as the load path. The comparison below
  // covers the whole file, so the spelling of keys, their order and the blank lines all count.
  const QString loadpath = kFixtures + QStringLiteral("/checking.ofx");
  // Keys already in the file keep their place; the others follow in the order they are written.
  EXPECT_EQ(
      QString::fromUtf8(FileBytes(home.IniPath())),
      QString::fromUtf8(
          "[main]\nCurrentProfile=Saved\ncsvtargetused=2\nloadpath=" + loadpath.toUtf8() +
          "\nsavepath=\npayeememoduplicate=0\ninputdateformat=Y/M/D\nshowdates=DD.MM.YYYY\nformleft=30\n"
          "formtop=40\nformwidth=900\nformheight=500\nMaximized=0\nOpenAfterSave=0\nnobodydetection=1\n"
          "encoding=Hebrew\ncsvtarget=CSV Xero\ncsvoutpudateformat=YYYY-MM-DD\n\n"
          "[main_csvtargetused]\n0=12\n1=5\n\n"));

  ModalScript script;
  QString dialogFolder;
  script.ThenOpen(QString(), {}, &dialogFolder);
  Started started(script);
  TfmMain &w = *started.window;
  EXPECT_EQ(dialogFolder, kFixtures) << "the open dialog starts beside the last file";
  EXPECT_EQ(Combo(w, "cbEncoding"), u"Hebrew");
  EXPECT_EQ(Combo(w, "InputDateFormat"), u"Y/M/D");
  EXPECT_EQ(Combo(w, "ShowDates"), u"DD.MM.YYYY");
  EXPECT_EQ(Combo(w, "cbCSVTarget"), u"CSV Xero");
  EXPECT_EQ(Combo(w, "cbOutputCSVDateFormat"), u"YYYY-MM-DD");
  EXPECT_TRUE(Checked(w, "ckProcessAsIs"));
  EXPECT_FALSE(Checked(w, "ckOpenAfterSave"));
  EXPECT_FALSE(Checked(w, "DuplicatePayeeMemo"));
  EXPECT_EQ(w.geometry(), QRect(30, 40, 900, 500));

  // Closing on the first mapping entry forgets the stored mapping.
  Find<QComboBox>(w, "CSVMappings")->setCurrentIndex(0);
  w.close();
  // Reads the file through a storage object of its own, so the answer comes from disk and not from
  // the window's settings in memory. The fallback "gone" comes back only if the key is missing.
  TStorage stored;
  stored.AssignFile(home.IniPath());
  EXPECT_EQ(stored.ReadString(QStringLiteral("CurrentProfile"), QStringLiteral("gone")), u"gone");
}

// Each case writes a settings file, starts the window on it and checks what the window made of it.
// The check runs after the first dialog is answered, with the window still open.
TEST(fm_form_main, StoredValuesThatNoLongerFit) {
  struct Case {
    const char *what;
    QByteArray ini;
    std::function<void(const TfmMain &)> check;
  };
  const Case cases[] = {
      {"unknown drop-down texts select the first item",
       "[main]\nencoding=Klingon\ncsvtarget=Gone Target\nshowdates=\ninputdateformat=d/m/y\n",
       [](const TfmMain &w) {
         // An empty showdates is handled like an unknown text, and d/m/y in small letters ends on
         // the first item as well.
         EXPECT_EQ(Combo(w, "cbEncoding"), u"Western (ANSI)");
         EXPECT_EQ(Combo(w, "cbCSVTarget"), u"Regular CSV");
         EXPECT_EQ(Combo(w, "ShowDates"), u"MM/DD/YYYY");
         EXPECT_EQ(Combo(w, "InputDateFormat"), u"M/D/Y");
       }},
      {"a position on no screen centres the window at its design size",
       "[main]\nformleft=5000\nformtop=-4000\nformwidth=600\nformheight=400\n",
       [](const TfmMain &w) {
         // The stored 600 by 400 is dropped together with the position. It is not raised to the
         // least size, as happens for a small window whose position is on the screen.
         EXPECT_EQ(w.size(), QSize(1000, 680));
         EXPECT_LE((w.geometry().center() - QGuiApplication::primaryScreen()->availableGeometry().center())
                       .manhattanLength(),
                   4);
       }},
      // was: the window showed only after minutes, one step per number counted
      {"a list count far above its items", "[main]\ncsvtargetused=2147483647\n",
       [](const TfmMain &w) { EXPECT_EQ(Combo(w, "cbCSVTarget"), u"Regular CSV"); }},
      {"a size and place no window can have are not taken",
       "[main]\nformleft=2147483647\nformtop=-2147483648\nformwidth=2147483647\nformheight=2147483647\n",
       [](const TfmMain &w) {
         // These are the limits of a 32-bit int, so adding the left edge and the width, 2147483647
         // twice, would overflow. The whole geometry is expected to give way to the design size,
         // centred.
         EXPECT_EQ(w.size(), QSize(1000, 680));
         EXPECT_LE((w.geometry().center() - QGuiApplication::primaryScreen()->availableGeometry().center())
                       .manhattanLength(),
                   4);
       }},
      {"a mapping whose file is gone", "[main]\nCurrentProfile=Gone\n",
       [](const TfmMain &w) { EXPECT_EQ(Find<QLineEdit>(w, "MappingName")->text(), u"Mapping1"); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // A home for each case keeps what one window writes at its close from reaching the next case.
    TempHome home;
    WriteBytes(home.IniPath(), c.ini);
    ModalScript script;
    script.ThenOpen(QString(), {});
    Started started(script);
    c.check(*started.window);
  }
}

TEST(fm_form_main, MaximizedStaysMaximized) {
  TempHome home;
  {
    ModalScript script;
    script.ThenOpen(QString(), {});
    Started started(script);
    started.window->showMaximized();
    // The change of window state arrives through events, so it has to be handled before the close
    // stores it.
    QApplication::processEvents();
    started.window->close();
  }
  TStorage stored;
  stored.AssignFile(home.IniPath());
  EXPECT_TRUE(stored.ReadBoolean(QStringLiteral("Maximized"), false));
  // The fallback is 0, so this shows that a real width is stored even when the window closes
  // maximized.
  EXPECT_NE(stored.ReadInteger(QStringLiteral("formwidth"), 0), 0);
  ModalScript script;
  script.ThenOpen(QString(), {});
  Started started(script);
  EXPECT_TRUE(started.window->isMaximized());
}

// The rows of both files land in one grid in the order the files were named: two from
// checking.ofx, then one from the QIF file.
TEST(fm_form_main, OfxAndQifFilesTogetherFillTheGridAndTheSource) {
  TempHome home;
  ModalScript script;
  script.ThenOpen(kFixtures, {QStringLiteral("checking.ofx"), QStringLiteral("cafe-latin1.qif")});
  Started started(script);
  const TfmMain &w = *started.window;
  ASSERT_EQ(w.GridModel()->rowCount(), 3);
  EXPECT_EQ(GridText(w, 0, kCaptionPayee), u"Corner Grocery");
  EXPECT_EQ(GridText(w, 0, kCaptionAmount), u"-42.50");
  EXPECT_EQ(GridText(w, 0, kCaptionDate), u"01/05/2020");
  // This row has no payee of its own in the file; the payeememoduplicate option, on by default,
  // fills it. The next test switches the option both ways.
  EXPECT_FALSE(GridText(w, 1, kCaptionPayee).isEmpty()) << "the payee comes from the memo";
  EXPECT_EQ(GridText(w, 1, kCaptionMemo), u"POS PURCHASE COFFEE SHOP 1234");
  // The Latin-1 file is read in the ANSI code page once UTF-8 fails.
  EXPECT_EQ(GridText(w, 2, kCaptionPayee), u"Caf\u00e9 Zo\u00eb");
  EXPECT_EQ(GridText(w, 2, kCaptionMemo), u"Cr\u00e8me br\u00fbl\u00e9e");
  // With several files, the name field and the source text show the one read last.
  EXPECT_EQ(Find<QLineEdit>(w, "edFileName")->text(), kFixtures + QStringLiteral("/cafe-latin1.qif"));
  EXPECT_TRUE(
      Find<QPlainTextEdit>(w, "meSource")->toPlainText().startsWith(u"!Type:Bank\nD01/10/2020\nPCaf\u00e9"));
  EXPECT_TRUE(Find<QLabel>(w, "laProgress")->text().isEmpty());
  EXPECT_TRUE(script.Messages().isEmpty());
}

TEST(fm_form_main, MissingNameFromMemoOnAndOff) {
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on);
    TempHome home;
    WriteBytes(home.IniPath(), on ? "[main]\npayeememoduplicate=1\n" : "[main]\npayeememoduplicate=0\n");
    ModalScript script;
    script.ThenOpen(kFixtures, {QStringLiteral("checking.ofx")});
    Started started(script);
    ASSERT_EQ(started.window->GridModel()->rowCount(), 2);
    // One comparison serves both runs: with the option on the payee must not be empty, with it off
    // it must be. Row 0 brings its own payee and keeps it either way.
    EXPECT_EQ(GridText(*started.window, 1, kCaptionPayee).isEmpty(), !on);
    EXPECT_EQ(GridText(*started.window, 0, kCaptionPayee), u"Corner Grocery");
  }
}

TEST(fm_form_main, FilesThatCannotBeReadAreReported) {
  TempHome home;
  rtl::SetAnsiCodePage(rtl::CP_UTF8); // no second reading for text that is not UTF-8
  const QString bad = home.Path(QStringLiteral("bad.ofx"));
  // Not valid UTF-8: C3 announces a second byte between 80 and BF, but 28 follows, and FF never
  // occurs in UTF-8.
  WriteBytes(bad, "<OFX>\xC3\x28\xFF");
  ModalScript script;
  script.ThenOpen(home.Path(QString()), {QStringLiteral("bad.ofx")});
  // Queued after the file choice, because the message follows from reading the chosen file.
  script.ThenMessage();
  Started started(script);
  ASSERT_EQ(script.Messages().size(), 1);
  EXPECT_EQ(script.Messages()[0], QStringLiteral("Could not load file ") + bad);
  EXPECT_EQ(started.window->GridModel()->rowCount(), 0);

  // A name that does not exist (the dialog itself refuses one, so it comes from elsewhere): told, and nothing
  // read.
  script.ThenMessage();
  // Goes straight to LoadFile without a dialog. The answer to the message is queued beforehand, as
  // the call may not return until the box is closed.
  started.window->LoadFile(home.Path(QStringLiteral("gone\u00e9.qif")));
  ASSERT_EQ(script.Messages().size(), 2);
  EXPECT_EQ(script.Messages()[1], u"Please rename the file, so it does not have accented characters.");
  EXPECT_EQ(started.window->GridModel()->rowCount(), 0);
}

TEST(fm_form_main, SourceTabHoldsAtMostOneHundredThousandCharacters) {
  TempHome home;
  QByteArray ofx =
      "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\n\n<OFX>\n<BANKMSGSRSV1>\n<STMTTRNRS>\n<STMTRS>\n"
      "<CURDEF>USD\n<BANKACCTFROM>\n<ACCTID>1\n</BANKACCTFROM>\n<BANKTRANLIST>\n";
  // A record is 88 characters plus the digits of its number, so 1200 of them come to about
  // 109,000, beyond the limit being tested. Each has its own FITID, so no two records are the
  // same.
  for (int i = 0; i < 1200; ++i)
    ofx += "<STMTTRN>\n<TRNTYPE>DEBIT\n<DTPOSTED>20200105\n<TRNAMT>-1.00\n<FITID>" + QByteArray::number(i) +
           "\n<NAME>Shop\n</STMTTRN>\n";
  ofx += "</BANKTRANLIST>\n</STMTRS>\n</STMTTRNRS>\n</BANKMSGSRSV1>\n</OFX>\n";
  ASSERT_GT(ofx.size(), 100000);
  WriteBytes(home.Path(QStringLiteral("big.ofx")), ofx);
  ModalScript script;
  script.ThenOpen(home.Path(QString()), {QStringLiteral("big.ofx")});
  Started started(script);
  // The limit applies to the text shown and not to the parsing: all the records are in the grid.
  EXPECT_EQ(started.window->GridModel()->rowCount(), 1200);
  const QString source = Find<QPlainTextEdit>(*started.window, "meSource")->toPlainText();
  EXPECT_EQ(source.size(), 100000);
  // The text kept is the beginning of the file. It is plain ASCII with bare line feeds, so bytes
  // and shown characters can be compared one to one.
  EXPECT_TRUE(QString::fromLatin1(ofx).startsWith(source));
}

TEST(fm_form_main, OnlyTheCheckBoxTakesAnEdit) {
  TempHome home;
  ModalScript script;
  script.ThenOpen(kFixtures, {QStringLiteral("checking.ofx")});
  Started started(script);
  TfmMain &w = *started.window;
  auto *grid = Find<QTableView>(w, "grTransactions");
  ASSERT_EQ(w.GridModel()->rowCount(), 2);
  // Refers to the window's own record and not to a copy, so the checks below see what a click does
  // to the data. The files must not be loaded again while it is in use.
  const TParsedTransaction &first = *w.Transactions()[0];
  ASSERT_TRUE(first.Selected());

  // A click on the first row's check box.
  ClickCheckBox(w, 0);
  EXPECT_FALSE(first.Selected());
  // The same state is asked of the model, so the box drawn in the grid and the record behind it
  // are shown to agree.
  const QModelIndex check = w.GridModel()->index(0, ParsedColumnIndexOf(kCaptionCheck));
  EXPECT_EQ(check.data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
  ClickCheckBox(w, 0);
  EXPECT_TRUE(first.Selected());

  // Typing into a memo cell and leaving it changes nothing.
  const QModelIndex memo = w.GridModel()->index(0, ParsedColumnIndexOf(kCaptionMemo));
  // Brings the cell into view first, as the memo column may lie outside the visible part of the
  // grid.
  grid->scrollTo(memo);
  grid->setCurrentIndex(memo);
  grid->edit(memo);
  QApplication::processEvents();
  // The editor is looked up at the cell first, and the widget with the focus stands in if none is
  // found. The cast gives null for anything but a line edit.
  auto *editor = qobject_cast<QLineEdit *>(grid->indexWidget(memo) ? grid->indexWidget(memo)
                                                                   : QApplication::focusWidget());
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, QStringLiteral("Changed"));
  // Return makes the grid hand the typed text to the model, which is the step that must have no
  // effect.
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(memo.data().toString(), u"Weekly shop");
  EXPECT_EQ(first.Memo(), u"Weekly shop");
  // Asks the model directly as well, so the refusal does not depend on the grid or its editor.
  EXPECT_FALSE(w.GridModel()->setData(memo, QStringLiteral("x"), Qt::EditRole));
}

// Settings that cannot be read or written: the window starts and closes on settings in memory, says so once
// with the path, and leaves the file alone.
TEST(fm_form_main, SettingsFaultsAreToldOnceAndChangeNothingOnDisk) {
  // arrange prepares the fault in a fresh home before the window starts; verb is the word the
  // message must contain, telling a failed read from a failed write.
  struct Case {
    const char *what;
    std::function<void(const TempHome &)> arrange;
    const char *verb;
  };
  const Case cases[] = {
      {"a folder where the file must be",
       [](const TempHome &home) { ASSERT_TRUE(QDir().mkpath(home.IniPath())); }, "read"},
      {"a file where the folder must be",
       [](const TempHome &home) { WriteBytes(home.DataHome() + QStringLiteral("/Kestrelton"), "keep me"); },
       "written"},
      // was: taken as empty and replaced at start without a word
      {"random bytes",
       [](const TempHome &home) {
         // The bytes come from a formula, so they are the same on each run: the first is 13, the
         // second 151. They cover the values 0 to 250, null bytes and bytes above 127 among them.
         QByteArray noise;
         for (int i = 0; i < 2048; ++i)
           noise.append(char((i * 7919 + 13) % 251));
         WriteBytes(home.IniPath(), noise);
       },
       "read"},
      // was: the window never showed
      {"a FIFO",
       [](const TempHome &home) {
         ASSERT_TRUE(QDir().mkpath(QFileInfo(home.IniPath()).path()));
         // Opening a FIFO for reading normally waits until someone opens it for writing, so the
         // window must notice what it is before it opens it.
         ASSERT_EQ(::mkfifo(QFile::encodeName(home.IniPath()).constData(), 0600), 0);
       },
       "read"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TempHome home;
    c.arrange(home);
    // Just a regular file is read here: a folder has no bytes to compare, and reading the FIFO
    // could block the test itself.
    const QByteArray before = QFileInfo(home.IniPath()).isFile() ? FileBytes(home.IniPath()) : QByteArray();
    ModalScript script;
    // The message comes before the open dialog, so it stands first in the script.
    script.ThenMessage();
    script.ThenOpen(QString(), {});
    Started started(script);
    ASSERT_EQ(script.Messages().size(), 1);
    EXPECT_TRUE(script.Messages()[0].contains(home.IniPath())) << script.Messages()[0].toStdString();
    EXPECT_TRUE(script.Messages()[0].contains(QLatin1String(c.verb)));
    // Changes a setting so that the close has something new to store; it must be kept for this run
    // without another message.
    Find<QComboBox>(*started.window, "cbEncoding")->setCurrentText(QStringLiteral("Polish"));
    started.window->close();
    EXPECT_EQ(script.Answered(), 2) << "told once per run";
    EXPECT_EQ(AppStorage().ReadString(QStringLiteral("encoding"), QString()), u"Polish") << "kept in memory";
    // The window is destroyed before the comparison, so anything written at that late point would
    // be caught as well.
    started.window.reset();
    if (!before.isEmpty()) {
      EXPECT_EQ(FileBytes(home.IniPath()), before);
    }
  }
  TempHome home;
  ASSERT_TRUE(QDir().mkpath(home.IniPath()));
  EXPECT_TRUE(QFileInfo(home.IniPath()).isDir());
}

} // namespace
