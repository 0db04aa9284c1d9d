// PDF statements in the real window: chosen in its open dialog, passwords typed into its password prompt,
// and a message for each reason a file gave nothing.
#include <QComboBox>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QPlainTextEdit>

#include "app/core/StringConstantsFNC.h"
#include "pdf/PDFStatementParser.h"
#include "tests/app/fm_form_main_TestSupport.h"
#include "tests/support/QtPrinters.h"

using namespace Qt::StringLiterals;
using namespace fernwise_test;

namespace {

const QString kPdfFixtures = QStringLiteral(FERNWISE_FIXTURES "/pdfkit");

// Every row as "date|amount|payee|row number", in grid order.
QStringList Rows(const TfmMain &w) {
  QStringList rows;
  for (int r = 0; r < w.GridModel()->rowCount(); ++r)
    rows << Cell(w, r, kCaptionDate) + u'|' + Cell(w, r, kCaptionAmount) + u'|' + Cell(w, r, kCaptionPayee) +
                u'|' + QString::number(w.Transactions()[r]->Row());
  return rows;
}

const QStringList kCsvRows = {u"01/05/2020|-42.50|Corner Grocery|1"_s, u"01/07/2020|1,500.00|Salary ACME|2"_s,
                              u"01/09/2020|-3.20|River Cafe|3"_s};
const QStringList kPdfRows = {u"01/02/2024|-4.50|Coffee Shop|1"_s, u"01/03/2024|2,500.00|Salary ACME|2"_s};

// A window reading PDF files through the kit the build makes; its first open dialog was cancelled.
struct PdfWindow {
  PdfWindow() {
    for (const char *name :
         {"statement.pdf", "encrypted-rc4.pdf", "not-a-pdf.pdf", "truncated.pdf", "layout.pdf"})
      QFile::copy(kPdfFixtures + u'/' + QLatin1String(name), home.Path(QLatin1String(name)));
    QFile::copy(AppFixtures() + QStringLiteral("/comma.csv"), home.Path(QStringLiteral("comma.csv")));
    window = StartWith(script, QString(), {});
    window->SetPDFKitPath(QStringLiteral(FERNWISE_PDFKIT_LIBRARY));
  }
  // Files typed into the open dialog, then the password prompts answered in turn ("" cancels one); the
  // messages the read shows (closed in turn).
  QStringList Choose(const QStringList &names, const QStringList &passwords = {}, int messages = 0) {
    const qsizetype before = script.Messages().size();
    script.ThenOpen(home.Path(QString()), names);
    for (const QString &password : passwords)
      ThenPassword(password);
    for (int i = 0; i < messages; ++i)
      script.ThenMessage();
    window->findChild<QFileDialog *>(QStringLiteral("OpenDialog1"))->setProperty("fernwiseAnswered", false);
    window->btBrowseClick();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the busy cursor stayed";
    return script.Messages().mid(before);
  }
  // The password prompt: the cursor is the normal one while it is up, the busy one again once it is answered.
  void ThenPassword(const QString &typed) {
    script.Then([this, typed](QWidget *w) {
      auto *dialog = qobject_cast<QInputDialog *>(w);
      ASSERT_NE(dialog, nullptr) << "expected the password prompt, got " << w->metaObject()->className();
      EXPECT_EQ(dialog->labelText(), u"PDF Password:");
      ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
      EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::ArrowCursor);
      // Runs once the prompt is closed, from the reader's progress report.
      QTimer::singleShot(0, [this] {
        const QCursor *cursor = QGuiApplication::overrideCursor();
        cursorsAfterPrompt << (cursor ? cursor->shape() : Qt::BlankCursor);
      });
      ++prompts;
      if (typed.isEmpty()) {
        dialog->reject();
        return;
      }
      QTest::keyClicks(dialog->findChild<QLineEdit *>(), typed);
      QTest::keyClick(dialog->findChild<QLineEdit *>(), Qt::Key_Return);
    });
  }
  QString Source() const { return Child<QPlainTextEdit>(*window, "meSource")->toPlainText(); }

  TempHome home;
  ModalScript script;
  std::unique_ptr<TfmMain> window;
  int prompts = 0;
  QList<Qt::CursorShape> cursorsAfterPrompt;
};

QString Named(const QString &text, const QString &file) { return text.arg(u'"' + file + u'"'); }

