#include "picture/jpeg_file.h"

// jpeglib.h wants FILE and size_t declared first.
#include <cstddef>
#include <cstdio>
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstring>
#include <new>
#include <vector>

namespace dogs::picture {
namespace {

// libjpeg leaves a failed call through error_exit, which must not return: it
// jumps back to where the decoding started.
struct Errors {
  jpeg_error_mgr manager{};
  std::jmp_buf back{};
};

[[noreturn]] void jumpBack(j_common_ptr info) {
  std::longjmp(reinterpret_cast<Errors*>(info->err)->back, 1);
}

void keepQuiet(j_common_ptr /*info*/) {}  // warnings and traces are not printed

// The decoder's source: the pieces JpegInput gives. When they end before the
// decoder has what it wants, an end marker stands in and `ended` says so.
struct Source {
  jpeg_source_mgr manager{};
  const JpegInput* input = nullptr;
  bool ended = false;
};

constexpr std::array<JOCTET, 2> kEndMarker{0xFF, JPEG_EOI};

void startSource(j_decompress_ptr /*info*/) {}
void endSource(j_decompress_ptr /*info*/) {}

boolean fillSource(j_decompress_ptr info) {
  auto* source = reinterpret_cast<Source*>(info->src);
  if (!source->ended) {
    std::span<const std::uint8_t> piece;
    try {
      piece = (*source->input)();
    } catch (...) {  // nothing may pass through libjpeg's C frames
    }
    if (!piece.empty()) {
      source->manager.next_input_byte = piece.data();
      source->manager.bytes_in_buffer = piece.size();
      return TRUE;
    }
    source->ended = true;
    // Cut short: damaged whatever follows, so the rest is not decoded from
    // nothing (a few bytes may declare a picture of 1,000 megapixels).
    jumpBack(reinterpret_cast<j_common_ptr>(info));
  }
  source->manager.next_input_byte = kEndMarker.data();
  source->manager.bytes_in_buffer = kEndMarker.size();
  return TRUE;
}

void skipSource(j_decompress_ptr info, long count) {
  auto* source = reinterpret_cast<Source*>(info->src);
  while (count > 0 && !source->ended) {
    const auto here = static_cast<long>(source->manager.bytes_in_buffer);
    if (count <= here) {
      source->manager.next_input_byte += count;
      source->manager.bytes_in_buffer -= static_cast<std::size_t>(count);
      return;
    }
    count -= here;
    source->manager.bytes_in_buffer = 0;
    fillSource(info);
  }
}

// Everything the decoding needs that outlives a jump back.
struct Decoding {
  jpeg_decompress_struct info{};
  Errors errors;
  Source source;
  JpegOutcome outcome;
  int orientation = 1;
};

// Qt's reader takes the APP1 blocks one after another as one Exif block, so
// it finds an orientation only when the first of them is Exif; the same here,
// so that a picture turns as it did before and as a CMYK one still does.
int storedOrientation(j_decompress_ptr info) {
  std::vector<std::uint8_t> app1;
  for (jpeg_saved_marker_ptr marker = info->marker_list; marker != nullptr; marker = marker->next) {
    if (marker->marker == JPEG_APP0 + 1) {
      app1.insert(app1.end(), marker->data, marker->data + marker->data_length);
    }
  }
  return exifOrientation(app1);
}

// Decodes into d.outcome; false when libjpeg gave up. It holds no objects that
// need destroying: a failure leaves it by a jump, past everything in between.
bool decodeInto(Decoding& d, long long maxPixels, const JpegReduction& reduction) {
  if (setjmp(d.errors.back) != 0) return false;
  jpeg_create_decompress(&d.info);
  d.info.src = &d.source.manager;
  // The Exif block, for its orientation.
  jpeg_save_markers(&d.info, JPEG_APP0 + 1, 0xFFFF);
  if (jpeg_read_header(&d.info, TRUE) != JPEG_HEADER_OK) {
    d.outcome.problem = JpegProblem::Damaged;
    return true;
  }
  d.outcome.width = d.info.image_width;
  d.outcome.height = d.info.image_height;
  if (d.outcome.width * d.outcome.height > maxPixels) {
    d.outcome.problem = JpegProblem::TooLarge;
    d.outcome.limit = maxPixels;
    return true;
  }
  // libjpeg gives luminance of these; inks (CMYK, YCCK) are for Qt's reader.
  if (d.info.jpeg_color_space != JCS_GRAYSCALE && d.info.jpeg_color_space != JCS_YCbCr &&
      d.info.jpeg_color_space != JCS_RGB) {
    d.outcome.problem = JpegProblem::Unsupported;
    return true;
  }
  // A progressive file (any of several scans) is decoded from coefficients of
  // the whole picture held at once, whatever the reduction.
  if (jpeg_has_multiple_scans(&d.info)) {
    long long coefficientBytes = 0;
    for (int i = 0; i < d.info.num_components; ++i) {
      const jpeg_component_info& component = d.info.comp_info[i];
      coefficientBytes += static_cast<long long>(component.width_in_blocks) *
                          component.height_in_blocks * DCTSIZE2 * static_cast<long long>(sizeof(JCOEF));
    }
    if (coefficientBytes > kMaxCoefficientBytes) {
      d.outcome.problem = JpegProblem::TooLarge;
      d.outcome.limit = d.outcome.width * d.outcome.height * kMaxCoefficientBytes / coefficientBytes;
      return true;
    }
  }
  d.orientation = storedOrientation(&d.info);
  const bool turned = d.orientation >= 5;
  const auto width = static_cast<int>(d.info.image_width);
  const auto height = static_cast<int>(d.info.image_height);
  d.info.scale_num = 1;
  d.info.scale_denom =
      static_cast<unsigned>(turned ? reduction(height, width) : reduction(width, height));
  d.info.out_color_space = JCS_GRAYSCALE;
  jpeg_start_decompress(&d.info);
  d.outcome.picture = convert::GreyImage(static_cast<int>(d.info.output_width),
                                         static_cast<int>(d.info.output_height));
  while (d.info.output_scanline < d.info.output_height) {
    JSAMPROW row = d.outcome.picture.pixels.data() +
                   static_cast<std::size_t>(d.info.output_scanline) * d.info.output_width;
    jpeg_read_scanlines(&d.info, &row, 1);
  }
  // Reads on to the end marker, so that a file cut after its last row is
  // noticed too.
  jpeg_finish_decompress(&d.info);
  return true;
}

std::uint32_t tiffNumber(std::span<const std::uint8_t> tiff, std::size_t at, int bytes,
                         bool bigEndian) {
  std::uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) {
    const std::uint32_t byte = tiff[at + static_cast<std::size_t>(bigEndian ? i : bytes - 1 - i)];
    value = value << 8 | byte;
  }
  return value;
}

}  // namespace

