#pragma once
// An HTTP/1.1 server with persistent connections on Boost.Asio, reading requests with Beast's
// parser. One thread does all network input and output, so a slow or idle client costs a
// socket and a little memory but never a worker; a pool of worker threads answers whole
// requests. Each worker owns a RequestHandler made for it before the threads start.
//
// Limits: a whole request (head and body) must arrive within RequestTimeoutSeconds of its
// first byte, however the bytes trickle in; a connection waiting for its next request is
// closed after IdleTimeoutSeconds; a connection beyond MaxConnections, or beyond
// MaxConnectionsPerAddress from one client address, is answered 503 and closed.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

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
  size_t MaxConnectionsPerAddress = 128;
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
  const std::string& Address() const;
  int Port() const;

  // Serves until `stopFd` becomes readable (a signalfd, an eventfd); then finishes the requests
  // being answered, closes every connection and returns.
  void Run(int stopFd);

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};
