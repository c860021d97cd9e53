/*
 * Runs the server on a thread inside the test process. Its database lives in a fresh temporary
 * folder, the port is chosen by the system, and an eventfd stops it. The constructor parses the
 * options, prepares the database and builds the state. It then runs `prepare` and starts the
 * server, and the destructor undoes these steps in reverse. HeldWriteLock holds the state's Writes
 * lock on a thread of its own until Release is called.
 */
#include "in_process_server.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "database.h"
#include "schema_setup.h"
#include "server_options.h"

namespace {

constexpr const char* kAdminPassword = "test-admin-password";

}  // namespace

InProcessServer::InProcessServer(std::vector<std::string> arguments,
                                 const std::function<void(ServerState&)>& prepare) {
  std::string pattern = (std::filesystem::temp_directory_path() / "register-server-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error(std::string("mkdtemp: ") + std::strerror(errno));
  folder_ = pattern;
  // Port 0 lets the system choose a free port. The arguments given by the caller come first.
  arguments.insert(arguments.end(), {"--db", folder_ + "/register.db", "--bind", host_, "--port", "0",
                                     "--admin-password", kAdminPassword});
  const ServerOptions options = ParseServerOptions(arguments, std::nullopt);
  {
    // The scope closes this connection before ServerState opens the database.
    Database db(options.DatabasePath);
    PrepareDatabase(db, options.AdminPassword);
  }
  state_ = std::make_unique<ServerState>(options);
  // `prepare` sees the state before the server is built from it.
  if (prepare) prepare(*state_);
  server_ = std::make_unique<RegisterServer>(*state_);
  stopFd_ = eventfd(0, EFD_CLOEXEC);
  if (stopFd_ < 0) throw std::runtime_error(std::string("eventfd: ") + std::strerror(errno));
  running_ = std::thread([this] { server_->Run(stopFd_); });
}

InProcessServer::~InProcessServer() {
  const uint64_t stop = 1;
  // Writing 1 to the eventfd wakes Run so that it returns.
  [[maybe_unused]] const ssize_t written = write(stopFd_, &stop, sizeof stop);
  // The thread uses server_ and state_, so it is joined before either is reset.
  running_.join();
  server_.reset();
  state_.reset();
  close(stopFd_);
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

HeldWriteLock::HeldWriteLock(InProcessServer& server) {
  std::future<void> held = held_.get_future();
  holder_ = std::thread([this, &server, released = release_.get_future()]() mutable {
    bool acquired = false;
    try {
      Database db(server.DatabasePath());
      // The callback runs while the Writes lock is held. It signals the constructor and then
      // blocks until Release.
      server.State().Writes.Run(db, [&] {
        acquired = true;
        held_.set_value();
        released.wait();
      });
    } catch (...) {
      // Only a failure before acquiring the lock reaches the constructor. Once held_ is set, its
      // value cannot be set again.
      if (!acquired) held_.set_exception(std::current_exception());
    }
  });
  try {
    // Blocks until the lock is held. On failure it joins the thread and rethrows.
    held.get();
  } catch (...) {
    holder_.join();
    throw;
  }
}

void HeldWriteLock::Release() {
  // A second Release returns at once, because the thread has already been joined.
  if (!holder_.joinable()) return;
  release_.set_value();
  holder_.join();
}
