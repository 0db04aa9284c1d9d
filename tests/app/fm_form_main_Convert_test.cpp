// "Convert" on the real window (offscreen): names typed into the real save dialog, files and clipboard text
// compared with what the writers write directly, hints, the overwrite question, failures, opening the file.
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QUrl>
#include <map>
#include <zip.h>

#include "app/core/CSVHelper.h"
#include "app/core/StringConstantsFNC.h"
#include "app/core/settings_helper.h"
#include "platform/rtl/CodePages.h"
#include "tests/app/fm_form_main_TestSupport.h"

using namespace fernwise_test;

// Receives what the program asks the desktop to open; nothing is started.
class OpenedFiles : public QObject {
  Q_OBJECT
public:
  OpenedFiles() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Open"); }
  ~OpenedFiles() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
  QStringList paths;
public slots:
  void Open(const QUrl &url) { paths << url.toLocalFile(); }
};

namespace {

class ClipboardSpy final : public TClipboardService {
public:
  TClipboardPut answer = TClipboardPut::Taken;
  QString text;
  TClipboardPut PutText(const QString &t) override {
    if (answer == TClipboardPut::Taken)
      text = t;
    return answer;
  }
};

QString OfTarget(int target) { return TCSVHelper::FillCSVTargets()[target]; }

// Picks the target and clicks "Convert"; the script answers the dialogs it opens.
void Convert(TfmMain &w, ModalScript &script, int target) {
  Child<QComboBox>(w, "cbCSVTarget")->setCurrentIndex(target);
  QTest::mouseClick(Child<QPushButton>(w, "btSave"), Qt::LeftButton);
  EXPECT_TRUE(RunUntil([&] { return script.Done(); })) << "target " << target;
}

// What the writers write for the window's checked transactions, directly.
QByteArray WrittenDirectly(const TfmMain &w, int target, const QString &path) {
  const int codePage =
      TCSVHelper::OutputEncodingCodePage(Child<QComboBox>(w, "cbOutputEncoding")->currentText());
  if (!TCSVHelper::IsFile(target)) {
    ClipboardSpy spy;
    EXPECT_TRUE(TCSVHelper::CreateCSV(target, w.PrepareTransactionList(), QString(), codePage, spy));
    return spy.text.toUtf8();
  }
  EXPECT_TRUE(TCSVHelper::CreateCSV(target, w.PrepareTransactionList(), path, codePage));
  return ReadAll(path);
}

// The parts of a workbook (a zip package) by name, the times in its document properties masked: a workbook
// records the second it was made there, and nothing else of it differs between two writes.
std::map<QString, QByteArray> WorkbookParts(const QString &path) {
  std::map<QString, QByteArray> parts;
  int error = 0;
  zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
  if (!zip) {
    ADD_FAILURE() << "not a zip package: " << path.toStdString();
    return parts;
  }
  const zip_int64_t count = zip_get_num_entries(zip, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    zip_stat_t stat;
    zip_stat_init(&stat);
    zip_file_t *file = zip_fopen_index(zip, index, 0);
    if (zip_stat_index(zip, index, 0, &stat) != 0 || !file) {
      ADD_FAILURE() << "unreadable part " << i;
      if (file)
        zip_fclose(file);
      continue;
    }
    QByteArray bytes(static_cast<qsizetype>(stat.size), '\0');
    if (zip_fread(file, bytes.data(), stat.size) != static_cast<zip_int64_t>(stat.size))
      ADD_FAILURE() << "short part " << stat.name;
    zip_fclose(file);
    const QString name = QString::fromUtf8(stat.name);
    if (name == u"docProps/core.xml")
      bytes = QString::fromUtf8(bytes)
                  .replace(QRegularExpression(QStringLiteral("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ")),
                           QStringLiteral("<time>"))
                  .toUtf8();
    parts[name] = bytes;
  }
  zip_close(zip);
  return parts;
}

QStringView HintOf(int target) {
  switch (target) {
  case TCSVHelper::QuickbooksOnline:
    return u"Open QB Online, Click Transactions, Import transactions, Import from other sources.";
  case TCSVHelper::Xero:
    return u"Open Xero and import the CSV file.";
  case TCSVHelper::QuickenMacMint:
    return u"Copy the CSV file to your Mac, start Quicken 2015 or newer for Mac, and choose File, then "
           u"Import, "
           u"then the Mint CSV entry.";
  case TCSVHelper::Clipboard:
    return u"Switch to Excel or other spreadhseet software and click Paste or CTRL+V.";
  case TCSVHelper::QuickbooksBatchChecks:
  case TCSVHelper::QuickbooksBatchDeposits:
  case TCSVHelper::QuickbooksBatchCCard:
    return u"Switch to Quickbooks Desktop and click Paste in the Batch form.";
  default:
    return {};
  }
}

struct ConvertTest : ::testing::Test {
  void SetUp() override { rtl::SetAnsiCodePage(1252); }
  TempHome home;
  ModalScript script;
  OpenedFiles opened;
  QString Out(const QString &name) const {
    QDir().mkpath(home.Path(QStringLiteral("out")));
    return home.Path(QStringLiteral("out/") + name);
  }
  // A file in the output folder holding "old".
  QString OldFile(const QString &name) const {
    QFile old(Out(name));
    EXPECT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    return old.fileName();
  }
};

// Each of the fourteen targets through "Convert" with the second row unchecked: the file named in the save
// dialog (typed with another extension) or the clipboard holds exactly what the writers write for the
// checked rows; each hint shows once; each written file, and only those, is opened.
TEST_F(ConvertTest, EveryTargetWritesWhatTheWritersWrite) {
  auto window =
      StartWith(script, AppFixtures(), {QStringLiteral("household.ofx"), QStringLiteral("splits.qif")});
  TfmMain &w = *window;
  ASSERT_EQ(w.GridModel()->rowCount(), 12);
  ClickCheckBox(w, 1);
  ASSERT_FALSE(w.Transactions()[1]->Selected());
  ASSERT_EQ(w.PrepareTransactionList().size(), 11u);

  QStringList hints, written;
  for (int target = 0; target < TCSVHelper::TargetCount; ++target) {
    SCOPED_TRACE(OfTarget(target).toStdString());
    const QString extension = TfmMain::OutputExtension(target);
    const QString typed = Out(QStringLiteral("t%1.txt").arg(target));
    const QString file = Out(QStringLiteral("t%1").arg(target) + extension);
    if (TCSVHelper::IsFile(target))
      script.ThenSave(home.Path(QStringLiteral("out")), QFileInfo(typed).fileName());
    if (!HintOf(target).isEmpty()) {
      script.ThenMessage();
      hints << HintOf(target).toString();
    }
    Convert(w, script, target);
    const QByteArray actual =
        TCSVHelper::IsFile(target) ? ReadAll(file) : QGuiApplication::clipboard()->text().toUtf8();
    const QByteArray expected = WrittenDirectly(w, target, Out(QStringLiteral("direct") + extension));
    if (target == TCSVHelper::XLSXExcel) {
      const auto parts = WorkbookParts(file);
      EXPECT_TRUE(parts.contains(QStringLiteral("xl/worksheets/sheet1.xml")));
      EXPECT_EQ(parts, WorkbookParts(Out(QStringLiteral("direct") + extension)));
    } else
      EXPECT_EQ(actual, expected);
    EXPECT_FALSE(QFileInfo::exists(typed)) << "the typed extension is replaced";
    if (TCSVHelper::IsFile(target))
      written << file;
  }
  EXPECT_EQ(script.Messages(), hints);
  EXPECT_EQ(opened.paths, written);

  // The unchecked row is left out.
  const QByteArray regular = ReadAll(Out(QStringLiteral("t0.CSV")));
  EXPECT_FALSE(regular.contains("Corner Grocery"));
  EXPECT_FALSE(regular.contains("Weekly shop"));
  EXPECT_TRUE(regular.contains("Hillside Properties"));
  w.close();
  TStorage stored;
  stored.AssignFile(home.IniPath());
  QStringList used;
  stored.ReadStringList(QStringLiteral("csvtargetused"), used);
  EXPECT_EQ(used, QStringList({"0", "1", "10", "11", "12", "13", "2", "3", "4", "5", "6", "7", "8", "9"}));
}

// "Output Dates" YYYY-MM-DD with "Show Dates as" MM/DD/YYYY: the "Date" column follows the view, the other
// dates and the layouts of other programs the output format.
TEST_F(ConvertTest, OutputDatesAndShownDates) {
  auto window = StartWith(script, AppFixtures(), {QStringLiteral("household.ofx")});
  TfmMain &w = *window;
  Child<QComboBox>(w, "cbOutputCSVDateFormat")->setCurrentText(QStringLiteral("YYYY-MM-DD"));
  Child<QComboBox>(w, "ShowDates")->setCurrentText(QStringLiteral("MM/DD/YYYY"));
  Child<QCheckBox>(w, "ckOpenAfterSave")->setChecked(false);
  script.ThenSave(home.Path(QString()), QStringLiteral("regular"));
  Convert(w, script, TCSVHelper::RegularCSV);
  const QList<QByteArray> regular = ReadAll(home.Path(QStringLiteral("regular.CSV"))).split('\n');
  ASSERT_EQ(regular.size(), 12);
  EXPECT_TRUE(regular[10].startsWith("10,12/31/2020,")) << regular[10].toStdString();
  EXPECT_TRUE(regular[10].contains(",2020-12-31")) << "the settle date";
  script.ThenSave(home.Path(QString()), QStringLiteral("xero"));
  script.ThenMessage();
  Convert(w, script, TCSVHelper::Xero);
  const QByteArray xero = ReadAll(home.Path(QStringLiteral("xero.CSV")));
  EXPECT_TRUE(xero.contains("2020-12-31"));
  EXPECT_FALSE(xero.contains("12/31/2020"));
}

// The output "Encoding:" choice is what the file is written in; changing it reads nothing again.
TEST_F(ConvertTest, OutputEncodingIsUsedForTheFile) {
  auto window = StartWith(script, AppFixtures(), {QStringLiteral("household.ofx")});
  TfmMain &w = *window;
  Child<QCheckBox>(w, "ckOpenAfterSave")->setChecked(false);
  ClickCheckBox(w, 0);
  auto *encoding = Child<QComboBox>(w, "cbOutputEncoding");
  const struct {
    const char *choice;
    QByteArray payee;
  } cases[] = {{"UTF8", QByteArray("Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 Bakery")},
               {"Western (ANSI)", QByteArray("Za?\xF3?? Bakery")},
               {"Polish", QByteArray("Za\xBF\xF3\xB3\xE6 Bakery")}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.choice);
    encoding->setCurrentText(QLatin1String(c.choice));
    EXPECT_FALSE(w.Transactions()[0]->Selected()) << "nothing was read again";
    const QString name = QString::fromLatin1(c.choice).left(4);
    script.ThenSave(home.Path(QString()), name);
    Convert(w, script, TCSVHelper::RegularCSV);
    const QByteArray bytes = ReadAll(home.Path(name + QStringLiteral(".CSV")));
    EXPECT_TRUE(bytes.contains(c.payee)) << bytes.toStdString();
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
  }
}

