/*
 * Checks an INI store that is edited in memory and meets the disk only in Load and UpdateFile;
 * FromText and ToText do the same conversion on strings. Names of sections and keys ignore case
 * but keep their first spelling, and values are kept as written, apart from line breaks. Load
 * works out the encoding, and it refuses what is not a settings file with a reason in
 * LastLoadError. The fixture supplies a temporary folder and a fixed ANSI code page, which files
 * in a legacy encoding depend on.
 */
#include <gtest/gtest.h>

#include "tests/support/QtPrinters.h"

#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/IniFile.h"
#include "platform/rtl/StringList.h"

using namespace rtl;

namespace {
class IniFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetAnsiCodePage(1252);
    // A failed assertion here keeps the test body from running without its folder.
    ASSERT_TRUE(dir_.isValid());
  }

  QString path(const char *name) const { return dir_.filePath(QString::fromLatin1(name)); }

  // A failed ASSERT returns from this helper only; the calling test goes on.
  static void writeBytes(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  QTemporaryDir dir_;
};
} // namespace

TEST_F(IniFileTest, SectionsAndKeysIgnoreCaseAndValuesStayAsWritten) {
  TIniFile ini;
  ini.WriteString("Main", "LoadPath", "\"C:\\a b\\c.csv\"");
  ini.WriteString("MAIN", "loadpath", "'x' ; y\\n");
  ini.WriteString("main", "empty", "");
  EXPECT_EQ(ini.ReadString("main", "LOADPATH", "d"), "'x' ; y\\n");
  EXPECT_EQ(ini.ReadString("main", "empty", "d"), "");
  EXPECT_EQ(ini.ReadString("main", "absent", "d"), "d");
  EXPECT_EQ(ini.ReadString("other", "LoadPath", "d"), "d");
  EXPECT_EQ(ini.ReadSections(), QStringList{"Main"});
  EXPECT_EQ(ini.ReadSection("main"), (QStringList{"LoadPath", "empty"}));
  // The second write changed the value but not the spelling of the names. Quotes, ';' and the
  // backslash are not escaped, and a blank line ends the section.
  EXPECT_EQ(ini.ToText(), "[Main]\nLoadPath='x' ; y\\n\nempty=\n\n");
}

TEST_F(IniFileTest, IntegersAndBooleansReadWithTheirDefaults) {
  struct Case {
    const char *stored;
    // -1 is the default passed in, so it marks text that is no integer, such as "1.5", a bare "0x"
    // or a number too large for an int.
    int integer;
    bool boolean;
  } cases[] = {
      {"12", 12, true},   {"0", 0, false},    {"2", 2, true},   {"yes", -1, true},
      {"0x1F", 31, true}, {"0X10", 16, true}, {"0x", -1, true}, {"1.5", -1, true},
      {"", -1, true},     {" 7", 7, true},    {"-3", -3, true}, {"99999999999", -1, true},
  };
  for (const Case &c : cases) {
    TIniFile ini;
    ini.WriteString("main", "k", c.stored);
    EXPECT_EQ(ini.ReadInteger("main", "k", -1), c.integer) << c.stored;
    // Only "0" reads as false; the other rows are true, either as a nonzero number or through the
    // default.
    EXPECT_EQ(ini.ReadBool("main", "k", true), c.boolean) << c.stored;
  }
  TIniFile ini;
  ini.WriteBool("main", "on", true);
  ini.WriteBool("main", "off", false);
  ini.WriteInteger("main", "n", -42);
  EXPECT_EQ(ini.ToText(), "[main]\non=1\noff=0\nn=-42\n\n");
  EXPECT_FALSE(ini.ReadBool("main", "missing", false));
}

