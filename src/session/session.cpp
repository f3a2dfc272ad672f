/*
 * Drives the display for one user through a bridge, a link over it, and a frame stream and text
 * writer that share the link. A write passes from the link through a sample counter, then an
 * optional capture, to a simulated, hardware or refusing bridge. Commands that draw outside the
 * frame stream make it forget its last frame first, so the next streamed frame does not skip pages
 * that have changed on the display. Bildpuffer is filled by loading or importing, and saving and
 * exporting read it. File failures come back as messages to show.
 */
#include "session/session.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <new>

#include "display/capture_bridge.h"
#include "display/controller.h"
#include "display/forwarding_bridge.h"
#include "display/no_bridge.h"
#include "display/simulated_bridge.h"
#include "display/transfer.h"
#include "files/file_layer.h"
#include "files/image_directory.h"
#include "picture/picture_file.h"

namespace dogs {
namespace {

// Passes every call on and counts the samples of each write, for the window's
// progress.
class CountingBridge : public ForwardingBridge {
 public:
  // The base is initialised first, so it takes the raw pointer before `inner` is moved from;
  // inner_ then keeps that bridge alive for the forwarding.
  CountingBridge(std::unique_ptr<Bridge> inner, std::atomic<std::uint64_t>& count)
      : ForwardingBridge(inner.get()), inner_(std::move(inner)), count_(count) {}
  Status write(DeviceHandle handle, Samples samples, std::uint32_t& written) override {
    const Status status = ForwardingBridge::write(handle, samples, written);
    // Adds what was handed over, not what `written` reports: a write of 100 samples that accepts
    // 60 still adds 100. A write that throws adds nothing. Relaxed order is enough because no
    // other data is published through the count.
    count_.fetch_add(samples.size(), std::memory_order_relaxed);
    return status;
  }

 private:
  std::unique_ptr<Bridge> inner_;
  std::atomic<std::uint64_t>& count_;
};

// Simulated with its model, or made by the hardware factory; a capture in front when asked.
std::unique_ptr<Bridge> assembleBridge(const SessionOptions& options,
                                       const HardwareFactory& hardware, ControllerModel* model,
                                       SimulatedBridge*& simulated,
                                       CaptureBridge::FailureHandler onCaptureFailure) {
  std::unique_ptr<Bridge> bridge;
  // A model takes precedence: with one present the hardware factory is not called.
  if (model != nullptr) {
    auto made = std::make_unique<SimulatedBridge>(*model);
    // Kept as the concrete type before ownership moves on, because the session later sets a
    // handler on it that it cannot reach through the wrapped bridge.
    simulated = made.get();
    bridge = std::move(made);
  } else if (hardware) {
    bridge = hardware(options);
  }
  // Covers both an empty factory and one that returned null, so the layers in front have a bridge
  // to call.
  if (!bridge) bridge = std::make_unique<NoBridge>();
  if (!options.capturePath.empty()) {
    auto capture = std::make_unique<CaptureBridge>(std::move(bridge), options.capturePath);
    // Asked before ok() so that a capture file in use gets its own message instead of the general
    // creation failure.
    if (capture->inUse())
      throw SetupError(
          captureInUseMessage(QString::fromStdString(options.capturePath)).toStdString());
    if (!capture->ok())
      throw SetupError(
          captureCreateMessage(QString::fromStdString(options.capturePath), capture->openError())
              .toStdString());
    capture->setFailureHandler(std::move(onCaptureFailure));
    bridge = std::move(capture);
  }
  return bridge;
}

}  // namespace

// Members are initialised in the order the class declares them, and this relies on it: model_,
// simulated_ and samplesSent_ must exist before bridge_ is assembled. simulated_ is filled by
// reference in that step; declared after bridge_, its nullptr initialiser would wipe the pointer
// again. The capture callback holds `this`, which stays valid because a session cannot be copied
// or moved.
Session::Session(SessionOptions options, const HardwareFactory& hardware)
    : options_(std::move(options)),
      model_(options_.simulate ? std::make_unique<ControllerModel>() : nullptr),
      bridge_(std::make_unique<CountingBridge>(
          assembleBridge(options_, hardware, model_.get(), simulated_,
                         [this](const CaptureFailure& failure) {
                           const FileError error{
                               QString::fromStdString(failure.path),
                               fileErrorReason(failure.error, FileAction::Save)};
                           notice(fileErrorMessage(FileTask::capture, error).toStdString());
                         }),
          samplesSent_)),
      link_(*bridge_, options_.baud),
      frames_(link_),
      writer_(link_, cursor_) {
  link_.setMounting(options_.mounting);
}

// Delegates with a factory that hands over the ready bridge; the captured parameter outlives that
// call. With options.simulate set the factory is not called and the ready bridge goes unused.
Session::Session(std::unique_ptr<Bridge> bridge, SessionOptions options)
    : Session(std::move(options), [&bridge](const SessionOptions&) { return std::move(bridge); }) {}

Session::~Session() = default;

void Session::start() {
  frames_.forget();  // what the display shows after a start is not known
  Start(link_);
  std::vector<SettingValue> settings;
  // Only options that ask for something are queued: no contrast and normal mounting leave the list
  // empty.
  if (options_.contrast) settings.push_back({Setting::contrast, *options_.contrast});
  if (options_.mounting == Mounting::upsideDown) settings.push_back({Setting::upsideDown});
  sendSettings(link_, settings);
}

void Session::applySettings(std::span<const SettingValue> settings) {
  sendSettings(link_, settings);
}

// Every other write to the display leaves the frame stream's last frame stale.
void Session::clearDisplay() {
  // Forgotten before the write, so that a write that throws midway still makes the next frame go
  // whole. The cursor goes home only once the clearing has returned without an error.
  frames_.forget();
  LCDloeschen(link_);
  cursor_.home();
}

void Session::sendImage() { sendImage(Bildpuffer_); }

void Session::sendImage(const Bildpuffer& picture) {
  frames_.forget();
  Bildschreiben(link_, picture.bytes());
}

void Session::writeText(std::u32string_view text) {
  frames_.forget();
  writer_.Textschreiben(text);
}

int Session::sendFrame(PageImage frame) { return frames_.send(frame); }

void Session::sendPages(PageImage frame, std::bitset<kPages> pages) {
  frames_.forget();
  // The qualifier is needed: unqualified, the name would find this member and not the free
  // function.
  dogs::sendPages(link_, frame, pages);
}

std::optional<BridgeError> Session::close() { return link_.Schliessen(); }

std::string Session::imageFilePath(const std::string& name) const {
  // The name is used as typed, and the suffix is always added.
  return options_.imageDirectory + "/" + name + ".lcd";
}

std::optional<std::string> Session::saveImage(const std::string& name) const {
  const ImageDirectory directory{QString::fromStdString(options_.imageDirectory),
                                 options_.createImageDirectory};
  // A directory failure skips the write, and both kinds of failure end in the same message below.
  std::optional<FileError> failure = ensureImageDirectory(directory);
  if (!failure) {
    const auto& bytes = Bildpuffer_.bytes();
    failure = writeFileAtomically(QString::fromStdString(imageFilePath(name)),
                                  QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<qsizetype>(bytes.size())));
  }
  if (!failure) return std::nullopt;
  return fileErrorMessage("Datei speichern", *failure).toStdString();
}

