#include "platform/rtl/FileReplacement.h"

#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace rtl {

namespace {

constexpr int kMaxLinks = 40; // as many links in a row as Linux follows
constexpr long kDefaultNameMax = 255;
const QByteArray kSuffix = QByteArrayLiteral(".XXXXXX");

QByteArray FolderOf(const QByteArray &path) {
  const qsizetype slash = path.lastIndexOf('/');
  return slash <= 0 ? QByteArray("/") : path.left(slash);
}

// The file a name leads to: every link followed, each one checked as the kernel's protected_symlinks
// would. A name that does not exist (a dangling link's end included) is itself the file to make.
TReplaceFailure FollowLinks(QByteArray &path, uid_t user) {
  for (int links = 0;; ++links) {
    struct stat entry {};
    if (lstat(path.constData(), &entry) != 0 || !S_ISLNK(entry.st_mode))
      return TReplaceFailure::None;
    if (links == kMaxLinks)
      return TReplaceFailure::LinkLoop;
    const QByteArray folder = FolderOf(path);
    struct stat folderEntry {};
    if (stat(folder.constData(), &folderEntry) != 0)
      return TReplaceFailure::CannotCreate;
    if (!MayFollowLink(entry.st_uid, folderEntry.st_uid, folderEntry.st_mode, user))
      return TReplaceFailure::LinkRefused;
    char buffer[PATH_MAX];
    const ssize_t size = readlink(path.constData(), buffer, sizeof buffer);
    if (size <= 0 || size == ssize_t(sizeof buffer))
      return TReplaceFailure::CannotCreate;
    const QByteArray target(buffer, size);
    path = target.startsWith('/') ? target : folder + '/' + target;
  }
}

bool UserMayWrite(const struct stat &entry) {
  std::vector<gid_t> groups(size_t(std::max(getgroups(0, nullptr), 0)) + 1);
  const int count = getgroups(int(groups.size() - 1), groups.data());
  groups.resize(size_t(std::max(count, 0)));
  groups.push_back(getegid());
  return MayWriteFile(entry.st_mode, entry.st_uid, entry.st_gid, geteuid(), groups);
}

// Whether the file system holding path has no block left that the user may take (root may take the blocks
// kept for it).
bool DiskIsFull(const QByteArray &path) {
  struct statvfs disk {};
  if (statvfs(path.constData(), &disk) != 0)
    return false;
  return (geteuid() == 0 ? disk.f_bfree : disk.f_bavail) == 0;
}

// Why no file could be made in folder: it is missing, the user may not write there, its disk is read-only or
// full.
TReplaceFailure FolderFailure(const QByteArray &folder) {
  struct stat entry {};
  if (stat(folder.constData(), &entry) != 0 || !S_ISDIR(entry.st_mode))
    return TReplaceFailure::NoFolder;
  if (access(folder.constData(), W_OK | X_OK) != 0)
    return errno == EROFS ? TReplaceFailure::ReadOnlyDisk : TReplaceFailure::FolderNotWritable;
  return DiskIsFull(folder) ? TReplaceFailure::DiskFull : TReplaceFailure::CannotCreate;
}

// ".name.XXXXXX", the name cut at a character so that the whole fits the folder's longest name.
QString TemporaryTemplate(const QByteArray &folder, const QString &name) {
  long nameMax = pathconf(folder.constData(), _PC_NAME_MAX);
  if (nameMax <= 0)
    nameMax = kDefaultNameMax;
  QString kept = name;
  while (!kept.isEmpty() && 1 + QFile::encodeName(kept).size() + kSuffix.size() > nameMax)
    kept.chop(kept.size() >= 2 && kept.back().isLowSurrogate() ? 2 : 1);
  return QFile::decodeName(folder) + QStringLiteral("/.") + kept + QString::fromLatin1(kSuffix);
}

// The mask as Linux shows it, without changing it.
std::optional<mode_t> UmaskShown() {
  FILE *status = std::fopen("/proc/self/status", "r");
  if (status == nullptr)
    return std::nullopt;
  std::optional<mode_t> mask;
  char line[256];
  while (!mask && std::fgets(line, sizeof line, status) != nullptr) {
    unsigned value = 0;
    if (std::sscanf(line, "Umask: %o", &value) == 1)
      mask = mode_t(value & 0777);
  }
  std::fclose(status);
  return mask;
}

} // namespace

