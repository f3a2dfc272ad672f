/*
 * Turns a bridge failure's values into one translated line, wording the reason first and then
 * putting the operation's name in front.
 */
#include "translations/bridge_texts.h"

#include <QCoreApplication>

#include "display/bridge_words.h"

namespace dogs {
namespace {

QString translated(const char* text) { return QCoreApplication::translate("bridge", text); }

}  // namespace

QString describeBridgeReason(const BridgeReason& reason) {
  QString library = QString::fromStdString(reason.library);
  const char* words = bridgeProblemWords(reason.problem, !reason.detail.empty());
  if (words == nullptr) return library;  // libftdi's text, as it comes
  QString text = translated(words);
  // QString::arg warns when there is no marker to replace, so wordings without %1 skip it.
  if (text.contains(QLatin1String("%1"))) text = text.arg(QString::fromStdString(reason.detail));
  if (library.isEmpty()) return text;
  const QString device = reason.device.empty()
                             ? QString()
                             : QString::fromStdString(reason.device) + QLatin1String("; ");
  // One arg call fills both markers, so a "%2" inside the device text stays as it is.
  return text + QStringLiteral(" [%1libftdi: %2]").arg(device, library);
}

QString bridgeDiagnostic(const BridgeError& failure) {
  QString reason = describeBridgeReason(failure.reason());
  // Reached when the problem has no words and libftdi gave no text either.
  if (reason.isEmpty()) {
    reason = translated(QT_TRANSLATE_NOOP("bridge", "the bridge refused (status %1)"))
                 .arg(static_cast<std::uint32_t>(failure.status()));
  }
  return translated(bridgeOperationName(failure.operation())) + QLatin1String(": ") + reason;
}

}  // namespace dogs
