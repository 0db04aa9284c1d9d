// The window reading CSV, TXT and Excel files, reading them again, and its column-mapping controls: the real
// window, driven through its open dialog and its drop-downs as a user would.
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTextStream>
#include <sys/stat.h>

#include <functional>
#include <string_view>

#include "app/core/StringConstantsFNC.h"
#include "app/core/settings_helper.h"
#include "app/fm_form_main.h"
#include "model/ParsedTransactionColumnNames.h"
#include "platform/sheets/SheetWriter.h"
#include "tests/app/WindowTestSupport.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/UnreadableFiles.h"
#include "tools/StatementDump.h"

using namespace Qt::StringLiterals;
using fernwise_test::ModalScript;
using fernwise_test::RunUntil;
using fernwise_test::TempHome;

namespace {

const QString kFixtures = QStringLiteral(FERNWISE_FIXTURES "/app");

void WriteBytes(const QString &path, const QByteArray &bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

QByteArray FileBytes(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

template <typename W> W *Find(const QWidget &window, const char *name) {
  W *w = window.findChild<W *>(QLatin1String(name));
  EXPECT_NE(w, nullptr) << name;
  return w;
}

// The drop-down of the mapping row of a caption.
QComboBox *MappingCombo(const QWidget &window, QStringView caption) {
  const int position = ParsedColumnIndexOf(caption);
  for (QComboBox *combo : Find<QScrollArea>(window, "Scrollbox1")->widget()->findChildren<QComboBox *>())
    if (combo->property("tag").isValid() && combo->property("tag").toInt() == position)
      return combo;
  ADD_FAILURE() << "no mapping row for " << caption.toString().toStdString();
  return nullptr;
}

QStringList Items(const QComboBox *combo) {
  QStringList items;
  for (int i = 0; i < combo->count(); ++i)
    items << combo->itemText(i);
  return items;
}

QString GridText(const TfmMain &w, int row, QStringView caption) {
  return w.GridModel()->index(row, ParsedColumnIndexOf(caption)).data().toString();
}

// Every row as "date|amount|payee|memo", in grid order.
QStringList GridRows(const TfmMain &w) {
  QStringList rows;
  for (int r = 0; r < w.GridModel()->rowCount(); ++r)
    rows << GridText(w, r, kCaptionDate) + u'|' + GridText(w, r, kCaptionAmount) + u'|' +
                GridText(w, r, kCaptionPayee) + u'|' + GridText(w, r, kCaptionMemo);
  return rows;
}

// A started window whose first open dialog was cancelled.
struct Window {
  Window() {
    script.ThenOpen(QString(), {});
    window = std::make_unique<TfmMain>();
    window->show();
    EXPECT_TRUE(RunUntil([&] { return script.Done(); }));
    QApplication::processEvents();
  }
  // Files chosen in the open dialog as a user would: their names typed in their folder.
  // messages: how many message boxes the read shows (each is closed).
  void Choose(const QString &folder, const QStringList &names, int messages = 0) {
    script.ThenOpen(folder, names);
    for (int i = 0; i < messages; ++i)
      script.ThenMessage();
    // The window keeps one open dialog: it is a new modal each time it opens.
    window->findChild<QFileDialog *>(QStringLiteral("OpenDialog1"))->setProperty("fernwiseAnswered", false);
    window->btBrowseClick();
    EXPECT_TRUE(script.Done());
  }
  void ChooseFixtures(const QStringList &names, int messages = 0) { Choose(kFixtures, names, messages); }
  TfmMain &operator*() { return *window; }
  TfmMain *operator->() { return window.get(); }
  ModalScript script;
  std::unique_ptr<TfmMain> window;
};

TEST(fm_form_main_load, ReadsEachKindOfDelimitedFile) {
  const QStringList kWorkbookRows = {u"03/02/2021|-19.99|Hardware Depot|Hardware Depot"_s,
                                     u"03/04/2021|250.00|Client payment|Client payment"_s,
                                     u"03/09/2021|-2.50|Parking meter|Parking meter"_s};
  struct Case {
    QString file;
    QStringList rows;
    QString sourceStart;
    QString dateColumn; // the source column the "Date" drop-down shows
  };
  const Case cases[] = {
      {QStringLiteral("comma.csv"),
       {u"01/05/2020|-42.50|Corner Grocery|Corner Grocery"_s,
        u"01/07/2020|1,500.00|Salary ACME|Salary ACME"_s, u"01/09/2020|-3.20|River Cafe|River Cafe"_s},
       QStringLiteral("Date,Description,Debit,Credit,Reference\n01/05/2020,"),
       QStringLiteral("Date")},
      {QStringLiteral("semicolon-decimal-comma.csv"),
       {u"01/15/2020|-12.50|Bakery Vos|Bakery Vos"_s, u"01/16/2020|1,250.75|Refund shop|Refund shop"_s},
       QStringLiteral("Date;Description;Amount\n15/01/2020;"),
       QStringLiteral("Date")},
      // Columns aligned with blanks become TAB-separated, the leftover blank kept; " $" splits too.
      {QStringLiteral("aligned.txt"),
       {u"01/05/2020|-42.50|Corner Grocery|Corner Grocery"_s, u"01/06/2020|30.00|Fuel Station|Fuel Station"_s,
        u"01/08/2020|-7.25|Book Shop|Book Shop"_s},
       QStringLiteral("01/05/2020\t Corner Grocery\t -42.50\n01/06/2020\t Fuel Station\t$30.00\n"),
       QStringLiteral("Field1")},
      {QStringLiteral("statement.xls"), kWorkbookRows, QStringLiteral("Date,Description,Amount\n"),
       QStringLiteral("Date")},
      // The active sheet is read: the second one here.
      {QStringLiteral("second-sheet.xlsx"), kWorkbookRows, QStringLiteral("Date,Description,Amount\n"),
       QStringLiteral("Date")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    TempHome home;
    Window w;
    w.ChooseFixtures({c.file});
    EXPECT_EQ(GridRows(*w), c.rows);
    EXPECT_TRUE(Find<QPlainTextEdit>(*w, "meSource")->toPlainText().startsWith(c.sourceStart))
        << Find<QPlainTextEdit>(*w, "meSource")->toPlainText().left(200).toStdString();
    EXPECT_EQ(MappingCombo(*w, kCaptionDate)->currentText(), c.dateColumn);
    EXPECT_EQ(Items(MappingCombo(*w, kCaptionDate)).first(), u"Do not use");
    EXPECT_TRUE(w.script.Messages().isEmpty());
    EXPECT_TRUE(Find<QLabel>(*w, "laProgress")->text().isEmpty());
  }
}

// A long CSV shows its progress; a click on Browse and a close that reach the window during the read wait for
// its end, and the list the reader fills is whole.
TEST(fm_form_main_load, BrowseAndCloseWaitForTheEndOfALongRead) {
  TempHome home;
  QByteArray csv = "Date,Description,Amount\n";
  constexpr int kRows = 3000;
  for (int i = 0; i < kRows; ++i)
    csv += "01/" + QByteArray::number(1 + i % 28).rightJustified(2, '0') + "/2021,Shop " +
           QByteArray::number(i) + ",-" + QByteArray::number(1 + i % 90) + ".25\n";
  WriteBytes(home.Path(QStringLiteral("long.csv")), csv);
  Window w;
  QStringList seenDuringRead;
  bool poked = false;
  QTimer poke;
  QObject::connect(&poke, &QTimer::timeout, [&] {
    if (!w->IsReading() || poked)
      return;
    poked = true;
    seenDuringRead << Find<QLabel>(*w, "laProgress")->text();
    Find<QPushButton>(*w, "btBrowse")->click();
    w->close();
    seenDuringRead << (w->isVisible() ? u"open"_s : u"closed"_s);
    seenDuringRead << QString::number(w->Transactions().Count());
  });
  poke.start(0);
  w.Choose(home.Path(QString()), {QStringLiteral("long.csv")});
  ASSERT_TRUE(poked) << "the read let no timer run";
  ASSERT_EQ(seenDuringRead.size(), 3);
  EXPECT_TRUE(seenDuringRead[0].startsWith(u"Loading row: ")) << seenDuringRead[0].toStdString();
  EXPECT_EQ(seenDuringRead[1], u"open");
  EXPECT_EQ(w->GridModel()->rowCount(), kRows);
  EXPECT_TRUE(Find<QLabel>(*w, "laProgress")->text().isEmpty());
  // Once the read is over, the click opens the dialog (cancelled here), then the window closes.
  w.script.ThenOpen(QString(), {});
  w->findChild<QFileDialog *>(QStringLiteral("OpenDialog1"))->setProperty("fernwiseAnswered", false);
  EXPECT_TRUE(RunUntil([&] { return w.script.Done() && !w->isVisible(); }));
  EXPECT_EQ(w->GridModel()->rowCount(), kRows);
}

// The files of one choice all show, in the order chosen, and still do after each option that reads them
// again.
TEST(fm_form_main_load, SeveralKindsInOneChoiceAllShowAndAreReadAgain) {
  TempHome home;
  Window w;
  w.ChooseFixtures(
      {QStringLiteral("comma.csv"), QStringLiteral("second-sheet.xlsx"), QStringLiteral("checking.ofx")});
  const QStringList first = GridRows(*w);
  ASSERT_EQ(first.size(), 8) << first.join(u'\n').toStdString();
  EXPECT_TRUE(first[0].contains(u"Corner Grocery"));
  EXPECT_TRUE(first[3].contains(u"Hardware Depot"));
  EXPECT_TRUE(first[6].contains(u"Corner Grocery"));
  EXPECT_EQ(Find<QLineEdit>(*w, "edFileName")->text(), kFixtures + QStringLiteral("/checking.ofx"));

  // "Input Dates" read every file again: day-first dates now.
  Find<QComboBox>(*w, "InputDateFormat")->setCurrentText(QStringLiteral("D/M/Y"));
  const QStringList dayFirst = GridRows(*w);
  ASSERT_EQ(dayFirst.size(), 8) << dayFirst.join(u'\n').toStdString();
  EXPECT_EQ(dayFirst[0].section(u'|', 0, 0), u"05/01/2020");
  EXPECT_EQ(dayFirst[3].section(u'|', 1), first[3].section(u'|', 1));
  Find<QComboBox>(*w, "InputDateFormat")->setCurrentText(QStringLiteral("M/D/Y"));
  EXPECT_EQ(GridRows(*w), first);

  Find<QComboBox>(*w, "cbEncoding")->setCurrentText(QStringLiteral("UTF8"));
  EXPECT_EQ(GridRows(*w), first);

  // "Process as is" parses the kept lines (the workbook's) again: the header is a row like any other now.
  Find<QCheckBox>(*w, "ckProcessAsIs")->click();
  ASSERT_TRUE(Find<QCheckBox>(*w, "ckProcessAsIs")->isChecked());
  const QStringList asIs = GridRows(*w);
  EXPECT_EQ(asIs.mid(0, 3), first.mid(0, 3));
  EXPECT_EQ(asIs.mid(asIs.size() - 2), first.mid(6));
  Find<QCheckBox>(*w, "ckProcessAsIs")->click();
  EXPECT_EQ(GridRows(*w), first);

  // A mapping change replaces only the rows of the file whose lines are kept.
  MappingCombo(*w, kCaptionMemo)->setCurrentText(QStringLiteral("Do not use"));
  const QStringList noMemo = GridRows(*w);
  ASSERT_EQ(noMemo.size(), 8);
  EXPECT_EQ(noMemo.mid(0, 3), first.mid(0, 3));
  EXPECT_EQ(noMemo.mid(6), first.mid(6));
  for (int r = 3; r < 6; ++r)
    EXPECT_TRUE(GridText(*w, r, kCaptionMemo).isEmpty()) << r;
  EXPECT_TRUE(w.script.Messages().isEmpty());
}

// A day-first file read with "Input Dates" at M/D/Y (its votes read it day first): every way of reading it
// again gives the rows of the first read, each initiated date beside its date. Was: the second read swapped
// day and month of 12/01/2024 and 01/12/2023, and the initiated dates kept the month-first reading.
TEST(fm_form_main_load, EveryReadAgainOfADayFirstFileGivesItsFirstRows) {
  TempHome home;
  Window w;
  const QString folder = QStringLiteral(FERNWISE_FIXTURES "/readers/csv");
  const QString file = QStringLiteral("dayfirst-reread.csv");
  ASSERT_EQ(Find<QComboBox>(*w, "InputDateFormat")->currentText(), u"M/D/Y");
  w.Choose(folder, {file});
  const auto dates = [&] {
    QStringList out;
    for (int r = 0; r < w->GridModel()->rowCount(); ++r)
      out << GridText(*w, r, kCaptionDate) + u'|' + GridText(*w, r, kCaptionInitiated);
    return out;
  };
  const QStringList first = GridRows(*w);
  ASSERT_EQ(first.size(), 3);
  EXPECT_EQ(dates(), (QStringList{u"01/15/2024|01/15/2024"_s, u"01/12/2024|01/12/2024"_s,
                                  u"12/01/2023|12/01/2023"_s}));
  const QStringList firstDates = dates();

  const std::pair<const char *, std::function<void()>> readsAgain[] = {
      {"the same file chosen again", [&] { w.Choose(folder, {file}); }},
      {"Input Dates",
       [&] { Find<QComboBox>(*w, "InputDateFormat")->setCurrentText(QStringLiteral("D/M/Y")); }},
      {"Input Dates back",
       [&] { Find<QComboBox>(*w, "InputDateFormat")->setCurrentText(QStringLiteral("M/D/Y")); }},
      {"Input Encoding", [&] { Find<QComboBox>(*w, "cbEncoding")->setCurrentText(QStringLiteral("UTF8")); }},
      {"a mapping change",
       [&] { MappingCombo(*w, kCaptionMemo)->setCurrentText(QStringLiteral("Do not use")); }},
      {"the mapping back",
       [&] { MappingCombo(*w, kCaptionMemo)->setCurrentText(QStringLiteral("Description")); }},
  };
  for (const auto &[name, read] : readsAgain) {
    read();
    EXPECT_EQ(dates(), firstDates) << name;
    if (std::string_view(name) != "a mapping change") {
      EXPECT_EQ(GridRows(*w), first) << name;
    }
  }
  // "Process as is" reads the header line as a row of its own; the dated rows keep their dates.
  Find<QCheckBox>(*w, "ckProcessAsIs")->click();
  EXPECT_EQ(dates().mid(dates().size() - 3), firstDates);
  Find<QCheckBox>(*w, "ckProcessAsIs")->click();
  EXPECT_EQ(GridRows(*w), first);
  EXPECT_EQ(dates(), firstDates);
  EXPECT_TRUE(w.script.Messages().isEmpty());
}

// The mapping rows' drop-downs set the fields of the mapping and parse the kept lines again at once.
TEST(fm_form_main_load, DropDownsChangeTheRowsAtOnce) {
  TempHome home;
  Window w;
  w.ChooseFixtures({QStringLiteral("comma.csv")});
  const QStringList guessed = GridRows(*w);
  ASSERT_EQ(guessed.size(), 3);
  EXPECT_EQ(Items(MappingCombo(*w, kCaptionMemo)), (QStringList{u"Do not use"_s, u"Date"_s, u"Description"_s,
                                                                u"Debit"_s, u"Credit"_s, u"Reference"_s}));

  // "Do not use" under "Memo" clears the field; the memo column empties.
  MappingCombo(*w, kCaptionMemo)->setCurrentText(QStringLiteral("Do not use"));
  EXPECT_TRUE(w->CurrentMapping().MemoField.isEmpty());
  for (int r = 0; r < 3; ++r)
    EXPECT_TRUE(GridText(*w, r, kCaptionMemo).isEmpty()) << r;
  MappingCombo(*w, kCaptionMemo)->setCurrentText(QStringLiteral("Description"));
  EXPECT_EQ(GridRows(*w), guessed);

  // Withdrawals from no column, then from "Debit" again: the grid follows each choice.
  MappingCombo(*w, kCaptionWithdrawal)->setCurrentText(QStringLiteral("Do not use"));
  EXPECT_NE(GridText(*w, 0, kCaptionWithdrawal), u"42.50");
  MappingCombo(*w, kCaptionWithdrawal)->setCurrentText(QStringLiteral("Debit"));
  EXPECT_EQ(w->CurrentMapping().AmountOutField, u"Debit");
  EXPECT_EQ(GridText(*w, 0, kCaptionWithdrawal), u"42.50");
  EXPECT_EQ(GridRows(*w), guessed);

  // "Reference" under "Unique Trans. ID" and under "Balance": the first sets a field, the second none.
  MappingCombo(*w, kCaptionUniqueTransID)->setCurrentText(QStringLiteral("Reference"));
  EXPECT_EQ(w->CurrentMapping().ReferenceField, u"Reference");
  EXPECT_EQ(GridText(*w, 1, kCaptionUniqueTransID), u"A2");
  const TCSVConfig before = w->CurrentMapping();
  MappingCombo(*w, kCaptionBalance)->setCurrentText(QStringLiteral("Reference"));
  EXPECT_EQ(w->CurrentMapping(), before);
  EXPECT_EQ(w->GridModel()->rowCount(), 3);
  w.ChooseFixtures({QStringLiteral("comma.csv")});
  EXPECT_EQ(MappingCombo(*w, kCaptionBalance)->currentText(), u"Do not use");
  EXPECT_TRUE(w.script.Messages().isEmpty());
}

// A mapping change waits while the current choice holds no CSV, TXT or Excel file.
TEST(fm_form_main_load, MappingChangesAfterAnOfxFileLeaveItsRows) {
  TempHome home;
  WriteBytes(home.DataHome() + QStringLiteral("/Kestrelton/CSV Mappings/Other.csvmap"),
             "\xEF\xBB\xBF"
             "DATE=Date\nMEMO=Reference\nAMOUNT=Debit\nHASHEADER=1\nSTARTLINE=1\nFIELDSEPARATOR=,\n");
  Window w;
  w.ChooseFixtures({QStringLiteral("comma.csv")});
  w.ChooseFixtures({QStringLiteral("checking.ofx")});
  const QStringList ofx = GridRows(*w);
  ASSERT_EQ(ofx.size(), 2);
  MappingCombo(*w, kCaptionMemo)->setCurrentText(QStringLiteral("Reference"));
  EXPECT_EQ(GridRows(*w), ofx);
  Find<QComboBox>(*w, "CSVMappings")->setCurrentText(QStringLiteral("Other"));
  EXPECT_EQ(GridRows(*w), ofx);
  Find<QCheckBox>(*w, "ckProcessAsIs")->click();
  EXPECT_EQ(GridRows(*w), ofx);
  // The next CSV read takes the chosen mapping.
  Find<QCheckBox>(*w, "ckProcessAsIs")->click();
  w.ChooseFixtures({QStringLiteral("comma.csv")});
  EXPECT_EQ(GridText(*w, 0, kCaptionMemo), u"A1");
}

// A stored mapping whose split columns would make the kept lines more transactions than a file may make is
// told as a file too large: the file's rows go, the other file's stay, and a mapping within the bound reads
// the lines again. The lines that give no transaction count too: they could, under another mapping.
TEST(fm_form_main_load, AMappingPastTheTransactionBoundIsToldAsTooLarge) {
  TempHome home;
  QFile::copy(kFixtures + QStringLiteral("/comma.csv"), home.Path(QStringLiteral("comma.csv")));
  WriteBytes(home.DataHome() + QStringLiteral("/Kestrelton/CSV Mappings/Splits.csvmap"),
             "\xEF\xBB\xBF"
             "DATE=Date\nAMOUNT=Amount\nSPLIT1=Part\nSPLIT2=Part\nSPLIT3=Part\nSPLIT4=Part\nSPLIT5=Part\n"
             "SPLIT6=Part\nSPLIT7=Part\nSPLIT8=Part\nHASHEADER=1\nSTARTLINE=1\nFIELDSEPARATOR=,\n");
  // 55,556 rows, three of them transactions under the guessed layout: 500,004 with eight split columns.
  WriteBytes(home.Path(QStringLiteral("parts.csv")), "Date,Amount,Part\n" +
                                                         QByteArray("01/02/2020,-8,-1\n").repeated(3) +
                                                         QByteArray("-,-,-\n").repeated(55553));
  Window w;
  w.Choose(home.Path(QString()), {QStringLiteral("comma.csv"), QStringLiteral("parts.csv")});
  ASSERT_EQ(w->GridModel()->rowCount(), 6);
  w.script.ThenMessage();
  Find<QComboBox>(*w, "CSVMappings")->setCurrentText(QStringLiteral("Splits"));
  ASSERT_TRUE(w.script.Done());
  EXPECT_EQ(w.script.Messages(),
            QStringList{u"Cannot open the file. If you have it opened in Excel, please close there and try again."
                        u"\n\n\"parts.csv\" is too large to be read."_s});
  EXPECT_EQ(w->GridModel()->rowCount(), 3);
  Find<QComboBox>(*w, "CSVMappings")->setCurrentText(QStringLiteral("[auto]"));
  EXPECT_EQ(w->GridModel()->rowCount(), 6);
  EXPECT_EQ(w.script.Messages().size(), 1);
}

QStringList MappingFiles(const TempHome &home) {
  return QDir(home.DataHome() + QStringLiteral("/Kestrelton/CSV Mappings"))
      .entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(fm_form_main_load, SavingAMapping) {
  TempHome home;
  Window w;
  EXPECT_EQ(Find<QComboBox>(*w, "CSVMappings")->count(), 0);
  EXPECT_EQ(Find<QLineEdit>(*w, "MappingName")->text(), u"Mapping1");
  w.ChooseFixtures({QStringLiteral("comma.csv")});
  const QString folder = home.DataHome() + QStringLiteral("/Kestrelton/CSV Mappings/");

  // Names that would leave the folder, or that no file can carry, are refused and write nothing.
  for (const QString &name : {u"../x"_s, u"a/b"_s, u".."_s, u"a\\b"_s, u"tab\there"_s}) {
    SCOPED_TRACE(name.toStdString());
    Find<QLineEdit>(*w, "MappingName")->setText(name);
    w.script.ThenMessage();
    QTest::mouseClick(Find<QPushButton>(*w, "btSaveMapping"), Qt::LeftButton);
    ASSERT_TRUE(w.script.Done());
    EXPECT_TRUE(w.script.Messages().last().startsWith(u"A mapping name cannot hold"))
        << w.script.Messages().last().toStdString();
    EXPECT_TRUE(MappingFiles(home).isEmpty());
    EXPECT_FALSE(QFile::exists(home.DataHome() + QStringLiteral("/Kestrelton/x.csvmap")));
    EXPECT_EQ(Find<QComboBox>(*w, "CSVMappings")->count(), 0);
  }

  // A name with blanks around it is saved trimmed, selected, and remembered as the current one.
  Find<QLineEdit>(*w, "MappingName")->setText(QStringLiteral(" Bank A "));
  QTest::mouseClick(Find<QPushButton>(*w, "btSaveMapping"), Qt::LeftButton);
  EXPECT_EQ(MappingFiles(home), QStringList{u"Bank A.csvmap"_s});
  EXPECT_EQ(FileBytes(folder + QStringLiteral("Bank A.csvmap")),
            QByteArray("\xEF\xBB\xBF"
                       "DATE=Date\nMEMO=Description\nIN=Credit\nOUT=Debit\nREFERENCE=Reference\n"
                       "HASHEADER=1\nSTARTLINE=1\nFIELDSEPARATOR=,\n"));
  EXPECT_EQ(Items(Find<QComboBox>(*w, "CSVMappings")), (QStringList{u"[auto]"_s, u"Bank A"_s}));
  EXPECT_EQ(Find<QComboBox>(*w, "CSVMappings")->currentText(), u"Bank A");
  EXPECT_EQ(AppStorage().ReadString(QStringLiteral("CurrentProfile"), QString()), u"Bank A");

  // A file that cannot be written: told, and the current mapping and the list stay as they were.
  ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("Locked.csvmap/inside")));
  Find<QLineEdit>(*w, "MappingName")->setText(QStringLiteral("Locked"));
  w.script.ThenMessage();
  QTest::mouseClick(Find<QPushButton>(*w, "btSaveMapping"), Qt::LeftButton);
  ASSERT_TRUE(w.script.Done());
  EXPECT_EQ(w.script.Messages().last(), u"Cannot save to this file");
  EXPECT_EQ(AppStorage().ReadString(QStringLiteral("CurrentProfile"), QString()), u"Bank A");
  EXPECT_EQ(Items(Find<QComboBox>(*w, "CSVMappings")), (QStringList{u"[auto]"_s, u"Bank A"_s}));
  EXPECT_EQ(Find<QComboBox>(*w, "CSVMappings")->currentText(), u"Bank A");

  // An empty name does nothing.
  Find<QLineEdit>(*w, "MappingName")->setText(QStringLiteral("   "));
  QTest::mouseClick(Find<QPushButton>(*w, "btSaveMapping"), Qt::LeftButton);
  EXPECT_EQ(MappingFiles(home), (QStringList{u"Bank A.csvmap"_s, u"Locked.csvmap"_s}));
}

// "[auto]" guesses the kept lines again and proposes the next free name; a stored mapping that cannot be read
// is named, and the file read with a guessed layout.
TEST(fm_form_main_load, AutoGuessesAndUnreadableMappingsAreNamed) {
  TempHome home;
  const QString folder = home.DataHome() + QStringLiteral("/Kestrelton/CSV Mappings/");
  WriteBytes(folder + QStringLiteral("Odd.csvmap"),
             "\xEF\xBB\xBF"
             "DATE=Date\nMEMO=Reference\nAMOUNT=Credit\nHASHEADER=1\nSTARTLINE=1\nFIELDSEPARATOR=,\n");
  WriteBytes(folder + QStringLiteral("Mapping1.csvmap"), "\xEF\xBB\xBF"
                                                         "DATE=Date\n");
  ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("Broken.csvmap")));
  // was: the FIFO hung the window, the link to a device read without end
  ASSERT_EQ(::mkfifo(QFile::encodeName(folder + QStringLiteral("Pipe.csvmap")).constData(), 0600), 0);
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), folder + QStringLiteral("Zero.csvmap")));
  WriteBytes(folder + QStringLiteral("Huge.csvmap"), "DATE=Date\nMEMO=" + QByteArray(1 << 20, 'x') + '\n');
  QStringList guessed;
  {
    Window w;
    w.ChooseFixtures({QStringLiteral("comma.csv")});
    guessed = GridRows(*w);
  }
  AppStorage().WriteString(QStringLiteral("CurrentProfile"), QStringLiteral("Odd"));
  Window w;
  EXPECT_EQ(Find<QLineEdit>(*w, "MappingName")->text(), u"Odd");
  w.ChooseFixtures({QStringLiteral("comma.csv")});
  EXPECT_EQ(GridText(*w, 0, kCaptionMemo), u"A1");
  EXPECT_NE(GridRows(*w), guessed);

  Find<QComboBox>(*w, "CSVMappings")->setCurrentText(QStringLiteral("[auto]"));
  EXPECT_EQ(GridRows(*w), guessed);
  EXPECT_EQ(Find<QLineEdit>(*w, "MappingName")->text(), u"Mapping2");
  EXPECT_EQ(MappingCombo(*w, kCaptionMemo)->currentText(), u"Description");

  for (const QString &name : {u"Broken"_s, u"Pipe"_s, u"Zero"_s, u"Huge"_s}) {
    SCOPED_TRACE(name.toStdString());
    w.script.ThenMessage();
    Find<QComboBox>(*w, "CSVMappings")->setCurrentText(name);
    ASSERT_TRUE(w.script.Done());
    EXPECT_TRUE(w.script.Messages().last().contains(u'"' + name + u'"'))
        << w.script.Messages().last().toStdString();
    EXPECT_EQ(GridRows(*w), guessed);
    Find<QComboBox>(*w, "CSVMappings")->setCurrentText(QStringLiteral("[auto]"));
  }
  w.script.ThenMessage();
  Find<QComboBox>(*w, "CSVMappings")->setCurrentText(QStringLiteral("Broken"));
  w.ChooseFixtures({QStringLiteral("comma.csv")}, 1);
  EXPECT_EQ(GridRows(*w), guessed);
  EXPECT_EQ(w.script.Messages().size(), 6);
}

