/*
 * Checks the ini-backed settings store by the bytes it leaves on disk as well as by the values it
 * hands back. A store is bound to a path with AssignFile; the tests then write through it, compare
 * the raw file and read the value again, so a slip in the file's layout and a slip in parsing show
 * separately. Later tests cover odd numbers, a store with no file, profile files, the place of the
 * application's store, paths that cannot be used, and the version text. Files are made in
 * temporary folders only.
 */
#include "app/core/settings_helper.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/OwnTemporaryFolder.h"

namespace {

// The marker for a file that cannot be opened keeps a file that is absent apart from one that is
// empty, which the first check of the next test relies on.
QByteArray FileBytes(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Opening for writing empties the file first, so a path can be used again with shorter text. The
// bytes are on disk when this returns, because the QFile closes as it goes out of scope. A failed
// ASSERT leaves only this helper, not the calling test.
void WriteBytes(const QString &path, const QByteArray &bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// Points the user's data folder at dir for the length of one test.
class DataHome {
public:
  // The old value is taken in the initializer, before the body overwrites the variable.
  explicit DataHome(const QString &dir) : old_(qgetenv("XDG_DATA_HOME")) {
    qputenv("XDG_DATA_HOME", dir.toUtf8());
  }
  ~DataHome() { qputenv("XDG_DATA_HOME", old_); }

private:
  QByteArray old_;
};

// The steps share one store and build on each other: each expected file holds what the earlier
// steps left, so adding, removing or moving a step changes the expected bytes of those after it.
TEST(settings_helper, EveryWriteLeavesTheWholeFileOnDisk) {
  QTemporaryDir dir;
  // The folder "s" does not exist yet, so AssignFile has to make it along with the file.
  const QString path = dir.filePath(QStringLiteral("s/Fernwise.ini"));
  TStorage storage;
  storage.AssignFile(path);
  EXPECT_EQ(FileBytes(path), QByteArray()) << "the file exists at once, empty";

  struct Step {
    const char *what;
    std::function<void()> write;
    QByteArray file;
    std::function<void()> check;
  };
  const std::vector<Step> steps = {
      {"absent key, then an empty value",
       [&] {
         // Reading before the write shows the default for an absent key. After it, the stored
         // empty text wins over the default, and asking for "A" finds "a".
         EXPECT_EQ(storage.ReadString(QStringLiteral("a"), QStringLiteral("def")), u"def");
         storage.WriteString(QStringLiteral("a"), QString());
       },
       "[main]\na=\n\n",
       [&] { EXPECT_EQ(storage.ReadString(QStringLiteral("A"), QStringLiteral("def")), u""); }},
      {"True is stored as 1", [&] { storage.WriteBoolean(QStringLiteral("b"), true); }, "[main]\na=\nb=1\n\n",
       [&] { EXPECT_TRUE(storage.ReadBoolean(QStringLiteral("b"), false)); }},
      {"2 reads True", [&] { storage.WriteString(QStringLiteral("b"), QStringLiteral("2")); },
       "[main]\na=\nb=2\n\n", [&] { EXPECT_TRUE(storage.ReadBoolean(QStringLiteral("b"), false)); }},
      {"yes reads the default", [&] { storage.WriteString(QStringLiteral("b"), QStringLiteral("yes")); },
       "[main]\na=\nb=yes\n\n",
       [&] {
         // Asking with both defaults proves that the answer comes from the argument and is not a
         // fixed False. The integer read falls back in the same way.
         EXPECT_FALSE(storage.ReadBoolean(QStringLiteral("b"), false));
         EXPECT_TRUE(storage.ReadBoolean(QStringLiteral("b"), true));
         EXPECT_EQ(storage.ReadInteger(QStringLiteral("b"), 7), 7);
       }},
      {"hexadecimal integers", [&] { storage.WriteString(QStringLiteral("h"), QStringLiteral("0x1F")); },
       "[main]\na=\nb=yes\nh=0x1F\n\n", [&] { EXPECT_EQ(storage.ReadInteger(QStringLiteral("h"), 0), 31); }},
      {"a list keeps its empty item on disk",
       [&] {
         // The count goes under the list's own key and the items into a section named after it,
         // numbered from 0.
         storage.WriteStringList(QStringLiteral("L"), {QStringLiteral("a"), QString(), QStringLiteral("b")});
       },
       "[main]\na=\nb=yes\nh=0x1F\nL=3\n\n[main_L]\n0=a\n1=\n2=b\n\n",
       [&] {
         // Three items are written but two come back: the empty one has its line "1=" and is
         // passed over in reading. "old" must vanish, as reading replaces the caller's list.
         QStringList read{QStringLiteral("old")};
         storage.ReadStringList(QStringLiteral("l"), read);
         EXPECT_EQ(read, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
       }},
      {"an empty list removes the count and the section",
       [&] { storage.WriteStringList(QStringLiteral("L"), {}); }, "[main]\na=\nb=yes\nh=0x1F\n\n",
       [&] {
         QStringList read{QStringLiteral("old")};
         storage.ReadStringList(QStringLiteral("L"), read);
         EXPECT_TRUE(read.isEmpty());
       }},
      {"values are kept as written",
       [&] { storage.WriteString(QStringLiteral("p"), QStringLiteral(" /tmp/a \"b\";#c=d é ")); },
       "[main]\na=\nb=yes\nh=0x1F\np= /tmp/a \"b\";#c=d \xC3\xA9 \n\n",
       [&] { EXPECT_EQ(storage.ReadString(QStringLiteral("p"), QString()), u" /tmp/a \"b\";#c=d é "); }},
      {"DeleteValue", [&] { storage.DeleteValue(QStringLiteral("B")); },
       "[main]\na=\nh=0x1F\np= /tmp/a \"b\";#c=d \xC3\xA9 \n\n",
       [&] { EXPECT_EQ(storage.ReadInteger(QStringLiteral("b"), 5), 5); }},
  };
  // Nothing flushes between the write and the comparison, so each write must reach the disk by
  // itself.
  for (const Step &step : steps) {
    SCOPED_TRACE(step.what);
    step.write();
    EXPECT_EQ(FileBytes(path), step.file);
    step.check();
  }

  // A second store has only the file to read from, so this value cannot come from the first one's
  // memory.
  TStorage again;
  again.AssignFile(path);
  EXPECT_EQ(again.ReadString(QStringLiteral("P"), QString()), u" /tmp/a \"b\";#c=d é ");
  EXPECT_EQ(FileBytes(path), steps.back().file) << "loading and writing back changes nothing";
}

// Stored numbers out of their range: a list count far above its items yields the items there are, in the
// order of their numbers and without a step per number counted; an integer read with a range outside it
// gives the default.
TEST(settings_helper, StoredNumbersOutOfRange) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Fernwise.ini"));
  // The count claims 2147483647 items, while the section holds a handful, out of order and partly
  // under keys that are not plain numbers.
  WriteBytes(path, "[main]\nL=2147483647\nneg=-5\nw=2147483647\nh=0x7FFFFFFF\nok=300\n"
                   "[main_L]\n10=ten\n2=two\n02=padded\n-1=minus\n 0 =zero\nx=other\n1=\n0=again\n"
                   "[main_neg]\n0=a\n");
  TStorage storage;
  storage.AssignFile(path);
  QStringList list{QStringLiteral("old")};
  storage.ReadStringList(QStringLiteral("L"), list);
  // Keys sort as numbers, so 0, 2, 10 and not 0, 10, 2. Blanks around a key are ignored and the
  // first entry for a number counts, hence "zero" and not "again". "02", "-1" and "x" are no item
  // numbers, and item 1 is empty.
  EXPECT_EQ(list, (QStringList{QStringLiteral("zero"), QStringLiteral("two"),
                               QStringLiteral("ten")})); // was: no answer within minutes
  // The count still limits the items: with -5 the entry "0=a" is not read, and the three items
  // from the read above are cleared.
  storage.ReadStringList(QStringLiteral("neg"), list);
  EXPECT_TRUE(list.isEmpty());
  // Values outside 0 to 1000 give the default 7; they are not moved to the nearest limit.
  for (const char *key : {"w", "h", "neg"})
    EXPECT_EQ(storage.ReadInteger(QLatin1String(key), 7, 0, 1000), 7) << key;
  EXPECT_EQ(storage.ReadInteger(QStringLiteral("ok"), 7, 0, 1000), 300);
  EXPECT_EQ(storage.ReadInteger(QStringLiteral("w"), 7), 2147483647) << "no range, no check";
}

// Without AssignFile a write is dropped, not held in memory, and that is no fault. A store whose
// file failed behaves differently and keeps its values.
TEST(settings_helper, WithoutAFileWritesNothingAndReadsDefaults) {
  TStorage storage;
  storage.WriteString(QStringLiteral("a"), QStringLiteral("x"));
  EXPECT_EQ(storage.ReadString(QStringLiteral("a"), QStringLiteral("d")), u"d");
  QStringList list{QStringLiteral("kept")};
  // With no file the caller's list is left alone, whereas a store with a file clears it when the
  // key is absent.
  storage.ReadStringList(QStringLiteral("a"), list);
  EXPECT_EQ(list, QStringList{QStringLiteral("kept")});
  EXPECT_EQ(storage.Fault(), TStorageFault::None);
}

TEST(settings_helper, ProfileNamesAndLists) {
  QTemporaryDir dir;
  TStorage storage;
  storage.AssignFile(dir.filePath(QStringLiteral("Fernwise.ini")));
  const QString folder = QStringLiteral("CSV Mappings");
  const QString ext = QStringLiteral(".csvmap");
  // The lowest free number from 1 is proposed. The same call makes the subfolder beside the ini
  // file, which the writes below need.
  EXPECT_EQ(storage.NewProfileName(folder, QStringLiteral("Mapping"), ext), u"Mapping1");
  EXPECT_TRUE(QDir(dir.filePath(folder)).exists()) << "the subfolder is created";

  QStringList profiles{QStringLiteral("old")};
  storage.UpdateProfileList(folder, ext, profiles, QStringLiteral("[auto]"));
  EXPECT_TRUE(profiles.isEmpty()) << "no EmptyValue without files";

  // Mapping2 alone leaves 1 free, so Mapping1 is proposed again; once 1 and 2 are both taken, the
  // answer is 3.
  WriteBytes(storage.ProfileFileName(folder, QStringLiteral("Mapping2"), ext), "x");
  EXPECT_EQ(storage.NewProfileName(folder, QStringLiteral("Mapping"), ext), u"Mapping1");
  WriteBytes(storage.ProfileFileName(folder, QStringLiteral("Mapping1"), ext), "x");
  EXPECT_EQ(storage.NewProfileName(folder, QStringLiteral("Mapping"), ext), u"Mapping3");

  // Only the exact extension counts.
  WriteBytes(dir.filePath(folder + QStringLiteral("/upper.CSVMAP")), "x");
  WriteBytes(dir.filePath(folder + QStringLiteral("/other.csvmap.bak")), "x");
  storage.UpdateProfileList(folder, ext, profiles, QStringLiteral("[auto]"));
  // Three entries are the extra first one and the two mappings. This is an ASSERT because the next
  // line indexes the list.
  ASSERT_EQ(profiles.size(), 3);
  EXPECT_EQ(profiles[0], u"[auto]");
  EXPECT_EQ(QStringList(profiles.mid(1)).size(), 2);
  EXPECT_TRUE(profiles.contains(QStringLiteral("Mapping1")) && profiles.contains(QStringLiteral("Mapping2")));
  // An empty extra value adds no entry, which leaves the two files.
  storage.UpdateProfileList(folder, ext, profiles, QString());
  EXPECT_EQ(profiles.size(), 2);
}

TEST(settings_helper, SetupStoragesPlacesTheFile) {
  QTemporaryDir dir;
  // Declared after the folder, so the variable is put back before the folder is deleted.
  DataHome home(dir.path());
  SetupStorages(QStringLiteral("Fernwise"));
  EXPECT_EQ(AppStorage().FileName(), dir.filePath(QStringLiteral("Kestrelton/Fernwise.ini")));
  EXPECT_TRUE(QFile::exists(AppStorage().FileName()));

  QTemporaryDir own;
  // This object saves the first folder's path as the old value. Destruction in reverse order then
  // ends with the value from before the test.
  DataHome ownHome(own.path());
  // The file must be there before SetupStorages runs: an ini file directly in the data folder is
  // used in place, and no subfolder is made.
  WriteBytes(own.filePath(QStringLiteral("Fernwise.ini")), "[main]\nx=1\n");
  SetupStorages(QStringLiteral("Fernwise"));
  EXPECT_EQ(AppStorage().FileName(), own.filePath(QStringLiteral("Fernwise.ini")));
  EXPECT_EQ(AppStorage().ReadInteger(QStringLiteral("x"), 0), 1);
  EXPECT_FALSE(QDir(own.filePath(QStringLiteral("Kestrelton"))).exists());
}

// The test above in a process of its own, with a temporary folder of its own: the store the test bound to its
// home there makes nothing there again when the program ends.
TEST(settings_helper, ATestsStoreWritesNothingOnceItsHomeIsGone) {
  // The text is the suite and name of the test above, so renaming that test means changing it here
  // too.
  EXPECT_EQ(
      fernwise_test::LeftInOwnTemporaryFolder(QStringLiteral("settings_helper.SetupStoragesPlacesTheFile")),
      QStringList());
}

// Settings that cannot be read or written leave the program working on settings in memory.
TEST(settings_helper, FaultsKeepSettingsInMemory) {
  QTemporaryDir dir;
  // A folder where the ini file must be: it cannot be read, and is never replaced.
  const QString folderIni = dir.filePath(QStringLiteral("a/Fernwise.ini"));
  ASSERT_TRUE(QDir().mkpath(folderIni));
  TStorage unreadable;
  unreadable.AssignFile(folderIni);
  EXPECT_EQ(unreadable.Fault(), TStorageFault::Unreadable);
  unreadable.WriteString(QStringLiteral("k"), QStringLiteral("v"));
  EXPECT_EQ(unreadable.ReadString(QStringLiteral("k"), QString()), u"v");
  // Flush reports that nothing reached the disk, although the value reads back from memory.
  EXPECT_FALSE(unreadable.Flush());
  EXPECT_TRUE(QFileInfo(folderIni).isDir());

  // Random bytes, a FIFO, a link to a device, a file too large for settings: read as nothing, never
  // replaced (was: the bytes were taken as an empty document and written over; the FIFO blocked the start,
  // the device never ended).
  QByteArray noise;
  // The formula gives the same bytes on each run and passes through all values from 0 to 250, the
  // zero byte included.
  for (int i = 0; i < 2048; ++i)
    noise.append(char((i * 7919 + 13) % 251));
  const QString noiseIni = dir.filePath(QStringLiteral("noise.ini"));
  WriteBytes(noiseIni, noise);
  const QString fifoIni = dir.filePath(QStringLiteral("fifo.ini"));
  // Opening a FIFO to read normally waits for a writer, and none comes here. A test that hangs at
  // this point means the store opened it that way.
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifoIni).constData(), 0600), 0);
  const QString zeroIni = dir.filePath(QStringLiteral("zero.ini"));
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zeroIni));
  const QString bigIni = dir.filePath(QStringLiteral("big.ini"));
  // The text is well-formed, 2097152 times "v" under one key, so only its size can be the reason
  // to refuse it.
  const QByteArray big = "[main]\nk=" + QByteArray(2 << 20, 'v') + '\n';
  WriteBytes(bigIni, big);
  for (const QString &file : {noiseIni, fifoIni, zeroIni, bigIni}) {
    SCOPED_TRACE(file.toStdString());
    // Each store is destroyed at the end of its turn, so the comparisons after the loop also cover
    // anything written at that moment.
    TStorage store;
    store.AssignFile(file);
    EXPECT_EQ(store.Fault(), TStorageFault::Unreadable);
    store.WriteString(QStringLiteral("k"), QStringLiteral("v"));
    EXPECT_EQ(store.ReadString(QStringLiteral("k"), QString()), u"v");
  }
  EXPECT_EQ(FileBytes(noiseIni), noise);
  EXPECT_EQ(FileBytes(bigIni), big);
  // The FIFO is judged by its file information, since reading it with FileBytes could block.
  EXPECT_EQ(QFileInfo(fifoIni).symLinkTarget(), QString());
  EXPECT_FALSE(QFileInfo(fifoIni).isFile()) << "the FIFO is still there";
  EXPECT_EQ(QFileInfo(zeroIni).symLinkTarget(), u"/dev/zero");

  // A file where the folder must be: nothing can be written.
  WriteBytes(dir.filePath(QStringLiteral("b")), "file");
  TStorage unwritable;
  // The fault names the ini file's path, not the file "b" that stands in the way.
  unwritable.AssignFile(dir.filePath(QStringLiteral("b/Fernwise.ini")));
  EXPECT_EQ(unwritable.Fault(), TStorageFault::Unwritable);
  EXPECT_EQ(unwritable.FaultPath(), dir.filePath(QStringLiteral("b/Fernwise.ini")));
  unwritable.WriteBoolean(QStringLiteral("k"), true);
  EXPECT_TRUE(unwritable.ReadBoolean(QStringLiteral("k"), false));
  EXPECT_EQ(FileBytes(dir.filePath(QStringLiteral("b"))), "file");
}

