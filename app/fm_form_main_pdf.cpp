// PDF statements in the window: the reader runs over the PDF kit beside the program, the rows it gives are
// appended to the list, and a file that gave nothing is told with the reason the reader found.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>

#include "app/core/StringConstantsFNC.h"
#include "app/fm_form_main.h"
#include "app/utils_fmx.h"
#include "model/DateHelper.h"
#include "pdf/PDFStatementParser.h"
#include "readers/StatementLoader.h"

namespace {

// A cursor over the whole application while it lives (the busy one for a read, the normal one while the user
// answers a question in the middle of it), taken down on every way out.
class TOverrideCursor {
public:
  explicit TOverrideCursor(Qt::CursorShape shape) { QGuiApplication::setOverrideCursor(shape); }
  ~TOverrideCursor() { QGuiApplication::restoreOverrideCursor(); }
  TOverrideCursor(const TOverrideCursor &) = delete;
  TOverrideCursor &operator=(const TOverrideCursor &) = delete;
};

} // namespace

void TfmMain::ParsePDFFile(const QString &aFileName) {
  TParsedTransactionList found; // the reader's rows, until they move into the window's list
  TExtractFailure failure = TExtractFailure::None;
  {
    TOverrideCursor busy(Qt::WaitCursor);
    TPDFStatementParser parser(quint8(std::max(0, PDFLibrary->currentIndex())), pdfKitPath_);
    // Dates the statement prints without a hint of their order are read in the "Input Dates" order.
    TDateHelper::ResetDateOrder(InputDateOrder());
    parser.Parse(
        aFileName, found, [this](int stage, const QString &stext) { ParseCallback(stage, stext); },
        [this] {
          TOverrideCursor normal(Qt::ArrowCursor);
          return AskPDFPassword(this);
        },
        [this](TTextElement *e) { PDFVisualParse(e); });
    failure = parser.Failure();
  }
  if (found.IsEmpty()) {
    ShowMessage(this, PDFReadFailureMessage(failure, aFileName));
    return;
  }
  // The rows in the reader's order, each numbered by its place in the window's list.
  std::vector<std::unique_ptr<TParsedTransaction>> rows;
  while (!found.IsEmpty())
    rows.push_back(found.Extract(found.Count() - 1));
  const int from = transactions.Count();
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    TParsedTransaction &T = **it;
    T.SetRow(transactions.Add(std::move(*it)) + 1);
  }
  TStatementLoader::PostParse(transactions, from, DuplicatePayeeMemo->isChecked(),
                              [this](TParsedTransaction &T) { AdjustColumnWidths(T); });
  model_->Reset();
}

void TfmMain::ParseCallback(int, const QString &) {
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfmMain::PDFVisualParse(TTextElement *) {}
