#pragma once
// Where a command's output goes: the process's streams, or a recorder in tests.
#include <QByteArray>
#include <QString>
namespace dogs::cli {
inline constexpr int kExitOk = 0;
inline constexpr int kExitBridge = 1;  // a bridge call failed
inline constexpr int kExitUsage = 2;   // unknown option, bad value, unknown format
inline constexpr int kExitFile = 3;    // an input or output file could not be read or written
inline constexpr int kExitFaults = 4;  // decode: the capture holds what would upset a real module
class Console {
 public:
  virtual ~Console() = default;
  virtual void error(
      const QString& line) = 0;  // one line on standard error, prefixed "dogs102-usb: "
  virtual void print(const QString& line) = 0;  // one line of text on standard output
  virtual bool writeOut(
      const QByteArray& bytes) = 0;  // raw bytes on standard output; false on failure
  virtual QByteArray readIn(
      qint64 count) = 0;  // up to count bytes from standard input; fewer only at its end
  // Why standard input cannot be read, once that is known: it was closed when
  // the program started, or a read failed. Empty while it reads, and at its
  // plain end: then readIn's short count is the whole input.
  virtual QString inputFailure() const { return {}; }
};
}  // namespace dogs::cli