TEST(settings_helper, VersionFromOrigin) {
  QTemporaryDir dir;
  const QString origin = dir.filePath(QStringLiteral("origin.txt"));
  EXPECT_EQ(VersionFromOrigin(origin), u"4.0.2") << "no file";
  struct Case {
    QByteArray text;
    QString version;
  };
  // The first line is cut to 50 characters and trimmed after that: 47 "a" and 3 blanks fill the
  // 50, the "b"s fall away, then the blanks go. An empty first line adds no suffix, even when text
  // follows on the next.
  const Case cases[] = {
      {" beta build \nsecond line\n", QStringLiteral("4.0.2-beta build")},
      // 60 characters: the first 50 count, trimmed.
      {QByteArray(47, 'a') + "   " + QByteArray(10, 'b') + "\n",
       QStringLiteral("4.0.2-") + QString(47, u'a')},
      {"\nlater\n", QStringLiteral("4.0.2")},
      {"", QStringLiteral("4.0.2")},
  };
  for (const Case &c : cases) {
    WriteBytes(origin, c.text);
    EXPECT_EQ(VersionFromOrigin(origin), c.version) << c.text.constData();
  }
  // A folder counts like an absent file.
  EXPECT_EQ(VersionFromOrigin(dir.path()), u"4.0.2") << "a folder";
}

} // namespace
