#include "http_server.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

#include "http_error.h"
#include "http_request_parser.h"

namespace {

constexpr int kPollSliceMs = 200;
constexpr size_t kReadAheadBytes = 4 * 1024 * 1024;
constexpr uint64_t kListenTag = UINT64_MAX;
constexpr uint64_t kWakeTag = UINT64_MAX - 1;
constexpr uint64_t kStopTag = UINT64_MAX - 2;

enum class Received { Data, Nothing, Closed };

// Appends what the socket holds, up to kReadAheadBytes at once, so that a large body is parsed
// seldom. Closed: the peer ended the stream or the connection failed before anything came.
Received ReceiveAvailable(int fd, std::string& pending) {
  char buffer[64 * 1024];
  size_t total = 0;
  while (total < kReadAheadBytes) {
    const ssize_t received = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (received > 0) {
      pending.append(buffer, static_cast<size_t>(received));
      total += static_cast<size_t>(received);
    } else if (received < 0 && errno == EINTR) {
      continue;
    } else if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      break;
    } else {
      return total > 0 ? Received::Data : Received::Closed;
    }
  }
  return total > 0 ? Received::Data : Received::Nothing;
}

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::runtime_error SystemError(const std::string& what) {
  return std::runtime_error(what + ": " + std::strerror(errno));
}

void AddToEpoll(int epollFd, int fd, uint64_t tag, uint32_t events) {
  epoll_event event{};
  event.events = events;
  event.data.u64 = tag;
  if (epoll_ctl(epollFd, EPOLL_CTL_ADD, fd, &event) != 0) throw SystemError("epoll_ctl");
}

HttpResponse ErrorResponse(int status) {
  HttpResponse response;
  response.Status = status;
  response.Body = ErrorBody(status, ReasonPhrase(status));
  return response;
}

}  // namespace

HttpServer::HttpServer(const HttpServerOptions& options, const HandlerFactory& makeHandler) : options_(options) {
  for (int i = 0; i < options_.WorkerCount; ++i) handlers_.push_back(makeHandler());

  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(options_.Port);
  const std::string where = options_.BindAddress + ":" + port;
  if (const int rc = getaddrinfo(options_.BindAddress.c_str(), port.c_str(), &hints, &found); rc != 0) {
    throw std::runtime_error("cannot listen on " + where + ": " + gai_strerror(rc));
  }
  std::string lastError = "no address";
  for (addrinfo* candidate = found; candidate && listenFd_ < 0; candidate = candidate->ai_next) {
    const int fd = socket(candidate->ai_family, candidate->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK,
                          candidate->ai_protocol);
    if (fd < 0) {
      lastError = std::strerror(errno);
      continue;
    }
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (bind(fd, candidate->ai_addr, candidate->ai_addrlen) != 0 || listen(fd, SOMAXCONN) != 0) {
      lastError = std::strerror(errno);
      close(fd);
      continue;
    }
    listenFd_ = fd;
  }
  freeaddrinfo(found);
  if (listenFd_ < 0) throw std::runtime_error("cannot listen on " + where + ": " + lastError);

  sockaddr_storage bound{};
  socklen_t size = sizeof bound;
  getsockname(listenFd_, reinterpret_cast<sockaddr*>(&bound), &size);
  char host[NI_MAXHOST];
  char service[NI_MAXSERV];
  getnameinfo(reinterpret_cast<sockaddr*>(&bound), size, host, sizeof host, service, sizeof service,
              NI_NUMERICHOST | NI_NUMERICSERV);
  address_ = bound.ss_family == AF_INET6 ? std::string("[") + host + "]" : host;
  port_ = std::stoi(service);

  epollFd_ = epoll_create1(EPOLL_CLOEXEC);
  wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (epollFd_ < 0 || wakeFd_ < 0) throw SystemError("epoll");
  AddToEpoll(epollFd_, listenFd_, kListenTag, EPOLLIN);
  AddToEpoll(epollFd_, wakeFd_, kWakeTag, EPOLLIN);
}