// "[auto]" guesses the kept lines of a TXT file split at its blank-aligned columns with the TAB its read
// settled: the columns are not split again at the commas of their texts, and empty cells stay empty.
TEST(fm_form_main_load, AutoKeepsTheColumnsOfABlankAlignedTxtFile) {
  const struct {
    const char *file;
    int rows;
    int row; // a row whose amount and memo tell
    const char16_t *amount;
    const char16_t *memo;
    const char *was;
  } cases[] = {
      {"aligned-two-commas.txt", 3, 0, u"-45.10", u"POS PURCHASE, WALMART, AUSTIN TX",
       "[auto] split at the commas, \"AUSTIN TX     -45.10     1\" as memo"},
      {"aligned-debit-credit.txt", 4, 2, u"-950.00", u"CHECK 1024  RENT",
       "+950.00, memo \"CHECK 1024\": the empty cells vanished and the amounts slid"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.file << ", was: " << c.was);
    TempHome home;
    WriteBytes(home.DataHome() + QStringLiteral("/Kestrelton/CSV Mappings/Other.csvmap"),
               "\xEF\xBB\xBF"
               "DATE=Field1\nAMOUNT=Field4\nHASHEADER=0\nSTARTLINE=1\nFIELDSEPARATOR=,\n");
    Window w;
    w.ChooseFixtures({QString::fromLatin1(c.file)});
    const QStringList read = GridRows(*w);
    ASSERT_EQ(read.size(), c.rows);
    EXPECT_EQ(GridText(*w, c.row, kCaptionAmount), QString::fromUtf16(c.amount));
    EXPECT_EQ(GridText(*w, c.row, kCaptionMemo), QString::fromUtf16(c.memo));
    Find<QComboBox>(*w, "CSVMappings")->setCurrentText(QStringLiteral("Other"));
    EXPECT_NE(GridRows(*w), read);
    Find<QComboBox>(*w, "CSVMappings")->setCurrentText(QStringLiteral("[auto]"));
    EXPECT_EQ(GridRows(*w), read);
    EXPECT_TRUE(w.script.Messages().isEmpty());
  }
}