bool looksLikeJpeg(std::span<const std::uint8_t> start) {
  return start.size() >= 3 && start[0] == 0xFF && start[1] == 0xD8 && start[2] == 0xFF;
}

int exifOrientation(std::span<const std::uint8_t> app1) {
  if (app1.size() < 6 || std::memcmp(app1.data(), "Exif\0\0", 6) != 0) return 1;
  const std::span<const std::uint8_t> tiff = app1.subspan(6);
  if (tiff.size() < 8) return 1;
  bool bigEndian = false;
  if (tiff[0] == 'M' && tiff[1] == 'M') {
    bigEndian = true;
  } else if (tiff[0] != 'I' || tiff[1] != 'I') {
    return 1;
  }
  if (tiffNumber(tiff, 2, 2, bigEndian) != 42) return 1;
  // As Qt's reader walks them: up to ten directories, each further on than
  // the one before, until the first orientation entry; one that is not a
  // single SHORT from 1 to 8 gives none.
  constexpr int kMaxDirectories = 10;
  std::size_t readUpTo = 8;  // the header
  std::size_t directory = tiffNumber(tiff, 4, 4, bigEndian);
  for (int n = 0; n < kMaxDirectories; ++n) {
    if (directory < readUpTo || directory + 2 > tiff.size()) return 1;
    const std::size_t entries = tiffNumber(tiff, directory, 2, bigEndian);
    std::size_t entry = directory + 2;
    for (std::size_t i = 0; i < entries; ++i, entry += 12) {
      // Qt reads an entry up to its value, so the two bytes after it may be
      // missing at the block's end.
      if (entry + 10 > tiff.size()) return 1;
      if (tiffNumber(tiff, entry, 2, bigEndian) != 0x0112) continue;
      const bool oneShort = tiffNumber(tiff, entry + 2, 2, bigEndian) == 3 &&
                            tiffNumber(tiff, entry + 4, 4, bigEndian) == 1;
      // A SHORT: in the first two bytes of the value field.
      const std::uint32_t orientation = tiffNumber(tiff, entry + 8, 2, bigEndian);
      return oneShort && orientation >= 1 && orientation <= 8 ? static_cast<int>(orientation) : 1;
    }
    if (entry + 4 > tiff.size()) return 1;
    readUpTo = entry + 4;
    directory = tiffNumber(tiff, entry, 4, bigEndian);
    if (directory == 0) return 1;  // the last directory
  }
  return 1;
}

