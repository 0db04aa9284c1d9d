/*
 * Turns typed settings into ini text and back, on one document held in memory and written out
 * after each change. Scalar writers go through WriteString, while lists and deletions edit the
 * document themselves; both ways end in Flush, which decides whether the disk may be touched and
 * keeps the outcome in fault_. Until AssignFile binds a file, writers do nothing and readers leave
 * the caller with its own value. The rest derives profile paths from the ini file's folder, holds
 * the one application store and builds the version text.
 */
#include "app/core/settings_helper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <map>

#include "platform/rtl/Numbers.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/UnitState.h"

namespace {
const QString kMain = QStringLiteral("main");

QString ListSection(const QString &key) { return QStringLiteral("main_") + key; }

QString WithSeparator(const QString &folder) { return folder.endsWith(u'/') ? folder : folder + u'/'; }
} // namespace

// A store that must not write on its way out has to be detached first: without a document Flush
// returns at once.
TStorage::~TStorage() { Flush(); }

void TStorage::AssignFile(const QString &aFileName) {
  // The old document goes out while FIniFileName still names its file, because Flush takes the
  // folder to create from that name.
  if (FIni)
    Flush();
  FIniFileName = aFileName;
  FIni = std::make_unique<rtl::TIniFile>(aFileName);
  // The result has to be in fault_ before the Flush below: with Unreadable set, that Flush returns
  // early and the file that failed to load stays as it is.
  fault_ = FIni->Load() ? TStorageFault::None : TStorageFault::Unreadable;
  Flush();
}

void TStorage::Detach() {
  FIni.reset();
  FIniFileName.clear();
  fault_ = TStorageFault::None;
}

bool TStorage::Flush() {
  if (!FIni)
    return true;
  // Unreadable lasts until AssignFile or Detach. Unwritable does not: each later Flush tries again
  // and clears it on success.
  if (fault_ == TStorageFault::Unreadable)
    return false;
  const bool written = QDir().mkpath(QFileInfo(FIniFileName).absolutePath()) && FIni->UpdateFile();
  fault_ = written ? TStorageFault::None : TStorageFault::Unwritable;
  return written;
}

void TStorage::WriteString(const QString &key, const QString &value) {
  if (!FIni)
    return;
  FIni->WriteString(kMain, key, value);
  Flush();
}

QString TStorage::ReadString(const QString &key, const QString &value) const {
  return FIni ? FIni->ReadString(kMain, key, value) : value;
}

void TStorage::WriteInteger(const QString &key, int value) { WriteString(key, rtl::IntToStr(value)); }

int TStorage::ReadInteger(const QString &key, int value) const {
  return FIni ? rtl::StrToIntDef(FIni->ReadString(kMain, key, QString()), value) : value;
}

int TStorage::ReadInteger(const QString &key, int value, int min, int max) const {
  const int stored = ReadInteger(key, value);
  // The default is not checked against the range: with value 0, min 1 and max 9, a stored 12 gives
  // 0.
  return stored >= min && stored <= max ? stored : value;
}

