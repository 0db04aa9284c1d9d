#pragma once
// A one-sheet workbook of text, number and date cells, saved as XLSX (through libxlsxwriter) or XLS (BIFF8 in
// a compound file, written here) as the file's extension says. A save writes a temporary file beside the
// target (libxlsxwriter's own temporary files too) and renames it over the target only when it is complete,
// an XLSX package checked part by part first, so a failed save leaves the old file as it was; links,
// read-only files and long names are handled as rtl::TFileReplacement does. TSheetWriter keeps every cell
// until Save; TSheetRowWriter writes an XLSX sheet row by row as the rows come, for big sheets.
//
// Files: SheetWriter.cpp (cells, saving, XLSX), SheetWriter_Rows.cpp (the row writer),
// SheetWriter_Xls.cpp (BIFF8 records and the compound file).
#include <QString>
#include <memory>
#include <vector>

#include "platform/rtl/Dates.h"
#include "platform/rtl/FileReplacement.h"

namespace sheets {

enum class TSheetSaveFailure {
  None,             // the file was written
  UnknownExtension, // neither ".xls" nor ".xlsx"
  TooManyRows,      // more rows than the format holds (XLS 65,536; XLSX 1,048,576)
  TooManyColumns,   // more columns than the format holds (XLS 256; XLSX 16,384)
  TextTooLong,      // a text of more than 32,767 characters, the most a cell holds
  InvalidValue,     // a number that is not finite, or a date before 1900
  CannotWrite,      // the file could not be written or put in place
};

// A number format registered with a writer; General is every writer's first.
enum class TSheetFormat : int { General = 0 };

class TSheetWriter {
public:
  static constexpr int kMaxTextLength = 32767;

  // Rows and columns count from 0; a cell set again takes the last value. An empty text leaves the cell
  // empty. False for a negative index or one past what any format holds.
  bool SetText(int row, int column, const QString &text);
  // format: an Excel number format code ("0.00", "#,##0.000000"); empty for General.
  bool SetNumber(int row, int column, double value, const QString &format = QString());
  // A day number (as everywhere, counted from 30 December 1899) shown with the date format given
  // ("yyyy-mm-dd", "dd/mm/yyyy hh:mm").
  bool SetDate(int row, int column, rtl::TDateTime date, const QString &format);
  // The same with a format registered once, for many cells.
  TSheetFormat Format(const QString &format);
  bool SetNumber(int row, int column, double value, TSheetFormat format);
  bool SetDate(int row, int column, rtl::TDateTime date, TSheetFormat format);

  int RowCount() const { return static_cast<int>(rows_.size()); }
  int ColumnCount() const { return columns_; }

  // By the extension, in any letter case: ".xlsx" or ".xls". When the file could not be written
  // (CannotWrite), why tells the reason where one is known (a folder in the way, no permission, a full disk).
  TSheetSaveFailure Save(const QString &path, rtl::TReplaceFailure *why = nullptr) const;

  struct TCell {
    enum Kind { Empty, Text, Number };
    Kind kind = Empty;
    QString text;
    double number = 0;
    int format = 0; // index into Formats(); 0 is General
  };
  const std::vector<std::vector<TCell>> &Rows() const { return rows_; }
  const std::vector<QString> &Formats() const { return formats_; }

private:
  TCell *Cell(int row, int column);

  std::vector<std::vector<TCell>> rows_;
  std::vector<QString> formats_{QString()};
  int columns_ = 0;
};

// A one-sheet workbook written as its rows come: an XLSX sheet goes to the file row by row, so its memory
// stays small whatever the number of rows; an XLS sheet is kept and written by Finish. Rows come in ascending
// order, the cells of a row in any order. Nothing replaces the file at path but a Finish that succeeds. A
// cell refused (an index past what the format holds, a row before the current one, a text too long, a number
// or date no cell holds) makes every later call and Finish fail, and the file at path stays as it was.
class TSheetRowWriter {
public:
  // By the extension, in any letter case: ".xlsx" or ".xls".
  explicit TSheetRowWriter(const QString &path);
  ~TSheetRowWriter();
  TSheetRowWriter(const TSheetRowWriter &) = delete;
  TSheetRowWriter &operator=(const TSheetRowWriter &) = delete;

  // format: an Excel number format code, as TSheetWriter::SetNumber takes it.
  TSheetFormat Format(const QString &format);
  bool SetText(int row, int column, const QString &text);
  bool SetNumber(int row, int column, double value, TSheetFormat format = TSheetFormat::General);
  bool SetDate(int row, int column, rtl::TDateTime date, TSheetFormat format);

  // Completes the file and puts it in place; None when it was written.
  TSheetSaveFailure Finish();
  // When the file could not be written (CannotWrite): why, where it is known; None otherwise.
  rtl::TReplaceFailure FileFailure() const;

private:
  bool Accept(int row, int column);
  bool Fail(TSheetSaveFailure failure);
  bool FailWrite();

  struct TState;
  std::unique_ptr<TState> state_;
};

// A short English description of a failure, for tools and logs.
QString SheetSaveFailureText(TSheetSaveFailure failure);

} // namespace sheets
