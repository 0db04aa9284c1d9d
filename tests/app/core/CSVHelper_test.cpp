#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <sys/resource.h>

#include "app/core/CSVHelper.h"
#include "app/core/ParsedTransactionView.h"
#include "app/core/StringConstantsFNC.h"
#include "tests/app/core/OutputTestSupport.h"
#include "tests/support/QtPrinters.h"

namespace {

using H = TCSVHelper;
using CSVHelperTest = OutputTest;

// --- The target list ---

TEST(CSVHelper, TargetsInTheOrderOfTheirIds) {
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
  ASSERT_EQ(list.size(), H::TargetCount);
  for (const auto &t : targets) {
    EXPECT_EQ(list.at(t.id), QString::fromUtf8(t.caption));
    EXPECT_EQ(H::IsFile(t.id), t.isFile) << t.caption;
    EXPECT_EQ(H::HasHeader(t.id), t.hasHeader) << t.caption;
    ASSERT_NE(H::Target(t.id), nullptr);
    EXPECT_EQ(H::Target(t.id)->Extension.toString(), QString::fromUtf8(t.extension)) << t.caption;
  }
  EXPECT_EQ(&H::FillCSVTargets(), &list);
  QStringList copy{"left over"};
  H::FillCSVTargets(&copy);
  EXPECT_EQ(copy, list);
}

TEST(CSVHelper, LayoutsWithoutATargetAndUnknownIds) {
  for (int unused :
       {H::QBMacBatchChecks, H::QBMacBatchCCPayments, H::QBMacBatchDeposits, H::QBMacBatchCCard}) {
    EXPECT_EQ(unused, -2);
    EXPECT_EQ(H::Target(unused), nullptr);
  }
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
  EXPECT_EQ(H::FailureMessage(H::RegularCSV), u"Cannot save to this file");
  EXPECT_EQ(H::FailureMessage(H::XLSExcel), u"Cannot save to this file");
  EXPECT_EQ(H::FailureMessage(H::Clipboard), u"Cannot copy to clipboard");
  EXPECT_EQ(H::FailureMessage(H::QuickbooksBatchCCard), u"Cannot copy to clipboard");
  EXPECT_EQ(kCannotOpenFileMessage,
            u"Cannot open the file. If you have it opened in Excel, please close there and try again.");
}

TEST(CSVHelper, OutputEncodingChoices) {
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
  rtl::ResetAnsiCodePage();
}

// --- Golden outputs ---

// The file name of a target's golden output: its caption in lower case, words joined by "-".
QString Slug(int target) {
  QString slug;
  for (const QChar c : H::FillCSVTargets().at(target).toLower())
    slug += c.isLetterOrNumber() ? c : QChar(u'-');
  while (slug.contains(QStringLiteral("--")))
    slug.replace(QStringLiteral("--"), QStringLiteral("-"));
  while (slug.endsWith(u'-'))
    slug.chop(1);
  return slug;
}

// Set FERNWISE_UPDATE_GOLDEN=1 to write the outputs as the new golden files (then read them by eye).
void ExpectGolden(const QByteArray &actual, const QString &name) {
  const QString path = FixturePath(name);
  if (qEnvironmentVariableIsSet("FERNWISE_UPDATE_GOLDEN")) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(actual);
    return;
  }
  EXPECT_EQ(actual, ReadBytes(path)) << name.toStdString();
}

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
    if (H::Target(target)->Kind == TTargetKind::Workbook)
      continue;
    for (const bool german : {false, true}) {
      german ? UseGerman() : UseEnglish();
      const QChar decimal = rtl::FormatSettings().DecimalSeparator;
      for (const Encoding &encoding : kEncodings) {
        const QString where = Slug(target) +
                              (german ? QStringLiteral(" German ") : QStringLiteral(" English ")) +
                              QString::fromUtf8(encoding.choice);
        SCOPED_TRACE(where.toStdString());
        const int codePage = H::OutputEncodingCodePage(QString::fromUtf8(encoding.choice));
        const QString path = dir.filePath(Slug(target) + H::Target(target)->Extension.toString());
        FakeClipboard clipboard;
        ASSERT_TRUE(H::CreateCSV(target, refs, path, codePage, clipboard));
        EXPECT_EQ(rtl::FormatSettings().DecimalSeparator, decimal);
        if (H::IsFile(target)) {
          EXPECT_EQ(clipboard.puts, 0);
          ExpectGolden(ReadBytes(path),
                       Slug(target) + u'.' + QString::fromUtf8(encoding.suffix) + QStringLiteral(".csv"));
        } else {
          EXPECT_FALSE(QFile::exists(path));
          ExpectGolden(clipboard.text.toUtf8(), Slug(target) + QStringLiteral(".txt"));
        }
      }
    }
  }
}