std::optional<std::string> Session::loadImage(const std::string& name) {
  const LoadResult loaded = readRegularFile(QString::fromStdString(imageFilePath(name)),
                                            static_cast<qint64>(Bildpuffer::kSize));
  if (loaded.error) return fileErrorMessage("Datei laden", *loaded.error).toStdString();
  // Reached only after a good read, so a failure keeps the old picture. Clearing first matters for
  // a short file: 1000 bytes read leave the last 24 cleared instead of showing the previous
  // picture. The copy checks no bound itself and relies on the kSize limit given to the reader.
  Bildpuffer_.clear();
  std::copy(loaded.bytes.begin(), loaded.bytes.end(), Bildpuffer_.bytes().begin());
  return std::nullopt;
}

std::optional<std::string> Session::importPicture(const std::string& path) {
  const QString name = QString::fromStdString(path);
  // As the command line loads it: regular files only (a pipe would hold the
  // window until something writes to it, a device such as /dev/zero would
  // never end), up to the same size, a JPEG read in pieces.
  picture::Loaded loaded;
  try {
    loaded = picture::loadFrames(name);
  } catch (const std::bad_alloc&) {  // a picture larger than memory allows: a message, no end
    // Built in the same form as a loader failure, so the check below turns either into a message.
    loaded = picture::Loaded{{}, picture::Failure{name, fileErrorReason(ENOMEM, FileAction::Load)}};
  }
  if (!loaded.ok()) {
    return fileErrorMessage(FileTask::importPicture,
                            FileError{loaded.failure->path, loaded.failure->reason})
        .toStdString();
  }
  // Replaces the whole buffer with the first frame; further frames of an animation are dropped.
  Bildpuffer_.bytes() = loaded.frames.front().bytes;
  return std::nullopt;
}

std::optional<std::string> Session::exportImage(const std::string& path) const {
  const auto failure = picture::exportFrame(QString::fromStdString(path), Bildpuffer_.bytes());
  if (!failure) return std::nullopt;
  return fileErrorMessage(FileTask::exportPicture, FileError{failure->path, failure->reason})
      .toStdString();
}

namespace {
std::vector<std::string> toStrings(const QStringList& list) {
  std::vector<std::string> result;
  for (const QString& entry : list) result.push_back(entry.toStdString());
  return result;
}
}  // namespace

std::vector<std::string> Session::importFilters() { return toStrings(picture::openFilters()); }
std::vector<std::string> Session::exportFilters() { return toStrings(picture::saveFilters()); }

void Session::setLineAdvanceHandler(std::function<void()> handler) {
  writer_.setLineAdvanceHandler(std::move(handler));
}

void Session::setDisplayChangedHandler(std::function<void()> handler) {
  // When driving hardware there is no simulated bridge, and the handler is dropped silently. The
  // pointer does not own its target; bridge_ does.
  if (simulated_ != nullptr) simulated_->onDisplayChanged = std::move(handler);
}

void Session::setNoticeHandler(NoticeHandler handler) { notice_ = std::move(handler); }

void Session::notice(const std::string& message) const {
  // Looked up at each call, so a handler set after construction also serves the capture callback
  // wired up in the constructor.
  if (notice_) {
    notice_(message);
  } else {
    std::fprintf(stderr, "%s\n", message.c_str());
  }
}

}  // namespace dogs
