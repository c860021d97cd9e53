/*
 * Opens loopback TCP connections from a chosen source address and reads them with poll under
 * deadlines. ServerReadAll finds both ends of a connection in /proc/net/tcp: ProcAddress writes
 * addresses in that table's form and Queues reads a row's queue counts. RawConnection owns one
 * descriptor and runs these helpers on it.
 */
#include "raw_connection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// An IPv4 socket address as /proc/net/tcp writes it: "0100007F:1F9E".
std::string ProcAddress(const sockaddr_in& address) {
  char text[16];
  // The table prints the address word as stored, in network order, but the port in host order,
  // hence ntohs on the port only.
  std::snprintf(text, sizeof text, "%08X:%04X", address.sin_addr.s_addr, ntohs(address.sin_port));
  return text;
}

// The send and receive queues of the TCP socket from `local` to `remote`, as /proc/net/tcp has them.
std::optional<std::pair<unsigned long, unsigned long>> Queues(const std::string& local, const std::string& remote) {
  std::ifstream table("/proc/net/tcp");
  std::string line;
  std::getline(table, line);
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, from, to, state, queues;
    fields >> slot >> from >> to >> state >> queues;
    if (from != local || to != remote) continue;
    const size_t colon = queues.find(':');
    // The fifth field is tx_queue:rx_queue in hex; the first row with both addresses wins.
    return std::make_pair(std::stoul(queues.substr(0, colon), nullptr, 16), std::stoul(queues.substr(colon + 1), nullptr, 16));
  }
  return std::nullopt;
}

}  // namespace

int Connect(int port, const char* source) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  // local keeps port 0, so the kernel picks the source port.
  inet_pton(AF_INET, source, &local.sin_addr);
  sockaddr_in server{};
  server.sin_family = AF_INET;
  server.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
  if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
      connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

bool SendText(int fd, const std::string& text) {
  size_t sent = 0;
  while (sent < text.size()) {
    // MSG_NOSIGNAL makes writing to a closed connection return an error instead of raising
    // SIGPIPE, which would end the test process.
    const ssize_t n = send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

std::string ReadUntilClosed(int fd, std::chrono::milliseconds limit, bool* closed) {
  std::string received;
  const auto end = Clock::now() + limit;
  if (closed) *closed = false;
  while (Clock::now() < end) {
    pollfd descriptor{fd, POLLIN, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    // At least 1 ms: the time left can drop to zero or below after the loop test, and a negative
    // timeout makes poll wait without limit.
    if (poll(&descriptor, 1, static_cast<int>(std::max<int64_t>(left.count(), 1))) <= 0) continue;
    char buffer[4096];
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    // An orderly close (zero) or an error both end reading as closed.
    if (n <= 0) {
      if (closed) *closed = true;
      break;
    }
    received.append(buffer, static_cast<size_t>(n));
  }
  return received;
}

RawConnection::~RawConnection() {
  // A moved-from object holds -1 and closes nothing.
  if (fd_ >= 0) close(fd_);
}

std::string RawConnection::ReadSome(std::chrono::milliseconds limit) {
  std::string received;
  pollfd descriptor{fd_, POLLIN, 0};
  // One poll and one recv of at most 4096 bytes; a closed connection also gives an empty string.
  if (poll(&descriptor, 1, static_cast<int>(limit.count())) <= 0) return received;
  char buffer[4096];
  const ssize_t n = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
  if (n > 0) received.assign(buffer, static_cast<size_t>(n));
  return received;
}

std::string RawConnection::ReadStatusLine(std::chrono::milliseconds limit) {
  std::string received;
  const auto end = Clock::now() + limit;
  // May return more than the status line, since each read takes whatever has arrived.
  while (received.find("\r\n") == std::string::npos && Clock::now() < end) {
    received += ReadSome(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()));
  }
  return received;
}

bool ServerReadAll(int fd, int port, std::chrono::milliseconds limit) {
  sockaddr_in client{};
  socklen_t size = sizeof client;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&client), &size) != 0) return false;
  sockaddr_in server{};
  server.sin_family = AF_INET;
  server.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
  const std::string clientAddress = ProcAddress(client);
  const std::string serverAddress = ProcAddress(server);
  const auto end = Clock::now() + limit;
  while (Clock::now() < end) {
    // sending is the client socket, whose send queue holds bytes not yet acknowledged; receiving
    // is the server's socket, whose receive queue holds bytes not yet read.
    const auto sending = Queues(clientAddress, serverAddress);
    const auto receiving = Queues(serverAddress, clientAddress);
    // A server socket already gone holds nothing unread.
    if (sending && sending->first == 0 && (!receiving || receiving->second == 0)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}