TEST_F(CSVHelperTest, RegularCSVOfTwoTransactionsIsThreeLinesOf34Fields) {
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
  const QList<QByteArray> lines = bytes.chopped(1).split('\n');
  ASSERT_EQ(lines.size(), 3);
  for (const QByteArray &line : lines)
    EXPECT_EQ(line.count(','), 33) << line.toStdString();
  EXPECT_TRUE(lines[0].startsWith("Row #,Date,Amount,"));
  EXPECT_TRUE(lines[2].startsWith("2,03/02/2021,-21.00,"));
}

// --- Positive Pay ---

TEST_F(CSVHelperTest, PositivePayListsPaymentsWithAWholeCheckNumber) {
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
    c.amount < 0 ? T.SetAmountOut(-c.amount) : T.SetAmountIn(c.amount);
    rtl::TStringList lines;
    H::TransactionToCSV(H::PositivePay, T, lines, u',');
    EXPECT_EQ(lines.Count(), c.listed ? 1 : 0) << c.checkNum << " " << c.amount;
  }
}

TEST_F(CSVHelperTest, PositivePayWithNothingToListWritesAnEmptyFile) {
  TParsedTransaction &deposit = Add();
  deposit.SetAmountIn(10);
  deposit.SetCheckNum(QStringLiteral("55"));
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("pay.CSV"));
  ASSERT_TRUE(H::CreateCSV(H::PositivePay, Refs(), path, 1252));
  EXPECT_TRUE(QFile::exists(path));
  EXPECT_EQ(ReadBytes(path), QByteArray());
}

TEST_F(CSVHelperTest, SplitsFollowTheirParentOnlyInTheSplitLayout) {
  AddFixtureList();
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
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("taken/inside")));
  for (int target = 0; target < H::TargetCount; ++target) {
    if (!H::IsFile(target) || H::Target(target)->Kind == TTargetKind::Workbook)
      continue;
    EXPECT_FALSE(H::CreateCSV(target, Refs(), path, 1252)) << target;
    EXPECT_EQ(H::WriteTarget(target, Refs(), path, 1252), TCSVWriteResult::CannotSave) << target;
    EXPECT_EQ(rtl::FormatSettings().DecimalSeparator, u',');
    EXPECT_TRUE(QDir(path).exists(QStringLiteral("inside")));
  }
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList{"taken"});
}

// Files may grow no further than a few hundred bytes while the block lives; the signal that would end the
// process is ignored, so a write past the limit fails as on a full disk.
class FileSizeLimit {
public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }

private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

TEST_F(CSVHelperTest, AWriteThatFailsHalfWayLeavesTheOldFileWhole) {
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
  for (const auto &[answer, result] : {std::pair{TClipboardPut::NotTaken, TCSVWriteResult::ClipboardRefused},
                                       std::pair{TClipboardPut::NoClipboard, TCSVWriteResult::NoClipboard}}) {
    for (int target :
         {H::Clipboard, H::QuickbooksBatchChecks, H::QuickbooksBatchDeposits, H::QuickbooksBatchCCard}) {
      FakeClipboard clipboard;
      clipboard.answer = answer;
      EXPECT_FALSE(H::CreateCSV(target, Refs(), QString(), 1252, clipboard));
      EXPECT_EQ(H::WriteTarget(target, Refs(), QString(), 1252, clipboard), result);
      EXPECT_EQ(clipboard.puts, 2);
      EXPECT_EQ(rtl::FormatSettings().DecimalSeparator, u',');
    }
  }
}

// --- Real statements ---

// The fields of one CSV record per item, quotes honoured.
QList<QStringList> ParseCSV(const QString &text) {
  QList<QStringList> records;
  QStringList record;
  QString field;
  bool quoted = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (quoted) {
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
      const QString out = dir.filePath(QStringLiteral("out.CSV"));
      FakeClipboard clipboard;
      ASSERT_TRUE(H::CreateCSV(target, refs, out, rtl::CP_UTF8, clipboard)) << target;
      if (target != H::RegularCSV)
        continue;
      const QList<QStringList> records = ParseCSV(QString::fromUtf8(ReadBytes(out)));
      ASSERT_EQ(records.size(), qsizetype(refs.size()) + 1);
      for (const QStringList &record : records)
        EXPECT_EQ(record.size(), 34);
    }
  });
  EXPECT_GE(files, atLeast);
}

TEST_F(CSVHelperTest, CorpusCSVAndWorkbookStatementsToEveryTarget) {
  WriteCorpusToEveryTarget({"csv", "xls"}, 25);
}

TEST_F(CSVHelperTest, CorpusQIFAndOFXStatementsToEveryTarget) {
  WriteCorpusToEveryTarget({"qif", "ofx"}, 45);
}

} // namespace