// A protected file: Cancel and a wrong password are told, the right one reads it, and the password given last
// is tried first on the next read, so "Input Dates" reads it again, in its order, without asking.
TEST(fm_form_main_pdf, ProtectedFileAsksThroughTheWindow) {
  PdfWindow w;
  const QString file = QStringLiteral("encrypted-rc4.pdf");
  struct Case {
    QStringList passwords; // the answers to the prompts this read shows
    QStringList messages;
    QStringList rows;
  };
  const Case cases[] = {
      {{QString()},
       {Named(u"%1 is protected by a password. No password was given, so it cannot be read."_s, file)},
       {}},
      {{QStringLiteral("wrong")},
       {Named(u"The password is not correct for %1, so it cannot be read."_s, file)},
       {}},
      // "wrong", remembered, is tried first; the prompt comes once it is refused.
      {{QStringLiteral("secret")}, {}, kPdfRows},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.passwords.join(u',').toStdString());
    EXPECT_EQ(w.Choose({file}, c.passwords, int(c.messages.size())), c.messages);
    EXPECT_EQ(Rows(*w.window), c.rows);
  }
  EXPECT_EQ(w.prompts, 3);
  EXPECT_EQ(w.cursorsAfterPrompt, QList<Qt::CursorShape>(3, Qt::WaitCursor))
      << "the busy cursor is back while the file is read";

  Child<QComboBox>(*w.window, "InputDateFormat")->setCurrentText(QStringLiteral("D/M/Y"));
  EXPECT_EQ(w.prompts, 3);
  EXPECT_EQ(Rows(*w.window),
            (QStringList{u"02/01/2024|-4.50|Coffee Shop|1"_s, u"03/01/2024|2,500.00|Salary ACME|2"_s}))
      << "the dates are read day first";
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// A PDF file's rows follow the rows read before it in the same choice, numbered by their place; a file that
// gives nothing is told with its reason, and the rows before it stay. The "Source" tab keeps the text of the
// last CSV read.
TEST(fm_form_main_pdf, FilesThatGiveNothingAreToldWhy) {
  PdfWindow w;
  const QString csv = QStringLiteral("comma.csv");
  EXPECT_EQ(w.Choose({csv, QStringLiteral("statement.pdf")}), QStringList());
  EXPECT_EQ(Rows(*w.window), kCsvRows + QStringList({u"01/02/2024|-4.50|Coffee Shop|4"_s,
                                                     u"01/03/2024|2,500.00|Salary ACME|5"_s}));
  const QString csvSource = w.Source();
  EXPECT_TRUE(csvSource.startsWith(u"Date,Description,Debit")) << csvSource.toStdString();
  EXPECT_EQ(w.prompts, 0);

  struct Case {
    QString file;
    QString message;
  };
  const Case cases[] = {
      {QStringLiteral("layout.pdf"), kNoPDFTextMessage.toString()},
      {QStringLiteral("not-a-pdf.pdf"),
       Named(u"%1 cannot be opened as a PDF file. It may be damaged, or it is not a PDF file."_s,
             QStringLiteral("not-a-pdf.pdf"))},
      {QStringLiteral("truncated.pdf"),
       Named(u"%1 cannot be opened as a PDF file. It may be damaged, or it is not a PDF file."_s,
             QStringLiteral("truncated.pdf"))},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    EXPECT_EQ(w.Choose({csv, c.file}, {}, 1), QStringList{c.message});
    EXPECT_EQ(Rows(*w.window), kCsvRows);
    EXPECT_EQ(w.Source(), csvSource);
  }

  // A PDF file alone: the "Source" tab still shows the CSV file read before.
  EXPECT_EQ(w.Choose({QStringLiteral("statement.pdf")}), QStringList());
  EXPECT_EQ(Rows(*w.window), kPdfRows);
  EXPECT_EQ(w.Source(), csvSource);

  // The PDF kit cannot be loaded.
  w.window->SetPDFKitPath(w.home.Path(QStringLiteral("no-kit/libfernwise-pdfkit.so")));
  EXPECT_EQ(
      w.Choose({csv, QStringLiteral("layout.pdf")}, {}, 1),
      QStringList{u"PDF files cannot be read: the PDF library that comes with Fernwise cannot be loaded. "
                  u"Please install Fernwise again."_s});
  EXPECT_EQ(Rows(*w.window), kCsvRows);
  w.window->SetPDFKitPath(QStringLiteral(FERNWISE_PDFKIT_LIBRARY));

  // The file is gone when it is read again.
  EXPECT_EQ(w.Choose({QStringLiteral("statement.pdf")}), QStringList());
  const QString statement = w.home.Path(QStringLiteral("statement.pdf"));
  ASSERT_TRUE(QFile::remove(statement));
  w.script.ThenMessage();
  Child<QComboBox>(*w.window, "InputDateFormat")->setCurrentText(QStringLiteral("D/M/Y"));
  EXPECT_TRUE(w.script.Done());
  EXPECT_EQ(w.script.Messages().last(),
            Named(u"The file %1 cannot be found. It may have been moved, renamed or deleted."_s, statement));
  EXPECT_EQ(w.window->GridModel()->rowCount(), 0);
}

// The hidden library drop-down holds the reader's one library, selected.
TEST(fm_form_main_pdf, LibraryDropDownHoldsTheReadersLibraries) {
  PdfWindow w;
  auto *library = Child<QComboBox>(*w.window, "PDFLibrary");
  QStringList expected;
  TPDFStatementParser::FillPDFLibraries(expected);
  ASSERT_EQ(library->count(), 1);
  EXPECT_EQ(library->itemText(0), expected.value(0));
  EXPECT_EQ(library->currentIndex(), 0);
  EXPECT_FALSE(Child<QWidget>(*w.window, "paPDFLibrary")->isVisible());
}

} // namespace
