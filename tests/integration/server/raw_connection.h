#pragma once
// Plain TCP connections to a server on loopback, from a chosen loopback address, for requests
// no HTTP library would send.

#include <chrono>
#include <string>

// A TCP connection to 127.0.0.1:`port` from `source`, or -1.
int Connect(int port, const char* source = "127.0.0.1");
// Sends all of `text`; false when the connection refused some of it.
bool SendText(int fd, const std::string& text);
// What the server sends until it closes the connection, waiting at most `limit`. `closed` tells
// whether it did close.
std::string ReadUntilClosed(int fd, std::chrono::milliseconds limit, bool* closed = nullptr);

// One such connection, closed when the object goes.
class RawConnection {
 public:
  RawConnection(int port, const std::string& source) : fd_(Connect(port, source.c_str())) {}
  RawConnection(RawConnection&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  RawConnection& operator=(RawConnection&&) = delete;
  ~RawConnection();

  bool Connected() const { return fd_ >= 0; }
  bool Send(const std::string& text) { return SendText(fd_, text); }
  std::string ReadUntilClosed(std::chrono::milliseconds limit, bool* closed = nullptr) {
    return ::ReadUntilClosed(fd_, limit, closed);
  }
  // What arrives within `limit`, without waiting for the connection to close.
  std::string ReadSome(std::chrono::milliseconds limit);
  // What arrives until it holds a whole status line, waiting at most `limit` in all.
  std::string ReadStatusLine(std::chrono::milliseconds limit);

 private:
  int fd_;
};
