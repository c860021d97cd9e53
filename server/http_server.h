#pragma once
// An HTTP/1.1 server with persistent connections on Boost.Asio, reading requests with Beast's
// parser. One thread does all network input and output, so a slow or idle client costs a
// socket and a little memory but never a worker; a pool of worker threads answers whole
// requests. Each worker owns a RequestHandler made for it before the threads start.
//
// Limits (ServerOptions): a whole request (head and body) must arrive within
// RequestTimeoutSeconds of its first byte, however the bytes trickle in, and its head after
// kHeadGrace at kLeastHeadBytesPerSecond on average at least; a connection waiting
// for its next request is closed after IdleTimeoutSeconds; a connection beyond
// MaxConnectionsPerAddress from one client address is answered 503 and closed; at
// MaxConnections the connection idle the longest is closed to admit a new one, and without an
// idle one the new one is answered 503 and closed.
//
// Bodies: once a request's head has arrived, Triage tells whose it is. A request of no account
// may bring a body of kMaxUnsignedBodyBytes at most, else it gets UnsignedBodyAnswer. Larger
// bodies of requests not yet answered hold BodyBudgetBytes() at most together, and those of one
// account its AccountShareOf() it, taken for their buffers as the bytes arrive (nothing for a
// declared length): a body whose buffer would pass either is answered 503, one declared beyond
// the account's share 413.
//
// Memory: a request whose reading or queueing finds no memory is answered 503, or its connection
// closed when even that finds none; the server serves on.
//
// Workers: Quick requests go to a worker kept for them, or to any free one; one account's
// requests take AccountWorkers of the other workers at most at once. A request answered
// HandleAgainAt waits on the network thread, one answered AwaitsWake in the pool's queue, and
// neither holds a worker meanwhile. Requests awaiting a wake are woken in the order they
// arrived, one per WakeHeld; one woken that ends without a new wait (refused, failed, or dropped
// because its client has gone) wakes the next itself unless a wake came meanwhile, and one whose
// HandleAgainAt comes first is handled again then.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "http_message.h"
#include "server_options.h"

class RequestHandler {
 public:
  virtual ~RequestHandler() = default;
  // Every failure is an answer.
  virtual HttpResponse Handle(const HttpRequest& request) noexcept = 0;
};

// What the head of a request tells, on the network thread, before its body is read.
struct RequestTriage {
  bool Quick = false;              // answered at once, without long work
  std::optional<int64_t> Account;  // the account the request is made for, when it proves one
};

// The names of the worker threads, as the system shows them.
inline constexpr const char* kWorkerName = "register-worker";
inline constexpr const char* kQuickWorkerName = "register-quick";

// A head that has not arrived whole this long after its first byte must have come at this rate.
inline constexpr std::chrono::seconds kHeadGrace{10};
inline constexpr size_t kLeastHeadBytesPerSecond = 1024;

// The largest body of a request that proves no account.
inline constexpr size_t kMaxUnsignedBodyBytes = 64 * 1024;

// How the server tells requests apart; the rest of its settings come from ServerOptions.
struct HttpServerHooks {
  // Called with the request target as sent; without it every request is Quick and of no account.
  std::function<RequestTriage(std::string_view target)> Triage;
  HttpResponse UnsignedBodyAnswer;
  // Called on the network thread when the server begins to stop, before the last answers.
  std::function<void()> Stopping;
};

class HttpServer {
 public:
  using HandlerFactory = std::function<std::unique_ptr<RequestHandler>()>;

  // Binds and listens; throws std::runtime_error with the reason when it cannot. Makes one
  // handler per worker with `makeHandler`, whose exceptions pass through.
  HttpServer(const ServerOptions& options, HttpServerHooks hooks, const HandlerFactory& makeHandler);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // The address and port bound, e.g. "127.0.0.1" and 8078.
  const std::string& Address() const;
  int Port() const;

  // Queues again the request that has waited longest of those answered AwaitsWake; from any
  // thread.
  void WakeHeld();

  // Serves until `stopFd` becomes readable (a signalfd, an eventfd); then finishes the requests
  // being answered, closes every connection and returns.
  void Run(int stopFd);

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};
