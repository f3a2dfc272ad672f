#pragma once
// The process's own standard streams behind the Console interface.

#include "cli/console.h"

namespace dogs::cli {

class StdConsole : public Console {
 public:
  void error(const QString& line) override;
  void print(const QString& line) override;
  bool writeOut(const QByteArray& bytes) override;
  // Also returns early, with what it has, when SIGINT or SIGTERM asks a
  // looping command to stop (see interrupt.h); the caller tells the two apart
  // by asking interruptRequested().
  QByteArray readIn(qint64 count) override;
};

}  // namespace dogs::cli
