#pragma once
// Decoders say what they find wrong on standard error themselves (libpng
// writes "libpng error: ..." there directly, Qt's handlers warn); the commands
// that read pictures (convert, send) say it in their own one line instead. So
// while a picture file is decoded, encoded or written, standard error goes
// nowhere.

namespace dogs::cli {

class MutedStandardError {
 public:
  MutedStandardError();
  ~MutedStandardError();
  MutedStandardError(const MutedStandardError&) = delete;
  MutedStandardError& operator=(const MutedStandardError&) = delete;

 private:
  int saved_;  // the real standard error; -1 when it could not be kept
};

}  // namespace dogs::cli
