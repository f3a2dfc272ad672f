// `serve`: listens for status clients (lcdproc's protocol) and shows their
// screens on the display until SIGINT, SIGTERM or SIGHUP.
#include "cli/serve_command.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include "cli/bridge_command.h"
#include "cli/font_options.h"
#include "cli/interrupt.h"
#include "cli/numbers.h"
#include "server/display_server.h"

namespace dogs::cli {
namespace {

const CommandHelp kHelp{
    "serve [--listen ADDR:PORT] [options]",
    QT_TRANSLATE_NOOP(
        "cli",
        "A display server for status programs: speaks the protocol of lcdproc's LCDd\n"
        "(protocol 0.3), so that its clients (`lcdproc`, ...) show their screens on the\n"
        "display in a cell font: 20 x 8 characters of 5 x 8 pixels with the default\n"
        "`fixed`, as many of the font's cells as fit otherwise (fixed --size 10: 17 x 6\n"
        "of 6 x 10). Runs until SIGINT, SIGTERM or SIGHUP, then shows \"serve stopped\"\n"
        "and the time, closes the connections and the bridge and ends with status 0.\n"
        "While no client shows a screen, the server shows its own (its clients and\n"
        "screens). A connection that has not said hello within 5 s is closed. When the\n"
        "bridge fails (unplugged), it says so once and tries again every 2 s. An address\n"
        "that cannot be listened on ends it with status 4."),
    QT_TRANSLATE_NOOP(
        "cli",
        "  --listen ADDR:PORT   where clients connect (default 127.0.0.1:13666; an IPv6\n"
        "                       address in brackets: [::1]:13666; port 0: any free one)\n"
        "  --font FONT          the widgets' text: fixed (default), spleen, builtin (see\n"
        "                       `fonts`), a font file or an installed font family\n"
        "  --size PX            its pixel size: needed for a scalable font; a bitmap font\n"
        "                       takes its nearest size (fixed: 8, 10, 12, 13)\n"
        "  --fps N              frames a second at most (1-60, default 8, as LCDd draws);\n"
        "                       changes in between go out with the next frame\n"
        "  --keep               on SIGINT or SIGTERM leave the screen as it was\n"
        "  --no-server-screen   blank while no client shows a screen\n")};

// Only chooses the hint shown when the address is in use; the port used without --listen comes
// from ServerOptions.
constexpr quint16 kLcdprocPort = 13666;  // lcdproc's, where LCDd listens

struct Address {
  QHostAddress host;
  quint16 port = 0;
};

// Splits at the last colon, so "[::1]:13666" gives the host "::1" and the port 13666, while
// "::1:13666" leaves "::1" without brackets and is refused. No colon at all, or nothing before it,
// is refused as well.
std::optional<Address> parseAddress(const QString& text) {
  const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
  if (colon <= 0) return std::nullopt;
  QString host = text.left(colon);
  if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
    host = host.mid(1, host.size() - 2);
  else if (host.contains(QLatin1Char(':')))
    return std::nullopt;  // an IPv6 address needs its brackets
  // The reason is dropped on purpose of form: the caller has one message for every address it
  // cannot use.
  QString error;
  const auto port =
      parseWholeNumber(QStringLiteral("--listen"), text.mid(colon + 1), 0, 65535, error);
  if (!port) return std::nullopt;
  Address address;
  if (host == QLatin1String("localhost"))
    address.host = QHostAddress(QHostAddress::LocalHost);
  else if (!address.host.setAddress(host))
    return std::nullopt;
  address.port = static_cast<quint16>(*port);
  return address;
}

// Puts the brackets back round an IPv6 address, so that the printed ADDR:PORT has the form
// --listen takes.
QString hostText(const QHostAddress& host) {
  return host.protocol() == QAbstractSocket::IPv6Protocol
             ? QStringLiteral("[%1]").arg(host.toString())
             : host.toString();
}

}  // namespace

// Settles what can be refused without the bridge first: options, address, size, frame rate and
// font. Then it opens the session, listens, and only after that starts the display, so a bad
// option or a port in use ends the command before the server has drawn anything. From there the Qt
// event loop runs until a signal makes it quit, and the server is stopped before the session is
// finished.
int runServe(const QStringList& arguments, Console& console, const CommandContext& context) {
  BridgeCommand command("serve", kHelp);
  // These options carry no descriptions because their help is the table written out in kHelp. A
  // name, default or range changed here has to be changed there too, such as the 8 frames a second
  // or the limits 1 and 60 below.
  const QCommandLineOption listenOption(QStringLiteral("listen"), QString(),
                                        QStringLiteral("addr"));
  const QCommandLineOption fontOption(QStringLiteral("font"), QString(), QStringLiteral("font"));
  const QCommandLineOption sizeOption(QStringLiteral("size"), QString(), QStringLiteral("px"));
  const QCommandLineOption fpsOption(QStringLiteral("fps"), QString(), QStringLiteral("n"),
                                     QStringLiteral("8"));
  const QCommandLineOption keepOption(QStringLiteral("keep"));
  const QCommandLineOption noServerScreenOption(QStringLiteral("no-server-screen"));
  for (const auto* option :
       {&listenOption, &fontOption, &sizeOption, &fpsOption, &keepOption, &noServerScreenOption})
    command.parser().addOption(*option);
  // A stop asked for while the server is still being set up ends it as one
  // asked for later does: cleanly, with status 0.
  InterruptScope interrupts;
  if (const auto status = command.parse(arguments, console)) return *status;
  if (!command.parser().positionalArguments().isEmpty()) {
    return command.usageError(console,
                              QCoreApplication::translate("serve", "unexpected argument %1")
                                  .arg(command.parser().positionalArguments().first()));
  }
  server::ServerOptions options;
  if (command.parser().isSet(listenOption)) {
    const QString given = command.parser().value(listenOption);
    const auto address = parseAddress(given);
    if (!address) {
      return command.usageError(
          console, QCoreApplication::translate(
                       "serve", "--listen %1: use ADDRESS:PORT, such as 127.0.0.1:13666")
                       .arg(given));
    }
    options.address = address->host;
    options.port = address->port;
  }

  // No size is a valid outcome, since --size may be left out, so the error text and not the empty
  // optional tells a refusal.
  QString sizeError;
  const auto size = readPixelSize(command.parser(), sizeOption, sizeError);
  if (!sizeError.isEmpty()) return command.usageError(console, sizeError);
  QString fpsError;
  // The option has a default, so here, unlike with the size, an empty result can only mean a
  // refused value.
  const auto fps = readWholeNumber(command.parser(), fpsOption, 1, 60, fpsError);
  if (!fps) return command.usageError(console, fpsError);
  options.framesPerSecond = static_cast<int>(*fps);
  options.serverScreen = !command.parser().isSet(noServerScreenOption);
  int status = kExitOk;
  const QString fontName = command.parser().isSet(fontOption) ? command.parser().value(fontOption)
                                                              : QStringLiteral("fixed");
  // The font is opened before the bridge, so a wrong font name ends the command without touching
  // the display.
  auto font = openFont(QStringLiteral("serve"), fontName, size, console, status);
  if (!font) return status;
  options.font = std::make_shared<const typeset::Font>(std::move(*font));

  const auto session = command.openSession(context, console, status);
  // A stop asked for while the session was being opened may have cut it short
  // (an interrupted open): what was asked for is done.
  if (!session) return interruptRequested() ? kExitOk : status;
  // The server works on the session by reference. Being declared after it, the server is also
  // destroyed first, and that order has to stay.
  server::DisplayServer server(*session, options, [&console](const QString& line) {
    console.error(QStringLiteral("serve: ") + line);
  });
  // Catches a stop that came during the setup above, before a port is taken; the false says that
  // the display never came up.
  if (interruptRequested()) return command.finish(*session, console, status, false);
  if (!server.listen()) {
    QString line = QCoreApplication::translate("serve", "serve: cannot listen on %1:%2: %3")
                       .arg(hostText(options.address))
                       .arg(options.port)
                       .arg(server.errorString());
    // Only this error gets a hint, because another port is a way round it; on lcdproc's usual port
    // the likely holder is named.
    if (server.listenError() == QAbstractSocket::AddressInUseError) {
      line += options.port == kLcdprocPort
                  ? QCoreApplication::translate(
                        "serve",
                        " (most likely LCDd, lcdproc's own server, such as Debian's LCDd service:"
                        " stop it, or use --listen 127.0.0.1:PORT with another port)")
                  : QCoreApplication::translate(
                        "serve",
                        " (another program has it: use --listen 127.0.0.1:PORT with"
                        " another port)");
    }
    console.error(line);
    return kExitListen;  // nothing opened yet
  }
  console.print(QCoreApplication::translate("serve", "listening on %1:%2")
                    .arg(hostText(options.address))
                    .arg(server.port()));

  // The signal handler only sets a flag and writes a byte to a pipe; quit() is called from here,
  // in the event loop, because it must not be called inside a signal handler.
  QSocketNotifier stopRequest(interruptWakeFd(), QSocketNotifier::Read);
  QObject::connect(&stopRequest, &QSocketNotifier::activated, [] { QCoreApplication::quit(); });
  server.startDisplay();
  // quit() has no effect before exec() runs, so a stop that came during the setup is tested for
  // here. One that arrives between this test and exec() is not lost: its byte stays in the pipe
  // and the notifier fires as soon as the loop starts.
  if (!interruptRequested()) QCoreApplication::exec();
  server.stop();
  // This has to come before finish(), while the session can still carry a last screen to the
  // display.
  if (!command.parser().isSet(keepOption)) server.goodbye();
  // A bridge that failed was closed then; one that never came up was not opened.
  return command.finish(*session, console, status, server.displayUp());
}

}  // namespace dogs::cli
