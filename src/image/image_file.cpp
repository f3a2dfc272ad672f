#include "image/image_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>


namespace dogs {
namespace {

std::string reason(int error, bool saving) {
  switch (error) {
    case ENOENT:
      return saving ? "Verzeichnis nicht vorhanden" : "Datei nicht vorhanden";
    case EACCES:
    case EPERM:
      return saving ? "Verzeichnis oder Datei nicht beschreibbar (keine Berechtigung)"
                    : "Datei nicht lesbar (keine Berechtigung)";
    case EROFS:
      return "Verzeichnis nicht beschreibbar (schreibgeschuetztes Dateisystem)";
    case EISDIR:
      return "Der Name bezeichnet ein Verzeichnis";
    case ENOSPC:
      return "Kein Speicherplatz mehr frei";
    case ENAMETOOLONG:
      return "Dateiname zu lang";
    default:
      return std::strerror(error);
  }
}

std::string report(const char* what, const std::string& path, int error, bool saving) {
  return std::string(what) + " fehlerhaft: " + path + "\n" + reason(error, saving);
}

// Writes all bytes, retrying short writes; false with errno set on failure.
bool writeAll(int fd, const std::uint8_t* data, std::size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(fd, data, length);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    length -= static_cast<std::size_t>(n);
  }
  return true;
}

// Permissions for the saved file: those of the file it replaces, else the
// usual 0666 less the process's umask.
mode_t newFileMode(const std::string& path) {
  struct stat existing {};
  if (::stat(path.c_str(), &existing) == 0) return existing.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

std::string imageFilePath(const std::string& directory, const std::string& name) {
  return directory + "/" + name + kImageSuffix;
}

std::optional<std::string> saveImageFile(const std::string& path, const Bildpuffer& image) {
  // Write a temporary file beside the target and rename it over the target, so
  // that a failed save leaves the old file as it was.
  std::string temporary = path + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return report("Datei speichern", path, errno, true);
  const bool ok = ::fchmod(fd, newFileMode(path)) == 0 &&
                  writeAll(fd, image.bytes().data(), image.bytes().size()) && ::fsync(fd) == 0;
  const int writeError = errno;
  if (::close(fd) != 0 || !ok) {
    const int error = ok ? errno : writeError;
    ::unlink(temporary.c_str());
    return report("Datei speichern", path, error, true);
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return report("Datei speichern", path, error, true);
  }
  return std::nullopt;
}

std::optional<std::string> loadImageFile(const std::string& path, Bildpuffer& image) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return report("Datei laden", path, errno, false);
  // A shorter file fills what it has, the rest stays 0; a longer one gives its
  // first 1024 bytes.
  Bildpuffer loaded;
  std::size_t filled = 0;
  while (filled < Bildpuffer::kSize) {
    const ssize_t n = ::read(fd, loaded.bytes().data() + filled, Bildpuffer::kSize - filled);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      return report("Datei laden", path, error, false);
    }
    filled += static_cast<std::size_t>(n);
  }
  ::close(fd);
  image = loaded;
  return std::nullopt;
}

}  // namespace dogs