void TStorage::WriteBoolean(const QString &key, bool value) {
  WriteString(key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TStorage::ReadBoolean(const QString &key, bool value) const {
  return ReadInteger(key, value ? 1 : 0) != 0;
}

void TStorage::WriteDate(const QString &key, rtl::TDateTime value) {
  WriteString(key, rtl::DateToStr(value));
}

rtl::TDateTime TStorage::ReadDate(const QString &key, rtl::TDateTime value) const {
  rtl::TDateTime date = 0;
  return FIni && rtl::TryStrToDate(FIni->ReadString(kMain, key, QString()), date) ? date : value;
}

void TStorage::WriteFloat(const QString &key, double value) { WriteString(key, rtl::FloatToStr(value)); }

double TStorage::ReadFloat(const QString &key, double value) const {
  return FIni ? rtl::StrToFloatDef(FIni->ReadString(kMain, key, QString()), value) : value;
}

void TStorage::WriteStringList(const QString &key, const QStringList &value) {
  if (!FIni)
    return;
  // The count goes straight to the document, not through this class's WriteInteger, so a list
  // costs one write of the file at the end instead of one for each entry.
  if (value.isEmpty())
    FIni->DeleteKey(kMain, key);
  else
    FIni->WriteInteger(kMain, key, int(value.size()));
  // Without this, shortening a list from three items to one would leave the old "1" and "2" in the
  // section.
  if (FIni->SectionExists(ListSection(key)))
    FIni->EraseSection(ListSection(key));
  for (qsizetype i = 0; i < value.size(); ++i)
    FIni->WriteString(ListSection(key), rtl::IntToStr(i), value[i]);
  Flush();
}

void TStorage::ReadStringList(const QString &key, QStringList &value) const {
  if (!FIni)
    return;
  value.clear();
  const int count = FIni->ReadInteger(kMain, key, 0);
  // The items under "0" to count - 1, in that order, taken from the keys the section holds: a stored count
  // far above the items costs nothing.
  const QString section = ListSection(key);
  // Ordered by number, so item 2 comes before item 10 whatever order the section has.
  std::map<int, QString> items;
  for (const QString &name : FIni->ReadSection(section)) {
    int i = 0;
    // Only a number's own spelling counts: "01" parses to 1 but differs from "1" and is skipped,
    // so it cannot compete with the real item 1.
    if (rtl::TryStrToInt(name, i) && i >= 0 && i < count && rtl::IntToStr(i) == name)
      items.try_emplace(i, FIni->ReadString(section, name, QString()));
  }
  for (const auto &[i, item] : items)
    if (!item.isEmpty())
      value.append(item);
}

void TStorage::DeleteValue(const QString &key) {
  if (!FIni)
    return;
  FIni->DeleteKey(kMain, key);
  Flush();
}

QString TStorage::StorageFolder() const { return WithSeparator(QFileInfo(FIniFileName).path()); }

QString TStorage::StorageSubfolder(const QString &foldername) const {
  const QString folder = WithSeparator(StorageFolder() + foldername);
  // Asking for the path already creates the folder, and the profile methods below all come through
  // here, even when they only look.
  QDir().mkpath(folder);
  return folder;
}

QString TStorage::ProfileFileName(const QString &foldername, const QString &profilename,
                                  const QString &fileextension) const {
  return StorageSubfolder(foldername) + profilename + fileextension;
}

QString TStorage::NewProfileName(const QString &foldername, const QString &profilename,
                                 const QString &fileextension) const {
  // Gaps are used again: with only Mapping2 on disk the result is Mapping1. Nothing is reserved,
  // so the same name comes back until its file exists.
  for (int i = 1;; ++i) {
    const QString name = profilename + rtl::IntToStr(i);
    if (!QFileInfo::exists(ProfileFileName(foldername, name, fileextension)))
      return name;
  }
}

void TStorage::UpdateProfileList(const QString &foldername, const QString &fileextension,
                                 QStringList &Profiles, const QString &EmptyValue) const {
  Profiles.clear();
  const QStringList entries =
      QDir(StorageSubfolder(foldername))
          .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Unsorted);
  for (const QString &entry : entries) {
    if (!entry.endsWith(fileextension, Qt::CaseSensitive))
      continue;
    // Added just before the first match, so EmptyValue sits at index 0 and the profiles start at
    // 1.
    if (Profiles.isEmpty() && !EmptyValue.isEmpty())
      Profiles.append(EmptyValue);
    // Only the last dot cuts: "Bank.2.csvmap" becomes "Bank.2".
    const qsizetype dot = entry.lastIndexOf(u'.');
    Profiles.append(dot < 0 ? entry : entry.left(dot));
  }
}

namespace {
std::unique_ptr<TStorage> &AppStorageSlot() {
  static std::unique_ptr<TStorage> storage;
  return storage;
}

// Tests start from a store without a file; the one they leave behind is dropped, not written.
void ResetSettingsHelper() {
  // Replacing the slot destroys the old store, whose destructor would otherwise write its file.
  if (AppStorageSlot())
    AppStorageSlot()->Detach();
  AppStorageSlot() = std::make_unique<TStorage>();
}
FERNWISE_UNIT_RESET(ResetSettingsHelper);
} // namespace

TStorage &AppStorage() {
  if (!AppStorageSlot())
    AppStorageSlot() = std::make_unique<TStorage>();
  return *AppStorageSlot();
}

void SetupStorages(const QString &AppName) {
  QString base = WithSeparator(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
  if (AppName.isEmpty())
    return;
  const QString name = AppName + QStringLiteral(".ini");
  if (!QFileInfo(base + name).isFile()) {
    base += QStringLiteral("Kestrelton/");
    QDir().mkpath(base);
  }
  AppStorage().AssignFile(base + name);
}

QString VersionFromOrigin(const QString &originFile) {
  QString version = QStringLiteral("4.0.2");
  QFile file(originFile);
  if (!QFileInfo(originFile).isFile() || !file.open(QIODevice::ReadOnly))
    return version;
  QString line = QString::fromUtf8(file.readLine());
  // Takes off both characters of a CR LF ending. A first line "beta 3" then gives "4.0.2-beta 3".
  while (line.endsWith(u'\n') || line.endsWith(u'\r'))
    line.chop(1);
  const QString extra = rtl::Trim(line.left(50));
  if (!extra.isEmpty())
    version += u'-' + extra;
  return version;
}