// The name the save dialog proposes, in the folder of the last file read, with the target's filter; a
// cancelled dialog writes nothing.
TEST_F(ConvertTest, ProposedNames) {
  QDir().mkpath(home.Path(QStringLiteral("in")));
  ASSERT_TRUE(QFile::copy(AppFixtures() + QStringLiteral("/household.ofx"),
                          home.Path(QStringLiteral("in/bank.ofx"))));
  auto window = StartWith(script, home.Path(QStringLiteral("in")), {QStringLiteral("bank.ofx")});
  TfmMain &w = *window;
  ASSERT_EQ(w.GridModel()->rowCount(), 10);
  const QString in = home.Path(QStringLiteral("in"));
  const struct {
    QString lastFile; // empty: as read
    int target;
    QString folder, name, filter;
  } cases[] = {
      {QString(), TCSVHelper::RegularCSV, in, QStringLiteral("bank.CSV"), QStringLiteral("(*.CSV)")},
      {QString(), TCSVHelper::XLSExcel, in, QStringLiteral("bank.xls"), QStringLiteral("(*.xls)")},
      {in + QStringLiteral("/book.xlsx"), TCSVHelper::XLSXExcel, in, QStringLiteral("book-new.xlsx"),
       QStringLiteral("(*.xlsx)")},
      {in + QStringLiteral("/book.xlsx"), TCSVHelper::Xero, in, QStringLiteral("book.CSV"),
       QStringLiteral("(*.CSV)")},
      {in + QStringLiteral("/bank.csv"), TCSVHelper::RegularCSV, in, QStringLiteral("bank-new.CSV"),
       QStringLiteral("(*.CSV)")},
      {in + QStringLiteral("/bank.pdf"), TCSVHelper::FreeAgent, in, QStringLiteral("bank.CSV"),
       QStringLiteral("(*.CSV)")},
      {in + QStringLiteral("/my.statement.qif"), TCSVHelper::PositivePay, in,
       QStringLiteral("my.statement.CSV"), QStringLiteral("(*.CSV)")},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    if (!c.lastFile.isEmpty())
      Child<QLineEdit>(w, "edFileName")->setText(c.lastFile);
    ModalScript::SaveDialogSeen seen;
    script.ThenSave(QString(), QString(), &seen);
    Convert(w, script, c.target);
    EXPECT_EQ(seen.title, u"Please select folder and filename to save");
    EXPECT_EQ(seen.folder, c.folder);
    EXPECT_EQ(seen.name, c.name);
    EXPECT_EQ(seen.filters, QStringList{c.filter});
  }
  EXPECT_EQ(QDir(in).entryList(QDir::Files), QStringList{QStringLiteral("bank.ofx")}) << "nothing written";
  EXPECT_TRUE(opened.paths.isEmpty());
}

