// The layout record and ".csvmap" mapping files: bytes written, entries read back, malformed entries.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "model/DateHelper.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/StringList.h"
#include "readers/CSVParser.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/StatementTestSettings.h"

namespace {

// Each test gets a new fixture object, so `dir` is a fresh temporary folder for every test and is
// deleted with its contents when the object goes. Files of the same name in two tests can't meet.
class CSVConfigTest : public ::testing::Test {
protected:
  // A failed ASSERT here keeps the test body from running, so no test goes on to write into a
  // folder that could not be created.
  void SetUp() override {
    FixStatementReadingSettings();
    ASSERT_TRUE(dir.isValid());
  }

  // Feeds entries straight to the parser without a file, so these tests cover only keys and
  // values, not encoding or line ends.
  static TCSVConfig FromLines(const QStringList &lines) {
    rtl::TStringList list;
    list.Items() = lines;
    return CSVConfigFromStrings(list);
  }

  QTemporaryDir dir;
};

TEST_F(CSVConfigTest, ResetConfigurationTakesDateOrderAndListSeparatorOfTheMoment) {
  // The settings must be changed before InitCSVConfig, which copies them into the record at the
  // moment of the call.
  rtl::FormatSettings().ListSeparator = u';';
  TDateHelper::SetPreferredDateFormat(QStringLiteral("d/m/y"));
  const TCSVConfig c = InitCSVConfig();
  EXPECT_EQ(c.CDateFormat, QStringLiteral("d/m/y"));
  EXPECT_EQ(c.CFieldSeparator, QChar(u';'));
  EXPECT_TRUE(c.CHasHeader);
  EXPECT_EQ(c.StartLine, 1);
  EXPECT_FALSE(c.ReadyWithoutReview);
  EXPECT_TRUE(c.DateField.isEmpty());

  // The start line, header flag and separator get values that differ from the reset ones (4, false
  // and '|' against 1, true and ';'). CopyCSVFormat therefore can't pass by returning a plain
  // reset record; it has to carry these over while dropping the column names.
  TCSVConfig mapped = c;
  mapped.DateField = QStringLiteral("Date");
  mapped.StartLine = 4;
  mapped.CHasHeader = false;
  mapped.CFieldSeparator = u'|';
  const TCSVConfig format = CopyCSVFormat(mapped);
  EXPECT_TRUE(format.DateField.isEmpty());
  EXPECT_EQ(format.StartLine, 4);
  EXPECT_FALSE(format.CHasHeader);
  EXPECT_EQ(format.CFieldSeparator, QChar(u'|'));
}

TEST_F(CSVConfigTest, WritesTheMappingFileBytesAndReadsThemBack) {
  TCSVConfig c = InitCSVConfig();
  c.DateField = QStringLiteral("Date");
  c.AmountField = QStringLiteral("Amount");
  const QString path = dir.filePath(QStringLiteral("bank.csvmap"));
  ASSERT_TRUE(SaveCSVConfig(c, path));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The file is opened without the text flag, so the bytes arrive untranslated and the line feeds
  // are checked as written on every platform. Fields left empty produce no line at all.
  EXPECT_EQ(file.readAll(),
            QByteArray("\xEF\xBB\xBF"
                       "DATE=Date\nAMOUNT=Amount\nHASHEADER=1\nSTARTLINE=1\nFIELDSEPARATOR=,\n"));

  TCSVConfig back;
  // The file has no MEMO line, so the comparison holds only if loading replaces the whole record
  // instead of laying the entries over the old values.
  back.MemoField = QStringLiteral("stale");
  ASSERT_TRUE(LoadCSVConfig(path, back));
  EXPECT_EQ(back, c);
}

TEST_F(CSVConfigTest, EveryStoredEntryKeepsItsKeyOrderAndSurvivesASaveAndLoad) {
  TCSVConfig c = InitCSVConfig();
  c.NameField = QStringLiteral(" Payee"); // a leading blank is kept
  c.MemoField = QStringLiteral("Text=Value");
  c.ColumnTypeField = QStringLiteral("Type");
  c.Split8CategoryField = QStringLiteral("Cat 8");
  c.BalanceField = QStringLiteral("Saldo");
  c.OutputAccountQIFType = QStringLiteral("Bank");
  c.OutputAccountIIFType = QStringLiteral("BANK"); // never stored
  c.TickerField = QStringLiteral("Symbol");
  // The tab ends up as the last character of its line in the file, so the load below succeeds only
  // if line ends are not trimmed.
  c.CFieldSeparator = u'\t';
  c.StartLine = 3;
  c.CHasHeader = false;
  rtl::TStringList list;
  CSVConfigToStrings(c, list);
  // The expected order is the writer's own, not that of the assignments above: NAME was set before
  // MEMO but comes after it.
  EXPECT_EQ(list.Items(), (QStringList{
                              QStringLiteral("MEMO=Text=Value"),
                              QStringLiteral("NAME= Payee"),
                              QStringLiteral("COLUMNTYPE=Type"),
                              QStringLiteral("SPLIT8CATEGORY=Cat 8"),
                              QStringLiteral("BALANCE=Saldo"),
                              QStringLiteral("HASHEADER=0"),
                              QStringLiteral("STARTLINE=3"),
                              QStringLiteral("FIELDSEPARATOR=\t"),
                              QStringLiteral("OUTPUTACCOUNTQIFTYPE=Bank"),
                              QStringLiteral("TICKER=Symbol"),
                          }));
  const QString path = dir.filePath(QStringLiteral("tab.csvmap"));
  ASSERT_TRUE(SaveCSVConfig(c, path));
  TCSVConfig back;
  ASSERT_TRUE(LoadCSVConfig(path, back));
  // The IIF type never reached the file, so it is cleared in the expected record before comparing.
  c.OutputAccountIIFType.clear();
  EXPECT_EQ(back, c);
}

// Each bad entry falls back by itself. HASHEADER is true only for exactly "1", and a missing one
// reads as false although InitCSVConfig sets true. STARTLINE falls back to 1 when it is below 1,
// not a number or too large for an int: 2147483647 is kept, 99999999999 is not. FIELDSEPARATOR
// takes the first character, so ";|" gives ';', and an empty value gives the comma.
TEST_F(CSVConfigTest, ReadsMalformedEntriesWithoutFailing) {
  const struct {
    QStringList lines;
    bool hasHeader;
    int startLine;
    QChar separator;
  } cases[] = {
      {{QStringLiteral("hasheader=1")}, true, 1, u','},
      {{QStringLiteral("HASHEADER=true")}, false, 1, u','},
      {{QStringLiteral("HASHEADER=1 ")}, false, 1, u','},
      {{QStringLiteral("HASHEADER=0"), QStringLiteral("HASHEADER=1")}, false, 1, u','}, // the first counts
      {{QStringLiteral("STARTLINE=0")}, false, 1, u','},
      {{QStringLiteral("STARTLINE=-3")}, false, 1, u','},
      {{QStringLiteral("STARTLINE=abc")}, false, 1, u','},
      {{QStringLiteral("STARTLINE=4")}, false, 4, u','},
      {{QStringLiteral("STARTLINE=2147483647")}, false, 2147483647, u','},
      {{QStringLiteral("STARTLINE=99999999999")}, false, 1, u','},
      {{QStringLiteral("FIELDSEPARATOR=;|")}, false, 1, u';'},
      {{QStringLiteral("FIELDSEPARATOR=")}, false, 1, u','},
      {{QStringLiteral("no equals sign"), QStringLiteral("=orphan value")}, false, 1, u','},
      {{}, false, 1, u','},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.lines.join(u'|').toStdString());
    const TCSVConfig config = FromLines(c.lines);
    EXPECT_EQ(config.CHasHeader, c.hasHeader);
    EXPECT_EQ(config.StartLine, c.startLine);
    EXPECT_EQ(config.CFieldSeparator, c.separator);
  }
  // The key ends at the first equals sign; later ones belong to the value.
  EXPECT_EQ(FromLines({QStringLiteral("MEMO=Text=Value")}).MemoField, QStringLiteral("Text=Value"));
  // Keys that differ only in case are the same key, so the second entry is a duplicate and loses
  // to the first.
  EXPECT_EQ(FromLines({QStringLiteral("memo=lower"), QStringLiteral("MEMO=upper")}).MemoField,
            QStringLiteral("lower"));
}