// A box restored checked governs the first read: no header search, no header line.
TEST(fm_form_main_load, ProcessAsIsRestoredCheckedGovernsTheFirstRead) {
  TempHome home;
  WriteBytes(home.IniPath(), "[main]\nnobodydetection=1\n");
  Window w;
  ASSERT_TRUE(Find<QCheckBox>(*w, "ckProcessAsIs")->isChecked());
  w.ChooseFixtures({QStringLiteral("comma.csv")});
  EXPECT_EQ(Items(MappingCombo(*w, kCaptionDate)).mid(1, 2), (QStringList{u"Field1"_s, u"Field2"_s}));
}

// Two OFX files of one account, then a CSV read: their transactions end in one account.
TEST(fm_form_main_load, AccountsOfOneLabelAreMergedAfterACsvRead) {
  TempHome home;
  QByteArray second = FileBytes(kFixtures + QStringLiteral("/checking.ofx"));
  second.replace("<FITID>", "<FITID>B");
  WriteBytes(home.Path(QStringLiteral("checking-2.ofx")), second);
  QFile::copy(kFixtures + QStringLiteral("/checking.ofx"), home.Path(QStringLiteral("checking.ofx")));
  QFile::copy(kFixtures + QStringLiteral("/comma.csv"), home.Path(QStringLiteral("comma.csv")));
  Window w;
  w.Choose(home.Path(QString()), {QStringLiteral("checking.ofx"), QStringLiteral("checking-2.ofx")});
  ASSERT_EQ(w->Transactions().Count(), 4);
  EXPECT_NE(w->Transactions()[0]->Account(), w->Transactions()[2]->Account());
  w.Choose(home.Path(QString()),
           {QStringLiteral("checking.ofx"), QStringLiteral("checking-2.ofx"), QStringLiteral("comma.csv")});
  ASSERT_EQ(w->Transactions().Count(), 7);
  EXPECT_EQ(w->Transactions()[0]->Account(), w->Transactions()[2]->Account());
  EXPECT_EQ(w->Transactions()[0]->Account()->Transactions().size(), 4);
  EXPECT_NE(w->Transactions()[0]->Account(), w->Transactions()[4]->Account());
}

