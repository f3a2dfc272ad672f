/*
 * Turns a failed bridge call into English text in layers: fixed words for the problem, then the
 * full reason with detail, device and library text, then one diagnostic line that puts the
 * operation in front. The two lookup functions return string literals, so their pointers stay
 * valid and callers never free them. Nothing here keeps state, so the functions can be called in
 * any order.
 */
#include "display/bridge_words.h"

namespace dogs {

// The program's own words for each problem; %1 takes the detail.
const char* bridgeProblemWords(BridgeProblem problem, bool withDetail) {
  // There is no default case, so a compiler that checks enum switches can point out a new problem
  // that has no words yet.
  switch (problem) {
    case BridgeProblem::none:
      return nullptr;
    case BridgeProblem::noPermission:
      return QT_TRANSLATE_NOOP("bridge",
                               "no permission to open the bridge: install the udev rule, see "
                               "README");
    case BridgeProblem::inUse:
      return QT_TRANSLATE_NOOP("bridge",
                               "the bridge is in use: another program (or a second copy of this "
                               "one) holds it; close that first");
    case BridgeProblem::gone:
      return QT_TRANSLATE_NOOP("bridge", "the bridge has gone (unplugged?)");
    case BridgeProblem::notOpenable:
      // The only problem whose words depend on withDetail: without a detail, the colon and %1
      // would be left dangling. Each variant is a whole literal because lupdate collects marked
      // literals, not joined strings.
      return withDetail ? QT_TRANSLATE_NOOP("bridge", "the bridge could not be opened: %1")
                        : QT_TRANSLATE_NOOP("bridge", "the bridge could not be opened");
    case BridgeProblem::noMatch:
      return QT_TRANSLATE_NOOP(
          "bridge",
          "no FTDI bridge matches %1 (numbers without 0x are decimal; see: dogs102-usb "
          "list)");
    case BridgeProblem::notFound:
      return QT_TRANSLATE_NOOP("bridge", "no FTDI bridge found (is it plugged in? see lsusb)");
    case BridgeProblem::noneFound:
      return QT_TRANSLATE_NOOP("bridge", "no FTDI bridge found");
    case BridgeProblem::noLibrary:
      return QT_TRANSLATE_NOOP("bridge", "cannot initialise libftdi");
    case BridgeProblem::notADescription:
      return QT_TRANSLATE_NOOP(
          "bridge",
          "not a bridge description: %1 (use d:BUS/ADDR, i:VID:PID, i:VID:PID:INDEX or "
          "s:VID:PID:SERIAL)");
    case BridgeProblem::notOpened:
      return QT_TRANSLATE_NOOP("bridge", "the bridge has not been opened");
    case BridgeProblem::closed:
      return QT_TRANSLATE_NOOP("bridge", "the bridge has been closed");
    case BridgeProblem::baudOutOfRange:
      return QT_TRANSLATE_NOOP("bridge", "baud rate out of range");
    case BridgeProblem::writeTooLong:
      return QT_TRANSLATE_NOOP("bridge", "write too long");
    case BridgeProblem::notReleased:
      return QT_TRANSLATE_NOOP("bridge", "the device could not be released");
    case BridgeProblem::noUsbSupport:
      return QT_TRANSLATE_NOOP("bridge", "this program was built without USB bridge support");
    case BridgeProblem::busNotSearched:
      return QT_TRANSLATE_NOOP("bridge", "cannot search the USB buses");
    case BridgeProblem::stringsUnreadable:
      return QT_TRANSLATE_NOOP("bridge", "its strings could not be read");
  }
  // Reached only by a value outside the enum; callers then treat it like none.
  return nullptr;
}

const char* bridgeOperationName(BridgeOperation operation) {
  switch (operation) {
    case BridgeOperation::open:
      return QT_TRANSLATE_NOOP("bridge", "open");
    case BridgeOperation::setBaudRate:
      return QT_TRANSLATE_NOOP("bridge", "set baud rate");
    case BridgeOperation::setBitMode:
      return QT_TRANSLATE_NOOP("bridge", "set bit mode");
    case BridgeOperation::write:
      return QT_TRANSLATE_NOOP("bridge", "write");
    case BridgeOperation::close:
      return QT_TRANSLATE_NOOP("bridge", "close");
  }
  return "";
}

std::string bridgeReasonText(const BridgeReason& reason) {
  const char* words = bridgeProblemWords(reason.problem, !reason.detail.empty());
  // Detail and device are dropped on this path, and an empty library text gives an empty result.
  if (words == nullptr) return reason.library;  // libftdi's text, as it comes
  std::string text = words;
  // One replacement only, so a "%1" inside the detail itself stays as it is.
  if (const auto at = text.find("%1"); at != std::string::npos) text.replace(at, 2, reason.detail);
  // The device is shown only together with a library text.
  if (reason.library.empty()) return text;
  const std::string device = reason.device.empty() ? std::string() : reason.device + "; ";
  // With device "d:1/4" and library text "busy", the ending is " [d:1/4; libftdi: busy]".
  return text + " [" + device + "libftdi: " + reason.library + "]";
}

std::string bridgeDiagnosticText(const BridgeError& failure) {
  std::string reason = bridgeReasonText(failure.reason());
  if (reason.empty()) {
    // For example, a write failing with ioError and no reason gives "write: the bridge refused
    // (status 4)". The cast is needed because a scoped enum does not convert to a number by
    // itself.
    reason = "the bridge refused (status " +
             std::to_string(static_cast<std::uint32_t>(failure.status())) + ")";
  }
  return std::string(bridgeOperationName(failure.operation())) + ": " + reason;
}

}  // namespace dogs
