/*
 * Builds the texts shown when a file could not be read or gave no transactions. There is a
 * function for each kind of source, and each switches on the reason its reader reports, adding the
 * file's name or path where the file is the cause. A value that means no failure leads to a
 * general text or to an empty one. The finished messages can then be joined for several files or
 * put on one line. The functions keep no state between calls.
 */
#include "app/core/StringConstantsFNC.h"

#include <QFileInfo>

#include "pdf/PDFStatementParser.h"

namespace {

// Both reasons begin with a blank, because they are appended directly to the quoted file name.
constexpr QStringView kNoPermissionReason = u" cannot be read. You have no permission to read it.";
constexpr QStringView kMovedOrDeletedReason = u" cannot be read. It may have been moved or deleted.";

// Drops the folder: "/docs/may.csv" becomes "may.csv" in quotes.
QString Quoted(const QString &path) { return u'"' + QFileInfo(path).fileName() + u'"'; }

} // namespace

QString PDFReadFailureMessage(TExtractFailure failure, const QString &path) {
  const QString name = u'"' + QFileInfo(path).fileName() + u'"';
  switch (failure) {
  case TExtractFailure::None:
    break;
  case TExtractFailure::FileMissing:
    // Gives the whole path and not just the name, so that the folder that was looked in can be
    // seen.
    return QStringLiteral("The file ") + u'"' + path + u'"' +
           QStringLiteral(" cannot be found. It may have been moved, renamed or deleted.");
  case TExtractFailure::NoPermission:
    return name + kNoPermissionReason.toString();
  case TExtractFailure::KitMissing:
    // The cause is the installation and not the file, so no file is named.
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
  // Reached by None, and by a value that has no case above.
  return kNoPDFTextMessage.toString();
}

namespace {

// Joins the general message, an empty line, the quoted name and the reason. No blank is added
// before the reason, so the text passed in has to bring its own.
QString CannotOpenBecause(const QString &path, const QString &reason) {
  return kCannotOpenFileMessage.toString() + QStringLiteral("\n\n") + Quoted(path) + reason;
}

// A file that did not open at all: gone, or not readable.
QString CannotReadMessage(const QString &path) { return CannotOpenBecause(path, kMovedOrDeletedReason.toString()); }

} // namespace

// encoding is used in the Undecodable case only; for the other results its content does not
// matter.
QString DelimitedReadFailureMessage(TStatementLoad load, const QString &path, const QString &encoding) {
  switch (load) {
  case TStatementLoad::Loaded:
    break;
  case TStatementLoad::Unreadable:
    return CannotReadMessage(path);
  case TStatementLoad::NoPermission:
    return CannotOpenBecause(path, kNoPermissionReason.toString());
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

// The sheet failures have no case for a missing permission, so Load is asked first, and the text
// is the one a delimited file gets.
QString WorkbookReadFailureMessage(const TExcelReadResult &result, const QString &path) {
  if (result.Load == TStatementLoad::NoPermission)
    return DelimitedReadFailureMessage(result.Load, path, QString());
  // Not a recursion: the type of SheetFailure selects the overload above.
  return WorkbookReadFailureMessage(result.SheetFailure, path);
}

// These texts stand alone, without the general "Cannot open the file" message that the delimited
// and workbook texts begin with.
QString StatementReadFailureMessage(TStatementLoad load, const QString &path) {
  switch (load) {
  case TStatementLoad::Loaded:
    break;
  case TStatementLoad::Unreadable:
  case TStatementLoad::TooLarge: // only delimited text is bounded so
    // A name the system does not find, though the dialog showed it, is most often one with accents.
    if (!QFileInfo::exists(path))
      return QStringLiteral("Please rename the file, so it does not have accented characters.");
    return Quoted(path) + kMovedOrDeletedReason.toString();
  case TStatementLoad::NoPermission:
    return Quoted(path) + kNoPermissionReason.toString();
  case TStatementLoad::Undecodable:
    return TStatementLoader::CouldNotLoadText + path;
  }
  return QString();
}

QString NothingFoundMessage(TNothingFound why, const QString &path) {
  // The shared beginning of every answer but the empty one; a case adds its reason after a colon,
  // and without a known reason only a full stop follows.
  const QString found = QStringLiteral("No transactions were found in ") + Quoted(path);
  switch (why) {
  case TNothingFound::None:
    return QString();
  case TNothingFound::NoTransactions:
    break;
  case TNothingFound::Empty:
    return found + QStringLiteral(": the file is empty.");
  case TNothingFound::NotAStatement:
    // For a path that IsStatementFile accepts, the suffix names the format: "may.qif" ends in "it
    // is not a statement in the QIF format." Other paths get the text about columns.
    if (TStatementLoader::IsStatementFile(path))
      return found + QStringLiteral(": it is not a statement in the ") + QFileInfo(path).suffix().toUpper() +
             QStringLiteral(" format.");
    return found + QStringLiteral(": it has no column of dates and amounts, so it is not a statement.");
  }
  return found + u'.';
}

// A single message comes back unchanged and an empty list gives an empty text. An empty message in
// the list still gets its separator.
QString JoinFileMessages(const QStringList &messages) { return messages.join(QStringLiteral("\n\n")); }

QString MessageOnOneLine(const QString &message) {
  QString line = message;
  // The double breaks go first; replacing single ones first would leave two blanks for each empty
  // line. "A\n\nB\nC" becomes "A B C".
  line.replace(QStringLiteral("\n\n"), QStringLiteral(" "));
  line.replace(u'\n', u' ');
  return line;
}