TEST_F(IniFileTest, ReadsTextTrimmingNamesButNotValuesAndSkippingComments) {
  TIniFile ini;
  // A key before the first section is dropped, as is a line without '='. The value starts after
  // the first '=' with its blanks, so " key = v = w " gives " v = w ". The second [MAIN] continues
  // Main: later is added, but the first key wins.
  ini.FromText(
      "orphan=1\r\n; note\r\n [ Main ] \r\n key = v = w \r\nno separator\r\n\r\n[main_list]\r\n0=a\r\n"
      "[MAIN]\r\nlater=2\r\nkey=second\r\n");
  EXPECT_EQ(ini.ReadSections(), (QStringList{"Main", "main_list"}));
  EXPECT_EQ(ini.ReadString("main", "KEY", ""), " v = w ");
  EXPECT_EQ(ini.ReadString("main", "later", ""), "2");
  EXPECT_FALSE(ini.ValueExists("main", "orphan"));
  EXPECT_TRUE(ini.ValueExists("Main_List", "0"));
  EXPECT_FALSE(ini.ValueExists("nosuch", "0"));
}

TEST_F(IniFileTest, EraseAndDeleteRemoveOnlyWhatTheyName) {
  TIniFile ini;
  ini.WriteString("main", "a", "1");
  ini.WriteString("main", "b", "2");
  ini.WriteString("main_list", "0", "x");
  ini.DeleteKey("MAIN", "A");
  ini.DeleteKey("main", "absent");
  ini.EraseSection("Main_List");
  ini.EraseSection("absent");
  EXPECT_EQ(ini.ToText(), "[main]\nb=2\n\n");
  ini.DeleteKey("main", "b");
  // Deleting the last key leaves the section in place, empty.
  EXPECT_TRUE(ini.SectionExists("main"));
  EXPECT_EQ(ini.ReadSection("main"), QStringList());

  // A key that stands twice: the first is read and written, and once deleted the second shows; in a
  // section of a few keys and in one of many alike.
  for (const QString &more : {QString(), QString("a=\nb=\nc=\nd=\ne=\nf=\ng=\nh=\ni=\nj=\n")}) {
    SCOPED_TRACE(more.size());
    ASSERT_TRUE(ini.FromText("[s]\nk=1\nx=0\n" + more + "K=2\n[t]\nk=3\n"));
    ini.WriteString("S", "k", "one");
    EXPECT_EQ(ini.ReadString("s", "k", ""), "one");
    ini.DeleteKey("s", "k");
    EXPECT_EQ(ini.ReadString("s", "k", ""), "2");
    EXPECT_EQ(ini.ReadString("s", "X", ""), "0");
    ini.EraseSection("s");
    // Section t stood after s and must still be found once s is gone.
    EXPECT_EQ(ini.ReadString("t", "k", ""), "3");
    ini.WriteString("s", "k", "new");
    // A section written again after being erased goes to the end, without its former keys.
    EXPECT_EQ(ini.ToText(), "[t]\nk=3\n\n[s]\nk=new\n\n");
  }
}

TEST_F(IniFileTest, FileRoundTripKeepsEveryCharacter) {
  const QString file = path("settings.ini");
  const QString value = QString::fromUtf16(u"/Users/\u00e9l\u00e8ve/\u0416\u65e5 = ; [x] \"q\"");
  TIniFile ini(file);
  // A file that does not exist yet loads successfully as empty settings.
  EXPECT_TRUE(ini.Load());
  EXPECT_TRUE(ini.ReadSections().isEmpty());
  ini.WriteString("main", "savepath", value);
  // A line break inside a value would start a new line in the file, so it is saved as a blank.
  ini.WriteString("main", "broken", "line1\nline2");
  ini.WriteString("main", "padded", "  both ends ");
  ASSERT_TRUE(ini.UpdateFile());
  // A second object, so that the values come from the disk and not from memory.
  TIniFile again(file);
  ASSERT_TRUE(again.Load());
  EXPECT_EQ(again.ReadString("main", "savepath", ""), value);
  EXPECT_EQ(again.ReadString("main", "broken", ""), "line1 line2");
  EXPECT_EQ(again.ReadString("main", "padded", ""), "  both ends ");
  EXPECT_EQ(again.ReadSection("main").size(), 3);
}

