#pragma once
// `serve`: the status display server as a command. The program hands it to
// the command line through CommandContext::serve.

#include "cli/command_line.h"

namespace dogs::cli {

inline constexpr int kExitListen = 4;  // the address could not be listened on

int runServe(const QStringList& arguments, Console& console, const CommandContext& context);

}  // namespace dogs::cli
