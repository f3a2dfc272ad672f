// `list`: the attached FTDI bridges, one line each, with what --device needs.
#include "cli/bridge_command.h"

#include <QCoreApplication>
#include "cli/commands.h"
#include "translations/bridge_texts.h"

namespace dogs::cli {
namespace {

const CommandHelp kHelp{
    "list",
    QT_TRANSLATE_NOOP(
        "cli",
        "Lists the attached FTDI bridges, one line each: the index (0 is the bridge used\n"
        "without --device), d:BUS/ADDR, VID:PID, then the manufacturer, description and\n"
        "serial number as the bridge reports them, or why they could not be read."),
    ""};

// The quotes keep the three fields apart when a name contains spaces, and show an empty string as
// "".
QString quoted(const std::string& text) {
  return QLatin1Char('"') + QString::fromStdString(text) + QLatin1Char('"');
}

}  // namespace

int runList(const QStringList& arguments, Console& console, const CommandContext& context) {
  QCommandLineParser parser;
  if (const auto status = parseCommand(parser, arguments, console, kHelp, false)) return *status;
  if (const auto status = refuseArguments(parser, console, QStringLiteral("list"))) return *status;

  // The function that finds bridges comes in through the context and may be unset, so it is tested
  // before it is called.
  if (!context.listBridges) {
    console.error(
        QCoreApplication::translate("cli", "this program was built without USB bridge support"));
    return kExitBridge;
  }
  const BridgeListing listing = context.listBridges();
  if (!listing.error.empty()) {
    console.error(describeBridgeReason(listing.error));
    return kExitBridge;
  }
  // An empty listing is a failure even without an error text, so kExitOk means that at least one
  // bridge line was printed.
  if (listing.bridges.empty()) {
    console.error(QCoreApplication::translate("cli", "no FTDI bridge found"));
    return kExitBridge;
  }
  for (const ListedBridge& bridge : listing.bridges) {
    // Index 0, bus 1, address 5, vendor 0x403 and product 0x6001 give "0 d:001/005 0x0403:0x6001
    // ". Only numbers go through arg(); the bridge's own strings are appended afterwards, so a
    // "%1" inside them is not taken for a place marker.
    QString line = QStringLiteral("%1 d:%2/%3 0x%4:0x%5 ")
                       .arg(bridge.index)
                       .arg(bridge.bus, 3, 10, QLatin1Char('0'))
                       .arg(bridge.address, 3, 10, QLatin1Char('0'))
                       .arg(bridge.vendor, 4, 16, QLatin1Char('0'))
                       .arg(bridge.product, 4, 16, QLatin1Char('0'));
    // A bridge that could not be read still gets its line, with the reason in place of the
    // strings, and does not change the exit status.
    if (bridge.problem.empty()) {
      line += QStringList{quoted(bridge.manufacturer), quoted(bridge.description),
                          quoted(bridge.serial)}
                  .join(QLatin1Char(' '));
    } else {
      line += describeBridgeReason(bridge.problem);
    }
    console.print(line);
  }
  return kExitOk;
}

}  // namespace dogs::cli
