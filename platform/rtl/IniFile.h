#pragma once
// An ini document: case-insensitive sections and keys, values kept as written (unquoted, unescaped).
// Load reads a file (UTF-8, else the ANSI code page); UpdateFile writes it back as UTF-8. A missing file
// gives an empty document. Names are trimmed when read from text, values kept whole after the first "=";
// line breaks in names and values are written as blanks.
#include <QString>
#include <QStringList>
#include <vector>

namespace rtl {

class TIniFile {
public:
  explicit TIniFile(const QString &fileName = QString());

  const QString &FileName() const { return fileName_; }
  // False when the file exists but cannot be read (the document is then empty).
  bool Load();
  bool UpdateFile() const;
  QString ToText() const;
  void FromText(const QString &text);

  QString ReadString(const QString &section, const QString &key, const QString &defaultValue) const;
  void WriteString(const QString &section, const QString &key, const QString &value);
  int ReadInteger(const QString &section, const QString &key, int defaultValue) const;
  void WriteInteger(const QString &section, const QString &key, int value);
  bool ReadBool(const QString &section, const QString &key, bool defaultValue) const;
  void WriteBool(const QString &section, const QString &key, bool value);

  bool SectionExists(const QString &section) const;
  bool ValueExists(const QString &section, const QString &key) const;
  QStringList ReadSections() const;
  QStringList ReadSection(const QString &section) const;
  void EraseSection(const QString &section);
  void DeleteKey(const QString &section, const QString &key);

private:
  struct Entry {
    QString key;
    QString value;
  };
  struct Section {
    QString name;
    std::vector<Entry> entries;
  };
  Section *findSection(const QString &name);
  const Section *findSection(const QString &name) const;

  QString fileName_;
  std::vector<Section> sections_;
};

} // namespace rtl
