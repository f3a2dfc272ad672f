#pragma once
// The program's English words for a failed bridge call, as plain text: the
// front ends on Qt translate them (context "bridge"), the C library passes
// them on as they are.

#include <string>

#include "display/bridge.h"
#include "display/link.h"

// Marks a text for Qt's lupdate without needing Qt here.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(context, text) text
#endif

namespace dogs {

// The words for a problem; "%1" in them takes the detail. Null for none.
const char* bridgeProblemWords(BridgeProblem problem, bool withDetail);
// What the operation is called in a diagnostic ("open", "write", ...).
const char* bridgeOperationName(BridgeOperation operation);

// The reason in English alone; empty when there is none.
std::string bridgeReasonText(const BridgeReason& reason);
// One line in English: "<operation>: <reason>", with the status when the
// bridge gave no reason.
std::string bridgeDiagnosticText(const BridgeError& failure);

}  // namespace dogs
