#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "cli/interrupt.h"
#include "cli/std_console.h"
#include "files/file_layer.h"

namespace dogs::cli {
namespace {

// The first failure of each stream: its errno value, kUnknown when only the
// stream's error flag tells of it, 0 while none failed.
constexpr int kUnknown = -1;
int outputFailure = 0;
int errorFailure = 0;
bool standardInputClosed = false;
int inputReadFailure = 0;  // the errno value of a failed read of standard input

// Keeps the reason of a stream's first failure, just seen.
void noteFailure(int& failure) {
  if (failure == 0) failure = errno != 0 ? errno : kUnknown;
}

// Writes and flushes at once, so that a failure is seen here with its reason.
bool put(std::FILE* stream, const QByteArray& bytes, int& failure) {
  errno = 0;
  const auto size = static_cast<std::size_t>(bytes.size());
  if (std::fwrite(bytes.constData(), 1, size, stream) == size && std::fflush(stream) == 0)
    return true;
  noteFailure(failure);
  return false;
}

// What others wrote with the C library may still be buffered, or may have
// failed before: the stream's error flag keeps that.
void flush(std::FILE* stream, int& failure) {
  errno = 0;
  if (std::fflush(stream) != 0 || std::ferror(stream) != 0) noteFailure(failure);
}

}  // namespace

void holdClosedStandardStreams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    if (fd == STDIN_FILENO) standardInputClosed = true;
    const int held = ::open("/dev/null", O_RDONLY);  // the lowest free number: fd
    if (held >= 0 && held != fd) ::close(held);
  }
}

QString StdConsole::inputFailure() const {
  if (standardInputClosed) return QCoreApplication::translate("cli", "standard input is closed");
  if (inputReadFailure == 0) return {};
  return QCoreApplication::translate("cli", "cannot read standard input: %1")
      .arg(fileErrorReason(inputReadFailure, FileAction::Load));
}

void StdConsole::error(const QString& line) {
  put(stderr, "dogs102-usb: " + line.toLocal8Bit() + '\n', errorFailure);
}

void StdConsole::print(const QString& line) {
  put(stdout, line.toLocal8Bit() + '\n', outputFailure);
}

bool StdConsole::writeOut(const QByteArray& bytes) { return put(stdout, bytes, outputFailure); }

int finishStandardStreams(int status) {
  flush(stdout, outputFailure);
  flush(stderr, errorFailure);
  if (status != kExitOk || (outputFailure == 0 && errorFailure == 0)) return status;
  if (outputFailure != 0 && errorFailure == 0) {
    const QString message = QCoreApplication::translate("cli", "cannot write to standard output");
    StdConsole().error(outputFailure == kUnknown
                           ? message
                           : message + QStringLiteral(": ") +
                                 fileErrorReason(outputFailure, FileAction::Save));
  }
  return kExitFile;
}

QByteArray StdConsole::readIn(qint64 count) {
  QByteArray bytes;
  if (count <= 0) return bytes;
  // The buffer grows with what comes: `count` is a limit (256 MB for a
  // picture), and a few bytes must not need that much memory.
  constexpr qint64 kFirstPiece = qint64{64} * 1024;
  qint64 filled = 0;
  while (filled < count) {
    if (filled == bytes.size()) bytes.resize(std::min(count, std::max(kFirstPiece, filled * 2)));
    pollfd watched[2] = {{STDIN_FILENO, POLLIN, 0}, {interruptWakeFd(), POLLIN, 0}};
    if (::poll(watched, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if ((watched[1].revents & POLLIN) != 0 && interruptRequested()) break;
    if (watched[0].revents == 0) continue;
    const ssize_t n = ::read(STDIN_FILENO, bytes.data() + filled,
                             static_cast<std::size_t>(bytes.size() - filled));
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n < 0) inputReadFailure = errno;  // not an end: inputFailure() tells
    if (n <= 0) break;
    filled += n;
  }
  bytes.resize(filled);
  return bytes;
}

}  // namespace dogs::cli
