#pragma once
// An ordered list of strings with the run-time library's text forms (Text, CommaText, DelimitedText,
// NAME=VALUE access) and loading with byte-order-mark detection. IndexOf ignores letter case.
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "platform/rtl/FileReplacement.h"

namespace rtl {

// The size limit of the program's own files (settings, mappings): a real one stays far below it.
constexpr qint64 kMaxOwnFileBytes = qint64(1) << 20;

class TStringList {
public:
  TStringList() = default;

  int Count() const { return int(items_.size()); }
  const QString &operator[](int index) const { return items_[index]; }
  QString &operator[](int index) { return items_[index]; }
  const QStringList &Items() const { return items_; }
  QStringList &Items() { return items_; }

  int Add(const QString &s);
  // Insert, Delete, Names and ValueFromIndex throw std::out_of_range for an index outside the list.
  void Insert(int index, const QString &s);
  void Delete(int index);
  void Clear() { items_.clear(); }
  int IndexOf(const QString &s) const;

  // Lines joined with LineBreak after each (also after the last).
  QString Text() const;
  // Split at CR, LF or CRLF; a final line break adds no empty item.
  void SetText(const QString &text);

  // Items separated by Delimiter, quoted with QuoteChar when needed; StrictDelimiter off also splits at
  // blanks and control characters.
  QString DelimitedText() const;
  void SetDelimitedText(const QString &text);
  QString CommaText() const;
  void SetCommaText(const QString &text);

  QString Names(int index) const;
  QString ValueFromIndex(int index) const;
  QString Values(const QString &name) const;
  void SetValue(const QString &name, const QString &value);
  int IndexOfName(const QString &name) const;

  // Reads a file; encoding from a byte-order mark (which is not kept), else codePage (default UTF-8).
  // UTF-8 is read strictly, other code pages put U+FFFD for bytes they cannot read. Returns false, with
  // the list emptied and LastLoadError telling why, when the file cannot be read or is not valid UTF-8.
  bool LoadFromFile(const QString &path, std::optional<int> codePage = std::nullopt);
  // As LoadFromFile on bytes in memory, always lenient.
  void LoadFromBytes(const QByteArray &bytes, int codePage);
  // As LoadFromFile, for the program's own small files (settings, mappings): only a regular file (a link
  // to one is followed) of at most maxBytes is read. A FIFO, a device or a folder fails as NotRegular
  // without being opened, a larger file as TooLarge without being read whole.
  bool LoadFromSmallFile(const QString &path, qint64 maxBytes, std::optional<int> codePage = std::nullopt);
  enum class LoadError {
    None,
    Read,       // it could not be opened or read
    Encoding,   // it is not valid UTF-8
    NotRegular, // LoadFromSmallFile: not a regular file
    TooLarge,   // LoadFromSmallFile: over its size limit
  };
  LoadError LastLoadError() const { return lastLoadError_; }
  // Writes the Text in codePage (characters it cannot hold as "?"), with the byte-order mark when
  // writeBOM; the file is replaced only once it is written whole.
  bool SaveToFile(const QString &path, int codePage, bool writeBOM) const;
  // The code page found or used by the last load.
  int LoadedCodePage() const { return loadedCodePage_; }

  QChar Delimiter = ',';
  QChar QuoteChar = '"';
  QChar NameValueSeparator = '=';
  bool StrictDelimiter = false;
  QString LineBreak = QStringLiteral("\n");

private:
  bool loadBytes(const QByteArray &bytes, std::optional<int> codePage, bool strictUtf8);

  QStringList items_;
  int loadedCodePage_ = 65001;
  LoadError lastLoadError_ = LoadError::None;
};

// Writes lines to a file in a code page (characters it cannot hold as "?"), each followed by the line break,
// without holding the whole text: lines are gathered into blocks of whole lines, and each block is encoded
// and written as it fills. The file is written beside the target and replaces it only at Commit, once
// everything was written; a writer that is destroyed without Commit leaves the old file as it was. Links,
// read-only files and long names are handled as TFileReplacement does.
class TLineFileWriter {
public:
  TLineFileWriter(const QString &path, int codePage, const QString &lineBreak = QStringLiteral("\n"));
  ~TLineFileWriter();
  // False when the file cannot be created; then nothing is written.
  bool Open(bool writeBOM);
  void AddLine(QStringView line);
  // Writes what is left and puts the file in place; false when any write failed.
  bool Commit();
  // Why Open or Commit failed; None while all goes well and once the file is in place.
  TReplaceFailure Failure() const { return failure_; }

private:
  bool write(const QByteArray &bytes);
  bool flush();

  QString path_;
  std::unique_ptr<TFileReplacement> file_;
  int codePage_;
  QString lineBreak_;
  QString block_;
  bool written_ = false;
  TReplaceFailure failure_ = TReplaceFailure::None;
};

} // namespace rtl