convert::GreyImage oriented(const convert::GreyImage& picture, int orientation) {
  // Where a shown pixel (x, y) is stored: x and y swapped first for the
  // quarter turns, then either counted from the far side.
  struct Turn {
    bool swap, mirrorX, mirrorY;
  };
  static constexpr std::array<Turn, 9> kTurns{{
      {false, false, false},  // (no orientation 0)
      {false, false, false},  // 1 as stored
      {false, true, false},   // 2 mirrored
      {false, true, true},    // 3 turned half way
      {false, false, true},   // 4 flipped
      {true, false, false},   // 5 transposed
      {true, false, true},    // 6 turned clockwise
      {true, true, true},     // 7 transversed
      {true, true, false},    // 8 turned anticlockwise
  }};
  if (orientation < 2 || orientation > 8) return picture;
  const Turn turn = kTurns[static_cast<std::size_t>(orientation)];
  convert::GreyImage out(turn.swap ? picture.height : picture.width,
                         turn.swap ? picture.width : picture.height);
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      const int u = turn.swap ? y : x;
      const int v = turn.swap ? x : y;
      out.at(x, y) = picture.at(turn.mirrorX ? picture.width - 1 - u : u,
                                turn.mirrorY ? picture.height - 1 - v : v);
    }
  }
  return out;
}

JpegOutcome decodeJpeg(const JpegInput& input, long long maxPixels,
                       const JpegReduction& reduction) {
  Decoding d;
  d.info.err = jpeg_std_error(&d.errors.manager);
  d.errors.manager.error_exit = jumpBack;
  d.errors.manager.output_message = keepQuiet;
  d.source.input = &input;
  d.source.manager.init_source = startSource;
  d.source.manager.fill_input_buffer = fillSource;
  d.source.manager.skip_input_data = skipSource;
  d.source.manager.resync_to_restart = jpeg_resync_to_restart;
  d.source.manager.term_source = endSource;
  bool decoded = false;
  try {
    decoded = decodeInto(d, maxPixels, reduction);
  } catch (...) {  // the picture's memory, outside libjpeg
    jpeg_destroy_decompress(&d.info);
    throw;
  }
  const bool outOfMemory = !decoded && d.errors.manager.msg_code == JERR_OUT_OF_MEMORY;
  jpeg_destroy_decompress(&d.info);
  if (outOfMemory) throw std::bad_alloc();
  JpegOutcome outcome = std::move(d.outcome);
  if (!decoded || (d.source.ended && outcome.problem == JpegProblem::None)) {
    outcome.problem = JpegProblem::Damaged;
  }
  if (outcome.problem != JpegProblem::None) {
    outcome.picture = {};
    return outcome;
  }
  if (d.orientation != 1) outcome.picture = oriented(outcome.picture, d.orientation);
  return outcome;
}

}  // namespace dogs::picture
