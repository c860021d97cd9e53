#pragma once
// A non-blocking TCP socket listening on an address and port.

#include <string>

struct ListeningSocket {
  int Fd = -1;
  int Family = 0;       // AF_INET or AF_INET6
  std::string Address;  // as bound, e.g. "127.0.0.1" or "[::1]"
  int Port = 0;         // as bound, also when 0 was asked for
};

// Throws std::runtime_error "cannot listen on ADDRESS:PORT: reason".
ListeningSocket Listen(const std::string& bindAddress, int port);
