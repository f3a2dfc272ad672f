#pragma once
// The process's own standard streams behind the Console interface.

#include "cli/console.h"

namespace dogs::cli {

class StdConsole : public Console {
 public:
  void error(const QString& line) override;
  void print(const QString& line) override;
  bool writeOut(const QByteArray& bytes) override;
  // Also returns early, with what it has, when SIGINT, SIGTERM or SIGHUP asks a
  // looping command to stop (see interrupt.h); the caller tells the two apart
  // by asking interruptRequested().
  QByteArray readIn(qint64 count) override;
  QString inputFailure() const override;
};

// A standard stream that the caller closed is held open on /dev/null, read
// only: otherwise the next descriptor the program opens (Qt's event notifier,
// a capture file) would take its number and be read or written as that
// stream. Writing to closed output then fails; closed input is remembered
// (StdConsole::inputFailure). Called first thing in main().
void holdClosedStandardStreams();

// The status the program ends with, once everything is written: `status` as
// it is, unless it is kExitOk and a write to standard output or standard
// error failed (a full disk, a closed stream), through a StdConsole or
// through anything else that writes to them with the C library, as Qt's
// --version does. Then it is kExitFile, and a failed standard output is said
// on standard error, when that still works. A failing command has already
// said what went wrong, and its status stays.
int finishStandardStreams(int status);

}  // namespace dogs::cli
