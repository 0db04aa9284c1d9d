/*
 * Keeps an ini document in memory as a list of sections, each with a list of entries, both in the
 * order they were read or added. Hashes from case-folded names to list positions serve the
 * lookups, so whatever removes an element must rebuild the hash beside it. Load hands the decoded
 * file text to FromText, which replaces the whole document. The typed reads and writes go through
 * ReadString and WriteString and touch memory alone; changes reach the disk only through
 * UpdateFile.
 */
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

namespace {
// Two names are the same when they differ only in letter case.
QString folded(const QString &name) { return name.toCaseFolded(); }

// Indexes point at the first of equal names.
void indexFirst(QHash<QString, qsizetype> &index, const QString &name, qsizetype at) {
  QString key = folded(name);
  if (!index.contains(key))
    index.insert(std::move(key), at);
}
} // namespace

// A few keys are found by comparing them; a section that holds more gets its index.
constexpr size_t kIndexedFrom = 9;

qsizetype TIniFile::Section::find(const QString &key) const {
  // An empty index means a section of fewer than nine entries, not an empty one, so the search
  // falls through to the comparison loop.
  if (!index.isEmpty())
    return index.value(folded(key), -1);
  for (size_t i = 0; i < entries.size(); ++i)
    if (AnsiSameText(entries[i].key, key))
      return qsizetype(i);
  return -1;
}

void TIniFile::Section::add(Entry entry) {
  entries.push_back(std::move(entry));
  // The entry is already in the list here, hence position size - 1. The first eight entries leave
  // the index empty; the ninth makes reindex build it for all nine, and later ones are added
  // singly.
  if (!index.isEmpty())
    indexFirst(index, entries.back().key, qsizetype(entries.size()) - 1);
  else if (entries.size() >= kIndexedFrom)
    reindex();
}

void TIniFile::Section::reindex() {
  // Clearing comes before the size check: a section that shrinks from nine entries to eight must
  // end with an empty index, or find would go on using old positions.
  index.clear();
  if (entries.size() >= kIndexedFrom)
    for (qsizetype i = 0; i < qsizetype(entries.size()); ++i)
      indexFirst(index, entries[size_t(i)].key, i);
}

TIniFile::Section *TIniFile::findSection(const QString &name) {
  const auto at = sectionIndex_.constFind(folded(name));
  // The pointer leads into sections_, so it holds only until a section is added or erased.
  return at == sectionIndex_.cend() ? nullptr : &sections_[size_t(*at)];
}

const TIniFile::Section *TIniFile::findSection(const QString &name) const {
  return const_cast<TIniFile *>(this)->findSection(name);
}

TIniFile::Section &TIniFile::addSection(const QString &name) {
  // Indexed before the push, while the size is still the position the new section will take: with
  // two sections present it gets 2.
  indexFirst(sectionIndex_, name, qsizetype(sections_.size()));
  sections_.push_back(Section{name, {}, {}});
  return sections_.back();
}

bool TIniFile::Load() {
  sections_.clear();
  sectionIndex_.clear();
  lastLoadError_ = LoadError::None;
  if (fileName_.isEmpty()) {
    lastLoadError_ = LoadError::Read;
    return false;
  }
  if (!QFileInfo::exists(fileName_))
    return true;
  TStringList lines;
  if (!lines.LoadFromSmallFile(fileName_, kMaxOwnFileBytes)) {
    // A file edited by hand in the system's code page is read in that code page.
    if (lines.LastLoadError() != TStringList::LoadError::Encoding ||
        !lines.LoadFromSmallFile(fileName_, kMaxOwnFileBytes, AnsiCodePage())) {
      // An encoding error left after the second attempt has no case of its own and is reported as
      // Read.
      switch (lines.LastLoadError()) {
      case TStringList::LoadError::NotRegular:
        lastLoadError_ = LoadError::NotRegular;
        break;
      case TStringList::LoadError::TooLarge:
        lastLoadError_ = LoadError::TooLarge;
        break;
      default:
        lastLoadError_ = LoadError::Read;
      }
      return false;
    }
  }
  if (!FromText(lines.Text())) {
    lastLoadError_ = LoadError::NotSettings;
    return false;
  }
  return true;
}

bool TIniFile::UpdateFile() const {
  if (fileName_.isEmpty())
    return false;
  // Line by line, as ToText has it, without the whole text in memory.
  TLineFileWriter file(fileName_, CP_UTF8);
  if (!file.Open(false))
    return false;
  QString line;
  for (const Section &section : sections_) {
    line = u'[' + section.name + u']';
    file.AddLine(line);
    for (const Entry &entry : section.entries) {
      // Emptied with resize(0), which keeps the buffer for the next entry, where clear() would
      // release it.
      line.resize(0);
      line += entry.key;
      line += u'=';
      line += entry.value;
      file.AddLine(line);
    }
    file.AddLine(QStringView());
  }
  return file.Commit();
}