// With no transaction in the grid, "Convert" says so and writes nothing: no save dialog, no clipboard text,
// before anything was read as after a file that gave nothing.
TEST_F(ConvertTest, NothingToConvertWithAnEmptyGrid) {
  const QString folder = home.Path(QStringLiteral("in"));
  QDir().mkpath(folder);
  QFile empty(folder + QStringLiteral("/empty.csv"));
  ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
  empty.close();
  const QStringList before = QDir::current().entryList(QDir::Files | QDir::Hidden);
  auto window = StartWith(script, QString(), {});
  TfmMain &w = *window;
  ClipboardSpy spy;
  w.SetClipboardService(spy);
  for (const int target : {TCSVHelper::RegularCSV, TCSVHelper::Clipboard, TCSVHelper::XLSXExcel}) {
    script.ThenMessage();
    Convert(w, script, target);
    EXPECT_EQ(script.Messages().last(), kNothingToConvertMessage) << target;
  }
  // "File" > "Save" is the same action.
  script.ThenMessage();
  for (QAction *action : w.findChildren<QAction *>())
    if (action->text() == u"Save")
      action->trigger();
  EXPECT_TRUE(RunUntil([&] { return script.Done(); }));
  EXPECT_EQ(script.Messages().size(), 4);

  script.ThenOpen(folder, {QStringLiteral("empty.csv")});
  script.ThenMessage();
  w.btBrowseClick();
  ASSERT_TRUE(script.Done());
  ASSERT_EQ(w.GridModel()->rowCount(), 0);
  script.ThenMessage();
  Convert(w, script, TCSVHelper::RegularCSV);
  EXPECT_EQ(script.Messages().last(), kNothingToConvertMessage);

  EXPECT_TRUE(spy.text.isEmpty());
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("empty.csv")});
  EXPECT_EQ(QDir::current().entryList(QDir::Files | QDir::Hidden), before);
  EXPECT_TRUE(opened.paths.isEmpty());
}