TEST_F(CSVConfigTest, PayeeKeyFillsTheNameOnlyWhenNameIsMissing) {
  EXPECT_EQ(FromLines({QStringLiteral("PAYEE=Description")}).NameField, QStringLiteral("Description"));
  EXPECT_EQ(FromLines({QStringLiteral("NAME=To"), QStringLiteral("PAYEE=Description")}).NameField,
            QStringLiteral("To"));
  // A NAME entry with an empty value counts as missing, so PAYEE still fills the field.
  EXPECT_EQ(FromLines({QStringLiteral("NAME="), QStringLiteral("PAYEE=Description")}).NameField,
            QStringLiteral("Description"));
}

// Callers can rely on two things after a failed load: the result is false, and the date column
// they passed in is still there.
TEST_F(CSVConfigTest, AMappingThatCannotBeReadIsNeverTakenAsAnEmptyOne) {
  TCSVConfig c = InitCSVConfig();
  c.DateField = QStringLiteral("kept");
  EXPECT_FALSE(LoadCSVConfig(dir.filePath(QStringLiteral("missing.csvmap")), c));
  const QString bad = dir.filePath(QStringLiteral("latin1.csvmap"));
  QFile file(bad);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The byte E4 would start a three-byte UTF-8 sequence, but a line feed follows. It sits in the
  // second line, so a valid first line is not enough for the load to succeed.
  file.write("MEMO=Verwendungszweck\nDATE=Buchungstag \xE4\n"); // not UTF-8, no byte-order mark
  // Closing flushes the buffered bytes; without it the load could find an empty or partial file.
  file.close();
  EXPECT_FALSE(LoadCSVConfig(bad, c));
  EXPECT_EQ(c.DateField, QStringLiteral("kept"));

  // A folder in place of the file: nothing written, and the folder is left alone.
  const QString folder = dir.filePath(QStringLiteral("taken"));
  ASSERT_TRUE(QDir().mkdir(folder));
  EXPECT_FALSE(SaveCSVConfig(c, folder));
  // Missing parent folders make the save fail.
  EXPECT_FALSE(SaveCSVConfig(c, dir.filePath(QStringLiteral("no/such/folder/x.csvmap"))));
}

