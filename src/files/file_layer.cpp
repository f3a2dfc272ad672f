#include "files/file_layer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <climits>

namespace dogs {
namespace {

// The reasons are English here and translated where they are shown ("files").
constexpr const char* kMissingDirectory = QT_TRANSLATE_NOOP("files", "directory missing");
const char* const kNotRegularFile =
    QT_TRANSLATE_NOOP("files", "not a regular file (a pipe, a device or a socket)");

QString translated(const char* reason) { return QCoreApplication::translate("files", reason); }

// The kernel gives up on a path after this many symbolic links; so do we.
constexpr int kMaxLinks = 40;
// QSaveFile names its temporary file "<name>.XXXXXX" beside the target (Qt 6 on
// Linux links its unnamed temporary file there before renaming it over an
// existing file), so names within this many bytes of the limit need another way.
constexpr long kSaveFileSuffixLength = 7;
constexpr qsizetype kReadChunk = qsizetype{64} * 1024;

int errnoOr(int fallback) { return errno != 0 ? errno : fallback; }

QByteArray directoryOf(const QByteArray& path) {
  const qsizetype slash = path.lastIndexOf('/');
  if (slash < 0) return ".";
  if (slash == 0) return "/";
  return path.left(slash);
}

QByteArray nameOf(const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); }

// Follows symbolic links from path to where they end; that file need not exist.
// nullopt with errno set when the chain cannot be followed (a loop gives ELOOP).
std::optional<QByteArray> followLinks(QByteArray path) {
  for (int links = 0; links <= kMaxLinks; ++links) {
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0) {
      if (errno == ENOENT) return path;
      return std::nullopt;
    }
    if (!S_ISLNK(st.st_mode)) return path;
    QByteArray target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(path.constData(), target.data(), PATH_MAX);
    if (length < 0) return std::nullopt;
    if (length >= PATH_MAX) {
      errno = ENAMETOOLONG;
      return std::nullopt;
    }
    target.truncate(length);
    path = target.startsWith('/') ? target : directoryOf(path) + '/' + target;
  }
  errno = ELOOP;
  return std::nullopt;
}

bool tooLongForSaveFile(const QByteArray& target, const QByteArray& directory) {
  errno = 0;
  long limit = ::pathconf(directory.constData(), _PC_NAME_MAX);
  if (limit < 0) limit = NAME_MAX;
  return nameOf(target).size() + kSaveFileSuffixLength > limit;
}

// Writes through QSaveFile: a temporary file renamed over the target, or the
// target itself when the directory refuses new files. Returns 0 or an errno value.
int saveThroughQSaveFile(const QByteArray& target, const QByteArray& bytes) {
  QSaveFile file(QFile::decodeName(target));
  file.setDirectWriteFallback(true);
  errno = 0;
  // Unbuffered, so that a failing write shows in write()'s count and not only
  // when commit() flushes.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return errnoOr(EIO);
  errno = 0;
  // QSaveFile commits after a short write (Qt 6.4, when the file size limit
  // cuts the write short), so check the count and abandon the save ourselves.
  if (file.write(bytes) != bytes.size()) {
    const int error = errnoOr(EIO);
    file.cancelWriting();
    return error;
  }
  errno = 0;
  if (!file.commit()) return errnoOr(EIO);
  return 0;
}

bool writeAll(int fd, const QByteArray& bytes) {
  const char* data = bytes.constData();
  auto left = static_cast<std::size_t>(bytes.size());
  while (left > 0) {
    const ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// The same replacement for names too long for QSaveFile's temporary name: a
// temporary file with a short name in the same directory, renamed over the target.
// With keptTemporary, the temporary file is left for the caller to rename and
// its name stored there.
int saveThroughShortName(const QByteArray& target, const QByteArray& directory,
                         const struct stat* existing, const QByteArray& bytes,
                         QByteArray* keptTemporary = nullptr) {
  QByteArray temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary =
        directory + "/.dogs102-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
    // Like QSaveFile: private until the old file's permissions are copied.
    fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                existing != nullptr ? 0600 : 0666);
    if (fd < 0 && errno != EEXIST) return errno;
  }
  if (fd < 0) return EEXIST;
  bool ok = (existing == nullptr || ::fchmod(fd, existing->st_mode & 0777) == 0) &&
            writeAll(fd, bytes) && ::fsync(fd) == 0;
  int error = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && keptTemporary != nullptr) {
    *keptTemporary = temporary;
    return 0;
  }
  if (ok && ::rename(temporary.constData(), target.constData()) != 0) {
    ok = false;
    error = errno;
  }
  if (ok) return 0;
  ::unlink(temporary.constData());
  return error;
}