// A workbook or clipboard write that fails for a reason the writer knows tells it: the rows an XLS sheet
// holds, the characters a cell holds, no clipboard. Nothing is written or opened.
TEST_F(ConvertTest, FailuresWithAKnownReasonTellIt) {
  // One caption row and 65,536 transactions: one row more than an XLS sheet holds.
  QByteArray rows = "Date,Description,Amount\n";
  for (int i = 0; i < 65536; ++i)
    rows += "01/02/2020,Shop " + QByteArray::number(i) + ",-1.00\n";
  QDir().mkpath(home.Path(QStringLiteral("in")));
  QFile big(home.Path(QStringLiteral("in/big.csv")));
  ASSERT_TRUE(big.open(QIODevice::WriteOnly));
  big.write(rows);
  big.close();
  auto window = StartWith(script, home.Path(QStringLiteral("in")), {QStringLiteral("big.csv")});
  TfmMain &w = *window;
  ASSERT_EQ(w.GridModel()->rowCount(), 65536);
  script.ThenSave(home.Path(QStringLiteral("out")), QStringLiteral("big"));
  script.ThenMessage();
  Convert(w, script, TCSVHelper::XLSExcel);
  EXPECT_EQ(
      script.Messages().last(),
      u"Cannot save to this file: the XLS format holds at most 65,536 rows, one of them for the captions. "
      u"Please choose \"XLSX Excel\", which holds more.");
  EXPECT_FALSE(QFile::exists(Out(QStringLiteral("big.xls"))));

  // A description longer than a cell holds.
  QFile longText(home.Path(QStringLiteral("in/long.csv")));
  ASSERT_TRUE(longText.open(QIODevice::WriteOnly));
  longText.write("Date,Description,Amount\n01/02/2020," + QByteArray(40000, 'x') + ",-1.00\n");
  longText.close();
  script.ThenOpen(home.Path(QStringLiteral("in")), {QStringLiteral("long.csv")});
  w.btBrowseClick();
  ASSERT_EQ(w.GridModel()->rowCount(), 1);
  script.ThenSave(home.Path(QStringLiteral("out")), QStringLiteral("long"));
  script.ThenMessage();
  Convert(w, script, TCSVHelper::XLSXExcel);
  EXPECT_EQ(script.Messages().last(),
            u"Cannot save to this file: a text is longer than the 32,767 characters a workbook cell holds.");
  EXPECT_FALSE(QFile::exists(Out(QStringLiteral("long.xlsx"))));

  ClipboardSpy none;
  none.answer = TClipboardPut::NoClipboard;
  w.SetClipboardService(none);
  script.ThenMessage();
  Convert(w, script, TCSVHelper::QuickbooksBatchChecks);
  EXPECT_EQ(script.Messages().last(), u"Cannot copy to clipboard: there is no clipboard to copy to.");
  EXPECT_TRUE(opened.paths.isEmpty());
}

