#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "cli/interrupt.h"
#include "cli/std_console.h"

namespace dogs::cli {

void StdConsole::error(const QString& line) {
  std::fprintf(stderr, "dogs102-usb: %s\n", line.toLocal8Bit().constData());
  std::fflush(stderr);
}

void StdConsole::print(const QString& line) {
  std::fprintf(stdout, "%s\n", line.toLocal8Bit().constData());
  std::fflush(stdout);
}

bool StdConsole::writeOut(const QByteArray& bytes) {
  const auto size = static_cast<std::size_t>(bytes.size());
  return std::fwrite(bytes.constData(), 1, size, stdout) == size && std::fflush(stdout) == 0;
}

QByteArray StdConsole::readIn(qint64 count) {
  QByteArray bytes;
  if (count <= 0) return bytes;
  bytes.resize(count);
  qint64 filled = 0;
  while (filled < count) {
    pollfd watched[2] = {{STDIN_FILENO, POLLIN, 0}, {interruptWakeFd(), POLLIN, 0}};
    if (::poll(watched, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if ((watched[1].revents & POLLIN) != 0 && interruptRequested()) break;
    if (watched[0].revents == 0) continue;
    const ssize_t n =
        ::read(STDIN_FILENO, bytes.data() + filled, static_cast<std::size_t>(count - filled));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the end, or an error that ends the input all the same
    filled += n;
  }
  bytes.resize(filled);
  return bytes;
}

}  // namespace dogs::cli
