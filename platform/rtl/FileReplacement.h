#pragma once
// Replacing a file whole: the new content goes to a temporary file beside the file it replaces and is renamed
// over it only once complete, so a failed write leaves the old file as it was and nothing behind.
//
// The name given may be a symbolic link: the file it leads to (through every link in turn) is replaced and
// the link stays, so a save through a link does what a save to the file itself does. A link in a sticky
// folder (such as /tmp) that belongs neither to the user nor to the folder's owner is not followed, the rule
// the kernel's protected_symlinks applies: anyone may plant a link there under the name the user is about to
// type. An existing file whose permission bits do not let the user write it is not replaced, though the
// folder would allow the rename; root is held to the bits too, so a read-only file stays read-only.
#include <QFile>
#include <QString>
#include <QTemporaryFile>
#include <memory>
#include <span>
#include <sys/types.h>

namespace rtl {

// Why a file was not replaced; the old file is as it was in every case.
enum class TReplaceFailure {
  None,              // the temporary file is ready, or the file was replaced
  LinkRefused,       // a link another user planted in a sticky folder
  LinkLoop,          // links that lead round, or more of them in a row than the system follows
  IsAFolder,         // the name leads to a folder
  NotAFile,          // the name leads to a device, a pipe or the like
  NotWritable,       // the existing file may not be written by the user
  NoFolder,          // the folder the file would go in does not exist
  FolderNotWritable, // the user may not make files in the folder
  ReadOnlyDisk,      // the file system holding the file is mounted read-only
  DiskFull,          // the disk, or the user's share of it, has no room left for the new file
  CannotCreate,      // no temporary file could be made beside the file, for another reason
  CannotWrite,       // a write to the temporary file failed, for another reason (a file size limit, ...)
  CannotReplace,     // the temporary file could not be given its permissions or renamed over the file
};

// The process's file mode creation mask, left as it is.
mode_t ProcessUmask();
// Whether a link may be followed: it lies in no sticky folder, or it belongs to the user or to the folder's
// owner.
bool MayFollowLink(uid_t linkOwner, uid_t folderOwner, mode_t folderMode, uid_t user);
// Whether a file's permission bits let the user, a member of the groups given, write it: the owner's bits
// for its owner, the group's for a member of its group, the others' for everyone else.
bool MayWriteFile(mode_t mode, uid_t owner, gid_t group, uid_t user, std::span<const gid_t> groups);

class TFileReplacement {
public:
  // Resolves the links of path, checks the file found and makes the temporary file beside it, open for
  // writing. Its name is the file's name cut to fit the folder's longest name.
  explicit TFileReplacement(const QString &path);
  // Removes the temporary file unless Commit put it in place.
  ~TFileReplacement();
  TFileReplacement(const TFileReplacement &) = delete;
  TFileReplacement &operator=(const TFileReplacement &) = delete;

  TReplaceFailure Failure() const { return failure_; }
  bool IsOpen() const { return failure_ == TReplaceFailure::None && !committed_; }
  // The file replaced: path with every link followed.
  const QString &TargetPath() const { return target_; }
  const QString &TemporaryPath() const { return temporaryPath_; }
  // The folder of both.
  QString Folder() const;
  // The temporary file, open for writing (other writers may open TemporaryPath themselves); null once the
  // replacement failed or was committed.
  QFile *File();
  // A write to the temporary file failed (error: the errno it left, when known): records why, a full disk or
  // CannotWrite, and closes the file; Commit then fails. Always false.
  bool FailWrite(int error = 0);

  // Closes the temporary file, syncs it to the disk, gives it the old file's permissions (a new file: those
  // a plain open(path, O_CREAT, 0666) gives under the process's umask, read when the replacement began) and
  // renames it over the target. False when any step failed (Failure tells why); the old file is then as it
  // was and the temporary file is removed.
  bool Commit();

private:
  bool Fail(TReplaceFailure failure);

  QString target_;
  QString temporaryPath_;
  std::unique_ptr<QTemporaryFile> temporary_;
  mode_t mode_ = 0600; // the permissions the file gets
  TReplaceFailure failure_ = TReplaceFailure::None;
  bool committed_ = false;
};

} // namespace rtl