HttpServer::~HttpServer() {
  for (auto& [fd, connection] : connections_) close(fd);
  if (listenFd_ >= 0) close(listenFd_);
  if (wakeFd_ >= 0) close(wakeFd_);
  if (epollFd_ >= 0) close(epollFd_);
}

void HttpServer::Run(int stopFd) {
  AddToEpoll(epollFd_, stopFd, kStopTag, EPOLLIN);
  for (auto& handler : handlers_) {
    workers_.emplace_back([this, &handler] { WorkerLoop(*handler); });
  }
  try {
    Poll();
  } catch (...) {
    StopWorkers();
    throw;
  }
  StopWorkers();
}

void HttpServer::Poll() {
  epoll_event events[64];
  while (!stopping_) {
    const int count = epoll_wait(epollFd_, events, 64, 1000);
    if (count < 0 && errno != EINTR) throw SystemError("epoll_wait");
    for (int i = 0; i < count; ++i) {
      const uint64_t tag = events[i].data.u64;
      if (tag == kStopTag) {
        stopping_ = true;
      } else if (tag == kListenTag) {
        Accept();
      } else if (tag == kWakeTag) {
        uint64_t value = 0;
        [[maybe_unused]] const ssize_t n = read(wakeFd_, &value, sizeof value);
      } else {
        const auto found = connections_.find(static_cast<int>(tag));
        if (found == connections_.end()) continue;
        found->second->Armed = false;
        std::lock_guard lock(mutex_);
        ready_.push_back(found->second.get());
        workAvailable_.notify_one();
      }
    }
    ProcessHandedBack();
    CloseIdleConnections();
  }
}

void HttpServer::StopWorkers() {
  stopping_ = true;
  close(listenFd_);
  listenFd_ = -1;
  {
    std::lock_guard lock(mutex_);
    ready_.clear();
  }
  workAvailable_.notify_all();
  for (auto& worker : workers_) worker.join();
  workers_.clear();
  ProcessHandedBack();
  for (auto& [fd, connection] : connections_) close(fd);
  connections_.clear();
}

void HttpServer::Accept() {
  for (;;) {
    const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    if (connections_.size() >= options_.MaxConnections) {
      close(fd);
      continue;
    }
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    auto connection = std::make_unique<Connection>();
    connection->Fd = fd;
    Connection* added = connections_.emplace(fd, std::move(connection)).first->second.get();
    Arm(added, EPOLL_CTL_ADD);
  }
}

void HttpServer::Wake() {
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = write(wakeFd_, &one, sizeof one);
}

void HttpServer::HandBack(Connection* connection, Disposition disposition) {
  {
    std::lock_guard lock(mutex_);
    handedBack_.emplace_back(connection, disposition);
  }
  Wake();
}

void HttpServer::ProcessHandedBack() {
  std::vector<std::pair<Connection*, Disposition>> handed;
  {
    std::lock_guard lock(mutex_);
    handed.swap(handedBack_);
  }
  for (const auto& [connection, disposition] : handed) {
    if (disposition == Disposition::Close || stopping_) {
      CloseConnection(connection);
      continue;
    }
    Arm(connection, EPOLL_CTL_MOD);
  }
}

void HttpServer::Arm(Connection* connection, int operation) {
  epoll_event event{};
  event.events = EPOLLIN | EPOLLONESHOT;
  event.data.u64 = static_cast<uint64_t>(connection->Fd);
  if (epoll_ctl(epollFd_, operation, connection->Fd, &event) != 0) {
    CloseConnection(connection);
    return;
  }
  connection->Armed = true;
  connection->IdleSinceMs = NowMs();
}

void HttpServer::CloseConnection(Connection* connection) {
  const int fd = connection->Fd;
  epoll_ctl(epollFd_, EPOLL_CTL_DEL, fd, nullptr);
  close(fd);
  connections_.erase(fd);
}

void HttpServer::CloseIdleConnections() {
  const int64_t limit = NowMs() - int64_t{options_.IdleTimeoutSeconds} * 1000;
  std::vector<Connection*> expired;
  for (auto& [fd, connection] : connections_) {
    if (connection->Armed && connection->IdleSinceMs < limit) expired.push_back(connection.get());
  }
  for (Connection* connection : expired) CloseConnection(connection);
}

