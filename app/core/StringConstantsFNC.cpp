#include "app/core/StringConstantsFNC.h"

#include <QFileInfo>

#include "pdf/PDFStatementParser.h"

QString PDFReadFailureMessage(TExtractFailure failure, const QString &path) {
  const QString name = u'"' + QFileInfo(path).fileName() + u'"';
  switch (failure) {
  case TExtractFailure::None:
    break;
  case TExtractFailure::FileMissing:
    return QStringLiteral("The file ") + u'"' + path + u'"' +
           QStringLiteral(" cannot be found. It may have been moved, renamed or deleted.");
  case TExtractFailure::KitMissing:
    return QStringLiteral("PDF files cannot be read: the PDF library that comes with Fernwise cannot be "
                          "loaded. Please install Fernwise again.");
  case TExtractFailure::Damaged:
    return name +
           QStringLiteral(" cannot be opened as a PDF file. It may be damaged, or it is not a PDF file.");
  case TExtractFailure::PasswordNeeded:
    return name + QStringLiteral(" is protected by a password, and cannot be read without it.");
  case TExtractFailure::PasswordRefused:
    return QStringLiteral("The password is not correct for ") + name +
           QStringLiteral(", so it cannot be read.");
  case TExtractFailure::PasswordCancelled:
    return name + QStringLiteral(" is protected by a password. No password was given, so it cannot be read.");
  }
  return kNoPDFTextMessage.toString();
}

namespace {

QString CannotOpenBecause(const QString &path, const QString &reason) {
  return kCannotOpenFileMessage.toString() + QStringLiteral("\n\n\"") + QFileInfo(path).fileName() + u'"' +
         reason;
}

// A file that did not open at all: gone, or not readable.
QString CannotReadMessage(const QString &path) {
  return CannotOpenBecause(path, QStringLiteral(" cannot be read. It may have been moved or deleted."));
}

} // namespace

QString DelimitedReadFailureMessage(TStatementLoad load, const QString &path, const QString &encoding) {
  switch (load) {
  case TStatementLoad::Loaded:
    break;
  case TStatementLoad::Unreadable:
    return CannotReadMessage(path);
  case TStatementLoad::Undecodable:
    return CannotOpenBecause(path, QStringLiteral(" is not text in the \"") + encoding +
                                       QStringLiteral("\" encoding. Please choose another Input Encoding."));
  case TStatementLoad::TooLarge:
    return CannotOpenBecause(path, QStringLiteral(" is too large to be read."));
  }
  return kCannotOpenFileMessage.toString();
}

QString WorkbookReadFailureMessage(sheets::TSheetReadFailure failure, const QString &path) {
  using F = sheets::TSheetReadFailure;
  switch (failure) {
  case F::None:
    break;
  case F::CannotOpen:
    return CannotReadMessage(path);
  case F::NotAWorkbook:
    return CannotOpenBecause(path, QStringLiteral(" is not a workbook."));
  case F::Unsupported:
    return CannotOpenBecause(path,
                             QStringLiteral(" is a workbook of a form that cannot be read (binary XLSB)."));
  case F::Encrypted:
    return CannotOpenBecause(path, QStringLiteral(" is protected by a password, and cannot be read."));
  case F::Damaged:
    return CannotOpenBecause(path, QStringLiteral(" is damaged: its structure is broken or cut off."));
  case F::TooLarge:
    return CannotOpenBecause(path, QStringLiteral(" is too large to be read."));
  }
  return kCannotOpenFileMessage.toString();
}