// A workbook that cannot be read is told with the reason the reader found, and the rows of the files read
// before it stay.
TEST(fm_form_main_load, AWorkbookThatCannotBeReadIsToldWhy) {
  TempHome home;
  QFile::copy(kFixtures + QStringLiteral("/comma.csv"), home.Path(QStringLiteral("comma.csv")));
  const QString opening =
      u"Cannot open the file. If you have it opened in Excel, please close there and try again.\n\n"_s;
  const struct {
    const char *fixture, *name; // the fixture, and the name the window reads it under
    QString why;
  } cases[] = {
      {"truncated.xlsx", "truncated.xlsx",
       u"\"truncated.xlsx\" is damaged: its structure is broken or cut off."_s},
      {"truncated.xls", "truncated.xls",
       u"\"truncated.xls\" is damaged: its structure is broken or cut off."_s},
      {"encrypted.xlsx", "encrypted.xlsx",
       u"\"encrypted.xlsx\" is protected by a password, and cannot be read."_s},
      {"bomb-declared.xlsx", "bomb.xlsx", u"\"bomb.xlsx\" is too large to be read."_s},
      {"binary.xlsb", "binary.xlsx",
       u"\"binary.xlsx\" is a workbook of a form that cannot be read (binary XLSB)."_s},
      {"document.docx", "document.xlsx", u"\"document.xlsx\" is not a workbook."_s},
  };
  Window w;
  for (const auto &c : cases) {
    const QString name = QString::fromUtf8(c.name);
    QFile::copy(QStringLiteral(FERNWISE_FIXTURES "/sheets/") + QString::fromUtf8(c.fixture), home.Path(name));
    const qsizetype before = w.script.Messages().size();
    w.Choose(home.Path(QString()), {QStringLiteral("comma.csv"), name}, 1);
    EXPECT_EQ(w.script.Messages().mid(before), QStringList{opening + c.why}) << c.name;
    EXPECT_EQ(w->GridModel()->rowCount(), 3) << c.name;
    EXPECT_TRUE(Find<QPlainTextEdit>(*w, "meSource")->toPlainText().startsWith(u"Date,Description,Debit"));
  }

  // A CSV file that is not text in the chosen encoding is told so, the encoding named.
  WriteBytes(home.Path(QStringLiteral("latin1.csv")), "Date,Description,Amount\n01/02/2020,Caf\xE9,-3.00\n");
  w.script.ThenMessage(); // the last workbook, read again
  Find<QComboBox>(*w, "cbEncoding")->setCurrentText(QStringLiteral("UTF8"));
  ASSERT_TRUE(w.script.Done());
  w.Choose(home.Path(QString()), {QStringLiteral("comma.csv"), QStringLiteral("latin1.csv")}, 1);
  EXPECT_EQ(
      w.script.Messages().last(),
      opening +
          u"\"latin1.csv\" is not text in the \"UTF8\" encoding. Please choose another Input Encoding."_s);
  EXPECT_EQ(w->GridModel()->rowCount(), 3);

  // A CSV file with a line longer than a statement's line ever is: too large.
  WriteBytes(home.Path(QStringLiteral("long.csv")),
             "Date,Description,Amount\n01/02/2020," + QByteArray((1 << 20) + 10, 'x') + ",-3.00\n");
  w.Choose(home.Path(QString()), {QStringLiteral("comma.csv"), QStringLiteral("long.csv")}, 1);
  EXPECT_EQ(w.script.Messages().last(), opening + u"\"long.csv\" is too large to be read."_s);
  EXPECT_EQ(w->GridModel()->rowCount(), 3);

  // A TXT file of 2 MB whose 55,556 rows with eight split columns could make 500,004 transactions: too large.
  WriteBytes(home.Path(QStringLiteral("splits.txt")),
             "Date,Amount,Split1,Split2,Split3,Split4,Split5,Split6,Split7,Split8\n" +
                 QByteArray("01/02/2020,-8,-1,-1,-1,-1,-1,-1,-1,-1\n").repeated(55556));
  w.Choose(home.Path(QString()), {QStringLiteral("comma.csv"), QStringLiteral("splits.txt")}, 1);
  EXPECT_EQ(w.script.Messages().last(), opening + u"\"splits.txt\" is too large to be read."_s);
  EXPECT_EQ(w->GridModel()->rowCount(), 3);

  // A workbook of 70 KB whose one shared text of 32,000 characters is the description of 2,200 rows: its text
  // passes the bound of a CSV file's, as the lines are built.
  sheets::TSheetWriter sheet;
  const QString text(32000, u'x');
  for (int row = 0; row < 2200; ++row) {
    sheet.SetText(row, 0, QStringLiteral("01/02/2020"));
    sheet.SetText(row, 1, text);
    sheet.SetNumber(row, 2, -3);
  }
  ASSERT_EQ(sheet.Save(home.Path(QStringLiteral("long.xlsx"))), sheets::TSheetSaveFailure::None);
  w.Choose(home.Path(QString()), {QStringLiteral("comma.csv"), QStringLiteral("long.xlsx")}, 1);
  EXPECT_EQ(w.script.Messages().last(), opening + u"\"long.xlsx\" is too large to be read."_s);
  EXPECT_EQ(w->GridModel()->rowCount(), 3);
}