// Loading reports a missing directory apart from a missing file.
QString loadReason(const QByteArray& path, int error) {
  struct stat st {};
  if (error == ENOENT && ::stat(directoryOf(path).constData(), &st) != 0 && errno == ENOENT) {
    return translated(kMissingDirectory);
  }
  return fileErrorReason(error, FileAction::Load);
}

}  // namespace

QString fileErrorReason(int error, FileAction action) {
  // One row per errno value: the text when saving, and when loading if it differs.
  struct Reason {
    int error;
    const char* saving;
    const char* loading;
  };
  static constexpr Reason kReasons[] = {
      {ENOENT, kMissingDirectory, QT_TRANSLATE_NOOP("files", "file missing")},
      {EACCES, QT_TRANSLATE_NOOP("files", "directory or file not writable (no permission)"),
       QT_TRANSLATE_NOOP("files", "file not readable (no permission)")},
      {EPERM, QT_TRANSLATE_NOOP("files", "directory or file not writable (no permission)"),
       QT_TRANSLATE_NOOP("files", "file not readable (no permission)")},
      {EISDIR, QT_TRANSLATE_NOOP("files", "the name is a directory"), nullptr},
      {ENOTDIR, QT_TRANSLATE_NOOP("files", "a part of the path is not a directory"), nullptr},
      {ENAMETOOLONG, QT_TRANSLATE_NOOP("files", "file name too long"), nullptr},
      {ELOOP, QT_TRANSLATE_NOOP("files", "too many symbolic links (a loop)"), nullptr},
      {EROFS, QT_TRANSLATE_NOOP("files", "directory not writable (read-only file system)"),
       nullptr},
      {ENOSPC, QT_TRANSLATE_NOOP("files", "no space left"), nullptr},
      {EDQUOT, QT_TRANSLATE_NOOP("files", "no space left (quota exhausted)"), nullptr},
      {EFBIG, QT_TRANSLATE_NOOP("files", "file too large"), nullptr},
      {EMFILE, QT_TRANSLATE_NOOP("files", "too many open files"), nullptr},
      {ENFILE, QT_TRANSLATE_NOOP("files", "too many open files in the system"), nullptr},
      {ENOMEM, QT_TRANSLATE_NOOP("files", "not enough memory"), nullptr},
      {EIO, QT_TRANSLATE_NOOP("files", "input/output error of the device"), nullptr},
      {EXDEV, QT_TRANSLATE_NOOP("files", "target on another file system"), nullptr},
      // A standard stream that the caller closed, held open for reading only.
      {EBADF, QT_TRANSLATE_NOOP("files", "closed, or not open for writing"),
       QT_TRANSLATE_NOOP("files", "closed, or not open for reading")},
  };
  for (const Reason& reason : kReasons) {
    if (reason.error != error) continue;
    const bool loading = action == FileAction::Load && reason.loading != nullptr;
    return translated(loading ? reason.loading : reason.saving);
  }
  return QCoreApplication::translate("files", "unexpected error (error number %1)").arg(error);
}

QString fileErrorMessage(const char* what, const FileError& error) {
  // The window's caption names the command as it is, in every language.
  return QCoreApplication::translate("files", "%1 failed: %2\n%3")
      .arg(QString::fromUtf8(what), error.path, error.reason);
}

