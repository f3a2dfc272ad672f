// `set`: Start, then settings for a display that already shows something,
// all in one more write, close. A later command's Start undoes them.
#include <QCoreApplication>
#include <vector>

#include "cli/bridge_command.h"
#include "cli/commands.h"

namespace dogs::cli {
namespace {

// Checks the whole command line first and gathers the settings in a list; a mistake returns before
// a session is opened, so it leaves the display untouched. The order in which the list is filled
// is fixed by the code, not by the order of the options typed. Only when at least one setting was
// asked for does it open the session, start the display and apply the list.
const CommandHelp kHelp{
    "set [--contrast N] [--inverse on|off] [--all-on on|off] [--sleep|--wake] [--scroll LINE] "
    "[options]",
    QT_TRANSLATE_NOOP(
        "cli",
        "Starts the display (as the window's \"Start\"), then changes its settings in one more\n"
        "write; the picture in the display's memory stays. Every later command starts the\n"
        "display again, which wakes it and undoes what `set` changed."),
    QT_TRANSLATE_NOOP(
        "cli",
        "  --contrast N         contrast 0..63 (the start-up sequence sets 16)\n"
        "  --inverse on|off     swap lit and unlit pixels\n"
        "  --all-on on|off      light every pixel, whatever the memory holds\n"
        "  --sleep              power save: display off, then all pixels on (0xAE 0xA5)\n"
        "  --wake               out of power save (0xA4 0xAF)\n"
        "  --scroll LINE        show memory row LINE (0..63) as the top row; rows wrap around\n")};

// A value name as the third argument makes the parser expect a value; --sleep and --wake have none
// and are plain flags. The descriptions stay empty because kHelp lists these options itself.
const QCommandLineOption kInverse(QStringLiteral("inverse"), QString(), QStringLiteral("on|off"));
const QCommandLineOption kAllOn(QStringLiteral("all-on"), QString(), QStringLiteral("on|off"));
const QCommandLineOption kSleep(QStringLiteral("sleep"), QString());
const QCommandLineOption kWake(QStringLiteral("wake"), QString());
const QCommandLineOption kScroll(QStringLiteral("scroll"), QString(), QStringLiteral("line"));

// The context has to be the "cli" that the help texts are marked with, or the lookup finds no
// translation and returns the English text.
QString translated(const char* text) { return QCoreApplication::translate("cli", text); }

// on or off into the matching setting; nothing when the word is neither.
std::optional<Setting> onOff(const QString& text, Setting on, Setting off) {
  // The match is exact, so "ON" or "1" yields nothing and becomes a usage error in runSet.
  if (text == QLatin1String("on")) return on;
  if (text == QLatin1String("off")) return off;
  return std::nullopt;
}

}  // namespace

// Returns the exit status. Each optional status from a helper means "stop with this"; an empty one
// means "go on".
int runSet(const QStringList& arguments, Console& console, const CommandContext& context) {
  BridgeCommand command("set", kHelp, nullptr, false);
  QCommandLineParser& parser = command.parser();
  for (const auto& option : {contrastOption(), kInverse, kAllOn, kSleep, kWake, kScroll})
    parser.addOption(option);
  parser.addOption(rotateOption());  // only to say why it is not a setting
  if (const auto status = command.parse(arguments, console)) return *status;
  if (const auto status = command.refuseArguments(console)) return *status;
  if (parser.isSet(rotateOption())) {
    return command.usageError(
        console, translated("--rotate is no setting: turning the display without writing its "
                            "memory again would shift the picture; give --rotate to clear, "
                            "send, text, stream or serve"));
  }

  std::vector<SettingValue> settings;
  // 0 is a valid contrast, so -1 stands for an option that was not given; --contrast 0 still adds
  // a setting.
  long long contrast = -1;
  if (const auto status =
          command.readWholeNumber(console, contrastOption(), 0, kMaxContrast, contrast))
    return *status;
  if (contrast >= 0) settings.push_back({Setting::contrast, static_cast<int>(contrast)});
  // Both on/off options take the same path; each tuple pairs an option with its two settings, held
  // by pointer so that no option is copied.
  for (const auto& [option, on, off] :
       {std::tuple{&kInverse, Setting::inverseOn, Setting::inverseOff},
        std::tuple{&kAllOn, Setting::allOnOn, Setting::allOnOff}}) {
    if (!parser.isSet(*option)) continue;
    const auto setting = onOff(parser.value(*option), on, off);
    if (!setting) {
      // Both texts go in through one arg() call, so a "%2" inside the user's value is not expanded
      // in turn.
      return command.usageError(console, translated("--%1 %2: give on or off")
                                             .arg(option->names().first(), parser.value(*option)));
    }
    settings.push_back({*setting});
  }
  long long line = -1;
  if (const auto status = command.readWholeNumber(console, kScroll, 0, kMaxScrollLine, line))
    return *status;
  if (line >= 0) settings.push_back({Setting::scroll, static_cast<int>(line)});
  if (parser.isSet(kSleep) && parser.isSet(kWake))
    return command.usageError(console, translated("--sleep and --wake exclude each other"));
  // Wake sends 0xA4 and sleep 0xA5 after the other settings, so an --all-on given beside them
  // would be overridden at once.
  if ((parser.isSet(kSleep) || parser.isSet(kWake)) && parser.isSet(kAllOn)) {
    return command.usageError(
        console, translated("--all-on cannot go with --sleep or --wake, which set it themselves"));
  }
  // Power save last: the settings before it take effect while the display sleeps.
  if (parser.isSet(kSleep)) settings.push_back({Setting::sleep});
  if (parser.isSet(kWake)) settings.push_back({Setting::wake});
  // A bare `set` would only start the display, so it is refused; --inverse off counts as a setting
  // even though it turns something off.
  if (settings.empty()) {
    return command.usageError(
        console,
        translated("nothing to set (--contrast, --inverse, --all-on, --sleep, --wake, --scroll)"));
  }

  int status = kExitOk;
  const auto session = command.openSession(context, console, status);
  if (!session) return status;
  // Start has to come before the settings, since its sequence sets values of its own: sent the
  // other way round, --contrast 40 would end as 16.
  session->start();
  session->applySettings(settings);
  return command.finish(*session, console, status);
}

}  // namespace dogs::cli
