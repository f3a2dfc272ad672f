#include "server/display_server.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>

#include "translations/bridge_texts.h"

namespace dogs::server {
namespace {

constexpr int kTickMilliseconds = 125;  // the protocol counts time in eighths of a second

std::string serverInfo() { return "dogs102-usb: 102 x 64 graphic LCD, UC1701, through an FT232R"; }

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
  ticker_.setInterval(kTickMilliseconds);
  connect(&ticker_, &QTimer::timeout, this, [this] {
    protocol_.tick();
    changed();
  });
  retry_.setInterval(options_.retryMilliseconds);
  connect(&retry_, &QTimer::timeout, this, [this] { retry(); });
}

DisplayServer::~DisplayServer() { stop(); }

bool DisplayServer::listen() { return listener_->listen(options_.address, options_.port); }

QString DisplayServer::errorString() const { return listener_->errorString(); }

quint16 DisplayServer::port() const { return listener_->serverPort(); }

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

void DisplayServer::stop() {
  listener_->close();
  ticker_.stop();
  retry_.stop();
  while (!connections_.empty()) forget(connections_.begin()->first);
}

void DisplayServer::accept() {
  while (QTcpSocket* socket = listener_->nextPendingConnection()) {
    if (static_cast<int>(connections_.size()) >= options_.maxClients) {
      socket->write("huh? Too many clients\n");
      socket->disconnectFromHost();
      connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      continue;
    }
    const int id = nextId_++;
    connections_[id].socket = socket;
    protocol_.connect(id);
    connect(socket, &QTcpSocket::readyRead, this, [this, id] { read(id); });
    connect(socket, &QTcpSocket::disconnected, this, [this, id] { drop(id); });
    connect(socket, &QTcpSocket::errorOccurred, this, [this, id] { drop(id); });
  }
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
      open = protocol_.handle(id, std::string_view(connection.pending.constData() + start,
                                                   static_cast<std::size_t>(length)));
    }
    start = end + 1;
  }
  connection.pending.remove(0, start);
  if (connection.pending.size() > options_.maxLine) {
    // Too long already: refuse it now and drop the rest of it as it comes.
    if (!connection.skipping) push(id, "huh? Line too long");
    connection.skipping = true;
    connection.pending.clear();
  }
  if (!open) {  // bye: the screens go (their `ignore` is still sent), then the connection
    QTcpSocket* socket = connection.socket;
    protocol_.disconnect(id);
    connections_.erase(found);
    socket->disconnect(this);
    socket->disconnectFromHost();
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    if (socket->state() == QAbstractSocket::UnconnectedState) socket->deleteLater();
  }
  changed();
}

bool DisplayServer::forget(int id) {
  const auto found = connections_.find(id);
  if (found == connections_.end()) return false;
  QTcpSocket* socket = found->second.socket;
  connections_.erase(found);
  protocol_.disconnect(id);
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
    QMetaObject::invokeMethod(
        this, [this, id] { drop(id); }, Qt::QueuedConnection);
    return;
  }
  socket->write(line.data(), static_cast<qint64>(line.size()));
  socket->write("\n", 1);
}

void DisplayServer::changed() {
  if (protocol_.wantsTicks() != ticker_.isActive()) {
    if (ticker_.isActive())
      ticker_.stop();
    else
      ticker_.start();
  }
  if (renderQueued_ || protocol_.revision() == shownRevision_) return;
  // Lines that came together make one frame.
  renderQueued_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        renderQueued_ = false;
        render();
      },
      Qt::QueuedConnection);
}

void DisplayServer::render() {
  if (!displayUp_) return;
  const std::uint64_t revision = protocol_.revision();
  const PageFrame frame =
      renderScreen(protocol_.visible(), protocol_.grid(), font(), protocol_.ticks());
  try {
    session_.sendFrame(PageImage(frame));
    shownRevision_ = revision;
  } catch (const BridgeError& failure) {
    failed(failure);
  }
}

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
  retry_.stop();
  displayUp_ = true;
  failureReported_ = false;
  report_(QCoreApplication::translate("serve", "display back"));
  shownRevision_ = ~std::uint64_t{0};
  render();
}

}  // namespace dogs::server
