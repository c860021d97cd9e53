#pragma once
// An HTTP/1.1 server with persistent connections: one thread waits (epoll) for listening and
// idle connections, a pool of worker threads reads, answers and writes requests. Each worker
// owns a RequestHandler made for it before the threads start.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "http_message.h"

class RequestHandler {
 public:
  virtual ~RequestHandler() = default;
  // Never throws: every failure is an answer.
  virtual HttpResponse Handle(const HttpRequest& request) = 0;
};

struct HttpServerOptions {
  std::string BindAddress = "127.0.0.1";
  int Port = 0;
  int WorkerCount = 8;
  int IdleTimeoutSeconds = 120;
  int RequestTimeoutSeconds = 30;
  size_t MaxConnections = 1024;
};

class HttpServer {
 public:
  using HandlerFactory = std::function<std::unique_ptr<RequestHandler>()>;

  // Binds and listens; throws std::runtime_error with the reason when it cannot. Makes one
  // handler per worker with `makeHandler`, whose exceptions pass through.
  HttpServer(const HttpServerOptions& options, const HandlerFactory& makeHandler);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // The address and port bound, e.g. "127.0.0.1" and 8078.
  const std::string& Address() const { return address_; }
  int Port() const { return port_; }

  // Serves until `stopFd` becomes readable (a signalfd, an eventfd); then finishes the requests
  // in progress, closes every connection and returns.
  void Run(int stopFd);

 private:
  struct Connection {
    int Fd = -1;
    std::string Pending;  // received bytes not yet answered
    // Both touched by the polling thread only: waiting in epoll for the next request, since when.
    bool Armed = false;
    int64_t IdleSinceMs = 0;
  };
  enum class Disposition { KeepIdle, Close };

  void Poll();
  void StopWorkers();
  void WorkerLoop(RequestHandler& handler);
  Disposition Serve(Connection& connection, RequestHandler& handler);
  bool ReadMore(Connection& connection);
  bool WriteAll(int fd, const std::string& head, const std::string& body);
  void Accept();
  void HandBack(Connection* connection, Disposition disposition);
  void ProcessHandedBack();
  void CloseIdleConnections();
  void Arm(Connection* connection, int operation);
  void CloseConnection(Connection* connection);
  void Wake();

  HttpServerOptions options_;
  std::string address_;
  int port_ = 0;
  int listenFd_ = -1;
  int epollFd_ = -1;
  int wakeFd_ = -1;
  std::atomic<bool> stopping_{false};

  std::vector<std::unique_ptr<RequestHandler>> handlers_;
  std::vector<std::thread> workers_;

  std::mutex mutex_;
  std::condition_variable workAvailable_;
  std::deque<Connection*> ready_;                                  // readable, waiting for a worker
  std::vector<std::pair<Connection*, Disposition>> handedBack_;  // from workers to the poller

  // Owned and touched by the polling thread only.
  std::unordered_map<int, std::unique_ptr<Connection>> connections_;
};