void HttpServer::WorkerLoop(RequestHandler& handler) {
  for (;;) {
    Connection* connection = nullptr;
    {
      std::unique_lock lock(mutex_);
      workAvailable_.wait(lock, [this] { return stopping_ || !ready_.empty(); });
      if (stopping_) return;
      connection = ready_.front();
      ready_.pop_front();
    }
    HandBack(connection, Serve(*connection, handler));
  }
}

HttpServer::Disposition HttpServer::Serve(Connection& connection, RequestHandler& handler) {
  HttpRequestParser parser;
  bool continueSent = false;
  if (!ReadMore(connection)) return Disposition::Close;
  for (;;) {
    switch (parser.Parse(connection.Pending)) {
      case HttpRequestParser::Result::NeedMore:
        if (parser.AwaitsContinue() && !continueSent) {
          continueSent = true;
          if (!WriteAll(connection.Fd, "HTTP/1.1 100 Continue\r\n\r\n", {})) return Disposition::Close;
        }
        if (!ReadMore(connection)) return Disposition::Close;
        continue;
      case HttpRequestParser::Result::Error: {
        const HttpResponse response = ErrorResponse(parser.ErrorStatus());
        WriteAll(connection.Fd, ResponseHead(response, false, 1), response.Body);
        return Disposition::Close;
      }
      case HttpRequestParser::Result::Complete:
        break;
    }
    connection.Pending.erase(0, parser.Consumed());
    continueSent = false;
    const HttpRequest& request = parser.Request();
    const HttpResponse response = handler.Handle(request);
    const bool keepAlive = request.WantsKeepAlive() && !stopping_;
    if (!WriteAll(connection.Fd, ResponseHead(response, keepAlive, request.MinorVersion), response.Body) ||
        !keepAlive) {
      return Disposition::Close;
    }
    if (connection.Pending.empty()) return Disposition::KeepIdle;
  }
}

bool HttpServer::ReadMore(Connection& connection) {
  const int64_t deadline = NowMs() + int64_t{options_.RequestTimeoutSeconds} * 1000;
  pollfd descriptor{connection.Fd, POLLIN, 0};
  while (!stopping_) {
    const int ready = poll(&descriptor, 1, kPollSliceMs);
    if (ready < 0 && errno != EINTR) return false;
    if (ready > 0) {
      const Received received = ReceiveAvailable(connection.Fd, connection.Pending);
      if (received != Received::Nothing) return received == Received::Data;
    }
    if (NowMs() > deadline) return false;
  }
  return false;
}

bool HttpServer::WriteAll(int fd, const std::string& head, const std::string& body) {
  iovec parts[2] = {{const_cast<char*>(head.data()), head.size()}, {const_cast<char*>(body.data()), body.size()}};
  int first = 0;
  // The time limit counts from the last progress, so that a slow reader of a large answer is served.
  int64_t deadline = NowMs() + int64_t{options_.RequestTimeoutSeconds} * 1000;
  while (first < 2) {
    if (parts[first].iov_len == 0) {
      ++first;
      continue;
    }
    msghdr message{};
    message.msg_iov = parts + first;
    message.msg_iovlen = static_cast<size_t>(2 - first);
    const ssize_t sent = sendmsg(fd, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0) {
      if (errno == EINTR) continue;
      if (errno != EAGAIN || NowMs() > deadline) return false;
      pollfd descriptor{fd, POLLOUT, 0};
      poll(&descriptor, 1, kPollSliceMs);
      continue;
    }
    deadline = NowMs() + int64_t{options_.RequestTimeoutSeconds} * 1000;
    size_t left = static_cast<size_t>(sent);
    while (left > 0 && first < 2) {
      const size_t step = std::min(left, parts[first].iov_len);
      parts[first].iov_base = static_cast<char*>(parts[first].iov_base) + step;
      parts[first].iov_len -= step;
      left -= step;
      if (parts[first].iov_len == 0) ++first;
    }
  }
  return true;
}
