#include "display/capture_bridge.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace dogs {

CaptureBridge::CaptureBridge(std::unique_ptr<Bridge> inner, std::string path)
    : inner_(std::move(inner)), path_(std::move(path)) {
  // Opened without emptying it: a file that another capture is still writing
  // is left as it is. Only with the lock held is it emptied.
  const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) {
    openError_ = errno;
    return;
  }
  // A device or a pipe (/dev/null, /dev/full) is shared by everyone who
  // writes to it and has nothing to empty: only a regular file is locked.
  struct stat status {};
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
    // A file system without locks (ENOLCK) does not cost the capture; only a
    // lock that another capture holds refuses the file.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
      ::close(fd);
      openError_ = EWOULDBLOCK;  // what inUse() looks for
      return;
    }
    if (::ftruncate(fd, 0) != 0) {
      openError_ = errno;
      ::close(fd);
      return;
    }
  }
  fd_ = fd;
}

CaptureBridge::~CaptureBridge() {
  if (fd_ < 0) return;
  // A close can still report a write that the file system deferred.
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0 && errno != EINTR) fail(errno);
}

Status CaptureBridge::write(DeviceHandle handle, Samples samples, std::uint32_t& written) {
  const Status result = inner_->write(handle, samples, written);
  if (result != Status::ok || fd_ < 0) return result;
  // What the bridge took, all of it: a short write goes on with the rest.
  auto left = samples.first(std::min<std::size_t>(written, samples.size()));
  while (!left.empty()) {
    const ssize_t n = ::write(fd_, left.data(), left.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      fail(n < 0 ? errno : EIO);
      break;
    }
    left = left.subspan(static_cast<std::size_t>(n));
  }
  return result;
}

void CaptureBridge::fail(int error) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;  // the end of the capture: this runs once
  if (onFailure_) onFailure_(CaptureFailure{path_, error});
}

}  // namespace dogs