// A typed name whose extension is replaced: when that makes it a file that exists, the window asks; "No"
// writes nothing. A name the dialog itself asked about is not asked about again.
TEST_F(ConvertTest, ReplacingAnotherFileIsAskedFirst) {
  auto window = StartWith(script, AppFixtures(), {QStringLiteral("checking.ofx")});
  TfmMain &w = *window;
  Child<QCheckBox>(w, "ckOpenAfterSave")->setChecked(false);
  const QString target = OldFile(QStringLiteral("out.CSV"));
  script.ThenSave(home.Path(QStringLiteral("out")), QStringLiteral("out.txt"));
  script.ThenAnswer(QMessageBox::No);
  Convert(w, script, TCSVHelper::RegularCSV);
  ASSERT_EQ(script.Messages().size(), 1);
  EXPECT_EQ(script.Messages()[0], target + QStringLiteral(" already exists.\nDo you want to replace it?"));
  EXPECT_EQ(ReadAll(target), "old");

  script.ThenSave(home.Path(QStringLiteral("out")), QStringLiteral("out.txt"));
  script.ThenAnswer(QMessageBox::Yes);
  Convert(w, script, TCSVHelper::RegularCSV);
  EXPECT_TRUE(ReadAll(target).startsWith("Row #,"));
}

// The name typed as it is written: the save dialog asks its own question, once, and the window no other.
// "No" leaves the dialog open for another name (here it is cancelled) and the file as it was.
TEST_F(ConvertTest, TheDialogAsksAboutTheNameItIsGiven) {
  auto window = StartWith(script, AppFixtures(), {QStringLiteral("checking.ofx")});
  TfmMain &w = *window;
  Child<QCheckBox>(w, "ckOpenAfterSave")->setChecked(false);
  const QString target = OldFile(QStringLiteral("same.CSV"));
  const QString question = QStringLiteral("same.CSV already exists.\nDo you want to replace it?");
  script.ThenSave(home.Path(QStringLiteral("out")), QStringLiteral("same.CSV"));
  script.Then([&](QWidget *box) {
    auto *asked = qobject_cast<QMessageBox *>(box);
    ASSERT_NE(asked, nullptr) << "expected the dialog's question, got " << box->metaObject()->className();
    EXPECT_EQ(asked->text(), question);
    auto *dialog = qobject_cast<QFileDialog *>(asked->parentWidget());
    ASSERT_NE(dialog, nullptr);
    asked->button(QMessageBox::No)->click();
    QTimer::singleShot(0, dialog, [dialog] { dialog->reject(); });
  });
  Convert(w, script, TCSVHelper::RegularCSV);
  EXPECT_EQ(ReadAll(target), "old");

  script.ThenSave(home.Path(QStringLiteral("out")), QStringLiteral("same.CSV"));
  script.ThenAnswer(QMessageBox::Yes);
  Convert(w, script, TCSVHelper::RegularCSV);
  EXPECT_EQ(script.Messages(), QStringList{question}) << "one question only";
  EXPECT_TRUE(ReadAll(target).startsWith("Row #,"));
}

