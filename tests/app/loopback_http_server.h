// A one-answer HTTP server on 127.0.0.1 for the network services' tests:
// every GET gets the configured status and body, or no answer at all.
#pragma once

#include <QHostAddress>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <memory>

namespace brumelin::app::testing {

class LoopbackHttpServer {
 public:
  struct Response {
    int status = 200;
    QByteArray body;
    bool silent = false;  // keeps the connection open and never answers
  };

  LoopbackHttpServer() {
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] { acceptAll(); });
  }

  bool isListening() const { return server_.isListening(); }
  void respondWith(Response response) { response_ = std::move(response); }
  QUrl baseUrl() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(server_.serverPort()));
  }
  // Paths (with queries) of the requests received so far.
  const QStringList& requests() const { return requests_; }

 private:
  void acceptAll() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
      auto received = std::make_shared<QByteArray>();
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received] {
        received->append(socket->readAll());
        if (received->contains("\r\n\r\n")) answer(socket, *received);
      });
      QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
  }

  void answer(QTcpSocket* socket, const QByteArray& request) {
    requests_ << QString::fromUtf8(request.split(' ').value(1));
    if (response_.silent) return;
    socket->write("HTTP/1.1 " + QByteArray::number(response_.status) + " Answer\r\n" +
                  "Content-Type: text/plain\r\nConnection: close\r\nContent-Length: " +
                  QByteArray::number(response_.body.size()) + "\r\n\r\n" + response_.body);
    socket->disconnectFromHost();
  }

  QTcpServer server_;
  Response response_;
  QStringList requests_;
};

}  // namespace brumelin::app::testing
