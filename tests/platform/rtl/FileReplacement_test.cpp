/*
 * Checks the replacement of a file through a temporary one beside it. The constructor either opens
 * the temporary file or records a failure; the caller then writes to File(), and Commit puts the
 * result in place. Without Commit the old file stays and the temporary one goes. Two rules are
 * tested as plain functions of owners, groups and mode bits, so they need no second user or root:
 * when a link may be followed and when a file may be written.
 */
#include "platform/rtl/FileReplacement.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/ProcessUmask.h"

namespace {

using rtl::TFileReplacement;
using rtl::TReplaceFailure;

// Hidden and system entries are listed too, so that a leftover temporary file or a dangling link
// cannot go unnoticed.
QStringList Entries(const QString &folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                                QDir::Name);
}

// A file that cannot be opened gives the same empty result as an empty file.
QByteArray ReadAll(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What a replacement of path gives: its failure, and on success what a committed write leaves there.
TReplaceFailure Replace(const QString &path, const QByteArray &bytes = "new\n") {
  TFileReplacement replacement(path);
  if (!replacement.IsOpen())
    return replacement.Failure();
  EXPECT_EQ(replacement.File()->write(bytes), bytes.size());
  EXPECT_TRUE(replacement.Commit());
  // Commit ends the writing: the file is no longer available afterwards.
  EXPECT_EQ(replacement.File(), nullptr);
  return replacement.Failure();
}

TEST(FileReplacement, FollowsALinkOnlyWhereItsOwnerCouldNotHavePlantedIt) {
  constexpr mode_t kSticky = S_ISVTX | 0777, kOpen = 0777, kStickyOwnerOnly = S_ISVTX | 0755;
  constexpr uid_t me = 1000, other = 1001, root = 0;
  const struct {
    uid_t link, folder;
    mode_t mode;
    // In a sticky folder a link is followed only if it belongs to the user or to the folder's
    // owner. The sticky bit alone decides, even with mode 0755, where others cannot write.
    bool follows;
  } cases[] = {
      {other, root, kOpen, true},           // no sticky bit: anyone who may write there may also rename
      {other, root, kSticky, false},        // planted in /tmp by someone else
      {me, root, kSticky, true},            // the user's own link
      {other, other, kSticky, true},        // the folder's owner's link
      {root, root, kSticky, true},          // made by the owner of /tmp
      {other, me, kStickyOwnerOnly, false}, // sticky, whoever made it
  };
  for (const auto &c : cases)
    EXPECT_EQ(rtl::MayFollowLink(c.link, c.folder, c.mode, me), c.follows)
        << c.link << " in a folder of " << c.folder << " mode " << std::oct << c.mode;
  EXPECT_FALSE(rtl::MayFollowLink(other, root, kSticky, root)) << "root is held to it as well";
}

TEST(FileReplacement, WritesAFileByItsPermissionBitsRootIncluded) {
  // The user's groups; the rows match the second one, so looking at the first alone would not do.
  const gid_t groups[] = {100, 20};
  const struct {
    // One digit of the mode counts: the owner's if the user owns the file, else the group's if the
    // user is in it, else the others'. 0464 with group 20 gives 6, which writes; 0066 gives the
    // owner 0, and the later digits do not help. Root has no exemption.
    mode_t mode;
    uid_t owner;
    gid_t group;
    uid_t user;
    bool writes;
  } cases[] = {
      {0644, 1000, 100, 1000, true},  {0444, 1000, 100, 1000, false}, // the owner's bits
      {0464, 1001, 20, 1000, true},   {0644, 1001, 20, 1000, false},  // a group of the user's
      {0646, 1001, 30, 1000, true},   {0664, 1001, 30, 1000, false},  // everyone else's
      {0444, 0, 0, 0, false},         {0644, 1001, 30, 0, false},     // root: a read-only file, another's
      {0066, 1000, 100, 1000, false}, // the owner's bits even when the others may write
  };
  for (const auto &c : cases)
    EXPECT_EQ(rtl::MayWriteFile(c.mode, c.owner, c.group, c.user, groups), c.writes)
        << std::oct << c.mode << std::dec << " owner " << c.owner << " group " << c.group << " user "
        << c.user;
}

TEST(FileReplacement, ReplacesOnlyOnCommitAndLeavesNothingBehind) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("out.txt"));
  {
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old\n");
  }
  // Set explicitly so that the check after the replacement can tell kept bits from those of a new
  // file.
  ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0640), 0);
  {
    // Leaves the block without Commit, so its destructor has to remove the half-written file.
    TFileReplacement abandoned(path);
    ASSERT_TRUE(abandoned.IsOpen());
    abandoned.File()->write("half");
    // The same folder means the same filesystem, which a rename needs.
    EXPECT_EQ(QFileInfo(abandoned.TemporaryPath()).absolutePath(), dir.path());
  }
  EXPECT_EQ(ReadAll(path), QByteArray("old\n"));
  EXPECT_EQ(Entries(dir.path()), QStringList{"out.txt"});
  EXPECT_EQ(Replace(path), TReplaceFailure::None);
  EXPECT_EQ(ReadAll(path), QByteArray("new\n"));
  // Qt reports the current user's rights beside the owner's, so 0640 shows ReadUser and WriteUser
  // as well.
  EXPECT_EQ(QFile::permissions(path),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadUser | QFile::WriteUser);
  EXPECT_EQ(Entries(dir.path()), QStringList{"out.txt"});
}

