#include "http_server.h"

#include <netinet/in.h>
#include <pthread.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <optional>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "account_budgets.h"
#include "http_error.h"
#include "http_request_reader.h"
#include "listening_socket.h"

namespace net = boost::asio;
namespace beast = boost::beast;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

constexpr size_t kReadBytes = 64 * 1024;
constexpr size_t kLeastReadBytes = 4 * 1024;
constexpr auto kLingerAfterClose = std::chrono::seconds(2);
constexpr auto kAcceptRetry = std::chrono::milliseconds(100);
constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";

}  // namespace

class HttpServer::Impl {
 public:
  class Connection;

  Impl(const ServerOptions& options, HttpServerHooks hooks, const HandlerFactory& makeHandler);
  void Run(int stopFd);
  void WakeHeld();
  // Queues again the request answered AwaitsWake under `ticket` if it still waits: its time to
  // wait has passed.
  void ExpireHeld(uint64_t ticket);

  const ServerOptions Options;
  const HttpServerHooks Hooks;
  std::string BoundAddress;
  int BoundPort = 0;

 private:
  struct Job {
    std::shared_ptr<Connection> From;
    HttpRequest Request;
    RequestTriage Triage;
    BudgetShare Body;  // the request body's share of the body budget
    uint64_t Ticket = 0;  // from its first AwaitsWake on: what names it while it waits
    bool Woken = false;   // taken from awaitingWake_ by WakeHeld
  };
  friend class Connection;

  void Accept();
  void Admit(tcp::socket socket);
  // Closes the connection that has waited longest for its next request; false when none waits.
  bool CloseLongestIdle();
  void Forget(Connection& connection);
  void Queue(std::shared_ptr<Connection> connection, HttpRequest request, RequestTriage triage, BudgetShare body);
  // The first job a worker may take, under the lock; jobs_.end() when there is none.
  std::deque<Job>::iterator NextJob(bool quickOnly);
  // Under the lock: `job` waits for a wake behind those that arrived before it.
  void AwaitWake(Job job);
  // Under the lock: the request that has waited longest of those answered AwaitsWake goes to
  // the front of the queue.
  void WakeNext();
  void WorkerLoop(RequestHandler& handler, bool quickOnly);
  void BeginStop();

  net::io_context io_{1};
  tcp::acceptor acceptor_{io_};
  net::steady_timer acceptRetry_{io_};
  std::optional<net::executor_work_guard<net::io_context::executor_type>> workersRunning_;
  std::atomic<bool> stopping_{false};

  std::vector<std::unique_ptr<RequestHandler>> handlers_;
  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable jobAvailable_;
  std::deque<Job> jobs_;
  std::deque<Job> awaitingWake_;  // answered AwaitsWake, in the order they arrived
  uint64_t wakes_ = 0;            // calls of WakeHeld so far
  uint64_t tickets_ = 0;          // of requests answered AwaitsWake, so far
  std::unordered_map<int64_t, int> accountJobs_;  // jobs being answered per account
  bool workersStop_ = false;
  std::atomic<int> workersLeft_{0};

  // Network thread only.
  std::unordered_map<Connection*, std::weak_ptr<Connection>> connections_;
  std::unordered_map<std::string, size_t> perAddress_;
  AccountBudgets bodies_{Options.BodyBudgetBytes(), Options.AccountShareOf(Options.BodyBudgetBytes()),
                         ServerOptions::ReserveOf(Options.BodyBudgetBytes())};
};

