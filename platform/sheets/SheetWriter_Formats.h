#pragma once
// Inside the sheet writer: the file forms and putting a file in place.
#include <QByteArray>
#include <QString>
#include <QStringEncoder>
#include <QTemporaryFile>
#include <vector>

#include "platform/sheets/SheetWriter.h"

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace sheets::detail {

// The most an XLSX sheet holds, and so the most any cell index may be.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

// Writes the whole file at path, which is a fresh temporary file.
TSheetSaveFailure WriteXls(const TSheetWriter &sheet, const QString &path);

// Excel's serial of a day number (one day less before March 1900); negative for a day before 1900.
double ExcelSerial(rtl::TDateTime date);

// A file written beside its target under a temporary name, put in its place by Commit; the temporary file
// is removed when it is not.
class TReplacement {
public:
  explicit TReplacement(const QString &path);
  bool IsOpen() const { return open_; }
  const QString &TemporaryPath() const { return temporaryPath_; }
  // Gives the temporary file the old file's permissions (a new file: read and write for the owner, read for
  // the others) and renames it over the target.
  bool Commit();

private:
  QString path_;
  QTemporaryFile temporary_;
  QString temporaryPath_;
  bool open_ = false;
};

// An XLSX sheet written through libxlsxwriter, rows in ascending order; texts and numbers are checked by the
// caller. In the constant-memory form each row goes to the file once the next begins, its texts inline;
// otherwise libxlsxwriter keeps every cell until Close and writes the texts as a shared table.
class TXlsxSheet {
public:
  TXlsxSheet(const QString &path, bool constantMemory);
  ~TXlsxSheet();
  TXlsxSheet(const TXlsxSheet &) = delete;
  TXlsxSheet &operator=(const TXlsxSheet &) = delete;

  bool IsOpen() const { return worksheet_ != nullptr; }
  TSheetFormat Format(const QString &code);
  bool Text(int row, int column, const QString &text);
  bool Number(int row, int column, double value, TSheetFormat format);
  // Writes the rest and closes the file; false when any part of it failed.
  bool Close();

private:
  lxw_workbook *workbook_ = nullptr;
  lxw_worksheet *worksheet_ = nullptr;
  std::vector<lxw_format *> formats_{nullptr};
  std::vector<QString> codes_{QString()};
  QStringEncoder utf8_{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
  QByteArray buffer_;
};

} // namespace sheets::detail
