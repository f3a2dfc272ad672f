#pragma once
// A status client for the display server's tests, in the server's own thread:
// every wait runs the event loop, and every wait is bounded.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <QThread>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace dogs::server::testing {

// Runs the event loop until `done` or the time is up.
inline bool pumpUntil(const std::function<bool()>& done, int milliseconds = 5000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > milliseconds) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QThread::usleep(200);
  }
  return true;
}

// A client speaking to the server in the same process.
class Peer {
 public:
  explicit Peer(quint16 port) {
    socket_.connectToHost(QHostAddress::LocalHost, port);
    pumpUntil([this] { return socket_.state() == QAbstractSocket::ConnectedState; });
  }
  void send(const QByteArray& line) {
    socket_.write(line + '\n');
    socket_.flush();
  }
  // The next line, or nothing when none came in time or the server hung up.
  std::optional<std::string> line(int milliseconds = 5000) {
    if (!pumpUntil([this] { return socket_.canReadLine() || closed(); }, milliseconds) ||
        !socket_.canReadLine())
      return std::nullopt;
    return socket_.readLine().chopped(1).toStdString();
  }
  // The replies to `line`: everything before the complaint about a command
  // sent after it.
  std::vector<std::string> ask(const QByteArray& text) {
    const QByteArray marker = "sentinel" + QByteArray::number(asked_++);
    send(text);
    send(marker);
    std::vector<std::string> replies;
    while (const auto reply = line()) {
      if (*reply == "huh? Invalid command \"" + marker.toStdString() + "\"") return replies;
      replies.push_back(*reply);
    }
    replies.emplace_back("(no answer)");
    return replies;
  }
  bool closed() const { return socket_.state() == QAbstractSocket::UnconnectedState; }
  QTcpSocket& socket() { return socket_; }

 private:
  QTcpSocket socket_;
  int asked_ = 0;
};

}  // namespace dogs::server::testing