// One client connection, touched by the network thread, and by a worker in Answer() only
// while its request is being answered, when the network thread leaves it alone: the network
// thread hands it to the workers' queue and takes it back when the worker has posted its
// answer, and both sides assert that they hold it when they touch it.
class HttpServer::Impl::Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(Impl& server, tcp::socket socket, std::string address)
      : server_(server), stream_(std::move(socket)), address_(std::move(address)), holdTimer_(server.io_) {}

  const std::string& Address() const { return address_; }
  void Start() { WaitForRequest(); }
  // Waits for its next request, nothing of it received yet, since IdleSince().
  bool Idle() const { return state_ == State::Reading && !requestStarted_; }
  Clock::time_point IdleSince() const { return idleSince_; }
  // On the network thread: the request goes to the workers, and comes back in FinishAnswer,
  // Hold, or TakeBack for a request no worker took.
  void HandToWorker() { withWorker_ = true; }
  void TakeBack() { withWorker_ = false; }
  void Respond(HttpResponse response);
  // On a worker, while the network thread leaves the connection alone: sends what the socket
  // takes of the answer at once, so that it goes out without waiting for the network thread,
  // which sends the rest in FinishAnswer.
  void Answer(HttpResponse response);
  void FinishAnswer();
  // Queues the request again at `until`; its body keeps its share of the budget meanwhile.
  void Hold(HttpRequest request, RequestTriage triage, BudgetShare body, Clock::time_point until);
  // Its request, waiting for a wake under `ticket`, is queued again at `until` if it still waits.
  void ExpireAt(Clock::time_point until, uint64_t ticket);
  // On a worker, while the network thread leaves the connection alone: whether the client has
  // closed the connection or it failed.
  bool PeerGone();
  // On stop: a connection that waits for a request closes, a held request is answered 503,
  // one being answered closes after its answer.
  void Stop();
  void Close();
  // Answers 503 and closes, or only closes when even that finds no memory.
  void RefuseForWantOfMemory();

 private:
  enum class State { Reading, Working, Holding, Writing, Closing, Closed };

  void WaitForRequest();
  // The first bytes of a request have arrived: its deadlines start.
  void StartRequest();
  // Until its head is whole, a request must keep up the least byte rate of heads.
  void UpdateDeadline();
  void ReadSome();
  // Reads what has arrived of the request; a failed allocation answers 503 and closes.
  void Parse();
  void ParseReceived();
  int CheckHead(std::string_view target, uint64_t length, uint64_t& bodyLimit);
  void Write(std::string head, HttpResponse response, bool keepAlive);
  void WriteSome();
  void CloseGracefully();
  void Discard();
  void AssertNetworkThreadHolds() const { assert(!withWorker_); }

  Impl& server_;
  beast::tcp_stream stream_;
  std::string address_;
  beast::flat_buffer buffer_;  // received and not consumed yet
  std::optional<HttpRequestReader> reader_;
  net::steady_timer holdTimer_;
  State state_ = State::Reading;
  bool requestStarted_ = false;
  Clock::time_point requestStart_;
  size_t requestBytes_ = 0;  // received since requestStart_
  Clock::time_point idleSince_;
  RequestTriage triage_;
  BudgetShare bodyShare_;
  std::optional<HttpResponse> refusal_;  // the answer to a body refused for want of a signature
  bool continueSent_ = false;
  bool wantsKeepAlive_ = true;
  int minorVersion_ = 1;
  std::string head_;
  HttpResponse answer_;  // being sent after head_
  size_t written_ = 0;
  bool keepAlive_ = false;
  bool sendFailed_ = false;
  std::atomic<bool> withWorker_{false};
};

void HttpServer::Impl::Connection::WaitForRequest() {
  state_ = State::Reading;
  // A body's buffer takes its share of its account's budget before it grows; small bodies stay
  // outside the budget.
  reader_.emplace([this](std::string_view target, uint64_t length,
                         uint64_t& bodyLimit) { return CheckHead(target, length, bodyLimit); },
                  [this](size_t capacity) { return capacity <= kMaxUnsignedBodyBytes || bodyShare_.GrowTo(capacity); });
  triage_ = RequestTriage();
  bodyShare_ = BudgetShare();
  refusal_.reset();
  continueSent_ = false;
  requestStarted_ = false;
  if (buffer_.size() > 0) {
    StartRequest();
    Parse();
    return;
  }
  idleSince_ = Clock::now();
  stream_.expires_after(std::chrono::seconds(server_.Options.IdleTimeoutSeconds));
  ReadSome();
}

void HttpServer::Impl::Connection::StartRequest() {
  requestStarted_ = true;
  requestStart_ = Clock::now();
  requestBytes_ = buffer_.size();
  UpdateDeadline();
}

void HttpServer::Impl::Connection::UpdateDeadline() {
  // The whole request, however slowly it comes, gets this long from its first byte.
  const auto requestDeadline = requestStart_ + std::chrono::seconds(server_.Options.RequestTimeoutSeconds);
  if (reader_->HeadComplete()) return stream_.expires_at(requestDeadline);
  const auto earned = kHeadGrace + std::chrono::milliseconds(requestBytes_ * 1000 / kLeastHeadBytesPerSecond);
  stream_.expires_at(std::min(requestDeadline, requestStart_ + earned));
}

