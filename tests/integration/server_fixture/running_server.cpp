/*
 * Starts a register-server child with a fresh database in a temporary folder, or points at the
 * server the environment names. The constructor makes the folder and calls Start. Start execs the
 * program with port 0 and reads the first line of its stdout, "register-server listening on
 * host:port", to learn the address. Kill, Stop and Restart work on pid_ and reset it to -1. The
 * destructor stops the child and removes the folder.
 */
#include "running_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace {

constexpr int kStartTimeoutMs = 30'000;
constexpr int kStopTimeoutMs = 30'000;
constexpr const char* kListeningPrefix = "register-server listening on ";

// A variable that is set but empty counts as unset.
const char* Environment(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

// Waits for the child; true when it ended within the time.
bool WaitFor(pid_t pid, int timeoutMs, int& status) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    // ECHILD means the child was already reaped, so it counts as ended.
    if (done == pid || (done < 0 && errno == ECHILD)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

}  // namespace

RunningServer::RunningServer() : RunningServer(Options()) {}

RunningServer::RunningServer(Options options) : options_(std::move(options)) {
  const char* host = Environment("ORVISTA_TEST_SERVER_HOST");
  const char* port = Environment("ORVISTA_TEST_SERVER_PORT");
  const char* password = Environment("ORVISTA_TEST_SERVER_ADMIN_PASSWORD");
  // All three variables must be present and AllowExternal must be true; otherwise a server is
  // started here.
  if (options_.AllowExternal && host && port && password) {
    external_ = true;
    host_ = host;
    port_ = std::atoi(port);
    options_.AdminPassword = password;
    return;
  }
  std::string pattern = (std::filesystem::temp_directory_path() / "register-server-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error(std::string("mkdtemp: ") + std::strerror(errno));
  folder_ = pattern;
  databasePath_ = folder_ + "/register.db";
  logPath_ = folder_ + "/server.log";
  try {
    Start();
  } catch (...) {
    std::filesystem::remove_all(folder_);
    throw;
  }
}

RunningServer::~RunningServer() {
  if (external_) return;
  if (pid_ > 0) Stop();
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

void RunningServer::RequireOwnProcess(const char* what) const {
  if (external_) throw std::logic_error(std::string(what) + " is not available for a server of the environment");
}

void RunningServer::Start() {
  // Port 0 lets the system pick a free port, which Start then reads back from the server's first
  // output line.
  std::vector<std::string> arguments{options_.Program.empty() ? REGISTER_SERVER_PATH : options_.Program, "--bind", "127.0.0.1", "--port", "0",
                                     "--db", databasePath_, "--admin-password", options_.AdminPassword};
  arguments.insert(arguments.end(), options_.ExtraArguments.begin(), options_.ExtraArguments.end());
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  int out[2];
  // dup2 clears close-on-exec on the duplicate only, so the child's stdout survives execv while
  // both original pipe ends close.
  if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  const int log = open(logPath_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  const pid_t pid = fork();
  if (pid == 0) {
    // The child gets SIGKILL if the test process dies, so no server outlives its test.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    dup2(out[1], STDOUT_FILENO);
    if (log >= 0) dup2(log, STDERR_FILENO);
    execv(argv[0], argv.data());
    // If exec fails, the child exits with no output; the parent then reads end-of-file and reports
    // the log.
    _exit(127);
  }
  // The parent closes its write end so that read returns end-of-file once the child has gone.
  close(out[1]);
  if (log >= 0) close(log);
  if (pid < 0) {
    close(out[0]);
    throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  }
  pid_ = pid;

  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
  while (line.find('\n') == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd descriptor{out[0], POLLIN, 0};
    if (left.count() <= 0 || poll(&descriptor, 1, static_cast<int>(left.count())) <= 0) break;
    char buffer[256];
    const ssize_t size = read(out[0], buffer, sizeof buffer);
    if (size <= 0) break;
    line.append(buffer, static_cast<size_t>(size));
  }
  close(out[0]);
  const size_t prefix = line.find(kListeningPrefix);
  const size_t colon = line.rfind(':');
  if (prefix != 0 || colon == std::string::npos || line.find('\n') == std::string::npos) {
    Kill();
    throw std::runtime_error("register-server did not start: " + LogTail());
  }
  host_ = line.substr(std::strlen(kListeningPrefix), colon - std::strlen(kListeningPrefix));
  port_ = std::atoi(line.c_str() + colon + 1);
}

void RunningServer::Kill() {
  RequireOwnProcess("Kill");
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

int RunningServer::Stop() {
  RequireOwnProcess("Stop");
  if (pid_ <= 0) return 0;
  kill(pid_, SIGTERM);
  int status = 0;
  const bool ended = WaitFor(pid_, kStopTimeoutMs, status);
  if (!ended) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
  }
  pid_ = -1;
  // Killed, or ended by a signal: -1.
  return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void RunningServer::Restart() {
  RequireOwnProcess("Restart");
  // Stop returns at once when nothing runs; Start reuses databasePath_, so the data is kept.
  Stop();
  Start();
}

std::string RunningServer::LogTail() const {
  std::ifstream file(logPath_);
  std::stringstream text;
  text << file.rdbuf();
  const std::string log = text.str();
  // Only the last 2000 bytes, so the error message stays short.
  return log.size() > 2000 ? log.substr(log.size() - 2000) : log;
}