// A file of each kind that is there but may not be read, chosen after a CSV file in the real open dialog by a
// user who is not root: told with that reason, the CSV file's rows and source text kept. The same name gone
// is told as before.
TEST(fm_form_main_load, AFileTheUserMayNotReadIsToldSoForEveryKind) {
  TempHome home;
  const UnreadableFolder folder;
  folder.Readable(kFixtures + QStringLiteral("/comma.csv"), QStringLiteral("comma.csv"));
  const QString opening =
      u"Cannot open the file. If you have it opened in Excel, please close there and try again.\n\n"_s;
  const QString moved = u" cannot be read. It may have been moved or deleted."_s;
  const QString noPermission = u" cannot be read. You have no permission to read it."_s;
  const QString pdfkit = QStringLiteral(FERNWISE_FIXTURES "/pdfkit/statement.pdf");
  const struct {
    QString source, name;
    QString before;  // what comes before the file's name in the message
    QString missing; // the message once the file is gone
  } cases[] = {
      {kFixtures + u"/comma.csv"_s, u"locked.csv"_s, opening, opening + u"\"locked.csv\""_s + moved},
      {kFixtures + u"/aligned.txt"_s, u"locked.txt"_s, opening, opening + u"\"locked.txt\""_s + moved},
      {kFixtures + u"/statement.xls"_s, u"locked.xls"_s, opening, opening + u"\"locked.xls\""_s + moved},
      {kFixtures + u"/second-sheet.xlsx"_s, u"locked.xlsx"_s, opening,
       opening + u"\"locked.xlsx\""_s + moved},
      {pdfkit, u"locked.pdf"_s, QString(),
       u"The file \""_s + folder.Path(u"locked.pdf"_s) +
           u"\" cannot be found. It may have been moved, renamed or deleted."_s},
      {kFixtures + u"/checking.ofx"_s, u"locked.ofx"_s, QString(),
       u"Please rename the file, so it does not have accented characters."_s},
      {kFixtures + u"/splits.qif"_s, u"locked.qif"_s, QString(),
       u"Please rename the file, so it does not have accented characters."_s},
  };
  Window w;
  w->SetPDFKitPath(QStringLiteral(FERNWISE_PDFKIT_LIBRARY));
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    const QString path = folder.Unreadable(c.source, c.name);
    {
      const NotRoot user;
      w.Choose(folder.Folder(), {QStringLiteral("comma.csv"), c.name}, 1);
    }
    EXPECT_EQ(w.script.Messages().last(), c.before + u'"' + c.name + u'"' + noPermission);
    EXPECT_EQ(w->GridModel()->rowCount(), 3);
    EXPECT_TRUE(Find<QPlainTextEdit>(*w, "meSource")->toPlainText().startsWith(u"Date,Description,Debit"));

    ASSERT_TRUE(QFile::remove(path));
    w.script.ThenMessage();
    w->ReadChoice({folder.Path(QStringLiteral("comma.csv")), path});
    EXPECT_TRUE(w.script.Done());
    EXPECT_EQ(w.script.Messages().last(), c.missing);
    EXPECT_EQ(w->GridModel()->rowCount(), 3);
  }
}