int HttpServer::Impl::Connection::CheckHead(std::string_view target, uint64_t length, uint64_t& bodyLimit) {
  const HttpServerHooks& hooks = server_.Hooks;
  triage_ = hooks.Triage ? hooks.Triage(target) : RequestTriage{true, std::nullopt};
  if (!triage_.Account) {
    refusal_ = hooks.UnsignedBodyAnswer;
    if (length > kMaxUnsignedBodyBytes) return refusal_->Status;
    bodyLimit = kMaxUnsignedBodyBytes;
  }
  // A body takes its share of its account's budget as it arrives; one that can never fit is
  // refused at once.
  bodyShare_ = BudgetShare(server_.bodies_.Of(triage_.Account));
  if (length > server_.bodies_.AccountLimit()) return 413;
  return 0;
}

void HttpServer::Impl::Connection::ReadSome() {
  AssertNetworkThreadHolds();
  // Reads into the room left while there is some, so that bytes trickling in one at a time
  // are not moved again and again.
  const size_t room = buffer_.capacity() - buffer_.size();
  stream_.async_read_some(buffer_.prepare(room >= kLeastReadBytes ? room : kReadBytes),
                          [self = shared_from_this()](beast::error_code error, size_t received) {
                            if (self->state_ != State::Reading) return;
                            if (error) return self->Close();
                            self->buffer_.commit(received);
                            if (self->requestStarted_) {
                              self->requestBytes_ += received;
                            } else {
                              self->StartRequest();
                            }
                            self->Parse();
                          });
}

void HttpServer::Impl::Connection::Parse() {
  try {
    ParseReceived();
  } catch (const std::bad_alloc&) {
    RefuseForWantOfMemory();
  }
}

void HttpServer::Impl::Connection::RefuseForWantOfMemory() {
  AssertNetworkThreadHolds();
  // The request's memory goes first.
  reader_.reset();
  bodyShare_.Release();
  try {
    const HttpResponse response = ErrorAnswer(HttpError(503));
    Write(ResponseHead(response, false, 1), response, false);
  } catch (const std::bad_alloc&) {
    Close();
  }
}

void HttpServer::Impl::Connection::ParseReceived() {
  const auto data = buffer_.data();
  size_t consumed = 0;
  const auto result = reader_->Read(std::string_view(static_cast<const char*>(data.data()), data.size()), consumed);
  buffer_.consume(consumed);
  switch (result) {
    case HttpRequestReader::Result::NeedMore:
      UpdateDeadline();
      if (reader_->AwaitsContinue() && !continueSent_) {
        continueSent_ = true;
        net::async_write(stream_, net::buffer(kContinue.data(), kContinue.size()),
                         [self = shared_from_this()](beast::error_code error, size_t) {
                           if (self->state_ != State::Reading) return;
                           if (error) return self->Close();
                           self->ReadSome();
                         });
        return;
      }
      ReadSome();
      return;
    case HttpRequestReader::Result::Error: {
      // A body too large for a request without a signature, or beyond the budget (503).
      const int status = reader_->ErrorStatus();
      HttpResponse response =
          refusal_ && (status == refusal_->Status || status == 413) ? *refusal_ : ErrorAnswer(HttpError(status));
      std::string head = ResponseHead(response, false, 1);
      Write(std::move(head), std::move(response), false);
      return;
    }
    case HttpRequestReader::Result::Complete:
      break;
  }
  stream_.expires_never();
  HttpRequest request = reader_->TakeRequest();
  reader_.reset();
  request.RemoteAddress = address_;
  request.ReceivedAt = Clock::now();
  minorVersion_ = request.MinorVersion;
  wantsKeepAlive_ = request.WantsKeepAlive();
  state_ = State::Working;
  server_.Queue(shared_from_this(), std::move(request), triage_, std::move(bodyShare_));
}

void HttpServer::Impl::Connection::Respond(HttpResponse response) {
  AssertNetworkThreadHolds();
  if (state_ != State::Working && state_ != State::Holding) return;
  const bool keepAlive = wantsKeepAlive_ && !server_.stopping_;
  std::string head = ResponseHead(response, keepAlive, minorVersion_);
  Write(std::move(head), std::move(response), keepAlive);
}

