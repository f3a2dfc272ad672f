/*
 * Checks the file's name, reads it whole and cuts it into frames; each failure returns at once
 * with a status and a message, and no frames.
 */
#include "cli/frames.h"

#include <QFile>

#include "cli/console.h"

namespace dogs::cli {

LoadedFrames loadFramesForSend(const QString& path) {
  LoadedFrames loaded;
  if (!path.endsWith(QStringLiteral(".lcd"), Qt::CaseInsensitive)) {
    loaded.status = kExitUsage;
    loaded.error = QStringLiteral("%1: unknown picture format (send reads .lcd files)").arg(path);
    return loaded;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    loaded.status = kExitFile;
    loaded.error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
    return loaded;
  }
  const QByteArray bytes = file.readAll();
  // readAll returns whatever it got before an error, and that part could pass for whole frames.
  if (file.error() != QFileDevice::NoError) {
    loaded.status = kExitFile;
    loaded.error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
    return loaded;
  }
  constexpr auto kFrameSize = static_cast<qsizetype>(kPageImageBytes);
  // Zero is a multiple of 1024 too, so an empty file needs its own test.
  if (bytes.isEmpty() || bytes.size() % kFrameSize != 0) {
    loaded.status = kExitFile;
    loaded.error = QStringLiteral("%1: %2 bytes is not a whole number of 1024-byte frames")
                       .arg(path)
                       .arg(bytes.size());
    return loaded;
  }
  // A file of 2048 bytes gives two frames, from offsets 0 and 1024.
  for (qsizetype offset = 0; offset < bytes.size(); offset += kFrameSize) {
    Frame frame;
    std::copy_n(bytes.constData() + offset, kFrameSize, frame.bytes.begin());
    frame.delay = kLcdFrameDelay;
    loaded.frames.push_back(frame);
  }
  return loaded;
}

}  // namespace dogs::cli