TEST(FileReplacement, ANewFileTakesTheUmaskAReplacedFileKeepsItsOwnBits) {
  for (const mode_t mask : {mode_t(027), mode_t(0)}) {
    const ScopedUmask scoped(mask);
    EXPECT_EQ(rtl::ProcessUmask(), mask);
    // umask() can only report the old mask by setting one, so passing the same value checks that
    // ProcessUmask put it back.
    EXPECT_EQ(umask(mask), mask) << "reading it leaves it as it was";
  }
  QTemporaryDir dir;
  ExpectSavesHonourTheUmask(dir.path(), QStringLiteral("out.txt"),
                            [](const QString &path) { return Replace(path) == TReplaceFailure::None; });
}

TEST(FileReplacement, RefusesWhatIsNoFileAndLinksThatLeadRound) {
  QTemporaryDir dir;
  const QString folder = dir.filePath(QStringLiteral("folder")), loop = dir.filePath(QStringLiteral("loop"));
  ASSERT_TRUE(QDir().mkpath(folder));
  // The target is relative to the link's folder, so the link points to itself.
  ASSERT_TRUE(QFile::link(QStringLiteral("loop"), loop));
  EXPECT_EQ(Replace(folder), TReplaceFailure::IsAFolder);
  EXPECT_EQ(Replace(QStringLiteral("/dev/null")), TReplaceFailure::NotAFile);
  EXPECT_EQ(Replace(loop), TReplaceFailure::LinkLoop);
  EXPECT_EQ(Replace(dir.filePath(QStringLiteral("missing/out.txt"))), TReplaceFailure::NoFolder);
  // No refusal may leave a temporary file behind or create the missing folder.
  EXPECT_EQ(Entries(dir.path()), (QStringList{"folder", "loop"}));
}

TEST(FileReplacement, ATemporaryNameFitsTheFolderWhateverTheNameItReplaces) {
  QTemporaryDir dir;
  // 255 bytes, the longest name: in ASCII, and in two-byte and four-byte characters that must not be cut.
  const QString names[] = {QString(255, u'a'), QString(127, QChar(0xE9)) + u'x',
                           QString(63, u'b') + QString::fromUtf8("\xF0\x9F\x98\x80").repeated(48)};
  for (const QString &name : names) {
    // The limit counts encoded bytes, not QChars: the third name has only 63 + 96 = 159 of those.
    ASSERT_EQ(QFile::encodeName(name).size(), 255);
    const QString path = dir.filePath(name);
    // Adding anything to a name of 255 bytes would make it too long, so the temporary name cannot
    // simply extend it.
    EXPECT_EQ(Replace(path), TReplaceFailure::None) << name.size();
    EXPECT_EQ(ReadAll(path), QByteArray("new\n"));
    EXPECT_EQ(Entries(dir.path()), QStringList{name});
    QFile::remove(path);
  }
}

} // namespace
