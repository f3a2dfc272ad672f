/*
 * Picks the directory for image files and, as a separate step, makes it on disk. Choosing only
 * looks at the file system and notes in createOnSave whether the result may be created;
 * ensureImageDirectory acts on that flag, so it has to run before a save. Failures travel as errno
 * values until ensureImageDirectory words them.
 */
#include "files/image_directory.h"

#include <QCoreApplication>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cerrno>

namespace dogs {
namespace {

bool userMayCreateFilesIn(const QString& directory) {
  const QByteArray native = QFile::encodeName(directory);
  struct stat st {};
  // Adding an entry to a directory takes both write and search permission, hence W_OK with X_OK.
  return ::stat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
         ::access(native.constData(), W_OK | X_OK) == 0;
}

// mkdir -p; 0 or the errno value of the step that failed.
int makeDirectories(const QString& path) {
  const QString clean = QDir::cleanPath(path);
  if (clean.isEmpty()) return ENOENT;
  QByteArray prefix;
  const QByteArrayList parts = QFile::encodeName(clean).split('/');
  for (qsizetype i = 0; i < parts.size(); ++i) {
    if (i > 0) prefix += '/';
    prefix += parts[i];
    // "/a/b" splits into "", "a", "b": the empty part leaves prefix empty, and the next round
    // makes it "/a".
    if (parts[i].isEmpty()) continue;  // the root
    struct stat st {};
    if (::stat(prefix.constData(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) return ENOTDIR;
      continue;
    }
    // Only a missing step is made. EEXIST from mkdir is accepted because another process may
    // create the directory after the stat.
    if (errno != ENOENT) return errno;
    // XDG asks for 0700 on data directories it makes.
    if (::mkdir(prefix.constData(), 0700) != 0 && errno != EEXIST) return errno;
  }
  return 0;
}

}  // namespace

ImageDirectory chooseImageDirectory(const QString& programDirectory,
                                    const QString& explicitDirectory) {
  if (!explicitDirectory.isEmpty()) return {QDir(explicitDirectory).absolutePath(), false};
  if (!programDirectory.isEmpty() && userMayCreateFilesIn(programDirectory)) {
    return {QDir::cleanPath(programDirectory), false};
  }
  const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  // With no data location the path stays empty, which makeDirectories answers with ENOENT.
  return {data.isEmpty() ? QString() : data + QStringLiteral("/dogs102-usb/images"), true};
}

std::optional<FileError> ensureImageDirectory(const ImageDirectory& directory) {
  if (!directory.createOnSave) return std::nullopt;
  const int error = makeDirectories(directory.path);
  if (error == 0) return std::nullopt;
  return FileError{directory.path,
                   QCoreApplication::translate("files", "cannot create the image directory: %1")
                       .arg(fileErrorReason(error, FileAction::Save))};
}

}  // namespace dogs
