#pragma once
// What went wrong reading display bits (.lcd files, C source), as a value: the
// conversion stays free of words; the picture layer turns a problem into the
// user's language (picture::describe).

#include <cstddef>
#include <string>

namespace dogs::convert {

enum class ReadProblem {
  emptyFile,        // no bytes at all
  lcdSize,          // count: the file's size, not a multiple of 1024
  noNumberList,     // no initialiser "= { ... }"
  openNumberList,   // "{ ..." never closed
  numberCount,      // count: the numbers of the first list, not a multiple of 1024
  valueOutOfRange,  // token: the number as written; count: the largest allowed
  unexpectedToken,  // token: what stood where a number belongs
  delayCount,       // count: the delays; frames: the frames they are for
};

struct ReadError {
  ReadProblem problem = ReadProblem::emptyFile;
  std::string token = {};
  std::size_t count = 0;
  std::size_t frames = 0;
  bool operator==(const ReadError&) const = default;
};

}  // namespace dogs::convert
