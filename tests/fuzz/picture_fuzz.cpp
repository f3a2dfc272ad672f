// Picture loading as convert and send do it, from memory as standard input
// gives it: any bytes must end in frames or a failure, never a crash, within
// the limits of memory and frames.
#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "picture/picture_file.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // As the command line: QtCore's application, no window, no fonts.
  static QCoreApplication application(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const dogs::picture::Loaded loaded = dogs::picture::decodeFrames(
      bytes, dogs::picture::InputKind::PictureOrLcd, QStringLiteral("fuzz"), {});
  if (loaded.ok() == loaded.frames.empty() && size > 0) std::abort();
  if (loaded.frames.size() > static_cast<std::size_t>(dogs::picture::kMaxFrames)) std::abort();
  return 0;
}
