#pragma once
// The settings store: a key/value store on an ini file, written through to disk after every change.
//
// Single values live in section "main" (strings as they are, integers as decimal text, Booleans as "1"
// and "0"); a string list stored under K is K=count in "main" and the items under "0", "1", ... in
// section "main_K". Names compare without regard to letter case; values are kept unquoted. The file is
// UTF-8 and is replaced whole on every write.
//
// Profiles (saved column mappings) are files in a subfolder beside the ini file.
//
// Settings that cannot be read or written never stop the program: the store then keeps working in memory
// and records the fault (Fault, FaultPath) for the window to tell the user. A file that could not be read
// is never written over, so a settings file the user can still repair is not replaced by an empty one.
#include <QString>
#include <QStringList>
#include <memory>

#include "platform/rtl/Dates.h"
#include "platform/rtl/IniFile.h"

enum class TStorageFault {
  None,       // the file and the document in memory agree
  Unreadable, // the file exists but could not be read: settings are kept in memory, the file is left alone
  Unwritable, // the file or its folder could not be written: settings are kept in memory
};

class TStorage {
public:
  TStorage() = default;
  ~TStorage();
  TStorage(const TStorage &) = delete;
  TStorage &operator=(const TStorage &) = delete;

  // Binds the store to aFileName (loading it when it exists) and writes it at once.
  void AssignFile(const QString &aFileName);
  // Forgets the file without writing it: the store is inert again.
  void Detach();
  const QString &FileName() const { return FIniFileName; }

  void WriteString(const QString &key, const QString &value);
  QString ReadString(const QString &key, const QString &value) const;
  void WriteInteger(const QString &key, int value);
  // A text that is not an integer gives the default; "0x..." is read as hexadecimal.
  int ReadInteger(const QString &key, int value) const;
  // As above, and the default also for a stored value outside [min, max].
  int ReadInteger(const QString &key, int value, int min, int max) const;
  void WriteBoolean(const QString &key, bool value);
  // Any integer but 0 is True; a text that is not an integer gives the default.
  bool ReadBoolean(const QString &key, bool value) const;
  void WriteDate(const QString &key, rtl::TDateTime value);
  rtl::TDateTime ReadDate(const QString &key, rtl::TDateTime value) const;
  void WriteFloat(const QString &key, double value);
  double ReadFloat(const QString &key, double value) const;
  // Count under key, items in section "main_" + key; an empty list removes both.
  void WriteStringList(const QString &key, const QStringList &value);
  // The stored items that are not empty, in the order of their numbers below the stored count (however
  // large it is); value is left alone while no file is assigned.
  void ReadStringList(const QString &key, QStringList &value) const;
  void DeleteValue(const QString &key);
  // Writes the whole document to its file; false when it could not (or may not) be written.
  bool Flush();

  // The ini file's folder, with a trailing separator.
  QString StorageFolder() const;
  // StorageFolder + foldername, created with its parents, with a trailing separator.
  QString StorageSubfolder(const QString &foldername) const;
  QString ProfileFileName(const QString &foldername, const QString &profilename,
                          const QString &fileextension) const;
  // The first of profilename1, profilename2, ... whose file does not exist.
  QString NewProfileName(const QString &foldername, const QString &profilename,
                         const QString &fileextension) const;
  // The names (without extension) of the files in the subfolder that end with fileextension, in directory
  // order, after EmptyValue when it is not empty; nothing at all when there is no such file.
  void UpdateProfileList(const QString &foldername, const QString &fileextension, QStringList &Profiles,
                         const QString &EmptyValue) const;

  TStorageFault Fault() const { return fault_; }
  QString FaultPath() const { return FIniFileName; }

private:
  QString FIniFileName;
  std::unique_ptr<rtl::TIniFile> FIni;
  TStorageFault fault_ = TStorageFault::None;
};

// The application's store, created without a file on first use.
TStorage &AppStorage();

// Places the application's ini file: AppName.ini directly in the user's data folder when it is there,
// else in its "Kestrelton" subfolder (created when missing), and binds AppStorage to it.
void SetupStorages(const QString &AppName);

// The version shown in the title: "4.0.2", followed by "-" and the first line of originFile (its first 50
// characters, trimmed) when that file exists and the line is not empty.
QString VersionFromOrigin(const QString &originFile);
