#pragma once
// The process's umask for a test: set for a block and given back at its end, and what a save makes of it.
#include <QDir>
#include <QFile>
#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

class ScopedUmask {
public:
  explicit ScopedUmask(mode_t mask) : saved_(umask(mask)) {}
  ~ScopedUmask() { umask(saved_); }
  ScopedUmask(const ScopedUmask &) = delete;
  ScopedUmask &operator=(const ScopedUmask &) = delete;

private:
  mode_t saved_;
};

inline std::string Octal(mode_t bits) { return QByteArray::number(uint(bits), 8).toStdString(); }

// The permission bits of a file in octal, "missing" when it cannot be looked at.
inline std::string PermissionBits(const QString &path) {
  struct stat entry {};
  return stat(QFile::encodeName(path).constData(), &entry) == 0 ? Octal(entry.st_mode & 07777) : "missing";
}

// Saves to a new file and over an old one under the usual umask and an owner-only one: the new file gets
// what open(path, O_CREAT, 0666) gives under the umask, the old one keeps its bits (0604, which no umask
// gives), and the folder holds nothing else. save answers whether it wrote the file named.
inline void ExpectSavesHonourTheUmask(const QString &folder, const QString &name,
                                      const std::function<bool(const QString &path)> &save) {
  const QString path = folder + u'/' + name;
  for (const mode_t mask : {mode_t(022), mode_t(077)}) {
    SCOPED_TRACE(testing::Message() << name.toStdString() << " under umask " << std::showbase << std::oct
                                    << mask);
    const ScopedUmask scoped(mask);
    ASSERT_TRUE(save(path)) << "a new file";
    EXPECT_EQ(PermissionBits(path), Octal(0666 & ~mask)) << "a new file";
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0604), 0);
    ASSERT_TRUE(save(path)) << "a file replaced";
    EXPECT_EQ(PermissionBits(path), "604") << "a file replaced";
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{name});
    QFile::remove(path);
  }
}
