/*
 * Declares the handlers that carry out the command words. They share the signature of
 * CommandFunction, so a pointer of that type can hold whichever one a word selects. A handler
 * reads its arguments without the command word, reports through the console and hands back the
 * process's exit status.
 */
#pragma once
// One function per command, each in its own file (list_command.cpp, ...).

#include "cli/command_line.h"

namespace dogs::cli {

int runList(const QStringList& arguments, Console& console, const CommandContext& context);
int runClear(const QStringList& arguments, Console& console, const CommandContext& context);
int runSend(const QStringList& arguments, Console& console, const CommandContext& context);
int runText(const QStringList& arguments, Console& console, const CommandContext& context);
int runSet(const QStringList& arguments, Console& console, const CommandContext& context);
int runDecode(const QStringList& arguments, Console& console, const CommandContext& context);
int runFonts(const QStringList& arguments, Console& console, const CommandContext& context);
int runFont(const QStringList& arguments, Console& console, const CommandContext& context);
int runStream(const QStringList& arguments, Console& console, const CommandContext& context);

}  // namespace dogs::cli
