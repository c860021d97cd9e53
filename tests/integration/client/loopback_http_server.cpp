/*
 * Serves one faulty behaviour from a single background thread. The constructor binds a loopback
 * port and starts Run, which accepts connections one at a time and hands each to Serve. Serve
 * reads whole requests through ReadRequest. It answers the timestamp target correctly, counts
 * every other request and answers it in the chosen faulty way. Every wait goes through
 * WaitReadable, which polls in short slices and gives up once stop_ is set, so the destructor can
 * join the thread before it closes the listening socket.
 */
#include "loopback_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDateTime>
#include <cstring>
#include <stdexcept>

#include "platform/format/date_codec.h"

namespace {

int ListenOnLoopback(int& port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) throw std::runtime_error("socket failed");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port, which getsockname then reads back into port.
  address.sin_port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 8) != 0) {
    close(fd);
    throw std::runtime_error("bind or listen failed");
  }
  socklen_t size = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  port = ntohs(address.sin_port);
  return fd;
}

void SendAll(int fd, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL stops a client that has already closed from raising SIGPIPE. A failed or zero
    // send simply ends the loop.
    const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<size_t>(n);
  }
}

// Content-Length is the byte count of the body, so a body of "12" gets Content-Length: 2. Without
// keep-alive, the header Connection: close is added.
std::string Answer(const std::string& status, const std::string& body, bool keepAlive = true) {
  return "HTTP/1.1 " + status + "\r\nContent-Type: application/json; charset=UTF-8\r\nContent-Length: " +
         std::to_string(body.size()) + (keepAlive ? "\r\n" : "\r\nConnection: close\r\n") + "\r\n" + body;
}

std::string TimestampBody() {
  const QDateTime now = QDateTime::currentDateTimeUtc();
  const QDate d = now.date();
  const QTime t = now.time();
  // The current UTC time is packed by PackTimeLog and sent as its decimal number.
  return std::to_string(PackTimeLog({d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()}));
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer(Behaviour behaviour) : behaviour_(behaviour) {
  listener_ = ListenOnLoopback(port_);
  thread_ = std::thread([this] { Run(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  // Set before join so that Run and Serve leave their polls within one slice. The listener is
  // closed only after the thread no longer uses it.
  stop_ = true;
  thread_.join();
  close(listener_);
}

int LoopbackHttpServer::RefusingPort() {
  int port = 0;
  // Binds a free port and closes it at once, so nothing listens there afterwards.
  close(ListenOnLoopback(port));
  return port;
}

bool LoopbackHttpServer::WaitReadable(int fd) {
  pollfd entry{fd, POLLIN, 0};
  while (!stop_) {
    // A 20 ms poll slice bounds how long a stop request waits. Hang-ups and errors also count as
    // readable, and the recv that follows then returns 0 or less.
    if (poll(&entry, 1, 20) > 0) return true;
  }
  return false;
}

void LoopbackHttpServer::Run() {
  // WaitReadable returns false only once stop_ is set, which ends the loop.
  while (WaitReadable(listener_)) {
    const int connection = accept(listener_, nullptr, nullptr);
    if (connection < 0) continue;
    Serve(connection);
    close(connection);
  }
}

bool LoopbackHttpServer::ReadRequest(int connection, std::string& buffer, std::string& target) {
  size_t headerEnd = std::string::npos;
  // Reads until the blank line that ends the headers. Bytes of a following request may arrive in
  // the same chunk and stay in buffer.
  while ((headerEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
    if (!WaitReadable(connection)) return false;
    char chunk[4096];
    const ssize_t n = recv(connection, chunk, sizeof chunk, 0);
    if (n <= 0) return false;
    buffer.append(chunk, static_cast<size_t>(n));
  }
  size_t length = 0;
  const std::string headers = buffer.substr(0, headerEnd);
  for (const char* name : {"Content-Length:", "content-length:"}) {
    const size_t at = headers.find(name);
    // Only these two spellings of the header are found.
    if (at != std::string::npos) length = std::stoul(headers.substr(at + std::strlen(name)));
  }
  // Reads until the whole request is in: the headers, the four bytes of \r\n\r\n and length bytes
  // of body.
  while (buffer.size() < headerEnd + 4 + length) {
    if (!WaitReadable(connection)) return false;
    char chunk[4096];
    const ssize_t n = recv(connection, chunk, sizeof chunk, 0);
    if (n <= 0) return false;
    buffer.append(chunk, static_cast<size_t>(n));
  }
  const size_t firstSpace = headers.find(' ');
  // The target is the text between the first two spaces, so "GET /root/Timestamp HTTP/1.1" gives
  // "/root/Timestamp".
  target = headers.substr(firstSpace + 1, headers.find(' ', firstSpace + 1) - firstSpace - 1);
  // Only this request's bytes are removed, so a pipelined next request stays in buffer for the
  // next call.
  buffer.erase(0, headerEnd + 4 + length);
  return true;
}

void LoopbackHttpServer::Serve(int connection) {
  std::string buffer;
  std::string target;
  while (ReadRequest(connection, buffer, target)) {
    // rfind at position 0 is a prefix test, so a query string after the path still matches.
    if (target.rfind("/root/Timestamp", 0) == 0) {
      SendAll(connection, Answer("200 OK", TimestampBody()));
      continue;
    }
    // Counted before answering, so FaultyRequests also includes requests that never get an answer.
    ++faulty_;
    switch (behaviour_) {
      case Behaviour::Silent:
        // Hold the connection until the client gives up on it.
        while (WaitReadable(connection)) {
          char chunk[256];
          // Drains whatever the client sends and returns once the client closes.
          if (recv(connection, chunk, sizeof chunk, 0) <= 0) return;
        }
        return;
      case Behaviour::Garbage: SendAll(connection, "this is not HTTP at all\r\n\r\n{\"result\":\"x\"}"); return;
      case Behaviour::TruncatedBody:
        SendAll(connection, "HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n{\"fieldCount\":1,\"values\":[\"ID\"");
        return;
      case Behaviour::TruncatedJson:
        SendAll(connection, Answer("200 OK", "{\"fieldCount\":2,\"values\":[\"ID\",\"Name\",1,\"a"));
        // break rather than return keeps the connection open for the client's next request. The
        // cases that return leave Run to close the connection.
        break;
      case Behaviour::ServerError:
        SendAll(connection, Answer("500 Internal Server Error",
                                   "{\r\n\"errorCode\":500,\r\n\"errorText\":\"Internal Server Error\"\r\n}"));
        break;
      case Behaviour::Closes: return;
    }
  }
}
