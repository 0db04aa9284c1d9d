#include <QFileInfo>
#include <cerrno>
#include <cmath>

#include "platform/rtl/FileReplacement.h"
#include "platform/sheets/SheetWriter.h"
#include "platform/sheets/SheetWriter_Formats.h"

namespace sheets {

struct TSheetRowWriter::TState {
  QString path;
  std::unique_ptr<rtl::TFileReplacement> replacement; // XLSX: the file being written, put in place by Finish
  std::unique_ptr<detail::TXlsxSheet> xlsx;           // XLSX: the sheet, written as the rows come
  std::unique_ptr<TSheetWriter> xls;                  // XLS: the sheet, kept and saved by Finish
  TSheetSaveFailure failure = TSheetSaveFailure::None;
  rtl::TReplaceFailure fileFailure = rtl::TReplaceFailure::None; // why the file could not be written
  bool finished = false;
  int row = 0; // the current row: no cell may go before it
};

TSheetRowWriter::TSheetRowWriter(const QString &path) : state_(std::make_unique<TState>()) {
  TState &st = *state_;
  st.path = path;
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == u"xls") {
    st.xls = std::make_unique<TSheetWriter>();
  } else if (suffix != u"xlsx") {
    Fail(TSheetSaveFailure::UnknownExtension);
  } else {
    st.replacement = std::make_unique<rtl::TFileReplacement>(path);
    if (st.replacement->IsOpen())
      st.xlsx = std::make_unique<detail::TXlsxSheet>(st.replacement->TemporaryPath(), true);
    if (!st.xlsx || !st.xlsx->IsOpen())
      FailWrite();
  }
}

TSheetRowWriter::~TSheetRowWriter() = default;

bool TSheetRowWriter::Fail(TSheetSaveFailure failure) {
  if (state_->failure == TSheetSaveFailure::None)
    state_->failure = failure;
  return false;
}

// The file could not be written: why, as the replacement tells it (errno as the failed write left it).
bool TSheetRowWriter::FailWrite() {
  const int error = errno;
  TState &st = *state_;
  if (st.failure == TSheetSaveFailure::None && st.replacement) {
    if (st.replacement->IsOpen())
      st.replacement->FailWrite(error);
    st.fileFailure = st.replacement->Failure();
  }
  return Fail(TSheetSaveFailure::CannotWrite);
}

rtl::TReplaceFailure TSheetRowWriter::FileFailure() const { return state_->fileFailure; }

// Whether a cell may be set there; a cell that may not fails the whole sheet.
bool TSheetRowWriter::Accept(int row, int column) {
  if (state_->failure != TSheetSaveFailure::None || state_->finished)
    return false;
  if (row < state_->row || column < 0)
    return Fail(TSheetSaveFailure::CannotWrite);
  if (row >= detail::kMaxRows)
    return Fail(TSheetSaveFailure::TooManyRows);
  if (column >= detail::kMaxColumns)
    return Fail(TSheetSaveFailure::TooManyColumns);
  state_->row = row;
  return true;
}

TSheetFormat TSheetRowWriter::Format(const QString &format) {
  if (state_->xls)
    return state_->xls->Format(format);
  return state_->xlsx ? state_->xlsx->Format(format) : TSheetFormat::General;
}

bool TSheetRowWriter::SetText(int row, int column, const QString &text) {
  if (!Accept(row, column))
    return false;
  if (text.size() > TSheetWriter::kMaxTextLength)
    return Fail(TSheetSaveFailure::TextTooLong);
  if (state_->xls)
    return state_->xls->SetText(row, column, text);
  return text.isEmpty() || state_->xlsx->Text(row, column, text) || FailWrite();
}

bool TSheetRowWriter::SetNumber(int row, int column, double value, TSheetFormat format) {
  if (!Accept(row, column))
    return false;
  if (!std::isfinite(value))
    return Fail(TSheetSaveFailure::InvalidValue);
  if (state_->xls)
    return state_->xls->SetNumber(row, column, value, format);
  return state_->xlsx->Number(row, column, value, format) || FailWrite();
}

bool TSheetRowWriter::SetDate(int row, int column, rtl::TDateTime date, TSheetFormat format) {
  const double serial = detail::ExcelSerial(date);
  return SetNumber(row, column, serial < 0 ? std::nan("") : serial, format);
}

TSheetSaveFailure TSheetRowWriter::Finish() {
  TState &st = *state_;
  if (st.finished)
    return st.failure;
  st.finished = true;
  if (st.xlsx && !st.xlsx->Close())
    FailWrite();
  if (st.failure != TSheetSaveFailure::None)
    return st.failure;
  if (st.xls)
    st.failure = st.xls->Save(st.path, &st.fileFailure);
  else if (!st.replacement->Commit())
    FailWrite();
  return st.failure;
}

} // namespace sheets