mode_t ProcessUmask() {
  if (const std::optional<mode_t> shown = UmaskShown())
    return *shown;
  // Read by setting it: an owner-only mask meanwhile, so a file another thread makes in between is only the
  // more private for it.
  const mode_t mask = umask(0077);
  umask(mask);
  return mask;
}

bool MayFollowLink(uid_t linkOwner, uid_t folderOwner, mode_t folderMode, uid_t user) {
  return (folderMode & S_ISVTX) == 0 || linkOwner == user || linkOwner == folderOwner;
}

bool MayWriteFile(mode_t mode, uid_t owner, gid_t group, uid_t user, std::span<const gid_t> groups) {
  if (owner == user)
    return (mode & S_IWUSR) != 0;
  if (std::find(groups.begin(), groups.end(), group) != groups.end())
    return (mode & S_IWGRP) != 0;
  return (mode & S_IWOTH) != 0;
}

TFileReplacement::TFileReplacement(const QString &path) {
  QByteArray resolved = QFile::encodeName(QFileInfo(path).absoluteFilePath());
  if (const TReplaceFailure failure = FollowLinks(resolved, geteuid()); failure != TReplaceFailure::None) {
    Fail(failure);
    return;
  }
  target_ = QFile::decodeName(resolved);
  struct stat entry {};
  if (lstat(resolved.constData(), &entry) == 0) {
    if (!S_ISREG(entry.st_mode)) {
      Fail(S_ISDIR(entry.st_mode) ? TReplaceFailure::IsAFolder : TReplaceFailure::NotAFile);
      return;
    }
    if (!UserMayWrite(entry)) {
      Fail(TReplaceFailure::NotWritable);
      return;
    }
    if (access(resolved.constData(), W_OK) != 0) {
      Fail(errno == EROFS ? TReplaceFailure::ReadOnlyDisk : TReplaceFailure::NotWritable);
      return;
    }
    mode_ = entry.st_mode & 07777;
  } else {
    mode_ = 0666 & ~ProcessUmask(); // as a plain open() makes a file
  }
  temporary_ =
      std::make_unique<QTemporaryFile>(TemporaryTemplate(FolderOf(resolved), QFileInfo(target_).fileName()));
  if (!temporary_->open()) {
    Fail(FolderFailure(FolderOf(resolved)));
    return;
  }
  temporaryPath_ = temporary_->fileName();
}

TFileReplacement::~TFileReplacement() = default; // the temporary file removes itself unless committed

bool TFileReplacement::Fail(TReplaceFailure failure) {
  if (failure_ == TReplaceFailure::None)
    failure_ = failure;
  if (temporary_)
    temporary_->close();
  return false;
}

bool TFileReplacement::FailWrite(int error) {
  const bool full = error == ENOSPC || error == EDQUOT || DiskIsFull(QFile::encodeName(Folder()));
  return Fail(full ? TReplaceFailure::DiskFull : TReplaceFailure::CannotWrite);
}

QString TFileReplacement::Folder() const { return QFileInfo(target_).absolutePath(); }

QFile *TFileReplacement::File() { return IsOpen() ? temporary_.get() : nullptr; }

bool TFileReplacement::Commit() {
  if (!IsOpen())
    return false;
  if (!temporary_->flush())
    return FailWrite(errno);
  temporary_->close();
  const QByteArray temporary = QFile::encodeName(temporaryPath_);
  // Synced through a descriptor of its own: other writers may have written the file by its name. A disk
  // that allocates late says only now that it is full.
  const int fd = open(temporary.constData(), O_RDONLY | O_CLOEXEC);
  const bool synced = fd >= 0 && fsync(fd) == 0;
  const int syncError = errno;
  if (fd >= 0)
    close(fd);
  if (!synced)
    return FailWrite(syncError);
  if (chmod(temporary.constData(), mode_) != 0 ||
      std::rename(temporary.constData(), QFile::encodeName(target_).constData()) != 0)
    return Fail(TReplaceFailure::CannotReplace);
  temporary_->setAutoRemove(false);
  committed_ = true;
  return true;
}

} // namespace rtl