TEST_F(IniFileTest, LoadReadsMarksAndLegacyCodePageAndRefusesWhatItCannotRead) {
  const QString bom = path("bom.ini");
  writeBytes(bom, "\xef\xbb\xbf[main]\nk=caf\xc3\xa9\n");
  TIniFile withBom(bom);
  ASSERT_TRUE(withBom.Load());
  EXPECT_EQ(withBom.ReadString("main", "k", ""), QString::fromUtf16(u"caf\u00e9"));
  const QString legacy = path("legacy.ini");
  // 0xe9 before a line break is not valid UTF-8, so the text is read in the ANSI code page set by
  // SetUp, 1252, where it is U+00E9.
  writeBytes(legacy, "[main]\nk=caf\xe9\n");
  TIniFile old(legacy);
  ASSERT_TRUE(old.Load());
  EXPECT_EQ(old.ReadString("main", "k", ""), QString::fromUtf16(u"caf\u00e9"));
  TIniFile folder(dir_.path());
  EXPECT_FALSE(folder.Load());
  // Without a file name there is nowhere to write.
  TIniFile unnamed;
  EXPECT_FALSE(unnamed.UpdateFile());
  TIniFile unwritable(path("no/such/dir/x.ini"));
  unwritable.WriteString("main", "k", "v");
  EXPECT_FALSE(unwritable.UpdateFile());
}

// What is no settings file is refused, never taken as empty: text without a section line (random bytes,
// another kind of file), a FIFO or device, a file over the size limit.
TEST_F(IniFileTest, LoadRefusesWhatIsNoSettingsFile) {
  QByteArray noise;
  // A fixed seed gives the same noise on each run; the unsigned arithmetic wraps by definition.
  quint32 seed = 12345;
  for (int i = 0; i < 4096; ++i) {
    seed = seed * 1103515245u + 12345u;
    noise.append(char(seed >> 24));
  }
  // Reading /dev/zero would never end, and opening a FIFO without a writer can block, so the kind
  // of file has to be known before any reading.
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path("zero.ini")));
  ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo.ini")).constData(), 0600), 0);
  using E = TIniFile::LoadError;
  const struct {
    const char *name;
    QByteArray bytes; // written unless empty
    // One section line makes a settings file, even with noise after it; keys without one do not.
    // Comments and blank lines alone are accepted. "[main]\n", "k=" and the last line break are 7
    // + 2 + 1 = 10 bytes, so a value of kMaxOwnFileBytes - 10 just reaches the limit, and one byte
    // more is refused.
    E error;
  } cases[] = {
      {"noise.ini", noise, E::NotSettings},
      {"orphans.ini", "loadpath=/x\nencoding=UTF8\n", E::NotSettings},
      {"comments.ini", "; nothing yet\n\n", E::None},
      {"section.ini", "[main]\n" + noise, E::None},
      {"limit.ini", "[main]\nk=" + QByteArray(kMaxOwnFileBytes - 10, 'v') + '\n', E::None},
      {"over.ini", "[main]\nk=" + QByteArray(kMaxOwnFileBytes - 9, 'v') + '\n', E::TooLarge},
      {"zero.ini", {}, E::NotRegular},
      {"fifo.ini", {}, E::NotRegular},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // The link and the FIFO already exist and must not be written to: opening the FIFO for writing
    // would wait for a reader.
    if (!c.bytes.isEmpty())
      writeBytes(path(c.name), c.bytes);
    TIniFile ini(path(c.name));
    EXPECT_EQ(ini.Load(), c.error == E::None);
    EXPECT_EQ(ini.LastLoadError(), c.error);
    if (c.error != E::None) {
      // A refused file must not leave part of its contents behind.
      EXPECT_TRUE(ini.ReadSections().isEmpty());
    }
  }
}
