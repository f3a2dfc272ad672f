#pragma once
// What one user works with: the bridge built from the options, the display
// link, Bildpuffer, the text cursor and writer, and the controller model when
// simulating. The window and the command line are thin front ends over it:
// they turn clicks or arguments into these calls, and each handles a
// BridgeError in one place.

#include <atomic>
#include <bitset>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "display/bridge.h"
#include "display/controller.h"
#include "display/controller_model.h"
#include "display/frame_stream.h"
#include "display/link.h"
#include "image/frame_buffer.h"
#include "text/cursor.h"
#include "text/text_writer.h"

namespace dogs {

class SimulatedBridge;

struct SessionOptions {
  bool simulate = false;    // a simulated bridge with a display model instead of the hardware
  std::string capturePath;  // non-empty: every accepted write is also written to this file
  std::string device;       // which bridge (a libftdi description string); empty: the first
  std::uint32_t baud = kBaudRate;
  std::string imageDirectory;         // where image files are saved and loaded
  bool createImageDirectory = false;  // made, with its parents, before the first save
  // After "Start"'s unchanged write, these go out as one more write.
  std::optional<int> contrast;           // 0-63; none: the start-up sequence's 16
  Mounting mounting = Mounting::normal;  // upside down: every page write from RAM column 30
};

// Makes the hardware bridge for the options; the program passes the libftdi one.
using HardwareFactory = std::function<std::unique_ptr<Bridge>(const SessionOptions&)>;

// The options could not be carried out (a capture file that cannot be created);
// what() says why in the user's language.
class SetupError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Session {
 public:
  // Assembles the bridge: simulated with its model, or made by `hardware` (none
  // given: a bridge that refuses, as in a build without USB support), with a
  // capture in front when asked. Throws SetupError.
  Session(SessionOptions options, const HardwareFactory& hardware);
  // Around a ready bridge, for tests and benchmarks.
  explicit Session(std::unique_ptr<Bridge> bridge, SessionOptions options = {});
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The commands. Each raises BridgeError when a bridge call fails.
  void start();  // "Start", then the contrast and mounting of the options in one write
  // Settings for a display that already shows something, in one write (none: no write).
  void applySettings(std::span<const SettingValue> settings);
  void clearDisplay();                       // "LCD loeschen": also homes the text cursor
  void sendImage();                          // "Bildschreiben"
  // "Bildschreiben" of a picture taken earlier: the window sends the picture
  // as it was at the click while the user goes on drawing.
  void sendImage(const Bildpuffer& picture);
  void writeText(std::u32string_view text);  // "Textschreiben"
  // One frame of an animation or stream in the faster wire form: one write with
  // the pages that changed since the last frame (all after start()). Returns
  // the number of pages sent. The other commands make the next frame go whole.
  int sendFrame(PageImage frame);
  // The chosen pages of a frame, each whole in Bildschreiben's form (page
  // address, column 0, 128 bytes); the other pages stay as the glass shows them.
  void sendPages(PageImage frame, std::bitset<kPages> pages);
  [[nodiscard]] std::optional<BridgeError>
  close();  // "Schliessen": the program goes on after a failure

  // Image files in the image directory, named as typed plus ".lcd": the 1024
  // bytes of Bildpuffer, raw and in order. The message to show on failure; a
  // failed load leaves Bildpuffer unchanged, a short file fills what it has.
  std::string imageFilePath(const std::string& name) const;
  std::optional<std::string> saveImage(const std::string& name) const;
  std::optional<std::string> loadImage(const std::string& name);

  // Any picture (every format Qt reads, .lcd, C source) into Bildpuffer: its first
  // frame with the default conversion. Regular files only: a pipe or a device is
  // refused at once. A failure leaves Bildpuffer unchanged and returns the
  // message to show.
  std::optional<std::string> importPicture(const std::string& path);
  // Bildpuffer to a picture or firmware file, the format from the extension
  // (.png, .pbm, .xbm, .lcd, .h, .c). The message to show on failure.
  std::optional<std::string> exportImage(const std::string& path) const;
  // File dialog filters, German captions: every readable kind together, then
  // all files; one per format for exporting.
  static std::vector<std::string> importFilters();
  static std::vector<std::string> exportFilters();

  Bildpuffer& image() { return Bildpuffer_; }
  const Bildpuffer& image() const { return Bildpuffer_; }
  const Textcursor& cursor() const { return cursor_; }
  const TextWriter& textWriter() const { return writer_; }
  const DisplayLink& link() const { return link_; }
  const SessionOptions& options() const { return options_; }
  // Samples handed to the bridge so far, accepted or not; safe to read from
  // any thread while a command runs on another.
  std::uint64_t samplesSent() const { return samplesSent_.load(std::memory_order_relaxed); }
  // The simulated display, or null when driving hardware.
  const ControllerModel* model() const { return model_.get(); }

  // Runs after every line advance of the text writer.
  void setLineAdvanceHandler(std::function<void()> handler);
  // Runs after every write that reached the simulated display.
  void setDisplayChangedHandler(std::function<void()> handler);
  // Gets each message for the user that does not stop the program, in the
  // user's language: a capture that could not be written, reported once.
  // The window shows it in its message box, the command line prints it.
  // Without a handler the message goes to standard error.
  using NoticeHandler = std::function<void(const std::string& message)>;
  void setNoticeHandler(NoticeHandler handler);

 private:
  void notice(const std::string& message) const;

  SessionOptions options_;
  std::atomic<std::uint64_t> samplesSent_{0};
  // Declared before the bridge that feeds them, so that they outlive the bridge.
  NoticeHandler notice_;
  std::unique_ptr<ControllerModel> model_;
  SimulatedBridge* simulated_ = nullptr;
  std::unique_ptr<Bridge> bridge_;
  DisplayLink link_;
  FrameStream frames_;
  Bildpuffer Bildpuffer_;
  Textcursor cursor_;
  TextWriter writer_;
};

}  // namespace dogs
