#pragma once
// Inside the sheet writer: the file forms and putting a file in place.
#include <QByteArray>
#include <QString>
#include <QStringEncoder>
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

// An XLSX sheet written through libxlsxwriter, rows in ascending order; texts and numbers are checked by the
// caller. In the constant-memory form each row goes to the file once the next begins, its texts inline;
// otherwise libxlsxwriter keeps every cell until Close and writes the texts as a shared table.
class TXlsxSheet {
public:
  // libxlsxwriter's own temporary files go to the folder of path, so a save needs room only there.
  TXlsxSheet(const QString &path, bool constantMemory);
  ~TXlsxSheet();
  TXlsxSheet(const TXlsxSheet &) = delete;
  TXlsxSheet &operator=(const TXlsxSheet &) = delete;

  bool IsOpen() const { return worksheet_ != nullptr; }
  TSheetFormat Format(const QString &code);
  bool Text(int row, int column, const QString &text);
  bool Number(int row, int column, double value, TSheetFormat format);
  // Writes the rest and closes the file; false when any part of it failed, or when a part came out short
  // (libxlsxwriter does not see a failed write of its temporary files).
  bool Close();

private:
  lxw_workbook *workbook_ = nullptr;
  lxw_worksheet *worksheet_ = nullptr;
  std::vector<lxw_format *> formats_{nullptr};
  std::vector<QString> codes_{QString()};
  QStringEncoder utf8_{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
  QByteArray buffer_;
  QByteArray path_;
  QByteArray tmpdir_;
};

// Whether every part of the XLSX package at path reads whole: each entry inflates to its checksum, and each
// XML part ends with the end tag of its root element.
bool XlsxPackageIsWhole(const QString &path);

} // namespace sheets::detail