QString fileErrorMessage(FileTask task, const FileError& error) {
  const char* text = nullptr;
  switch (task) {
    case FileTask::importPicture:
      text = QT_TRANSLATE_NOOP("files", "Loading the picture failed: %1\n%2");
      break;
    case FileTask::exportPicture:
      text = QT_TRANSLATE_NOOP("files", "Exporting the picture failed: %1\n%2");
      break;
    case FileTask::capture:
      text = QT_TRANSLATE_NOOP("files", "Capture failed: %1\n%2");
      break;
  }
  return translated(text).arg(error.path, error.reason);
}

QString captureCreateMessage(const QString& path, int error) {
  return QCoreApplication::translate("files", "cannot create capture file %1: %2")
      .arg(path, fileErrorReason(error, FileAction::Save));
}

QString captureInUseMessage(const QString& path) {
  return QCoreApplication::translate("files",
                                     "capture file %1 is in use: another capture is writing it")
      .arg(path);
}

namespace {

// Where a save goes, once the name is checked.
struct Target {
  QByteArray path;  // symbolic links followed
  QByteArray directory;
  bool exists = false;
  struct stat existing {};
  bool directoryWritable = false;
};

// Checked here rather than left to QSaveFile, which would replace a link loop
// (with the link itself), a pipe or a device (as root even /dev/null) by a
// regular file, and whose errors do not say why. 0 or an errno value;
// notRegular is set for a pipe, a device or a socket.
int checkTarget(const QString& path, Target& target, bool& notRegular) {
  notRegular = false;
  if (path.isEmpty()) return ENOENT;
  const std::optional<QByteArray> followed = followLinks(QFile::encodeName(path));
  if (!followed) return errno;
  target.path = *followed;
  if (nameOf(target.path).isEmpty()) return EISDIR;
  target.exists = ::stat(target.path.constData(), &target.existing) == 0;
  if (!target.exists && errno != ENOENT) return errno;
  if (target.exists) {
    if (S_ISDIR(target.existing.st_mode)) return EISDIR;
    if (!S_ISREG(target.existing.st_mode)) {
      notRegular = true;
      return EINVAL;
    }
    if (::access(target.path.constData(), W_OK) != 0) return errno;
  }
  target.directory = directoryOf(target.path);
  struct stat directoryStat {};
  if (::stat(target.directory.constData(), &directoryStat) != 0) return errno;
  if (!S_ISDIR(directoryStat.st_mode)) return ENOTDIR;
  target.directoryWritable = ::access(target.directory.constData(), W_OK | X_OK) == 0;
  if (!target.directoryWritable && !target.exists) return errno;
  return 0;
}

FileError saveError(const QString& path, int error, bool notRegular) {
  return FileError{
      path, notRegular ? translated(kNotRegularFile) : fileErrorReason(error, FileAction::Save)};
}

}  // namespace

QString FileError::line() const { return path + QStringLiteral(": ") + reason; }

std::optional<FileError> writeFileAtomically(const QString& path, const QByteArray& bytes) {
  Target target;
  bool notRegular = false;
  if (const int error = checkTarget(path, target, notRegular); error != 0) {
    return saveError(path, error, notRegular);
  }
  // In a directory that refuses new files, QSaveFile writes the existing file in
  // place, whatever the length of its name.
  const int error = target.directoryWritable && tooLongForSaveFile(target.path, target.directory)
                        ? saveThroughShortName(target.path, target.directory,
                                               target.exists ? &target.existing : nullptr, bytes)
                        : saveThroughQSaveFile(target.path, bytes);
  if (error != 0) return saveError(path, error, false);
  return std::nullopt;
}

