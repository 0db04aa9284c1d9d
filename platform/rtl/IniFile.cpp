#include "platform/rtl/IniFile.h"

#include <QFileInfo>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"

namespace rtl {

namespace {
// A line break inside a name or value would split it into lines of its own in the file; it is written
// as a blank instead.
QString oneLine(const QString &s) {
  QString out = s;
  out.replace(u'\r', u' ');
  out.replace(u'\n', u' ');
  return out;
}
} // namespace

TIniFile::TIniFile(const QString &fileName) : fileName_(fileName) {}

TIniFile::Section *TIniFile::findSection(const QString &name) {
  for (Section &section : sections_)
    if (AnsiSameText(section.name, name))
      return &section;
  return nullptr;
}

const TIniFile::Section *TIniFile::findSection(const QString &name) const {
  return const_cast<TIniFile *>(this)->findSection(name);
}

namespace {
template <typename Entries> auto findEntry(Entries &entries, const QString &key) {
  return std::find_if(entries.begin(), entries.end(),
                      [&](const auto &e) { return AnsiSameText(e.key, key); });
}
} // namespace

bool TIniFile::Load() {
  sections_.clear();
  if (fileName_.isEmpty())
    return false;
  if (!QFileInfo::exists(fileName_))
    return true;
  TStringList lines;
  if (!lines.LoadFromFile(fileName_)) {
    // A file edited by hand in the system's code page is read in that code page.
    if (lines.LastLoadError() != TStringList::LoadError::Encoding ||
        !lines.LoadFromFile(fileName_, AnsiCodePage()))
      return false;
  }
  FromText(lines.Text());
  return true;
}

bool TIniFile::UpdateFile() const {
  if (fileName_.isEmpty())
    return false;
  TStringList lines;
  lines.SetText(ToText());
  return lines.SaveToFile(fileName_, CP_UTF8, false);
}

QString TIniFile::ToText() const {
  QString text;
  for (const Section &section : sections_) {
    text += u'[' + section.name + QStringLiteral("]\n");
    for (const Entry &entry : section.entries)
      text += entry.key + u'=' + entry.value + u'\n';
    text += u'\n';
  }
  return text;
}

void TIniFile::FromText(const QString &text) {
  sections_.clear();
  TStringList lines;
  lines.SetText(text);
  Section *current = nullptr;
  for (const QString &raw : lines.Items()) {
    const QString line = Trim(raw);
    if (line.isEmpty() || line.startsWith(u';'))
      continue;
    if (line.startsWith(u'[') && line.endsWith(u']') && line.size() >= 2) {
      const QString name = Trim(line.mid(1, line.size() - 2));
      current = findSection(name);
      if (!current) {
        sections_.push_back(Section{name, {}});
        current = &sections_.back();
      }
      continue;
    }
    const qsizetype eq = raw.indexOf(u'=');
    if (!current || eq < 0)
      continue;
    // The value is everything after the first "=", blanks included, so that it reads back as written.
    current->entries.push_back(Entry{Trim(raw.left(eq)), raw.mid(eq + 1)});
  }
}

QString TIniFile::ReadString(const QString &section, const QString &key, const QString &defaultValue) const {
  const Section *s = findSection(section);
  if (!s)
    return defaultValue;
  const auto entry = findEntry(s->entries, key);
  return entry == s->entries.end() ? defaultValue : entry->value;
}

void TIniFile::WriteString(const QString &section, const QString &key, const QString &value) {
  Section *s = findSection(section);
  if (!s) {
    sections_.push_back(Section{oneLine(section), {}});
    s = &sections_.back();
  }
  const auto entry = findEntry(s->entries, key);
  if (entry == s->entries.end())
    s->entries.push_back(Entry{oneLine(key), oneLine(value)});
  else
    entry->value = oneLine(value);
}

int TIniFile::ReadInteger(const QString &section, const QString &key, int defaultValue) const {
  return StrToIntDef(ReadString(section, key, QString()), defaultValue);
}

void TIniFile::WriteInteger(const QString &section, const QString &key, int value) {
  WriteString(section, key, IntToStr(value));
}

bool TIniFile::ReadBool(const QString &section, const QString &key, bool defaultValue) const {
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TIniFile::WriteBool(const QString &section, const QString &key, bool value) {
  WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TIniFile::SectionExists(const QString &section) const { return findSection(section) != nullptr; }

bool TIniFile::ValueExists(const QString &section, const QString &key) const {
  const Section *s = findSection(section);
  return s && findEntry(s->entries, key) != s->entries.end();
}

QStringList TIniFile::ReadSections() const {
  QStringList names;
  for (const Section &section : sections_)
    names << section.name;
  return names;
}

QStringList TIniFile::ReadSection(const QString &section) const {
  QStringList keys;
  if (const Section *s = findSection(section))
    for (const Entry &entry : s->entries)
      keys << entry.key;
  return keys;
}

void TIniFile::EraseSection(const QString &section) {
  std::erase_if(sections_, [&](const Section &s) { return AnsiSameText(s.name, section); });
}

void TIniFile::DeleteKey(const QString &section, const QString &key) {
  if (Section *s = findSection(section)) {
    const auto entry = findEntry(s->entries, key);
    if (entry != s->entries.end())
      s->entries.erase(entry);
  }
}

} // namespace rtl
