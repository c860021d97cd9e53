/*
 * Resolves an address and port for a passive TCP socket and tries each result in turn until one
 * binds and listens. It then reads back the address and port actually bound, in numeric form. On
 * failure it throws std::runtime_error naming ADDRESS:PORT with the resolver's reason or the last
 * socket error.
 */
#include "listening_socket.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

ListeningSocket Listen(const std::string& bindAddress, int port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  // AI_NUMERICSERV: the port is always given as digits, so no service name is looked up.
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  const std::string where = bindAddress + ":" + service;
  if (const int rc = getaddrinfo(bindAddress.c_str(), service.c_str(), &hints, &found); rc != 0) {
    throw std::runtime_error("cannot listen on " + where + ": " + gai_strerror(rc));
  }
  ListeningSocket listening;
  // This is reported when the resolver returns an empty list.
  std::string lastError = "no address";
  // The loop ends at the first candidate that listens; later candidates are never tried.
  for (addrinfo* candidate = found; candidate && listening.Fd < 0; candidate = candidate->ai_next) {
    const int fd = socket(candidate->ai_family, candidate->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK,
                          candidate->ai_protocol);
    if (fd < 0) {
      lastError = std::strerror(errno);
      continue;
    }
    const int on = 1;
    // SO_REUSEADDR lets a restarted server bind while earlier connections linger in TIME_WAIT; its
    // result is not checked.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (bind(fd, candidate->ai_addr, candidate->ai_addrlen) != 0 || listen(fd, SOMAXCONN) != 0) {
      // errno is saved before close can change it.
      lastError = std::strerror(errno);
      close(fd);
      continue;
    }
    listening.Fd = fd;
    listening.Family = candidate->ai_family;
  }
  freeaddrinfo(found);
  if (listening.Fd < 0) throw std::runtime_error("cannot listen on " + where + ": " + lastError);

  sockaddr_storage bound{};
  socklen_t size = sizeof bound;
  // When port 0 was asked for, the system chooses one, and it is read back here.
  getsockname(listening.Fd, reinterpret_cast<sockaddr*>(&bound), &size);
  char host[NI_MAXHOST];
  char boundService[NI_MAXSERV];
  getnameinfo(reinterpret_cast<sockaddr*>(&bound), size, host, sizeof host, boundService, sizeof boundService,
              NI_NUMERICHOST | NI_NUMERICSERV);
  // IPv6 hosts get brackets, so that "address:port" can be printed without ambiguity.
  listening.Address = bound.ss_family == AF_INET6 ? std::string("[") + host + "]" : host;
  listening.Port = std::stoi(boundService);
  return listening;
}