std::optional<FileError> writeFilesAtomically(const std::vector<FileContents>& files) {
  if (files.size() == 1) return writeFileAtomically(files.front().path, files.front().bytes);
  // First every file is written to a temporary file beside its target and
  // closed, so that any number of files needs one open file at a time; then
  // the temporary files are renamed over their targets.
  std::vector<std::pair<QByteArray, QByteArray>> renames;  // temporary, target
  const auto discard = [&renames](std::size_t from) {
    for (std::size_t i = from; i < renames.size(); ++i) ::unlink(renames[i].first.constData());
  };
  for (const FileContents& file : files) {
    Target target;
    bool notRegular = false;
    int error = checkTarget(file.path, target, notRegular);
    if (error == 0 && !target.directoryWritable) error = EACCES;
    QByteArray temporary;
    if (error == 0) {
      error =
          saveThroughShortName(target.path, target.directory,
                               target.exists ? &target.existing : nullptr, file.bytes, &temporary);
    }
    if (error != 0) {
      discard(0);
      return saveError(file.path, error, notRegular);
    }
    renames.emplace_back(temporary, target.path);
  }
  for (std::size_t i = 0; i < renames.size(); ++i) {
    if (::rename(renames[i].first.constData(), renames[i].second.constData()) != 0) {
      const int error = errno;
      discard(i);
      return saveError(files[i].path, error, false);
    }
  }
  return std::nullopt;
}

QString tooLargeReason(qint64 limit) {
  return QCoreApplication::translate("files", "file too large (at most %1 MB)")
      .arg(limit / (qint64{1024} * 1024));
}

LoadResult readWholeFile(const QString& path, qint64 limit) {
  // The size is looked at before reading, so that a huge or sparse file is not
  // read only to be refused.
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode) &&
      st.st_size > limit) {
    return LoadResult{{}, FileError{path, tooLargeReason(limit)}};
  }
  LoadResult loaded = readRegularFile(path, limit + 1);
  if (!loaded.error && loaded.bytes.size() > limit) {  // grown since
    return LoadResult{{}, FileError{path, tooLargeReason(limit)}};
  }
  return loaded;
}

RegularFile::RegularFile(const QString& path) : path_(path) {
  if (std::optional<QString> reason = open()) error_ = FileError{path_, *reason};
}

std::optional<QString> RegularFile::open() {
  const QByteArray native = QFile::encodeName(path_);
  if (native.isEmpty()) return fileErrorReason(ENOENT, FileAction::Load);

  // Look before opening: opening a pipe without a writer blocks, and opening a
  // device can do something (a serial line, a tape).
  struct stat st {};
  if (::stat(native.constData(), &st) != 0) return loadReason(native, errno);
  if (S_ISDIR(st.st_mode)) return fileErrorReason(EISDIR, FileAction::Load);
  if (!S_ISREG(st.st_mode)) return translated(kNotRegularFile);

  fd_ = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd_ < 0) return loadReason(native, errno);
  // The name may point elsewhere by now.
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int error = errno;
    const bool regular = S_ISREG(st.st_mode);
    ::close(fd_);
    fd_ = -1;
    return regular ? fileErrorReason(error, FileAction::Load) : translated(kNotRegularFile);
  }
  size_ = st.st_size;
  return std::nullopt;
}

RegularFile::~RegularFile() {
  if (fd_ >= 0) ::close(fd_);
}

qint64 RegularFile::read(char* into, qint64 n) {
  if (fd_ < 0) return -1;
  for (;;) {
    const ssize_t got = ::read(fd_, into, static_cast<std::size_t>(n));
    if (got >= 0) return got;
    if (errno == EINTR) continue;
    error_ = FileError{path_, fileErrorReason(errno, FileAction::Load)};
    return -1;
  }
}

LoadResult readRegularFile(const QString& path, qint64 maxBytes) {
  RegularFile file(path);
  if (file.error()) return {{}, file.error()};
  QByteArray bytes;
  while (maxBytes < 0 || bytes.size() < maxBytes) {
    const qsizetype filled = bytes.size();
    const qsizetype wanted =
        maxBytes < 0 ? kReadChunk : std::min<qint64>(kReadChunk, maxBytes - filled);
    bytes.resize(filled + wanted);
    const qint64 n = file.read(bytes.data() + filled, wanted);
    if (n < 0) return {{}, file.error()};
    bytes.resize(filled + n);
    if (n == 0) break;
  }
  return {bytes, std::nullopt};
}

}  // namespace dogs
