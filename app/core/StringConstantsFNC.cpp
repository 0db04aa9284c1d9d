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
