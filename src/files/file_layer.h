#pragma once
// Files on disk: saving that replaces a file as a whole, loading that opens
// regular files only, and the German texts the window shows when either fails.
// Paths are QStrings in the file system's encoding (QFile::encodeName).

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace dogs {

// What went wrong with which file. reason is one German sentence.
struct FileError {
  QString path;
  QString reason;
  QString line() const;  // "<path>: <reason>"
};

// Some reasons read differently for the two directions: ENOENT on saving means
// the directory is missing, EACCES means "cannot write" instead of "cannot read".
enum class FileAction { Save, Load };

// The reason for an errno value, in the user's language; unknown values give a
// general text with the number.
QString fileErrorReason(int error, FileAction action);

// "<what> failed: <path>", a line break, the reason, in the user's language;
// what is the window's caption of the command ("Datei speichern", "Datei laden").
QString fileErrorMessage(const char* what, const FileError& error);

// The program's other work with files, named in the messages of its failures.
enum class FileTask {
  importPicture,  // any picture into the editor
  exportPicture,  // the editor's picture to a picture or firmware file
  capture,        // the samples sent, written on as they go (--capture)
};

// "<task> failed: <path>", a line break, the reason, in the user's language.
QString fileErrorMessage(FileTask task, const FileError& error);

// A capture file that cannot be created: one line, in the user's language,
// with the reason for the errno value.
QString captureCreateMessage(const QString& path, int error);
// A capture file that another capture holds (locks) and may still be writing.
QString captureInUseMessage(const QString& path);

// Replaces the file at path with bytes, or creates it.
// - Symbolic links are followed: the file a link points to is replaced and the link
//   stays. A hard-linked file is replaced by a new file under this name; its other
//   names keep the old content.
// - An existing file that the user may not write, a directory, a pipe, a device or a
//   socket is refused and left as it was.
// - The new file gets the old one's permission bits less set-user-id, set-group-id
//   and sticky; a new file gets 0666 less the umask.
// - The bytes go to a temporary file that is renamed over the target, so a failed
//   save leaves no partial file and an older file as it was. In a directory the
//   user cannot write, an existing writable file is written in place instead;
//   a failed save can then leave it partly written.
// - Names up to the file system's limit work, also those too long for a temporary
//   name with a suffix.
std::optional<FileError> writeFileAtomically(const QString& path, const QByteArray& bytes);

struct FileContents {
  QString path;
  QByteArray bytes;
};

// Several files replaced as writeFileAtomically does, all or none as far as
// the file system allows: each file's bytes go to a temporary file beside it,
// which is closed at once (so any number of files works), and only when every
// one is written are they renamed over their targets. Each directory must take
// new files. One file alone is saved with writeFileAtomically.
std::optional<FileError> writeFilesAtomically(const std::vector<FileContents>& files);

struct LoadResult {
  QByteArray bytes;
  std::optional<FileError> error;  // bytes is empty when set
};

// A regular file opened for reading piece by piece, with the checks
// readRegularFile makes: a pipe, a device or a socket is refused without being
// opened. error() says why it could not be opened or read.
class RegularFile {
 public:
  explicit RegularFile(const QString& path);
  ~RegularFile();
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;

  const std::optional<FileError>& error() const { return error_; }
  qint64 size() const { return size_; }  // when opened
  // Up to n bytes into `into`: 0 at the end, -1 when reading failed.
  qint64 read(char* into, qint64 n);

 private:
  std::optional<QString> open();  // why not, when it cannot be opened

  QString path_;
  int fd_ = -1;
  qint64 size_ = 0;
  std::optional<FileError> error_;
};

// Reads the first maxBytes bytes of a regular file (fewer if it is shorter), or the
// whole file when maxBytes is negative. A pipe, a device or a socket is refused
// without being opened, so nothing blocks and no device sees an open.
LoadResult readRegularFile(const QString& path, qint64 maxBytes);

// A whole regular file of at most limit bytes; a larger one is refused with a
// reason that says "too large" and the limit, before anything is read.
LoadResult readWholeFile(const QString& path, qint64 limit);
QString tooLargeReason(qint64 limit);

}  // namespace dogs