TEST_F(CSVConfigTest, AMappingWithAByteOrderMarkIsReadInItsEncoding) {
  const QString path = dir.filePath(QStringLiteral("utf16.csvmap"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  QByteArray bytes("\xFF\xFE");
  // Each ASCII character followed by a zero byte is one little-endian UTF-16 unit, matching the FF
  // FE mark. The three entries end in CR LF, CR and LF, so each kind of line end has to separate
  // entries.
  for (const char c : QByteArray("DATE=Datum\r\nFIELDSEPARATOR=;\rHASHEADER=1\n"))
    bytes.append(c).append('\0');
  file.write(bytes);
  file.close();
  TCSVConfig c;
  ASSERT_TRUE(LoadCSVConfig(path, c));
  EXPECT_EQ(c.DateField, QStringLiteral("Datum"));
  EXPECT_EQ(c.CFieldSeparator, QChar(u';'));
  EXPECT_TRUE(c.CHasHeader);
}

TEST_F(CSVConfigTest, MappedColumnsListsColumnNamesButNoOutputValues) {
  TCSVConfig c = InitCSVConfig();
  c.DateField = QStringLiteral("Date");
  c.AmountInField = QStringLiteral("Amount");
  c.AmountOutField = QStringLiteral("Amount");
  c.NotesField = QStringLiteral("Notes");
  c.OutputAccountName = QStringLiteral("Checking");
  c.OutputAccountIIFType = QStringLiteral("BANK");
  QStringList list{QStringLiteral("kept")};
  // The names are appended, so the entry already in the list stays. Two fields mapped to the same
  // column give its name twice.
  MappedColumns(c, list);
  // Sorting frees the check from the order in which names are appended. The comparison is
  // case-sensitive, which puts "kept" after the capitalised names.
  list.sort();
  EXPECT_EQ(list, (QStringList{QStringLiteral("Amount"), QStringLiteral("Amount"), QStringLiteral("Date"),
                               QStringLiteral("Notes"), QStringLiteral("kept")}));
}

TEST_F(CSVConfigTest, ProcessAsIsIsOffAtStartAndKeepsItsValue) {
  // The flag lives outside the fixture, so this needs it to be off once SetUp has run.
  EXPECT_FALSE(ProcessAsIs());
  SetProcessAsIs(true);
  EXPECT_TRUE(ProcessAsIs());
  EXPECT_EQ(AutoCSVConfigName, QStringLiteral("[auto]"));
}

} // namespace