// A typed name that ends in the target's extension in another letter case is the file written, replaced
// after the dialog's own question only; no second file appears beside it. Another extension is replaced.
TEST_F(ConvertTest, TheNameTypedKeepsTheTargetsExtension) {
  auto window = StartWith(script, AppFixtures(), {QStringLiteral("checking.ofx")});
  TfmMain &w = *window;
  Child<QCheckBox>(w, "ckOpenAfterSave")->setChecked(false);
  const struct {
    int target;
    QString typed;
    bool present; // the name typed names a file holding "old"
    QString written;
    QByteArray starts; // what the written file starts with
  } cases[] = {
      {TCSVHelper::RegularCSV, QStringLiteral("x.csv"), true, QStringLiteral("x.csv"), "Row #,"},
      {TCSVHelper::FreeAgent, QStringLiteral("agent.Csv"), false, QStringLiteral("agent.Csv"), "05/01/2020,"},
      {TCSVHelper::RegularCSV, QStringLiteral("out.txt"), false, QStringLiteral("out.CSV"), "Row #,"},
      {TCSVHelper::XLSXExcel, QStringLiteral("book.XLSX"), false, QStringLiteral("book.XLSX"), "PK"},
      {TCSVHelper::XLSExcel, QStringLiteral("old.XLS"), true, QStringLiteral("old.XLS"), "\xD0\xCF\x11\xE0"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    QDir(home.Path(QStringLiteral("out"))).removeRecursively();
    Out(c.typed); // the folder, empty
    if (c.present)
      OldFile(c.typed);
    const qsizetype asked = script.Messages().size();
    script.ThenSave(home.Path(QStringLiteral("out")), c.typed);
    if (c.present)
      script.ThenAnswer(QMessageBox::Yes);
    Convert(w, script, c.target);
    EXPECT_EQ(QDir(home.Path(QStringLiteral("out"))).entryList(QDir::Files), QStringList{c.written});
    EXPECT_TRUE(ReadAll(Out(c.written)).startsWith(c.starts));
    const QStringList questions = script.Messages().mid(asked);
    EXPECT_EQ(questions, c.present ? QStringList{c.typed + QStringLiteral(" already exists.\nDo you want to "
                                                                          "replace it?")}
                                   : QStringList{});
  }
}

// A target's hint shows after its first successful use only, also across a restart.
TEST_F(ConvertTest, HintOncePerSettingsFile) {
  {
    auto window = StartWith(script, AppFixtures(), {QStringLiteral("checking.ofx")});
    Child<QCheckBox>(*window, "ckOpenAfterSave")->setChecked(false);
    script.ThenSave(home.Path(QString()), QStringLiteral("x1"));
    script.ThenMessage();
    Convert(*window, script, TCSVHelper::Xero);
    EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("Open Xero and import the CSV file.")});
    script.ThenSave(home.Path(QString()), QStringLiteral("x2"));
    Convert(*window, script, TCSVHelper::Xero);
    EXPECT_EQ(script.Messages().size(), 1);
    window->close();
  }
  // Kept for the next start.
  TStorage stored;
  stored.AssignFile(home.IniPath());
  QStringList used;
  stored.ReadStringList(QStringLiteral("csvtargetused"), used);
  EXPECT_EQ(used, QStringList{QStringLiteral("4")});
  // A new window on the same settings shows no hint for it.
  auto again = StartWith(script, QString(), {});
  again->ReadChoice({AppFixtures() + QStringLiteral("/checking.ofx")});
  script.ThenSave(home.Path(QString()), QStringLiteral("x3"));
  Convert(*again, script, TCSVHelper::Xero);
  EXPECT_TRUE(QFileInfo::exists(home.Path(QStringLiteral("x3.CSV"))));
  EXPECT_EQ(script.Messages().size(), 1);
}

