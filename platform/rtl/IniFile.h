#pragma once
// An ini document: case-insensitive sections and keys, values kept as written (unquoted, unescaped).
// Load reads a file (UTF-8, else the ANSI code page); UpdateFile writes it back as UTF-8. A missing file
// gives an empty document. Names are trimmed when read from text, values kept whole after the first "=";
// line breaks in names and values are written as blanks. When a key stands twice in a section, reads and
// writes take the first. Sections and keys are found by hash, so reading and writing a document of n keys
// takes time linear in n.
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace rtl {

class TIniFile {
public:
  explicit TIniFile(const QString &fileName = QString());

  const QString &FileName() const { return fileName_; }
  // False when the file exists but cannot be read (the document is then empty); LastLoadError tells why.
  bool Load();
  enum class LoadError {
    None,
    Read,        // it could not be opened or read
    NotRegular,  // a FIFO, a device or a folder, never opened
    TooLarge,    // over kMaxOwnFileBytes: no settings file is
    NotSettings, // text without a single section line: random bytes, or another kind of file
  };
  LoadError LastLoadError() const { return lastLoadError_; }
  bool UpdateFile() const;
  QString ToText() const;
  // False when the text holds lines but not one section line (nothing is read then).
  bool FromText(const QString &text);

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
  // Keys fold letter case for the indexes; each index points at the first entry of its name.
  struct Section {
    QString name;
    std::vector<Entry> entries;
    QHash<QString, qsizetype> index;
    qsizetype find(const QString &key) const; // the entry's position, -1 when absent
    void add(Entry entry);
    void reindex();
  };
  Section *findSection(const QString &name);
  const Section *findSection(const QString &name) const;
  Section &addSection(const QString &name);

  QString fileName_;
  std::vector<Section> sections_;
  QHash<QString, qsizetype> sectionIndex_;
  LoadError lastLoadError_ = LoadError::None;
};

} // namespace rtl
