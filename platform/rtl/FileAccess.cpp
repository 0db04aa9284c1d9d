#include "platform/rtl/FileAccess.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace rtl {

TReadAccess ReadAccess(const QString &path) {
  if (path.isEmpty())
    return TReadAccess::Missing;
  // Non-blocking: a named pipe must not hold the window until someone writes to it.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd >= 0) {
    ::close(fd);
    return QFileInfo(path).isFile() ? TReadAccess::Readable : TReadAccess::Unreadable;
  }
  switch (errno) {
  case ENOENT:
  case ENOTDIR:
    return TReadAccess::Missing;
  case EACCES:
  case EPERM:
    return TReadAccess::NoPermission;
  default:
    return TReadAccess::Unreadable;
  }
}

} // namespace rtl
