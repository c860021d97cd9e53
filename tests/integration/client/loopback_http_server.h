#pragma once
// A small HTTP server on 127.0.0.1 that answers root/Timestamp correctly and every other
// request in one faulty way, for the failure paths of the REST client.

#include <atomic>
#include <string>
#include <thread>

class LoopbackHttpServer {
 public:
  enum class Behaviour {
    Silent,          // accepts the request and never answers
    Garbage,         // answers bytes that are no HTTP
    TruncatedBody,   // announces a longer body than it sends, then closes
    TruncatedJson,   // a complete HTTP answer whose JSON stops halfway
    ServerError,     // 500 with an error body
    Closes,          // closes the connection without a word
  };

  explicit LoopbackHttpServer(Behaviour behaviour);
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  int Port() const { return port_; }
  // The number of requests other than root/Timestamp received so far.
  int FaultyRequests() const { return faulty_; }

  // A loopback port on which nothing listens.
  static int RefusingPort();

 private:
  void Run();
  void Serve(int connection);
  bool ReadRequest(int connection, std::string& buffer, std::string& target);
  bool WaitReadable(int fd);

  Behaviour behaviour_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> faulty_{0};
  std::thread thread_;
};
