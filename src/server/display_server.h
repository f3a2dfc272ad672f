#pragma once
// The status display server on Qt's event loop: accepts clients on a TCP
// address, feeds their lines to the protocol, sends its replies back, and
// shows the visible screen on the module through the session's frame stream.
// It never talks to a bridge itself: a failed frame or start is reported once
// and tried again every 2 s, with the clients kept.

#include <QAbstractSocket>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>

#include "server/protocol.h"
#include "server/renderer.h"
#include "session/session.h"

class QTcpServer;
class QTcpSocket;

namespace dogs::server {

struct ServerOptions {
  QHostAddress address = QHostAddress::LocalHost;
  quint16 port = 13666;
  int maxClients = 64;
  qint64 maxLine = 8192;         // longer lines get `huh?` and are dropped
  qint64 maxUnsent = 1048576;    // a client that lets more replies pile up is dropped
  int retryMilliseconds = 2000;  // between tries to bring a failed bridge back
  // A connection that has not said hello in this time is closed; the clients
  // that have count towards maxClients, those still waiting have a limit of
  // their own, as large.
  int helloMilliseconds = 5000;
  int framesPerSecond = 8;     // at most; changes in between make one frame
  int tickMilliseconds = 125;  // the protocol's eighth of a second
  bool serverScreen = true;    // no client screen: the server's own (false: blank)
  Limits limits;
  std::shared_ptr<const typeset::Font> font;  // the widgets' text and grid; null: defaultFont()
};

class DisplayServer : public QObject {
 public:
  // `report` gets each line for standard error.
  DisplayServer(Session& session, ServerOptions options, std::function<void(const QString&)> report,
                QObject* parent = nullptr);
  ~DisplayServer() override;

  // Starts listening; false with errorString() when the address cannot be had.
  bool listen();
  QString errorString() const;
  QAbstractSocket::SocketError listenError() const;
  quint16 port() const;
  // Starts the display (a failure is reported and retried) and shows the screen.
  void startDisplay();
  // Closes every client connection and stops listening.
  void stop();
  // Shows the goodbye screen ("serve stopped" and the time) at once, if the
  // display is up.
  void goodbye();

  const Protocol& protocol() const { return protocol_; }
  bool displayUp() const { return displayUp_; }
  // How many `huh?` lines went out, to every client together.
  std::uint64_t refusals() const { return refusals_; }

 private:
  struct Connection {
    QTcpSocket* socket = nullptr;
    QByteArray pending;     // received, not yet a whole line
    bool skipping = false;  // inside a line that was too long
    bool introduced = false;  // said hello
  };

  void accept();
  void read(int id);
  // Takes the client away and aborts its connection; false when there was
  // no such client.
  bool forget(int id);
  // The same, then what is shown follows.
  void drop(int id);
  // Takes the client away, then closes its connection once its replies are out.
  void hangUp(std::map<int, Connection>::iterator found);
  // Whether a line that is a client's hello may be taken; refuses it if not.
  bool mayIntroduce(int id, Connection& connection, std::string_view line);
  int introducedCount() const;
  void push(int id, const std::string& line);
  void changed();
  void render();
  // Sends `frame` to the display; false when the bridge failed.
  bool send(const PageFrame& frame);
  // The screen shown while no client's is: the clients and their screens.
  Screen serverScreen() const;
  void failed(const BridgeError& failure);
  void retry();
  const typeset::Font& font() const { return options_.font ? *options_.font : defaultFont(); }

  Session& session_;
  ServerOptions options_;
  std::function<void(const QString&)> report_;
  Protocol protocol_;
  QTcpServer* listener_;
  std::map<int, Connection> connections_;
  int nextId_ = 1;
  QTimer ticker_;
  QTimer retry_;
  QTimer frameTimer_;        // the next frame, when something changed
  QElapsedTimer lastFrame_;  // since the last frame went out
  std::uint64_t connectionsChanged_ = 0;
  std::uint64_t shownConnections_ = ~std::uint64_t{0};
  bool displayUp_ = false;
  bool failureReported_ = false;
  std::uint64_t refusals_ = 0;
  std::uint64_t shownRevision_ = ~std::uint64_t{0};
};

}  // namespace dogs::server
