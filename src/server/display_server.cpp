/*
 * Takes lines from status clients over TCP, lets protocol_ keep their screens and draws the
 * visible one on the display. read cuts the incoming bytes into lines for protocol_, whose replies
 * come back through push. Changes end in changed, which plans at most one render ahead; render
 * draws and send hands the frame to session_. A BridgeError leads to failed, and retry then runs
 * until the display starts again, while clients stay connected. All of it is driven by Qt's
 * signals and timers, with connections_, keyed by id, as the shared state.
 */
#include "server/display_server.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTime>
#include <algorithm>

#include "translations/bridge_texts.h"

namespace dogs::server {
namespace {

std::string serverInfo() { return "dogs102-usb: 102 x 64 graphic LCD, UC1701, through an FT232R"; }

Widget textWidget(std::string id, WidgetType type, int x, int y, const QString& text) {
  Widget widget;
  widget.id = std::move(id);
  widget.type = type;
  widget.x = x;
  widget.y = y;
  widget.text = text.toStdString();
  return widget;
}

}  // namespace

DisplayServer::DisplayServer(Session& session, ServerOptions options,
                             std::function<void(const QString&)> report, QObject* parent)
    : QObject(parent),
      session_(session),
      options_(std::move(options)),
      report_(std::move(report)),
      protocol_(
          gridFor(font()), "0.5.9", serverInfo(),
          [this](int id, const std::string& line) { push(id, line); }, options_.limits),
      listener_(new QTcpServer(this)) {
  listener_->setMaxPendingConnections(options_.maxClients);
  connect(listener_, &QTcpServer::newConnection, this, [this] { accept(); });
  ticker_.setInterval(options_.tickMilliseconds);
  connect(&ticker_, &QTimer::timeout, this, [this] {
    protocol_.tick();
    changed();
  });
  retry_.setInterval(options_.retryMilliseconds);
  connect(&retry_, &QTimer::timeout, this, [this] { retry(); });
  // Single shot, because changed starts it for one frame at a time; with nothing new to show, no
  // frame is sent.
  frameTimer_.setSingleShot(true);
  connect(&frameTimer_, &QTimer::timeout, this, [this] { render(); });
}

DisplayServer::~DisplayServer() { stop(); }

bool DisplayServer::listen() { return listener_->listen(options_.address, options_.port); }

QString DisplayServer::errorString() const { return listener_->errorString(); }

QAbstractSocket::SocketError DisplayServer::listenError() const { return listener_->serverError(); }

quint16 DisplayServer::port() const { return listener_->serverPort(); }

// displayUp_ must be set before render, which otherwise returns at once. The revision of all ones
// stands for nothing shown yet. A failed start is not passed on to the caller: failed reports it
// and starts the retries.
void DisplayServer::startDisplay() {
  try {
    session_.start();
    displayUp_ = true;
    shownRevision_ = ~std::uint64_t{0};
    render();
  } catch (const BridgeError& failure) {
    failed(failure);
  }
}

// Uses forget rather than drop, since drop calls changed, which could start the timers just
// stopped. A second call finds nothing left to do. The session stays open.
void DisplayServer::stop() {
  listener_->close();
  ticker_.stop();
  retry_.stop();
  frameTimer_.stop();
  while (!connections_.empty()) forget(connections_.begin()->first);
}

void DisplayServer::goodbye() {
  if (!displayUp_) return;
  // As lcdproc's server says goodbye: a few words in the middle, here with
  // the time, so that a stopped server does not look like a live status.
  Screen screen;
  const Grid& grid = protocol_.grid();
  const auto centred = [&](std::string id, int row, const QString& text) {
    // Columns count from 1: 13 characters on a grid 20 wide start at (20 - 13) / 2 + 1 = 4. Text
    // wider than the grid starts at column 1.
    const int x = std::max(1, (grid.width - static_cast<int>(text.size())) / 2 + 1);
    screen.widgets.push_back(textWidget(std::move(id), WidgetType::string, x, row, text));
  };
  const int row = std::max(1, grid.height / 2);
  centred("stopped", row, QCoreApplication::translate("serve", "serve stopped"));
  centred("time", row + 1, QTime::currentTime().toString(QStringLiteral("HH:mm")));
  (void)send(renderScreen(&screen, grid, font(), protocol_.ticks()));
}

void DisplayServer::accept() {
  while (QTcpSocket* socket = listener_->nextPendingConnection()) {
    // Connections that have not said hello yet have a limit of their own, so
    // that they cannot keep clients out; each has its time to say it.
    if (static_cast<int>(connections_.size()) - introducedCount() >= options_.maxClients) {
      socket->write("huh? Too many clients\n");
      socket->disconnectFromHost();
      connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      continue;
    }
    const int id = nextId_++;
    connections_[id].socket = socket;
    protocol_.connect(id);
    ++connectionsChanged_;
    connect(socket, &QTcpSocket::readyRead, this, [this, id] { read(id); });
    connect(socket, &QTcpSocket::disconnected, this, [this, id] { drop(id); });
    connect(socket, &QTcpSocket::errorOccurred, this, [this, id] { drop(id); });
    // With the socket as context, the timer dies with it. Ids count up and are not handed out
    // again, so a late lookup cannot hit another client.
    QTimer::singleShot(options_.helloMilliseconds, socket, [this, id] {
      const auto found = connections_.find(id);
      if (found != connections_.end() && !found->second.introduced) drop(id);
    });
  }
  changed();
}

// Counts the clients past their hello. They and the waiting ones are limited separately, so with
// maxClients 4 there can be 4 of each, 8 connections in all.
int DisplayServer::introducedCount() const {
  return static_cast<int>(std::count_if(connections_.begin(), connections_.end(),
                                        [](const auto& each) { return each.second.introduced; }));
}

// False means that the client is refused and read must hang up. Lines other than hello pass
// through to protocol_ even before the introduction, and a repeated hello does not count the
// client twice.
bool DisplayServer::mayIntroduce(int id, Connection& connection, std::string_view line) {
  if (connection.introduced) return true;
  const auto words = splitWords(line);
  if (!words || words->empty() || words->front() != "hello") return true;
  if (introducedCount() >= options_.maxClients) {
    push(id, "huh? Too many clients");
    return false;
  }
  connection.introduced = true;
  return true;
}

void DisplayServer::read(int id) {
  auto found = connections_.find(id);
  if (found == connections_.end()) return;
  Connection& connection = found->second;
  connection.pending += connection.socket->readAll();
  qsizetype start = 0;
  bool open = true;
  while (open) {
    const qsizetype end = connection.pending.indexOf('\n', start);
    if (end < 0) break;
    const qsizetype length = end - start;
    if (connection.skipping) {
      connection.skipping = false;  // the end of a line already refused
    } else if (length > options_.maxLine) {
      push(id, "huh? Line too long");
    } else {
      const std::string_view line(connection.pending.constData() + start,
                                  static_cast<std::size_t>(length));
      open = mayIntroduce(id, connection, line) && protocol_.handle(id, line);
    }
    start = end + 1;
  }
  connection.pending.remove(0, start);
  if (connection.pending.size() > options_.maxLine) {
    // Too long already: refuse it now and drop the rest of it as it comes.
    if (!connection.skipping) push(id, "huh? Line too long");
    // With maxLine 10, 12 bytes without a newline are refused and cleared. If "ab" with a newline
    // and a full hello line follow, the "ab" is dropped as the rest of the refused line and the
    // hello is handled.
    connection.skipping = true;
    connection.pending.clear();
  }
  if (!open) hangUp(found);
  changed();
}

void DisplayServer::hangUp(std::map<int, Connection>::iterator found) {
  // The screens go (their `ignore` is still sent), then the connection.
  QTcpSocket* socket = found->second.socket;
  protocol_.disconnect(found->first);
  connections_.erase(found);
  ++connectionsChanged_;
  // Cut off from this object first, so that closing does not come back through drop.
  // disconnectFromHost still sends what is waiting, so the socket is deleted only once
  // disconnected, or right away if it already is.
  socket->disconnect(this);
  socket->disconnectFromHost();
  connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
  if (socket->state() == QAbstractSocket::UnconnectedState) socket->deleteLater();
}

// The hard way out, for a broken or unwanted connection: unsent data is discarded. The entry goes
// before protocol_ is told, so lines pushed to this id meanwhile find no connection. False means
// it was already gone, which happens when both an error and a disconnect arrive.
bool DisplayServer::forget(int id) {
  const auto found = connections_.find(id);
  if (found == connections_.end()) return false;
  QTcpSocket* socket = found->second.socket;
  connections_.erase(found);
  protocol_.disconnect(id);
  ++connectionsChanged_;
  socket->disconnect(this);
  socket->abort();
  socket->deleteLater();
  return true;
}

void DisplayServer::drop(int id) {
  if (forget(id)) changed();
}

void DisplayServer::push(int id, const std::string& line) {
  const auto found = connections_.find(id);
  if (found == connections_.end()) return;
  if (line.starts_with("huh?")) ++refusals_;
  QTcpSocket* socket = found->second.socket;
  // A client that reads nothing back must not make the server hold its replies
  // without end: it is dropped, and the others go on.
  if (socket->bytesToWrite() > options_.maxUnsent) {
    // Queued, not called directly: push also runs inside read, which still holds a reference to
    // this connection.
    QMetaObject::invokeMethod(
        this, [this, id] { drop(id); }, Qt::QueuedConnection);
    return;
  }
  socket->write(line.data(), static_cast<qint64>(line.size()));
  socket->write("\n", 1);
}

void DisplayServer::changed() {
  // The ticker runs only while the protocol wants ticks, so a still screen causes no wakeups.
  if (protocol_.wantsTicks() != ticker_.isActive()) {
    if (ticker_.isActive())
      ticker_.stop();
    else
      ticker_.start();
  }
  const bool serverScreenChanged = options_.serverScreen && protocol_.visible() == nullptr &&
                                   connectionsChanged_ != shownConnections_;
  if (frameTimer_.isActive() || (protocol_.revision() == shownRevision_ && !serverScreenChanged))
    return;
  // Lines that came together make one frame, and frames go out no faster
  // than the frame rate: what changes in between is drawn with the next one,
  // which always comes.
  const qint64 interval = (1000 + options_.framesPerSecond - 1) / options_.framesPerSecond;
  const qint64 since = lastFrame_.isValid() ? lastFrame_.elapsed() : interval;
  // At 30 frames a second the interval rounds up to 34 ms, so 10 ms after the last frame the timer
  // waits 24 ms. The first frame, or one after a long pause, waits 0 ms but still goes through the
  // event loop.
  frameTimer_.start(static_cast<int>(std::max<qint64>(0, interval - since)));
}

Screen DisplayServer::serverScreen() const {
  // As lcdproc's server shows itself: a title, its clients and their screens.
  Screen screen;
  screen.widgets.push_back(
      textWidget("title", WidgetType::title, 1, 1, QStringLiteral("dogs102-usb serve")));
  screen.widgets.push_back(
      textWidget("clients", WidgetType::string, 1, 2,
                 QCoreApplication::translate("serve", "Clients: %1").arg(connections_.size())));
  screen.widgets.push_back(
      textWidget("screens", WidgetType::string, 1, 3,
                 QCoreApplication::translate("serve", "Screens: %1").arg(protocol_.screenCount())));
  return screen;
}

// Marks the revision and connection count as shown only after a successful send. While the display
// is down it draws nothing; retry draws the current state later.
void DisplayServer::render() {
  frameTimer_.stop();
  if (!displayUp_) return;
  const std::uint64_t revision = protocol_.revision();
  const std::uint64_t connections = connectionsChanged_;
  const Screen* visible = protocol_.visible();
  Screen own;
  if (visible == nullptr && options_.serverScreen) {
    own = serverScreen();
    visible = &own;
  }
  if (send(renderScreen(visible, protocol_.grid(), font(), protocol_.ticks()))) {
    shownRevision_ = revision;
    shownConnections_ = connections;
  }
}

bool DisplayServer::send(const PageFrame& frame) {
  try {
    session_.sendFrame(PageImage(frame));
    lastFrame_.start();
    return true;
  } catch (const BridgeError& failure) {
    failed(failure);
    return false;
  }
}

// Reports only the first failure of an outage; retry clears the flag once the session starts
// again.
void DisplayServer::failed(const BridgeError& failure) {
  displayUp_ = false;
  (void)session_.close();  // the bridge is gone; its close may fail as well
  if (!failureReported_) {
    QString line = QCoreApplication::translate("serve", "display not reachable: %1")
                       .arg(QString::fromUtf8(failure.message()));
    line += QStringLiteral(" (%1)").arg(bridgeDiagnostic(failure));
    report_(line + QCoreApplication::translate("serve", "; trying again every 2 s"));
    failureReported_ = true;
  }
  retry_.start();
}

void DisplayServer::retry() {
  try {
    session_.start();
  } catch (const BridgeError&) {
    (void)session_.close();
    return;  // said once already; the timer tries again
  }
  // The timer is stopped and the flags are set before render, because a failing frame calls failed
  // from in there, which must be able to start the timer again and report the new outage.
  retry_.stop();
  displayUp_ = true;
  failureReported_ = false;
  report_(QCoreApplication::translate("serve", "display back"));
  shownRevision_ = ~std::uint64_t{0};
  render();
}

}  // namespace dogs::server
