#include <cstdio>

#include "cli/std_console.h"

namespace dogs::cli {

void StdConsole::error(const QString& line) {
  std::fflush(stdout);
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
  const std::size_t got = std::fread(bytes.data(), 1, static_cast<std::size_t>(count), stdin);
  bytes.resize(static_cast<qsizetype>(got));
  return bytes;
}

}  // namespace dogs::cli
