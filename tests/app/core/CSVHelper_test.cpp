/*
 * Checks TCSVHelper from its table of targets down to the bytes it leaves in a file or hands to a
 * clipboard. The fixture collects transactions through Add or AddFixtureList, Refs passes them on,
 * and WriteTarget or CreateCSV turns them into one target's output; the first names the reason of
 * a failure, the second gives a bool. FakeClipboard stands in for the desktop's clipboard and
 * counts the puts. The decimal separator in rtl::FormatSettings is shared state, so tests switch
 * to German first and expect the comma back after success and failure alike. The file system cases
 * set up links, permissions, size limits and small mounted disks, and those that need root or a
 * mount namespace skip themselves or their case without it.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <optional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/core/CSVHelper.h"
#include "app/core/ParsedTransactionView.h"
#include "app/core/StringConstantsFNC.h"
#include "platform/sheets/SheetReader.h"
#include "tests/app/core/OutputTestSupport.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/ProcessUmask.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/UnreadableFiles.h"

namespace {

using H = TCSVHelper;
using CSVHelperTest = OutputTest;

// --- The target list ---

TEST(CSVHelper, TargetsInTheOrderOfTheirIds) {
  // Each row carries its id, and the loop below looks the caption up by that id, so a target moved
  // in the list fails here even when its caption is unchanged. The ids run from 0 to 13.
  const struct {
    int id;
    const char *caption;
    bool isFile;
    bool hasHeader;
    const char *extension;
  } targets[] = {
      {H::RegularCSV, "Regular CSV", true, true, ".CSV"},
      {H::XLSXExcel, "XLSX Excel", true, true, ".xlsx"},
      {H::XLSExcel, "XLS Excel", true, true, ".xls"},
      {H::QuickbooksOnline, "CSV Quickbooks Online", true, true, ".CSV"},
      {H::Xero, "CSV Xero", true, true, ".CSV"},
      {H::QuickenMacMint, "Quicken Mac (CSV Mint)", true, true, ".CSV"},
      {H::POSH, "POSH", true, true, ".CSV"},
      {H::QuickbooksBatchChecks, "Quickbooks Batch Checks", false, false, ""},
      {H::QuickbooksBatchDeposits, "Quickbooks Batch Deposits", false, false, ""},
      {H::QuickbooksBatchCCard, "Quickbooks Batch CCard", false, false, ""},
      {H::PositivePay, "Positive Pay", true, false, ".CSV"},
      {H::Clipboard, "Clipboard", false, true, ""},
      {H::FreeAgent, "FreeAgent", true, false, ".CSV"},
      {H::CSVWithSplits, "CSV with Splits", true, true, ".CSV"},
  };
  const QStringList &list = H::FillCSVTargets();
  // Stops the test on a wrong count, since the loop then indexes the list by id.
  ASSERT_EQ(list.size(), H::TargetCount);
  for (const auto &t : targets) {
    EXPECT_EQ(list.at(t.id), QString::fromUtf8(t.caption));
    EXPECT_EQ(H::IsFile(t.id), t.isFile) << t.caption;
    EXPECT_EQ(H::HasHeader(t.id), t.hasHeader) << t.caption;
    ASSERT_NE(H::Target(t.id), nullptr);
    EXPECT_EQ(H::Target(t.id)->Extension.toString(), QString::fromUtf8(t.extension)) << t.caption;
  }
  // Compares addresses, not contents: a second call must hand out the very same list, so a
  // reference kept by a caller stays good.
  EXPECT_EQ(&H::FillCSVTargets(), &list);
  // Starts with a stale entry, so the comparison fails if the filling form appends to the caller's
  // list and does not replace it.
  QStringList copy{"left over"};
  H::FillCSVTargets(&copy);
  EXPECT_EQ(copy, list);
}

// A typed name that ends in the target's extension, in any letter case, is kept; any other extension is
// replaced, a name without one gets it.
TEST(CSVHelper, SaveFileNameKeepsTheTargetsExtensionAsTyped) {
  // Only the last extension counts, and only in the file name itself: "x.csv.txt" becomes
  // "x.csv.CSV", and the dot in the folder "a.b" does not pass for one. "xcsv" has no dot and gets
  // an extension, while ".csv" alone counts as having it. A target with an empty extension, or an
  // unknown id, leaves the name as typed.
  const struct {
    int target;
    const char *typed, *written;
  } cases[] = {
      {H::RegularCSV, "/out/x.csv", "/out/x.csv"},
      {H::RegularCSV, "/out/x.CSV", "/out/x.CSV"},
      {H::Xero, "/out/x.Csv", "/out/x.Csv"},
      {H::RegularCSV, "/out/out.txt", "/out/out.CSV"},
      {H::FreeAgent, "/out/x.csv.txt", "/out/x.csv.CSV"},
      {H::PositivePay, "/out/x.txt.csv", "/out/x.txt.csv"},
      {H::RegularCSV, "/out/statement", "/out/statement.CSV"},
      {H::RegularCSV, "/out/a.b/statement", "/out/a.b/statement.CSV"},
      {H::RegularCSV, "/out/xcsv", "/out/xcsv.CSV"},
      {H::RegularCSV, "/out/.csv", "/out/.csv"},
      {H::XLSXExcel, "/out/book.XLSX", "/out/book.XLSX"},
      {H::XLSXExcel, "/out/book.xls", "/out/book.xlsx"},
      {H::XLSExcel, "/out/book.xlsx", "/out/book.xls"},
      {H::XLSExcel, "/out/book.XLS", "/out/book.XLS"},
      {H::Clipboard, "/out/x.txt", "/out/x.txt"},
      {-1, "/out/x.txt", "/out/x.txt"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(H::SaveFileName(c.target, QString::fromUtf8(c.typed)), QString::fromUtf8(c.written))
        << c.typed << " for target " << c.target;
}

TEST(CSVHelper, LayoutsWithoutATargetAndUnknownIds) {
  // These four names share the one value -2, so they cannot be told apart by id and have no entry
  // in the table.
  for (int unused :
       {H::QBMacBatchChecks, H::QBMacBatchCCPayments, H::QBMacBatchDeposits, H::QBMacBatchCCard}) {
    EXPECT_EQ(unused, -2);
    EXPECT_EQ(H::Target(unused), nullptr);
  }
  // 14 is the first id past the list. IsFile and HasHeader answer true even for ids that no target
  // has, so they cannot tell whether an id is known; a null Target or the UnknownTarget result
  // does that.
  for (int id : {-2, -1, 14, 255}) {
    EXPECT_EQ(H::Target(id), nullptr);
    EXPECT_TRUE(H::IsFile(id));
    EXPECT_TRUE(H::HasHeader(id));
    FakeClipboard clipboard;
    EXPECT_EQ(H::WriteTarget(id, {}, QString(), rtl::CP_UTF8, clipboard), TCSVWriteResult::UnknownTarget);
    EXPECT_EQ(clipboard.puts, 0);
  }
}

TEST(CSVHelper, MessagesOfAFailedWriteOrCopy) {
  // Without a result, the message depends on the kind of target alone: file targets speak of the
  // file, clipboard targets of the copy.
  EXPECT_EQ(H::FailureMessage(H::RegularCSV), u"Cannot save to this file");
  EXPECT_EQ(H::FailureMessage(H::XLSExcel), u"Cannot save to this file");
  EXPECT_EQ(H::FailureMessage(H::Clipboard), u"Cannot copy to clipboard");
  EXPECT_EQ(H::FailureMessage(H::QuickbooksBatchCCard), u"Cannot copy to clipboard");
  EXPECT_EQ(kCannotOpenFileMessage,
            u"Cannot open the file. If you have it opened in Excel, please close there and try again.");
}

// Each reason a file was not saved has its own words after "Cannot save to this file".
TEST(CSVHelper, MessagesOfAFailedSaveTellTheReason) {
  const struct {
    TCSVWriteResult result;
    const char16_t *message;
  } cases[] = {
      {TCSVWriteResult::CannotSave, u"Cannot save to this file"},
      {TCSVWriteResult::NotWritable, u"Cannot save to this file: you have no permission to write it."},
      {TCSVWriteResult::FolderNotWritable,
       u"Cannot save to this file: you have no permission to write in its folder."},
      {TCSVWriteResult::NoFolder, u"Cannot save to this file: its folder does not exist."},
      {TCSVWriteResult::ReadOnlyDisk, u"Cannot save to this file: the disk it is on may only be read."},
      {TCSVWriteResult::DiskFull, u"Cannot save to this file: the disk is full."},
      {TCSVWriteResult::IsAFolder, u"Cannot save to this file: it is a folder."},
      {TCSVWriteResult::NotAFile, u"Cannot save to this file: it is not a file but a device or the like."},
      {TCSVWriteResult::LinkRefused,
       u"Cannot save to this file: it is a link that another user made in a shared folder."},
      {TCSVWriteResult::LinkLoop,
       u"Cannot save to this file: it is a link that leads round and never to a file."},
  };
  // The same result is tried with a text target and both workbooks, as the words must depend on
  // the reason and not on the layout.
  for (const auto &c : cases)
    for (int target : {H::RegularCSV, H::XLSXExcel, H::XLSExcel})
      EXPECT_EQ(H::FailureMessage(target, c.result), QString::fromUtf16(c.message)) << int(c.result);
}

TEST(CSVHelper, OutputEncodingChoices) {
  // A page other than the usual Western one shows which choices follow the system: "Western
  // (ANSI)", the empty choice and an unknown name all give 1251 here, while "Polish" stays at
  // 1250.
  rtl::SetAnsiCodePage(1251);
  const struct {
    const char *choice;
    int codePage;
  } choices[] = {
      {"Western (ANSI)", 1251}, {"UTF8", rtl::CP_UTF8}, {"Polish", 1250},
      {"Hebrew", 1255},         {"Japanese", 932},      {"", 1251},
      {"Klingon", 1251},
  };
  for (const auto &c : choices)
    EXPECT_EQ(H::OutputEncodingCodePage(QString::fromUtf8(c.choice)), c.codePage) << c.choice;
  // The page set above outlives this test unless it is reset, and later tests would then encode
  // with 1251.
  rtl::ResetAnsiCodePage();
}

// --- Golden outputs ---

// The file name of a target's golden output: its caption in lower case, words joined by "-".
QString Slug(int target) {
  // "Quicken Mac (CSV Mint)" first becomes "quicken-mac--csv-mint-", then "quicken-mac-csv-mint-",
  // and at last "quicken-mac-csv-mint". A changed caption therefore also changes the golden file's
  // name.
  QString slug;
  for (const QChar c : H::FillCSVTargets().at(target).toLower())
    slug += c.isLetterOrNumber() ? c : QChar(u'-');
  // One pass turns four dashes into two, not one, so the replacement repeats until no pair is
  // left.
  while (slug.contains(QStringLiteral("--")))
    slug.replace(QStringLiteral("--"), QStringLiteral("-"));
  while (slug.endsWith(u'-'))
    slug.chop(1);
  return slug;
}

// Set FERNWISE_UPDATE_GOLDEN=1 to write the outputs as the new golden files (then read them by eye).
void ExpectGolden(const QByteArray &actual, const QString &name) {
  const QString path = FixturePath(name);
  // In this mode nothing is compared: the test passes with whatever bytes were made, and they
  // become the expectation of later runs.
  if (qEnvironmentVariableIsSet("FERNWISE_UPDATE_GOLDEN")) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(actual);
    return;
  }
  EXPECT_EQ(actual, ReadBytes(path)) << name.toStdString();
}

// The choice is what OutputEncodingCodePage is given; the suffix only picks the golden file.
// "Western (ANSI)" follows the ANSI code page, so its suffix is right only while that page is
// 1252.
struct Encoding {
  const char *choice;
  const char *suffix;
};
constexpr Encoding kEncodings[] = {{"Western (ANSI)", "1252"}, {"UTF8", "utf8"}};

// Every text and clipboard target from one list, under two locales and two code pages: the same bytes each
// time, and the locale's decimal separator back afterwards.
TEST_F(CSVHelperTest, GoldenOutputOfEveryTarget) {
  AddFixtureList();
  const auto refs = Refs();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (int target = 0; target < H::TargetCount; ++target) {
    // A workbook's bytes hold the time of writing, so they cannot be compared with a stored file.
    if (H::Target(target)->Kind == TTargetKind::Workbook)
      continue;
    // The golden name does not hold the locale, so both locales must give the same bytes and a
    // German decimal comma must not reach the output. When golden files are being updated the
    // German run comes last and overwrites the English one; only a normal run afterwards compares
    // the two.
    for (const bool german : {false, true}) {
      german ? UseGerman() : UseEnglish();
      const QChar decimal = rtl::FormatSettings().DecimalSeparator;
      for (const Encoding &encoding : kEncodings) {
        const QString where = Slug(target) +
                              (german ? QStringLiteral(" German ") : QStringLiteral(" English ")) +
                              QString::fromUtf8(encoding.choice);
        SCOPED_TRACE(where.toStdString());
        const int codePage = H::OutputEncodingCodePage(QString::fromUtf8(encoding.choice));
        // The path is the same for each locale and code page, so every save after a file target's
        // first also replaces an existing file.
        const QString path = dir.filePath(Slug(target) + H::Target(target)->Extension.toString());
        FakeClipboard clipboard;
        ASSERT_TRUE(H::CreateCSV(target, refs, path, codePage, clipboard));
        EXPECT_EQ(rtl::FormatSettings().DecimalSeparator, decimal);
        if (H::IsFile(target)) {
          EXPECT_EQ(clipboard.puts, 0);
          ExpectGolden(ReadBytes(path),
                       Slug(target) + u'.' + QString::fromUtf8(encoding.suffix) + QStringLiteral(".csv"));
        } else {
          // A clipboard target is given a path too and must leave it untouched.
          EXPECT_FALSE(QFile::exists(path));
          // No code page in this name: the clipboard takes text, which must be the same whichever
          // encoding was chosen.
          ExpectGolden(clipboard.text.toUtf8(), Slug(target) + QStringLiteral(".txt"));
        }
      }
    }
  }
}

TEST_F(CSVHelperTest, RegularCSVOfTwoTransactionsIsThreeLinesOf34Fields) {
  // Row 2 is dated 2 March 2021 with 2 * 10.5 = 21 paid out, which the last check expects as
  // "2,03/02/2021,-21.00,": money out is written with a minus sign.
  for (int row : {1, 2}) {
    TParsedTransaction &T = Add();
    T.SetRow(row);
    T.SetDate(Day(2021, 3, row));
    T.SetAmountOut(row * 10.5);
    T.SetMappedPayee(QStringLiteral("Shop"));
  }
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("out.CSV"));
  ASSERT_TRUE(H::CreateCSV(H::RegularCSV, Refs(), path, 1252));
  const QByteArray bytes = ReadBytes(path);
  EXPECT_TRUE(bytes.endsWith('\n'));
  EXPECT_FALSE(bytes.contains('\r'));
  // The final line feed is cut off before the split, or the list would end in an empty fourth
  // item.
  const QList<QByteArray> lines = bytes.chopped(1).split('\n');
  ASSERT_EQ(lines.size(), 3);
  // 33 commas mean 34 fields only because no caption or value here holds a comma itself; the
  // corpus tests below use a real parser.
  for (const QByteArray &line : lines)
    EXPECT_EQ(line.count(','), 33) << line.toStdString();
  EXPECT_TRUE(lines[0].startsWith("Row #,Date,Amount,"));
  EXPECT_TRUE(lines[2].startsWith("2,03/02/2021,-21.00,"));
}

// --- Positive Pay ---

TEST_F(CSVHelperTest, PositivePayListsPaymentsWithAWholeCheckNumber) {
  // The check numbers sit on the edges of integer types: 2147483648 is one more than a signed
  // 32-bit value holds, 9223372036854775807 is the largest signed 64-bit one. A leading blank is
  // accepted; zero, negative, mixed and empty numbers are not. A valid number is still left out
  // when the amount is not a payment.
  const struct {
    const char *checkNum;
    double amount;
    bool listed;
  } cases[] = {
      {"1001", -5, true},
      {"2147483648", -5, true},
      {"3000000001", -5, true},
      {"9223372036854775807", -5, true},
      {"9223372036854775808", -5, false}, // past 64 bits: not a whole number
      {" 42", -5, true},
      {"0", -5, false},
      {"-7", -5, false},
      {"12A", -5, false},
      {"", -5, false},
      {"1001", 5, false},
      {"1001", 0, false},
  };
  for (const auto &c : cases) {
    TParsedTransaction &T = Add();
    T.SetDate(Day(2021, 1, 4));
    T.SetCheckNum(QString::fromUtf8(c.checkNum));
    // SetAmountOut takes the size of a payment without its sign, so -5 is passed as 5. An amount
    // of 0 goes through SetAmountIn and must not be listed.
    c.amount < 0 ? T.SetAmountOut(-c.amount) : T.SetAmountIn(c.amount);
    rtl::TStringList lines;
    H::TransactionToCSV(H::PositivePay, T, lines, u',');
    EXPECT_EQ(lines.Count(), c.listed ? 1 : 0) << c.checkNum << " " << c.amount;
  }
}

TEST_F(CSVHelperTest, PositivePayWithNothingToListWritesAnEmptyFile) {
  // The check number would qualify, but money coming in is no payment, so the list has nothing to
  // write.
  TParsedTransaction &deposit = Add();
  deposit.SetAmountIn(10);
  deposit.SetCheckNum(QStringLiteral("55"));
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("pay.CSV"));
  ASSERT_TRUE(H::CreateCSV(H::PositivePay, Refs(), path, 1252));
  // Checked apart from the contents, since empty bytes alone would not show that a file was made.
  // Having nothing to list counts as success, not as a failed save.
  EXPECT_TRUE(QFile::exists(path));
  EXPECT_EQ(ReadBytes(path), QByteArray());
}

TEST_F(CSVHelperTest, SplitsFollowTheirParentOnlyInTheSplitLayout) {
  AddFixtureList();
  // The last transaction of the fixture list is the one with splits: the split layout gives three
  // lines for it, its own and two more. Positive Pay gives none, and every other text layout
  // exactly one.
  const TParsedTransaction &market = *list_.Last();
  for (int target = 0; target < H::TargetCount; ++target) {
    if (H::Target(target)->Kind == TTargetKind::Workbook)
      continue;
    rtl::TStringList lines;
    H::TransactionToCSV(target, market, lines, H::Target(target)->Separator);
    EXPECT_EQ(lines.Count(), target == H::CSVWithSplits ? 3 : target == H::PositivePay ? 0 : 1) << target;
  }
}

// --- Failures ---

TEST_F(CSVHelperTest, AFolderWhereTheFileMustGoFailsEveryFileTarget) {
  AddFixtureList();
  UseGerman();
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("taken"));
  // The folder inside makes the obstacle non-empty and serves as a witness: a save that cleared
  // the way for its file would lose it.
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("taken/inside")));
  for (int target = 0; target < H::TargetCount; ++target) {
    if (!H::IsFile(target) || H::Target(target)->Kind == TTargetKind::Workbook)
      continue;
    // Two attempts for each target, as CreateCSV shows only that the save failed and WriteTarget
    // tells why.
    EXPECT_FALSE(H::CreateCSV(target, Refs(), path, 1252)) << target;
    EXPECT_EQ(H::WriteTarget(target, Refs(), path, 1252), TCSVWriteResult::IsAFolder) << target;
    EXPECT_EQ(rtl::FormatSettings().DecimalSeparator, u',');
    EXPECT_TRUE(QDir(path).exists(QStringLiteral("inside")));
  }
  // Hidden entries are listed as well, so a temporary file left behind by a failed attempt would
  // show.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList{"taken"});
}

TEST_F(CSVHelperTest, AWriteThatFailsHalfWayLeavesTheOldFileWhole) {
  // 200 payees of 37 characters come to 7,400 bytes, far past the limit of 512 set below, so the
  // write breaks off in the middle and not at the start.
  for (int i = 0; i < 200; ++i)
    Add().SetMappedPayee(QStringLiteral("A payee long enough to pass the limit"));
  UseGerman();
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("old.CSV"));
  {
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the old file\n");
  }
  {
    // The limit lives only as long as this block, so the checks after it run without one. Running
    // into it is none of the special reasons, hence the plain CannotSave.
    const FileSizeLimit limit(512);
    EXPECT_EQ(H::WriteTarget(H::RegularCSV, Refs(), path, 1252), TCSVWriteResult::CannotSave);
  }
  EXPECT_EQ(ReadBytes(path), QByteArray("the old file\n"));
  EXPECT_EQ(rtl::FormatSettings().DecimalSeparator, u',');
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"old.CSV"});
}

TEST_F(CSVHelperTest, AClipboardThatRefusesOrIsMissingFailsTheCopy) {
  AddFixtureList();
  UseGerman();
  // Pairs what the clipboard answers with the result the caller must see, as a refusal and a
  // missing clipboard are told apart.
  for (const auto &[answer, result] : {std::pair{TClipboardPut::NotTaken, TCSVWriteResult::ClipboardRefused},
                                       std::pair{TClipboardPut::NoClipboard, TCSVWriteResult::NoClipboard}}) {
    for (int target :
         {H::Clipboard, H::QuickbooksBatchChecks, H::QuickbooksBatchDeposits, H::QuickbooksBatchCCard}) {
      FakeClipboard clipboard;
      clipboard.answer = answer;
      EXPECT_FALSE(H::CreateCSV(target, Refs(), QString(), 1252, clipboard));
      EXPECT_EQ(H::WriteTarget(target, Refs(), QString(), 1252, clipboard), result);
      // One put from CreateCSV and one from WriteTarget: a refused copy is not tried again within
      // a call.
      EXPECT_EQ(clipboard.puts, 2);
      EXPECT_EQ(rtl::FormatSettings().DecimalSeparator, u',');
    }
  }
}

// --- Where every file target puts its file: existing files, links, long names, failing writes ---

// The targets that write a file: the text layouts and both workbooks.
std::vector<int> FileTargets() {
  std::vector<int> targets;
  // The bound matters, as IsFile also answers true for ids outside the list, and Target gives null
  // for those.
  for (int target = 0; target < H::TargetCount; ++target)
    if (H::IsFile(target))
      targets.push_back(target);
  return targets;
}

// The target must be one of the list, since the result of Target is used without a null check.
QString WithExtension(const QString &name, int target) {
  return name + H::Target(target)->Extension.toString();
}

// Every entry of a folder, hidden ones too, links as themselves.
QStringList Entries(const QString &folder) {
  // QDir::System is needed to see dangling links and pipes, which Qt otherwise leaves out. Sorting
  // by name lets two listings be compared directly.
  return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                                QDir::Name);
}

void WriteFile(const QString &path, const QByteArray &bytes) {
  // Opening truncates what is there, and the file is closed when the function returns, so the
  // bytes are on hand for the next step. A failed ASSERT leaves this helper only, not the test
  // that called it.
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(bytes);
}

QString LinkTarget(const QString &link) {
  char buffer[4096];
  // Gives the link's text as stored, so a relative link comes back relative. readlink adds no
  // terminating zero, hence the explicit size; a path that is no link gives a null string.
  const ssize_t size = readlink(QFile::encodeName(link).constData(), buffer, sizeof buffer);
  return size < 0 ? QString() : QFile::decodeName(QByteArray(buffer, size));
}

// The output of a target as a file at a plain name: what a save through a link must leave behind. (A
// workbook's bytes hold the time of writing: only its first bytes are compared.)
QByteArray Expected(int target, const std::vector<const TParsedTransaction *> &refs, const QString &folder) {
  const QString path = folder + u'/' + WithExtension(QStringLiteral("expected"), target);
  EXPECT_EQ(H::WriteTarget(target, refs, path, 1252), TCSVWriteResult::Written) << target;
  const QByteArray bytes = ReadBytes(path);
  // Removed at once, so that a later listing of the same folder does not count it.
  QFile::remove(path);
  return H::Target(target)->Kind == TTargetKind::Workbook ? bytes.left(4) : bytes;
}

// Cuts a workbook to the same four bytes as Expected, so the two results can be compared. For
// workbooks the match shows the kind of file, not its contents.
QByteArray Written(int target, const QString &path) {
  const QByteArray bytes = ReadBytes(path);
  return H::Target(target)->Kind == TTargetKind::Workbook ? bytes.left(4) : bytes;
}

// The owner given to files and links that must belong to someone other than the user running the
// tests.
constexpr uid_t kNobody = 65534;

TEST_F(CSVHelperTest, AnExistingFileTheUserMayNotWriteIsRefusedByEveryTarget) {
  AddFixtureList();
  QTemporaryDir dir;
  const bool canChown = geteuid() == 0;
  for (int target : FileTargets()) {
    for (const char *owner : {"read-only", "another user's"}) {
      // Told apart by the first letter: "another user's" starts with an a, "read-only" does not.
      const bool other = owner[0] == 'a';
      if (other && !canChown)
        continue; // only root can give a file away
      SCOPED_TRACE(std::string(owner) + " file, target " + std::to_string(target));
      const QString path = dir.filePath(WithExtension(QStringLiteral("kept"), target));
      WriteFile(path, "the old file\n");
      const QByteArray name = QFile::encodeName(path);
      // The other user's file is 0644, so its owner alone may write it; the user's own file is
      // 0444, which bars even the owner.
      ASSERT_EQ(chmod(name.constData(), other ? 0644 : 0444), 0);
      if (other) {
        ASSERT_EQ(chown(name.constData(), kNobody, kNobody), 0);
      }
      // Root could normally open both files for writing, yet a refusal is expected under root too.
      // It therefore cannot rest on a failed open alone.
      EXPECT_EQ(H::WriteTarget(target, Refs(), path, 1252), TCSVWriteResult::NotWritable);
      EXPECT_EQ(ReadBytes(path), QByteArray("the old file\n"));
      EXPECT_EQ(Entries(dir.path()), QStringList{QFileInfo(path).fileName()});
      QFile::remove(path);
    }
  }
}

// Why a file is not saved, for every file target: the result names the reason, an old file stays as it was
// and nothing is left beside it.
TEST_F(CSVHelperTest, EveryFileTargetTellsWhyItCannotSave) {
  AddFixtureList();
  const UnreadableFolder dir; // every user may enter it
  const QString locked = dir.Path(QStringLiteral("locked"));
  ASSERT_TRUE(QDir().mkpath(locked));
  // 0555 lets every user enter and list the folder but not make files in it.
  ASSERT_EQ(chmod(QFile::encodeName(locked).constData(), 0555), 0);
  // Each make sets up its obstacle anew for every target and returns the path to save to. It is a
  // plain function pointer, so the lambdas capture nothing and get the folder and name as
  // arguments. The locked folder is tried as another user, because permission bits do not hold
  // root back.
  const struct {
    const char *what;
    QString (*make)(const QString &folder, const QString &name); // the path to save to
    TCSVWriteResult result;
    bool asNobody; // the case needs a user who is not root
  } cases[] = {
      {"a read-only file",
       [](const QString &folder, const QString &name) {
         const QString path = folder + u'/' + name;
         WriteFile(path, "the old file\n");
         chmod(QFile::encodeName(path).constData(), 0444);
         return path;
       },
       TCSVWriteResult::NotWritable, false},
      {"a folder",
       [](const QString &folder, const QString &name) {
         QDir(folder).mkdir(name);
         return folder + u'/' + name;
       },
       TCSVWriteResult::IsAFolder, false},
      {"a pipe",
       [](const QString &folder, const QString &name) {
         const QString path = folder + u'/' + name;
         // Opening a pipe with no reader for writing would block, so a save that tried it could
         // hang the test.
         mkfifo(QFile::encodeName(path).constData(), 0644);
         return path;
       },
       TCSVWriteResult::NotAFile, false},
      {"a missing folder",
       [](const QString &folder, const QString &name) { return folder + QStringLiteral("/missing/") + name; },
       TCSVWriteResult::NoFolder, false},
      {"a folder the user may not write",
       [](const QString &folder, const QString &name) { return folder + QStringLiteral("/locked/") + name; },
       TCSVWriteResult::FolderNotWritable, true},
      {"a link to itself",
       [](const QString &folder, const QString &name) {
         const QString path = folder + u'/' + name;
         // The link's text is its own bare name, which is looked up in its own folder and so leads
         // straight back to the link.
         QFile::link(name, path);
         return path;
       },
       TCSVWriteResult::LinkLoop, false},
  };
  for (int target : FileTargets()) {
    for (const auto &c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", target " + std::to_string(target));
      const QString name = WithExtension(QStringLiteral("chosen"), target);
      const QString path = c.make(dir.Folder(), name);
      // Listed after the obstacle is made, so the obstacle counts as present and only what the
      // save adds or removes makes a difference.
      const QStringList before = Entries(dir.Folder());
      // Only regular files are read: reading the pipe would block, and the folder, the missing
      // path and the looping link have no contents to compare.
      const auto contents = [&path] { return QFileInfo(path).isFile() ? ReadBytes(path) : QByteArray(); };
      const QByteArray old = contents();
      {
        // The changed user lasts for this block only; the checks and the cleaning up below run as
        // the original user again.
        std::optional<NotRoot> nobody;
        if (c.asNobody)
          nobody.emplace();
        EXPECT_EQ(H::WriteTarget(target, Refs(), path, 1252), c.result);
      }
      EXPECT_EQ(contents(), old); // a pipe is never opened
      EXPECT_EQ(Entries(dir.Folder()), before);
      EXPECT_EQ(Entries(locked), QStringList{});
      // Both calls are made for every case: the first takes away a file, pipe or link, the second
      // the folder. The one that does not fit simply fails.
      QFile::remove(path);
      QDir(dir.Folder()).rmdir(name);
    }
  }
}

// Runs check in a child process with a mount namespace of its own, as root; its exit code, or 77 when no
// namespace can be had.
int InMountNamespace(const std::function<int()> &check) {
  // The check runs in a copy of the process, so a failed EXPECT in it would not reach the parent's
  // test. It must report through its return value, which fits an exit code only from 0 to 255,
  // with 77 kept for "cannot be tried here".
  const pid_t child = fork();
  if (child < 0)
    return -1;
  if (child == 0) {
    // Marking every mount private keeps what the child mounts from spreading to the rest of the
    // system; the mounts vanish when the child ends.
    if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      _exit(77);
    // _exit skips the exit handlers and static destructors copied from the parent, which would
    // otherwise run a second time in the child.
    _exit(check());
  }
  int status = 0;
  // A child killed by a signal has no exit code; -1 then fails the caller's comparison with 0 and
  // is not taken for a skip.
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
    return -1;
  return WEXITSTATUS(status);
}

// Fills the file system holding folder to its last block.
void FillDisk(const QString &folder) {
  // Meant for a small mounted disk: it writes until the system takes no more. The file stays
  // behind, as deleting it would free the space again.
  const int fill =
      open(QFile::encodeName(folder + QStringLiteral("/fill")).constData(), O_WRONLY | O_CREAT, 0600);
  const char block[4096] = {};
  while (write(fill, block, sizeof block) > 0) {
  }
  close(fill);
}

// A 64 KB disk mounted over a folder: full, every file target says so; another mounted read-only: every file
// target says that, for a file there and for a new one. An old file stays as it was.
TEST_F(CSVHelperTest, AFullOrReadOnlyDiskIsToldByEveryFileTarget) {
  AddFixtureList();
  QTemporaryDir dir;
  const QString full = dir.filePath(QStringLiteral("full")),
                readOnly = dir.filePath(QStringLiteral("read-only"));
  ASSERT_TRUE(QDir().mkpath(full) && QDir().mkpath(readOnly));
  const int code = InMountNamespace([&] {
    for (const QString &folder : {full, readOnly})
      if (mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=64k") != 0)
        return 77;
    // The old files must be made first, as neither disk takes them once it is full or read-only.
    // The ten file targets have only three extensions between them, so this leaves three files on
    // each disk.
    for (const QString &folder : {full, readOnly})
      for (int target : FileTargets())
        WriteFile(folder + u'/' + WithExtension(QStringLiteral("old"), target), "old");
    FillDisk(full);
    if (mount(nullptr, QFile::encodeName(readOnly).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) !=
        0)
      return 77;
    // Taken after the setup, so the filling file and the old files belong to the expected listing.
    const QStringList entries[] = {Entries(full), Entries(readOnly)};
    // Mistakes are counted, since this runs in the child. Ten targets, two names and two disks
    // give at most 40, and the two listings below add at most 2, so the count never reaches the 77
    // that means skip.
    int wrong = 0;
    for (int target : FileTargets())
      for (const QString &name : {QStringLiteral("old"), QStringLiteral("new")})
        for (const auto &[folder, expected] : {std::pair{full, TCSVWriteResult::DiskFull},
                                               std::pair{readOnly, TCSVWriteResult::ReadOnlyDisk}}) {
          const QString path = folder + u'/' + WithExtension(name, target);
          const TCSVWriteResult result = H::WriteTarget(target, Refs(), path, 1252);
          // An old file must still read "old"; for a new name nothing may have been written.
          if (result != expected || ReadBytes(path) != (name == u"old" ? QByteArray("old") : QByteArray())) {
            // Standard error is not buffered, so the line appears although the child ends with
            // _exit.
            std::fprintf(stderr, "target %d, %s: result %d, expected %d\n", target, qPrintable(path),
                         int(result), int(expected));
            ++wrong;
          }
        }
    return wrong + (Entries(full) != entries[0]) + (Entries(readOnly) != entries[1]);
  });
  if (code == 77)
    GTEST_SKIP() << "no mount namespace for a small disk";
  EXPECT_EQ(code, 0) << "the wrong results are on the error output";
}

TEST_F(CSVHelperTest, EveryTargetMakesANewFileByTheUmaskAndKeepsAReplacedFilesBits) {
  AddFixtureList();
  QTemporaryDir dir;
  // The shared check makes the saves itself through this callback, which reduces the result to
  // whether the file was written.
  for (int target : FileTargets())
    ExpectSavesHonourTheUmask(dir.path(), WithExtension(QStringLiteral("statement"), target),
                              [&](const QString &path) {
                                return H::WriteTarget(target, Refs(), path, 1252) == TCSVWriteResult::Written;
                              });
}

TEST_F(CSVHelperTest, TheLongestNameAFolderTakesIsSavedByEveryTarget) {
  AddFixtureList();
  QTemporaryDir dir;
  for (int target : FileTargets()) {
    const QString extension = H::Target(target)->Extension.toString();
    // The whole name is 254 characters: for ".xlsx" that is 249 letters and the five of the
    // extension. Common Linux file systems allow 255 bytes, so a temporary name made by adding two
    // or more characters to this one would not fit.
    const QString name = QString(254 - extension.size(), u'n') + extension;
    const QString path = dir.filePath(name);
    WriteFile(path, "the old file\n");
    EXPECT_EQ(H::WriteTarget(target, Refs(), path, 1252), TCSVWriteResult::Written) << target;
    EXPECT_EQ(Written(target, path), Expected(target, Refs(), dir.path())) << target;
    EXPECT_EQ(Entries(dir.path()), QStringList{name}) << target;
    QFile::remove(path);
  }
}

TEST_F(CSVHelperTest, EveryTargetWritesThroughALinkToTheFileItNames) {
  AddFixtureList();
  QTemporaryDir dir;
  // Links and files get folders of their own, so the listings show on which side something was
  // left over.
  const QString files = dir.filePath(QStringLiteral("files")), links = dir.filePath(QStringLiteral("links"));
  ASSERT_TRUE(QDir().mkpath(files) && QDir().mkpath(links));
  for (int target : FileTargets()) {
    SCOPED_TRACE(target);
    const QByteArray expected = Expected(target, Refs(), dir.path());
    // A link to an existing file, by a relative path; a dangling link names the file to make.
    for (const bool dangling : {false, true}) {
      const QString file = files + u'/' + WithExtension(QStringLiteral("statement"), target);
      const QString link = links + u'/' + WithExtension(QStringLiteral("chosen"), target);
      if (!dangling)
        WriteFile(file, "the old file\n");
      // Relative to the folder of the link, not to the current one: from "links", "../files/"
      // leads to the folder beside it.
      const QString relative = QStringLiteral("../files/") + QFileInfo(file).fileName();
      ASSERT_TRUE(QFile::link(relative, link));
      EXPECT_EQ(H::WriteTarget(target, Refs(), link, 1252), TCSVWriteResult::Written) << dangling;
      // The link must still be the same link; a save that renamed its new file onto the chosen
      // path would have replaced it.
      EXPECT_EQ(LinkTarget(link), relative) << dangling;
      EXPECT_EQ(Written(target, file), expected) << dangling;
      EXPECT_EQ(Entries(files), QStringList{QFileInfo(file).fileName()}) << dangling;
      EXPECT_EQ(Entries(links), QStringList{QFileInfo(link).fileName()}) << dangling;
      QFile::remove(file);
      QFile::remove(link);
    }
  }
}

TEST_F(CSVHelperTest, ALinkAnotherUserPlantedInAStickyFolderIsRefusedByEveryTarget) {
  AddFixtureList();
  QTemporaryDir dir;
  const QString mine = dir.filePath(QStringLiteral("mine")), shared = dir.filePath(QStringLiteral("shared"));
  ASSERT_TRUE(QDir().mkpath(mine) && QDir().mkpath(shared));
  // World-writable with the sticky bit, as a shared temporary folder is: anyone may put a link
  // there.
  ASSERT_EQ(chmod(QFile::encodeName(shared).constData(), 01777), 0);
  const QString probe = shared + QStringLiteral("/probe");
  ASSERT_TRUE(QFile::link(mine, probe));
  // Tries on a throwaway link whether ownership can be given away. lchown changes the link itself,
  // where chown would follow it to the folder it names.
  if (lchown(QFile::encodeName(probe).constData(), kNobody, kNobody) != 0)
    GTEST_SKIP() << "links of another user can be planted only by root";
  QFile::remove(probe);
  for (int target : FileTargets()) {
    SCOPED_TRACE(target);
    const QString file = mine + u'/' + WithExtension(QStringLiteral("precious"), target);
    const QString link = shared + u'/' + WithExtension(QStringLiteral("chosen"), target);
    for (const bool dangling : {false, true}) {
      // Clears what the pass before left, so that the link of the second pass really dangles.
      QFile::remove(file);
      if (!dangling)
        WriteFile(file, "the old file\n");
      ASSERT_TRUE(QFile::link(file, link));
      ASSERT_EQ(lchown(QFile::encodeName(link).constData(), kNobody, kNobody), 0);
      EXPECT_EQ(H::WriteTarget(target, Refs(), link, 1252), TCSVWriteResult::LinkRefused) << dangling;
      // A refused dangling link must not bring its file into being either.
      EXPECT_EQ(QFileInfo(file).exists(), !dangling) << dangling;
      if (!dangling) {
        EXPECT_EQ(ReadBytes(file), QByteArray("the old file\n"));
      }
      EXPECT_EQ(LinkTarget(link), file);
      EXPECT_EQ(Entries(shared), QStringList{QFileInfo(link).fileName()}) << dangling;
      QFile::remove(link);
    }
    // The user's own link in the same folder is followed.
    WriteFile(file, "the old file\n");
    // This link is like the refused ones except that it belongs to the user running the test, so a
    // rule that refused every link in a sticky folder would fail here.
    ASSERT_TRUE(QFile::link(file, link));
    EXPECT_EQ(H::WriteTarget(target, Refs(), link, 1252), TCSVWriteResult::Written);
    EXPECT_NE(ReadBytes(file), QByteArray("the old file\n"));
    QFile::remove(link);
    QFile::remove(file);
  }
}

TEST_F(CSVHelperTest, AWorkbookIsSavedOnlyWhenEveryWriteOfItsPartsSucceeded) {
  // Many alike rows: the sheet's text is far larger than the packed workbook.
  for (int i = 0; i < 3000; ++i) {
    TParsedTransaction &T = Add();
    // i % 28 keeps the day between 1 and 28, which January always has.
    T.SetDate(Day(2023, 1, 1 + i % 28));
    T.SetAmountOut(12.5);
    T.SetMappedPayee(QStringLiteral("A payee of every row"));
    T.SetMemo(QStringLiteral("A memo of every row"));
  }
  QTemporaryDir dir;
  for (int target : {H::XLSXExcel, H::XLSExcel}) {
    const QString path = dir.filePath(WithExtension(QStringLiteral("old"), target));
    WriteFile(path, "the old file\n");
    {
      // Each file may grow to 96 KB: the packed workbook fits, the sheet's text in its temporary file does
      // not.
      const FileSizeLimit limit(96 * 1024);
      // The failing write is that of an intermediate file, not of the finished workbook. A writer
      // that looked only at its last step would report Written for a workbook with part of its
      // sheet lost.
      EXPECT_EQ(H::WriteTarget(target, Refs(), path, 1252), TCSVWriteResult::CannotSave) << target;
    }
    EXPECT_EQ(ReadBytes(path), QByteArray("the old file\n")) << target;
    EXPECT_EQ(Entries(dir.path()), QStringList{QFileInfo(path).fileName()}) << target;
    QFile::remove(path);
  }
}

// The system's temporary folders: /tmp, and the one TMPDIR names (Qt's temporary folder) when /tmp does not
// hold it.
QStringList SystemTemporaryFolders() {
  const QString tmp = QFileInfo(QStringLiteral("/tmp")).canonicalFilePath();
  const QString own = QFileInfo(QDir::tempPath()).canonicalFilePath();
  QStringList folders{QStringLiteral("/tmp")};
  // The slash in the comparison keeps a folder such as "/tmpfiles" from passing for one inside
  // "/tmp". A folder that does lie inside needs no mount of its own, as the one over /tmp hides it
  // too.
  if (!own.isEmpty() && own != tmp && !own.startsWith(tmp + u'/'))
    folders << own;
  return folders;
}

// A folder of the test's own that no temporary folder holds, so that a file system mounted over them leaves
// it in view: in the current folder, else in the shared memory or the home folder. Null when none can be
// made.
std::unique_ptr<QTemporaryDir> FolderBesideTemporaryFolders(const QStringList &temporary) {
  // Paths are compared with their links resolved, or a link into a temporary folder would seem to
  // lie outside. The check for an empty path matters: with it gone, a missing folder would become
  // "/" and match every path.
  const auto under = [&](const QString &path) {
    for (const QString &folder : temporary) {
      const QString tmp = QFileInfo(folder).canonicalFilePath();
      if (!tmp.isEmpty() && (path == tmp || path.startsWith(tmp + u'/')))
        return true;
    }
    return false;
  };
  for (const QString &place : {QDir::currentPath(), QStringLiteral("/dev/shm"), QDir::homePath()}) {
    const QString path = QFileInfo(place).canonicalFilePath();
    // A place that does not exist has an empty canonical path and is passed over.
    if (path.isEmpty() || under(path))
      continue;
    // Qt replaces the X's with a unique ending, and the folder is deleted with its owner. The
    // caller must therefore keep the pointer for as long as it uses the folder.
    auto dir = std::make_unique<QTemporaryDir>(path + QStringLiteral("/full-tmp-XXXXXX"));
    if (dir->isValid())
      return dir;
  }
  return nullptr;
}

// The system's temporary folders full (a 64 KB file system mounted over each in a mount namespace of a child
// process) and the target folder elsewhere: a workbook is saved whole, as it needs no room there.
TEST_F(CSVHelperTest, AFullSystemTemporaryFolderLeavesEveryWorkbookWhole) {
  AddFixtureList();
  const QStringList temporary = SystemTemporaryFolders();
  const std::unique_ptr<QTemporaryDir> folder = FolderBesideTemporaryFolders(temporary);
  if (!folder)
    GTEST_SKIP() << "no folder outside the temporary folders for the workbooks (the current folder, /dev/shm "
                    "and the home folder lie under them or take no new folder)";
  const QTemporaryDir &dir = *folder;
  for (int target : {H::XLSXExcel, H::XLSExcel}) {
    const QString path = dir.filePath(WithExtension(QStringLiteral("old"), target));
    WriteFile(path, "the old file\n");
    // Every workbook gets a child and mounts of its own, while the workbook itself lands outside
    // the mounts, where the parent can still see it.
    const int code = InMountNamespace([&] {
      for (const QString &tmp : temporary) {
        if (mount("tmpfs", QFile::encodeName(tmp).constData(), "tmpfs", 0, "size=64k") != 0)
          return 77;
        FillDisk(tmp);
      }
      if (H::WriteTarget(target, Refs(), path, 1252) != TCSVWriteResult::Written)
        return 1;
      // Read back inside the child, while the temporary folders are still full. The seven lines
      // are the captions and the six transactions of the fixture list.
      const sheets::TSheetReadResult read = sheets::ReadSheetLines(path, sheets::TSheetReadOptions());
      return read.Failure == sheets::TSheetReadFailure::None && read.Lines.size() == 7 ? 0 : 2;
    });
    if (code == 77)
      GTEST_SKIP() << "no mount namespace for a small temporary folder";
    EXPECT_EQ(code, 0) << target << " (1: not saved, 2: saved but not whole)";
    EXPECT_EQ(Entries(dir.path()), QStringList{QFileInfo(path).fileName()}) << target;
    QFile::remove(path);
  }
}

// --- Real statements ---

// The fields of one CSV record per item, quotes honoured.
QList<QStringList> ParseCSV(const QString &text) {
  // One pass over the characters with a single flag for being inside quotes. The line "a ""b""",c
  // gives the two fields a "b" and c. Commas and line feeds inside quotes belong to the field.
  QList<QStringList> records;
  QStringList record;
  QString field;
  bool quoted = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (quoted) {
      // A doubled quote stands for one quote in the text; stepping past the second keeps it from
      // closing the field.
      if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"')
        field += text.at(++i);
      else if (c == u'"')
        quoted = false;
      else
        field += c;
    } else if (c == u'"') {
      quoted = true;
    } else if (c == u',' || c == u'\n') {
      record.append(std::exchange(field, QString()));
      // A record is added only at a line feed, so the text must end with one, or its last record
      // would be lost.
      if (c == u'\n')
        records.append(std::exchange(record, QStringList()));
    } else {
      field += c;
    }
  }
  return records;
}

// Every statement file the readers read, written to every text and clipboard target; the "Regular CSV"
// file read back has one record of 34 fields per transaction.
void WriteCorpusToEveryTarget(const QStringList &folders, int atLeast) {
  // Hundreds of files are written and synced: in memory where the machine offers it, to keep the test quick.
  QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/fernwise-XXXXXX")
                                                              : QString());
  ASSERT_TRUE(dir.isValid());
  const int files = ForEachCorpusStatement(folders, [&](const QString &path, const auto &refs) {
    SCOPED_TRACE(path.toStdString());
    for (int target = 0; target < H::TargetCount; ++target) {
      if (H::Target(target)->Kind == TTargetKind::Workbook)
        continue;
      // All targets write to the same name, so from the second file target on each save replaces
      // the file before it.
      const QString out = dir.filePath(QStringLiteral("out.CSV"));
      FakeClipboard clipboard;
      // A failed ASSERT ends the work on this statement only; the remaining statements are still
      // tried.
      ASSERT_TRUE(H::CreateCSV(target, refs, out, rtl::CP_UTF8, clipboard)) << target;
      if (target != H::RegularCSV)
        continue;
      const QList<QStringList> records = ParseCSV(QString::fromUtf8(ReadBytes(out)));
      // One record more than there are transactions, for the captions. A memo with an unquoted
      // line feed or comma would upset this count or the number of fields below.
      ASSERT_EQ(records.size(), qsizetype(refs.size()) + 1);
      for (const QStringList &record : records)
        EXPECT_EQ(record.size(), 34);
    }
  });
  // Guards against a corpus folder that is missing or nearly empty, with which the loop would pass
  // without having checked much.
  EXPECT_GE(files, atLeast);
}

TEST_F(CSVHelperTest, CorpusCSVAndWorkbookStatementsToEveryTarget) {
  WriteCorpusToEveryTarget({"csv", "xls"}, 25);
}

TEST_F(CSVHelperTest, CorpusQIFAndOFXStatementsToEveryTarget) {
  WriteCorpusToEveryTarget({"qif", "ofx"}, 45);
}

} // namespace