// A write or a copy that fails is told; the target does not count as used, no hint shows, nothing opens.
TEST_F(ConvertTest, FailuresAreToldAndNothingIsOpened) {
  auto window = StartWith(script, AppFixtures(), {QStringLiteral("checking.ofx")});
  TfmMain &w = *window;
  ASSERT_TRUE(Child<QCheckBox>(w, "ckOpenAfterSave")->isChecked());
  // A folder stands where the file goes (permissions stop nothing for root).
  ASSERT_TRUE(QDir().mkpath(Out(QStringLiteral("blocked.CSV"))));
  script.ThenSave(home.Path(QStringLiteral("out")), QStringLiteral("blocked.txt"));
  script.ThenAnswer(QMessageBox::Yes);
  script.ThenMessage();
  Convert(w, script, TCSVHelper::Xero);
  ASSERT_EQ(script.Messages().size(), 2);
  EXPECT_EQ(script.Messages()[1], u"Cannot save to this file: it is a folder.");
  EXPECT_TRUE(QFileInfo(Out(QStringLiteral("blocked.CSV"))).isDir());

  ClipboardSpy refusing;
  refusing.answer = TClipboardPut::NotTaken;
  w.SetClipboardService(refusing);
  script.ThenMessage();
  Convert(w, script, TCSVHelper::Clipboard);
  ASSERT_EQ(script.Messages().size(), 3);
  EXPECT_EQ(script.Messages()[2], u"Cannot copy to clipboard");
  EXPECT_TRUE(opened.paths.isEmpty());

  // Once the write succeeds, the hint shows and the file opens.
  script.ThenSave(home.Path(QStringLiteral("out")), QStringLiteral("fine"));
  script.ThenMessage();
  Convert(w, script, TCSVHelper::Xero);
  EXPECT_EQ(script.Messages().last(), u"Open Xero and import the CSV file.");
  EXPECT_EQ(opened.paths, QStringList{Out(QStringLiteral("fine.CSV"))});
}

// A file the user may not write, chosen in the save dialog and replaced after its question: the window says
// why, the file stays as it was, and nothing is opened. (Root is held to a file's bits too.)
TEST_F(ConvertTest, AFileThatMayNotBeWrittenIsToldWithTheReason) {
  auto window = StartWith(script, AppFixtures(), {QStringLiteral("checking.ofx")});
  TfmMain &w = *window;
  for (const int target : {TCSVHelper::RegularCSV, TCSVHelper::XLSXExcel}) {
    const QString name = QStringLiteral("kept") + TfmMain::OutputExtension(target);
    const QString path = OldFile(name);
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    script.ThenSave(home.Path(QStringLiteral("out")), name);
    script.ThenAnswer(QMessageBox::Yes);
    script.ThenMessage();
    Convert(w, script, target);
    EXPECT_EQ(script.Messages().last(), u"Cannot save to this file: you have no permission to write it.")
        << target;
    EXPECT_EQ(ReadAll(path), "old");
    EXPECT_EQ(QDir(home.Path(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{name});
    QFile::remove(path);
  }
  EXPECT_TRUE(opened.paths.isEmpty());
}

TEST_F(ConvertTest, NothingCheckedWritesTheHeaderOnly) {
  auto window = StartWith(script, AppFixtures(), {QStringLiteral("checking.ofx")});
  TfmMain &w = *window;
  Child<QCheckBox>(w, "ckOpenAfterSave")->setChecked(false);
  ClickCheckBox(w, 0);
  ClickCheckBox(w, 1);
  script.ThenSave(home.Path(QString()), QStringLiteral("none"));
  Convert(w, script, TCSVHelper::RegularCSV);
  const QByteArray bytes = ReadAll(home.Path(QStringLiteral("none.CSV")));
  EXPECT_TRUE(bytes.startsWith("Row #,"));
  EXPECT_EQ(bytes.count('\n'), 1);
  script.ThenSave(home.Path(QString()), QStringLiteral("pay"));
  Convert(w, script, TCSVHelper::PositivePay);
  EXPECT_EQ(ReadAll(home.Path(QStringLiteral("pay.CSV"))), QByteArray());
}

} // namespace

#include "fm_form_main_Convert_test.moc"