// Each file of a choice that adds no transaction is named with its reason, all in one message at the end of
// the choice; a PDF file keeps its own message. The files that gave rows show them. Reading the choice again
// tells the same once more.
TEST(fm_form_main_load, FilesThatGiveNothingAreNamedInOneMessage) {
  TempHome home;
  QFile::copy(kFixtures + QStringLiteral("/comma.csv"), home.Path(QStringLiteral("comma.csv")));
  QFile::copy(QStringLiteral(FERNWISE_FIXTURES "/pdfkit/crowd.pdf"), home.Path(QStringLiteral("crowd.pdf")));
  WriteBytes(home.Path(QStringLiteral("empty.csv")), "");
  WriteBytes(home.Path(QStringLiteral("hello.csv")), "hello world\n");
  WriteBytes(home.Path(QStringLiteral("empty.txt")), "");
  WriteBytes(home.Path(QStringLiteral("empty.ofx")), "");
  WriteBytes(home.Path(QStringLiteral("random.ofx")), "kq3 fj2;\x01 zz9 <a>\n4hT0 q\n");
  WriteBytes(home.Path(QStringLiteral("empty.qif")), "");
  WriteBytes(home.Path(QStringLiteral("header.qif")), "!Type:Bank\n");
  WriteBytes(home.Path(QStringLiteral("header.csv")), "Date,Description,Amount\n");
  Window w;
  w->SetPDFKitPath(QStringLiteral(FERNWISE_PDFKIT_LIBRARY));
  w.Choose(home.Path(QString()),
           {u"empty.csv"_s, u"comma.csv"_s, u"hello.csv"_s, u"crowd.pdf"_s, u"empty.txt"_s, u"empty.ofx"_s,
            u"random.ofx"_s, u"empty.qif"_s, u"header.qif"_s, u"header.csv"_s},
           2);
  const QStringList told = {
      kNoPDFTextMessage.toString(),
      u"No transactions were found in \"empty.csv\": the file is empty.\n\n"
      u"No transactions were found in \"hello.csv\": it has no column of dates and amounts, so it is not a "
      u"statement.\n\n"
      u"No transactions were found in \"empty.txt\": the file is empty.\n\n"
      u"No transactions were found in \"empty.ofx\": the file is empty.\n\n"
      u"No transactions were found in \"random.ofx\": it is not a statement in the OFX format.\n\n"
      u"No transactions were found in \"empty.qif\": the file is empty.\n\n"
      u"No transactions were found in \"header.qif\".\n\n"
      u"No transactions were found in \"header.csv\"."_s,
  };
  EXPECT_EQ(w.script.Messages(), told);
  EXPECT_EQ(w->GridModel()->rowCount(), 3);
  EXPECT_TRUE(GridRows(*w).first().contains(u"Corner Grocery"));

  w.script.ThenMessage();
  w.script.ThenMessage();
  Find<QComboBox>(*w, "InputDateFormat")->setCurrentText(QStringLiteral("D/M/Y"));
  EXPECT_TRUE(w.script.Done());
  EXPECT_EQ(w.script.Messages().mid(2), told);
  EXPECT_EQ(w->GridModel()->rowCount(), 3);

  // One file alone: its own line.
  w.Choose(home.Path(QString()), {u"empty.ofx"_s}, 1);
  EXPECT_EQ(w.script.Messages().last(), u"No transactions were found in \"empty.ofx\": the file is empty.");
}

