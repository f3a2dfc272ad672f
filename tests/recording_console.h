#pragma once
// A console that records what a command writes and feeds it standard input.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

#include "cli/console.h"

namespace dogs::testing {

class RecordingConsole : public cli::Console {
 public:
  void error(const QString& line) override { errors << line; }
  void print(const QString& line) override { lines << line; }
  bool writeOut(const QByteArray& bytes) override {
    out += bytes;
    return outWorks;
  }
  QByteArray readIn(qint64 count) override {
    if (onRead) onRead(reads);
    ++reads;
    QByteArray chunk = input.left(count);
    input.remove(0, chunk.size());
    return chunk;
  }
  QString inputFailure() const override { return reads >= failAfterReads ? failure : QString(); }

  QStringList errors;
  QStringList lines;
  QByteArray out;
  QByteArray input;  // what standard input holds
  int reads = 0;
  std::function<void(int)> onRead;  // runs before each read, with how many came before
  bool outWorks = true;             // false: standard output refuses every write
  QString failure;                  // why standard input cannot be read, once it is
  int failAfterReads = 0;           // from which read on (0: from the start)
};

}  // namespace dogs::testing
