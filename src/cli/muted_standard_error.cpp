/*
 * Points descriptor 2 at /dev/null while the object lives and restores it afterwards, flushing
 * stderr before each switch so that buffered text goes where it was meant to.
 */
#include "cli/muted_standard_error.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace dogs::cli {

MutedStandardError::MutedStandardError() : saved_(::dup(STDERR_FILENO)) {
  std::fflush(stderr);
  const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (saved_ >= 0 && nowhere >= 0) ::dup2(nowhere, STDERR_FILENO);
  if (nowhere >= 0) ::close(nowhere);
}

MutedStandardError::~MutedStandardError() {
  if (saved_ < 0) return;
  std::fflush(stderr);
  ::dup2(saved_, STDERR_FILENO);
  ::close(saved_);
}

}  // namespace dogs::cli
