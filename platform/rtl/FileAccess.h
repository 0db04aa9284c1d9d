#pragma once
// Why a file cannot be read: asked of the system with the open a read makes, so the answer is the one the
// read gets (root reads a file whatever its permission bits say; another user does not).
#include <QString>

namespace rtl {

enum class TReadAccess {
  Readable,     // the file opens for reading
  Missing,      // no file by that name (or a folder on the way is missing)
  NoPermission, // the file is there, but the user may not read it (or may not pass a folder on the way)
  Unreadable,   // it does not open for another reason: a folder, a device, too many files open, ...
};

TReadAccess ReadAccess(const QString &path);

} // namespace rtl