QString TIniFile::ToText() const {
  // Counts the exact length so that the text is allocated once: 4 for the brackets, the line end
  // and the blank line of a section, 2 for "=" and the line end of an entry. Section "A" with k=v
  // takes 5 + 4 = 9 characters.
  qsizetype size = 0;
  for (const Section &section : sections_) {
    size += section.name.size() + 4;
    for (const Entry &entry : section.entries)
      size += entry.key.size() + entry.value.size() + 2;
  }
  QString text;
  text.reserve(size);
  for (const Section &section : sections_) {
    text += u'[';
    text += section.name;
    text += QStringLiteral("]\n");
    for (const Entry &entry : section.entries) {
      text += entry.key;
      text += u'=';
      text += entry.value;
      text += u'\n';
    }
    text += u'\n';
  }
  return text;
}

bool TIniFile::FromText(const QString &text) {
  sections_.clear();
  sectionIndex_.clear();
  TStringList lines;
  lines.SetText(text);
  Section *current = nullptr;
  bool anyLine = false;
  bool anySection = false;
  for (const QString &raw : lines.Items()) {
    const QString line = Trim(raw);
    // Blank lines and comments are not stored, so a document written back lacks them. They do not
    // count as lines either: a text of comments alone is a valid empty document.
    if (line.isEmpty() || line.startsWith(u';'))
      continue;
    anyLine = true;
    if (line.startsWith(u'[') && line.endsWith(u']') && line.size() >= 2) {
      anySection = true;
      const QString name = Trim(line.mid(1, line.size() - 2));
      // A section header that comes again, in whatever letter case, continues the first section of
      // that name instead of starting another.
      current = findSection(name);
      if (!current)
        current = &addSection(name);
      continue;
    }
    // Split from the untrimmed line, or blanks at the end of a value would be lost: " Path = a=b "
    // gives the key "Path" and the value " a=b ". Lines before the first section or without "="
    // are skipped.
    const qsizetype eq = raw.indexOf(u'=');
    if (!current || eq < 0)
      continue;
    // The value is everything after the first "=", blanks included, so that it reads back as written.
    current->add(Entry{Trim(raw.left(eq)), raw.mid(eq + 1)});
  }
  if (anyLine && !anySection) {
    sections_.clear();
    sectionIndex_.clear();
    return false;
  }
  return true;
}

QString TIniFile::ReadString(const QString &section, const QString &key, const QString &defaultValue) const {
  const Section *s = findSection(section);
  const qsizetype at = s ? s->find(key) : -1;
  // The default stands for an absent key only; a key with nothing after "=" gives an empty string.
  return at < 0 ? defaultValue : s->entries[size_t(at)].value;
}

void TIniFile::WriteString(const QString &section, const QString &key, const QString &value) {
  Section *s = findSection(section);
  if (!s)
    s = &addSection(oneLine(section));
  // An existing entry keeps its place and the spelling of its key; a new one goes to the end of
  // the section.
  if (const qsizetype at = s->find(key); at >= 0)
    s->entries[size_t(at)].value = oneLine(value);
  else
    s->add(Entry{oneLine(key), oneLine(value)});
}

int TIniFile::ReadInteger(const QString &section, const QString &key, int defaultValue) const {
  return StrToIntDef(ReadString(section, key, QString()), defaultValue);
}

void TIniFile::WriteInteger(const QString &section, const QString &key, int value) {
  WriteString(section, key, IntToStr(value));
}

bool TIniFile::ReadBool(const QString &section, const QString &key, bool defaultValue) const {
  // The default travels as 1 or 0 and any nonzero number is true: "2" reads as true, while "yes"
  // is no integer and gives the default.
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TIniFile::WriteBool(const QString &section, const QString &key, bool value) {
  WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TIniFile::SectionExists(const QString &section) const { return findSection(section) != nullptr; }

bool TIniFile::ValueExists(const QString &section, const QString &key) const {
  const Section *s = findSection(section);
  return s && s->find(key) >= 0;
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
  if (!findSection(section))
    return;
  std::erase_if(sections_, [&](const Section &s) { return AnsiSameText(s.name, section); });
  // Sections after the erased one have moved down: with A, B and C, erasing A takes C from
  // position 2 to 1.
  sectionIndex_.clear();
  for (qsizetype i = 0; i < qsizetype(sections_.size()); ++i)
    indexFirst(sectionIndex_, sections_[size_t(i)].name, i);
}

void TIniFile::DeleteKey(const QString &section, const QString &key) {
  if (Section *s = findSection(section)) {
    if (const qsizetype at = s->find(key); at >= 0) {
      s->entries.erase(s->entries.begin() + at);
      // Later entries have moved down by one, so the old positions are void. The section itself
      // stays, even without entries, and SectionExists still finds it.
      s->reindex();
    }
  }
}

} // namespace rtl