// The corpus files of one kind (PDF or not) through the window's loading, one choice each: the counts of the
// statement dump tool. Returns how many were compared.
int CompareCorpusWithTheDumpTool(bool pdf) {
  TempHome home;
  Window w;
  w->SetPDFKitPath(QStringLiteral(FERNWISE_PDFKIT_LIBRARY));
  QDirIterator it(QStringLiteral(FERNWISE_CORPUS), QDir::Files, QDirIterator::Subdirectories);
  QStringList files;
  while (it.hasNext())
    files << it.next();
  files.sort();
  int compared = 0;
  for (const QString &file : files) {
    if (file.endsWith(u".md") || file.endsWith(u".pdf", Qt::CaseInsensitive) != pdf)
      continue;
    SCOPED_TRACE(file.toStdString());
    QString dumped;
    QString errors;
    QTextStream out(&dumped);
    QTextStream err(&errors);
    TStatementDump::Run({QStringLiteral("--date-order"), QStringLiteral("mdy"), file}, out, err,
                        QStringLiteral(FERNWISE_PDFKIT_LIBRARY));
    out.flush();
    err.flush();
    const QString last = dumped.trimmed().section(u'\n', -1);
    const int expected = last.startsWith(u"# ") ? last.section(u' ', -2, -2).toInt() : 0;
    // A file that gives nothing says why, in the words the dump tool prints on its error output.
    errors = errors.trimmed();
    const bool told = !errors.isEmpty();
    const qsizetype before = w.script.Messages().size();
    if (told)
      w.script.ThenMessage();
    w->ReadChoice({file});
    EXPECT_EQ(w->GridModel()->rowCount(), expected);
    EXPECT_TRUE(w.script.Done());
    const QStringList messages = w.script.Messages().mid(before);
    EXPECT_EQ(messages.size(), told ? 1 : 0);
    if (told && !messages.isEmpty()) {
      EXPECT_TRUE(errors.startsWith(u"stmtdump: "_s + MessageOnOneLine(messages.first())))
          << errors.toStdString() << "\n"
          << messages.first().toStdString();
    }
    ++compared;
  }
  return compared;
}

TEST(fm_form_main_load, CorpusFilesGiveTheDumpToolsCounts) {
  EXPECT_GE(CompareCorpusWithTheDumpTool(false), 70);
}

TEST(fm_form_main_load, CorpusPdfFilesGiveTheDumpToolsCounts) {
  EXPECT_GE(CompareCorpusWithTheDumpTool(true), 10);
}

} // namespace
