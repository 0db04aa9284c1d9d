/*
 * Chooses between two statement parsers by matching a file name's upper-cased extension against
 * two fixed sets, then forwards the call. HasReader and both import overloads rest on the same two
 * tests, so a name HasReader accepts is one the imports pass on. A new extension therefore belongs
 * in those tests, not in the callers.
 */
#include "readers/ParserHelper.h"

#include "platform/rtl/Strings.h"
#include "readers/OFXParser.h"
#include "readers/QIFParser.h"

namespace {

// Extensions of the OFX family.
const QStringList &OFXExtensions() {
  static const QStringList extensions = {
      QStringLiteral("OFX"), QStringLiteral("QFX"), QStringLiteral("OFC"),
      QStringLiteral("QBO"), QStringLiteral("ASO"),
  };
  return extensions;
}

bool IsOFXExtension(const QString &ext) { return OFXExtensions().contains(ext); }

// The comparison is case-sensitive, as in the OFX test, so callers pass the upper-cased result of
// FileExtension.
bool IsQIFExtension(const QString &ext) {
  return ext == QLatin1String("QIF") || ext == QLatin1String("QMTF");
}

} // namespace

QString TParserHelper::FileExtension(const QString &filename) {
  const qsizetype dot = filename.lastIndexOf(QLatin1Char('.'));
  // A slash after the last dot means the dot belongs to a folder: "a.b/file" has no extension,
  // while "a.b/file.qif" gives "QIF".
  if (dot < 0 || filename.indexOf(QLatin1Char('/'), dot) >= 0)
    return QString();
  return rtl::UpperCase(filename.mid(dot + 1));
}

bool TParserHelper::HasReader(const QString &filename) {
  const QString ext = FileExtension(filename);
  return IsOFXExtension(ext) || IsQIFExtension(ext);
}

int TParserHelper::GetImportTransactions(const QString &filename, const QStringList &Lines,
                                         TParsedTransactionList &transactions,
                                         const TLoadCallback &LoadCallback, const QString &aDateFormat,
                                         const QString &aCurrency) {
  const QString ext = FileExtension(filename);
  if (IsOFXExtension(ext))
    return TOFXParser::ParseStrings(Lines, transactions, LoadCallback);
  if (IsQIFExtension(ext))
    return TQIFParser::ParseStrings(Lines, transactions, LoadCallback, aDateFormat, aCurrency);
  return 0;
}

int TParserHelper::GetImportTransactions(const QString &filename, const TLineSource &Lines,
                                         TParsedTransactionList &transactions,
                                         const TLoadCallback &LoadCallback, const QString &aDateFormat,
                                         const QString &aCurrency) {
  const QString ext = FileExtension(filename);
  if (IsOFXExtension(ext))
    return TOFXParser::ParseLines(Lines, transactions, LoadCallback);
  // Tested before the first line is drawn, so an unknown extension leaves the source unread.
  if (!IsQIFExtension(ext))
    return 0;
  QStringList list;
  // The QIF reader looks ahead in a complete list, so each view is copied into a string of its own
  // first.
  for (QStringView line; Lines(line);)
    list.append(line.toString());
  return TQIFParser::ParseStrings(list, transactions, LoadCallback, aDateFormat, aCurrency);
}
