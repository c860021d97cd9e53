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

// Whether the server on loopback port `port` has read everything sent on `fd`: every byte
// acknowledged and none waiting in the server's socket (or that socket gone). Waits for that at
// most `limit`, looking again every millisecond.
bool ServerReadAll(int fd, int port, std::chrono::milliseconds limit);

// One such connection, closed when the object goes.
class RawConnection {
 public:
  RawConnection(int port, const std::string& source) : fd_(Connect(port, source.c_str())), port_(port) {}
  RawConnection(RawConnection&& other) noexcept : fd_(other.fd_), port_(other.port_) { other.fd_ = -1; }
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
  // See ServerReadAll.
  bool WaitUntilServerRead(std::chrono::milliseconds limit) { return ServerReadAll(fd_, port_, limit); }

 private:
  int fd_;
  int port_;
};
