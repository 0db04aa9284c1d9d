#pragma once
// An ordered list of strings with the run-time library's text forms (Text, CommaText, DelimitedText,
// NAME=VALUE access) and loading with byte-order-mark detection. IndexOf ignores letter case.
#include <QString>
#include <QStringList>
#include <optional>

namespace rtl {

class TStringList {
public:
  TStringList() = default;

  int Count() const { return int(items_.size()); }
  const QString &operator[](int index) const { return items_[index]; }
  QString &operator[](int index) { return items_[index]; }
  const QStringList &Items() const { return items_; }
  QStringList &Items() { return items_; }

  int Add(const QString &s);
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

  // Reads a file; encoding from a byte-order mark, else codePage (default UTF-8 strict, falling back to
  // nothing). Returns false when the file cannot be read or does not decode.
  bool LoadFromFile(const QString &path, std::optional<int> codePage = std::nullopt);
  void LoadFromBytes(const QByteArray &bytes, int codePage);
  // Writes the Text in codePage, with the byte-order mark when writeBOM.
  bool SaveToFile(const QString &path, int codePage, bool writeBOM) const;
  // The code page found or used by the last load.
  int LoadedCodePage() const { return loadedCodePage_; }

  QChar Delimiter = ',';
  QChar QuoteChar = '"';
  QChar NameValueSeparator = '=';
  bool StrictDelimiter = false;
  QString LineBreak = QStringLiteral("\n");

private:
  QStringList items_;
  int loadedCodePage_ = 65001;
};

} // namespace rtl
