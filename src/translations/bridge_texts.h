#pragma once
// The words for a bridge that failed, in the user's language: what the
// program found out, then libftdi's own text as it comes. The bridge and the
// device code report values (display/bridge.h); every front end describes
// them through these.

#include <QString>

#include "display/bridge.h"
#include "display/link.h"

namespace dogs {

// The reason alone; empty when there is none.
QString describeBridgeReason(const BridgeReason& reason);

// One line for standard error: "<operation>: <reason>", with the status when
// the bridge gave no reason.
QString bridgeDiagnostic(const BridgeError& failure);

}  // namespace dogs
