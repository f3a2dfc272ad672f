/*
 * Returning from endProgram() is not enough: the throw unwinds the current command.
 */
#include "services/host_services.h"

namespace dogs {

void endWithMessage(HostServices& host, const std::string& text) {
  host.message(text);
  host.endProgram();
  throw ProgramEnded();
}

}  // namespace dogs
