#include "platform/qtprint/WholePdf.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>

namespace mixora {

namespace {

// The most of a file's end that is read to find its cross-reference table.
constexpr qint64 kTailSize = 1024;

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

bool ReadAt(int fd, char* buffer, size_t size, off_t offset) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = pread(fd, buffer + done, size - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// A PDF whose every byte the writer meant is in the file: it ends with its
// trailer, and the trailer's offset of the cross-reference table, which the
// writer counts over every byte it wrote, leads to that table. A write lost
// on the way (a full disk) cuts the end off or moves the table.
bool HoldsWholePdf(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0 || st.st_size < 16) return false;
  const qint64 size = st.st_size;
  const qint64 tailSize = std::min<qint64>(size, kTailSize);
  QByteArray tail(static_cast<int>(tailSize), '\0');
  if (!ReadAt(fd, tail.data(), static_cast<size_t>(tailSize), static_cast<off_t>(size - tailSize))) return false;
  char head[5];
  if (!ReadAt(fd, head, sizeof head, 0) || std::memcmp(head, "%PDF-", 5) != 0) return false;
  const QByteArray end = tail.trimmed();
  if (!end.endsWith("%%EOF")) return false;
  const qsizetype at = end.lastIndexOf("startxref");
  if (at < 0) return false;
  bool ok = false;
  const qint64 table = end.mid(at + 9, end.size() - 5 - (at + 9)).trimmed().toLongLong(&ok);
  if (!ok || table <= 0 || table > size - 4) return false;
  char word[4];
  return ReadAt(fd, word, sizeof word, static_cast<off_t>(table)) && std::memcmp(word, "xref", 4) == 0;
}

bool FolderFull(const QString& folder) {
  struct statvfs fs {};
  if (statvfs(Native(folder).constData(), &fs) != 0) return false;
  return fs.f_bavail == 0 || (fs.f_files != 0 && fs.f_favail == 0);
}

}  // namespace

WholePdf::WholePdf(const QString& target) : chosen_(target), place_(target) {
  const QFileInfo info(target);
  // A link to a file: that file is the one replaced, and the link stays.
  if (info.isSymLink() && info.exists()) place_ = info.canonicalFilePath();
  earlier_ = QFileInfo(place_).exists();
}

WholePdf::~WholePdf() { Abandon(); }

void WholePdf::Abandon() {
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
  if (!partial_.isEmpty()) {
    // Only the file this save made: not another put in its place.
    struct stat st {};
    if (lstat(Native(partial_).constData(), &st) == 0 && st.st_dev == device_ && st.st_ino == inode_) {
      unlink(Native(partial_).constData());
    }
    partial_.clear();
  }
}

void WholePdf::Fail(int error) {
  const QString folder = QFileInfo(place_).absolutePath();
  if (error == ENOSPC || error == EDQUOT || (error == 0 && FolderFull(folder))) {
    problem_ = QStringLiteral("The disk is full.");
  } else if (error == EACCES || error == EPERM || error == EROFS) {
    problem_ = QStringLiteral("The folder cannot be written to.");
  } else if (error != 0) {
    problem_ = QString::fromLocal8Bit(std::strerror(error)) + QLatin1Char('.');
  } else {
    problem_ = QStringLiteral("It could not be written whole.");
  }
  Abandon();
}

QString WholePdf::Begin() {
  Abandon();
  problem_.clear();
  const QFileInfo info(place_);
  const QString folder = info.absolutePath();
  struct stat earlier {};
  const bool keepMode = stat(Native(place_).constData(), &earlier) == 0 && S_ISREG(earlier.st_mode);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QString name = QStringLiteral(".%1.%2.part")
                             .arg(info.fileName())
                             .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    const QString path = QDir(folder).filePath(name);
    const int fd = open(Native(path).constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      Fail(errno);
      return QString();
    }
    struct stat st {};
    fstat(fd, &st);
    fd_ = fd;
    device_ = st.st_dev;
    inode_ = st.st_ino;
    partial_ = path;
    // The file replaced keeps who may read it.
    if (keepMode) fchmod(fd, earlier.st_mode & 07777);
    return path;
  }
  Fail(EEXIST);
  return QString();
}

bool WholePdf::Finish() {
  if (fd_ < 0 || partial_.isEmpty()) {
    if (problem_.isEmpty()) Fail(0);
    return false;
  }
  // The file the writer wrote is still the one made here.
  struct stat st {};
  if (lstat(Native(partial_).constData(), &st) != 0 || st.st_dev != device_ || st.st_ino != inode_) {
    Fail(0);
    return false;
  }
  if (!HoldsWholePdf(fd_)) {
    Fail(0);
    return false;
  }
  if (fsync(fd_) != 0) {
    Fail(errno);
    return false;
  }
  if (rename(Native(partial_).constData(), Native(place_).constData()) != 0) {
    Fail(errno);
    return false;
  }
  partial_.clear();
  close(fd_);
  fd_ = -1;
  // The new name on the disk too.
  const int folder = open(Native(QFileInfo(place_).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    fsync(folder);
    close(folder);
  }
  return true;
}

}  // namespace mixora
