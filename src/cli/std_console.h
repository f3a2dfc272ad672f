#pragma once
// The console on the process's own stdin, stdout and stderr.
#include "cli/console.h"

namespace dogs::cli {

class StdConsole : public Console {
 public:
  void error(const QString& line) override;
  void print(const QString& line) override;
  bool writeOut(const QByteArray& bytes) override;
  QByteArray readIn(qint64 count) override;
};

}  // namespace dogs::cli