void HttpServer::Impl::Connection::Answer(HttpResponse response) {
  assert(withWorker_);
  keepAlive_ = wantsKeepAlive_ && !server_.stopping_;
  written_ = 0;
  try {
    head_ = ResponseHead(response, keepAlive_, minorVersion_);
  } catch (const std::bad_alloc&) {
    // No memory for the head: the connection closes in FinishAnswer.
    sendFailed_ = true;
    return;
  }
  answer_ = std::move(response);
  sendFailed_ = false;
  const int fd = stream_.socket().native_handle();
  const std::string_view bodyText = answer_.BodyText();
  while (written_ < head_.size() + bodyText.size()) {
    iovec parts[2];
    size_t count = 0;
    char* body = const_cast<char*>(bodyText.data());
    if (written_ < head_.size()) {
      parts[count++] = {head_.data() + written_, head_.size() - written_};
      if (!bodyText.empty()) parts[count++] = {body, bodyText.size()};
    } else {
      parts[count++] = {body + (written_ - head_.size()), bodyText.size() - (written_ - head_.size())};
    }
    msghdr message{};
    message.msg_iov = parts;
    message.msg_iovlen = count;
    const ssize_t sent = sendmsg(fd, &message, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (sent > 0) {
      written_ += static_cast<size_t>(sent);
    } else if (sent < 0 && errno == EINTR) {
      continue;
    } else {
      sendFailed_ = sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK;
      break;
    }
  }
}

void HttpServer::Impl::Connection::FinishAnswer() {
  TakeBack();
  if (state_ != State::Working) return;
  if (sendFailed_) return Close();
  state_ = State::Writing;
  if (server_.stopping_) keepAlive_ = false;
  WriteSome();
}

void HttpServer::Impl::Connection::Hold(HttpRequest request, RequestTriage triage, BudgetShare body,
                                        Clock::time_point until) {
  TakeBack();
  if (state_ != State::Working) return;
  if (server_.stopping_) return Respond(ErrorAnswer(HttpError(503)));
  state_ = State::Holding;
  holdTimer_.expires_at(until);
  holdTimer_.async_wait(
      [self = shared_from_this(), request = std::move(request), triage, body = std::move(body)](beast::error_code) mutable {
        if (self->state_ != State::Holding) return;
        if (self->server_.stopping_) return self->Respond(ErrorAnswer(HttpError(503)));
        self->state_ = State::Working;
        self->server_.Queue(self, std::move(request), triage, std::move(body));
      });
}

void HttpServer::Impl::Connection::ExpireAt(Clock::time_point until, uint64_t ticket) {
  // Answered meanwhile, or closing.
  if (state_ != State::Working || server_.stopping_) return;
  holdTimer_.expires_at(until);
  holdTimer_.async_wait([self = shared_from_this(), ticket](beast::error_code error) {
    if (!error) self->server_.ExpireHeld(ticket);
  });
}

bool HttpServer::Impl::Connection::PeerGone() {
  assert(withWorker_);
  char byte = 0;
  const ssize_t peeked = recv(stream_.socket().native_handle(), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  return peeked == 0 || (peeked < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
}

void HttpServer::Impl::Connection::Stop() {
  switch (state_) {
    case State::Reading: Close(); break;
    case State::Holding: holdTimer_.cancel(); break;
    case State::Writing: keepAlive_ = false; break;
    default: break;
  }
}

void HttpServer::Impl::Connection::Write(std::string head, HttpResponse response, bool keepAlive) {
  AssertNetworkThreadHolds();
  state_ = State::Writing;
  head_ = std::move(head);
  answer_ = std::move(response);
  written_ = 0;
  keepAlive_ = keepAlive;
  WriteSome();
}

void HttpServer::Impl::Connection::WriteSome() {
  AssertNetworkThreadHolds();
  const std::string_view bodyText = answer_.BodyText();
  const size_t total = head_.size() + bodyText.size();
  if (written_ == total) {
    head_.clear();
    answer_.Body = std::string();
    answer_.Shared.reset();
    if (keepAlive_) return WaitForRequest();
    return CloseGracefully();
  }
  std::array<net::const_buffer, 2> parts;
  if (written_ < head_.size()) {
    parts = {net::buffer(head_.data() + written_, head_.size() - written_), net::buffer(bodyText.data(), bodyText.size())};
  } else {
    parts = {net::buffer(bodyText.data() + (written_ - head_.size()), total - written_), net::const_buffer()};
  }
  // A slow reader of a large answer is served as long as it makes progress.
  stream_.expires_after(std::chrono::seconds(server_.Options.RequestTimeoutSeconds));
  stream_.async_write_some(parts, [self = shared_from_this()](beast::error_code error, size_t sent) {
    if (self->state_ != State::Writing) return;
    if (error) return self->Close();
    self->written_ += sent;
    self->WriteSome();
  });
}

// The peer reads the last answer before the connection goes: the sending side shuts first and
// what the peer still sends is read and dropped for a short while.
void HttpServer::Impl::Connection::CloseGracefully() {
  state_ = State::Closing;
  // A refused body's bytes and their share of the budget go at once.
  reader_.reset();
  bodyShare_.Release();
  beast::error_code ignored;
  stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
  stream_.expires_after(kLingerAfterClose);
  Discard();
}

void HttpServer::Impl::Connection::Discard() {
  buffer_.clear();
  stream_.async_read_some(buffer_.prepare(kReadBytes), [self = shared_from_this()](beast::error_code error, size_t) {
    if (self->state_ != State::Closing) return;
    if (error) return self->Close();
    self->Discard();
  });
}

void HttpServer::Impl::Connection::Close() {
  AssertNetworkThreadHolds();
  if (state_ == State::Closed) return;
  state_ = State::Closed;
  reader_.reset();
  bodyShare_.Release();
  beast::error_code ignored;
  stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
  stream_.close();
  holdTimer_.cancel();
  server_.Forget(*this);
}

HttpServer::Impl::Impl(const ServerOptions& options, HttpServerHooks hooks, const HandlerFactory& makeHandler)
    : Options(options), Hooks(std::move(hooks)) {
  for (int i = 0; i <= Options.Workers; ++i) handlers_.push_back(makeHandler());
  const ListeningSocket listening = Listen(Options.BindAddress, Options.Port);
  acceptor_.assign(listening.Family == AF_INET6 ? tcp::v6() : tcp::v4(), listening.Fd);
  BoundAddress = listening.Address;
  BoundPort = listening.Port;
}

void HttpServer::Impl::Run(int stopFd) {
  net::posix::stream_descriptor stop(io_, dup(stopFd));
  stop.async_wait(net::posix::stream_descriptor::wait_read, [this](beast::error_code) { BeginStop(); });
  workersRunning_.emplace(io_.get_executor());
  workersLeft_ = static_cast<int>(handlers_.size());
  // The first handler's worker is kept for quick requests.
  for (size_t i = 0; i < handlers_.size(); ++i) {
    workers_.emplace_back([this, i] { WorkerLoop(*handlers_[i], i == 0); });
  }
  Accept();
  try {
    // A handler that found no memory ends what it was doing; the others go on.
    for (bool done = false; !done;) {
      try {
        io_.run();
        done = true;
      } catch (const std::bad_alloc&) {
      }
    }
  } catch (...) {
    {
      std::lock_guard lock(mutex_);
      workersStop_ = true;
    }
    jobAvailable_.notify_all();
    for (auto& worker : workers_) worker.join();
    throw;
  }
  for (auto& worker : workers_) worker.join();
}

void HttpServer::Impl::Accept() {
  acceptor_.async_accept(io_, [this](beast::error_code error, tcp::socket socket) {
    if (stopping_ || error == net::error::operation_aborted) return;
    if (error) {
      // Out of descriptors, for instance: try again shortly instead of spinning.
      acceptRetry_.expires_after(kAcceptRetry);
      acceptRetry_.async_wait([this](beast::error_code) { Accept(); });
      return;
    }
    try {
      Admit(std::move(socket));
    } catch (const std::bad_alloc&) {
      // Not admitted: the socket closes.
    }
    Accept();
  });
}

void HttpServer::Impl::Admit(tcp::socket socket) {
  beast::error_code error;
  const auto peer = socket.remote_endpoint(error);
  if (error) return;
  std::string address = peer.address().to_string();
  const auto counted = perAddress_.find(address);
  const size_t fromAddress = counted == perAddress_.end() ? 0 : counted->second;
  const bool admitted = fromAddress < static_cast<size_t>(Options.MaxConnectionsPerAddress) &&
                        (connections_.size() < static_cast<size_t>(Options.MaxConnections) || CloseLongestIdle());
  if (!admitted) {
    const HttpResponse response = ErrorAnswer(HttpError(503));
    const std::string answer = ResponseHead(response, false, 1) + response.Body;
    [[maybe_unused]] const ssize_t sent =
        send(socket.native_handle(), answer.data(), answer.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    return;
  }
  socket.set_option(tcp::no_delay(true), error);
  auto connection = std::make_shared<Connection>(*this, std::move(socket), std::move(address));
  connections_.emplace(connection.get(), connection);
  ++perAddress_[connection->Address()];
  connection->Start();
}

bool HttpServer::Impl::CloseLongestIdle() {
  std::shared_ptr<Connection> longest;
  for (const auto& [pointer, weak] : connections_) {
    if (!pointer->Idle() || (longest && longest->IdleSince() <= pointer->IdleSince())) continue;
    if (auto alive = weak.lock()) longest = std::move(alive);
  }
  if (!longest) return false;
  longest->Close();
  return true;
}

void HttpServer::Impl::Forget(Connection& connection) {
  if (connections_.erase(&connection) == 0) return;
  const auto found = perAddress_.find(connection.Address());
  if (found != perAddress_.end() && --found->second == 0) perAddress_.erase(found);
}

void HttpServer::Impl::WakeHeld() {
  {
    std::lock_guard lock(mutex_);
    ++wakes_;
    if (awaitingWake_.empty()) return;
    WakeNext();
  }
  jobAvailable_.notify_all();
}

void HttpServer::Impl::WakeNext() {
  if (awaitingWake_.empty()) return;
  awaitingWake_.front().Woken = true;
  jobs_.push_front(std::move(awaitingWake_.front()));
  awaitingWake_.pop_front();
}

void HttpServer::Impl::AwaitWake(Job job) {
  const auto behind = std::upper_bound(
      awaitingWake_.begin(), awaitingWake_.end(), job.Request.ReceivedAt,
      [](Clock::time_point receivedAt, const Job& waiting) { return receivedAt < waiting.Request.ReceivedAt; });
  awaitingWake_.insert(behind, std::move(job));
}

void HttpServer::Impl::ExpireHeld(uint64_t ticket) {
  {
    std::lock_guard lock(mutex_);
    const auto held = std::find_if(awaitingWake_.begin(), awaitingWake_.end(),
                                   [ticket](const Job& waiting) { return waiting.Ticket == ticket; });
    if (held == awaitingWake_.end()) return;
    jobs_.push_front(std::move(*held));
    awaitingWake_.erase(held);
  }
  jobAvailable_.notify_all();
}

void HttpServer::Impl::Queue(std::shared_ptr<Connection> connection, HttpRequest request, RequestTriage triage,
                             BudgetShare body) {
  try {
    std::lock_guard lock(mutex_);
    if (!workersStop_) {
      jobs_.push_back(Job{connection, std::move(request), triage, std::move(body)});
      connection->HandToWorker();
      // The kept worker may take only some jobs, the others only some accounts': all look.
      jobAvailable_.notify_all();
      return;
    }
  } catch (const std::bad_alloc&) {
    return connection->RefuseForWantOfMemory();
  }
  connection->Close();
}

std::deque<HttpServer::Impl::Job>::iterator HttpServer::Impl::NextJob(bool quickOnly) {
  for (auto job = jobs_.begin(); job != jobs_.end(); ++job) {
    if (job->Triage.Quick) return job;
    if (quickOnly) continue;
    if (!job->Triage.Account) return job;
    const auto running = accountJobs_.find(*job->Triage.Account);
    if (running == accountJobs_.end() || running->second < Options.AccountWorkers) return job;
  }
  return jobs_.end();
}

void HttpServer::Impl::WorkerLoop(RequestHandler& handler, bool quickOnly) {
  uint64_t wakesBefore = 0;
  pthread_setname_np(pthread_self(), quickOnly ? kQuickWorkerName : kWorkerName);
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      auto next = jobs_.end();
      jobAvailable_.wait(lock, [&] { return workersStop_ || (next = NextJob(quickOnly)) != jobs_.end(); });
      if (workersStop_) break;
      job = std::move(*next);
      jobs_.erase(next);
      if (job.Triage.Account) ++accountJobs_[*job.Triage.Account];
      wakesBefore = wakes_;
    }
    const bool woken = std::exchange(job.Woken, false);
    // A request that waited is dropped, not run, when its client has gone meanwhile.
    const bool dropped = job.Ticket != 0 && job.From->PeerGone();
    HttpResponse response = dropped ? HttpResponse() : handler.Handle(job.Request);
    std::shared_ptr<Connection> waiting;  // its connection, when the request waits for a wake
    uint64_t ticket = 0;
    {
      std::lock_guard lock(mutex_);
      if (job.Triage.Account && --accountJobs_[*job.Triage.Account] == 0) accountJobs_.erase(*job.Triage.Account);
      if (!dropped && response.AwaitsWake && !workersStop_) {
        if (job.Ticket == 0) job.Ticket = ++tickets_;
        ticket = job.Ticket;
        waiting = job.From;
        job.Request.Proven = response.Proven;
        // A wake since the request was taken may have come after it was refused: it goes again.
        if (wakes_ != wakesBefore) {
          job.Woken = woken;
          jobs_.push_front(std::move(job));
        } else {
          AwaitWake(std::move(job));
        }
      } else if (woken && wakes_ == wakesBefore) {
        // Woken, it ended without taking the write lock, whose release would have woken the
        // next one: it wakes the next one itself.
        WakeNext();
      }
      if (!jobs_.empty()) jobAvailable_.notify_all();
    }
    if (waiting && response.HandleAgainAt) {
      net::post(io_, [waiting = std::move(waiting), until = *response.HandleAgainAt, ticket] {
        waiting->ExpireAt(until, ticket);
      });
    }
    if (dropped || response.AwaitsWake) {
      // Dropped, or stopping: the request goes unanswered, as queued ones do.
      if (job.From) {
        net::post(io_, [from = std::move(job.From)] {
          from->TakeBack();
          from->Close();
        });
      }
      continue;
    }
    if (response.HandleAgainAt) {
      net::post(io_, [from = std::move(job.From), request = std::move(job.Request), triage = job.Triage,
                      body = std::move(job.Body), until = *response.HandleAgainAt]() mutable {
        from->Hold(std::move(request), triage, std::move(body), until);
      });
    } else {
      job.Body.Release();
      job.From->Answer(std::move(response));
      net::post(io_, [from = std::move(job.From)] { from->FinishAnswer(); });
    }
  }
  // The network thread runs until the answers of the last worker are out.
  if (--workersLeft_ == 0) net::post(io_, [this] { workersRunning_.reset(); });
}

void HttpServer::Impl::BeginStop() {
  stopping_ = true;
  if (Hooks.Stopping) Hooks.Stopping();
  beast::error_code ignored;
  acceptor_.close(ignored);
  acceptRetry_.cancel();
  std::deque<Job> dropped;
  {
    std::lock_guard lock(mutex_);
    workersStop_ = true;
    dropped.swap(jobs_);
    for (Job& job : awaitingWake_) dropped.push_back(std::move(job));
    awaitingWake_.clear();
  }
  jobAvailable_.notify_all();
  for (Job& job : dropped) {
    job.From->TakeBack();
    job.From->Close();
  }
  std::vector<std::shared_ptr<Connection>> open;
  for (auto& [pointer, connection] : connections_) {
    if (auto alive = connection.lock()) open.push_back(std::move(alive));
  }
  for (auto& connection : open) connection->Stop();
}

HttpServer::HttpServer(const ServerOptions& options, HttpServerHooks hooks, const HandlerFactory& makeHandler)
    : impl_(std::make_unique<Impl>(options, std::move(hooks), makeHandler)) {}

HttpServer::~HttpServer() = default;

const std::string& HttpServer::Address() const { return impl_->BoundAddress; }
int HttpServer::Port() const { return impl_->BoundPort; }

void HttpServer::Run(int stopFd) { impl_->Run(stopFd); }

void HttpServer::WakeHeld() { impl_->WakeHeld(); }
