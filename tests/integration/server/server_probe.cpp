/*
 * Reads a server process's state from /proc: its open sockets from the targets of its fd links,
 * its busy workers from each task's comm and stat files, and a polling wait on a condition; a
 * process that is gone or unreadable counts as zero.
 */
#include "server_probe.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>

#include "http_server.h"

namespace fs = std::filesystem;

size_t OpenSockets(pid_t pid) {
  size_t sockets = 0;
  std::error_code error;
  // With an error code given, the iterator ends at once on a missing directory, so a process that
  // has exited has 0 sockets.
  for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    std::error_code unreadable;
    if (fs::read_symlink(entry.path(), unreadable).string().starts_with("socket:")) ++sockets;
  }
  return sockets;
}

size_t BusyWorkers(pid_t pid) {
  size_t busy = 0;
  std::error_code error;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::string name;
    std::getline(std::ifstream(task.path() / "comm"), name);
    if (name != kWorkerName) continue;
    // "<tid> (<name>) <state> ...": the state follows the name's closing parenthesis.
    std::string stat;
    std::getline(std::ifstream(task.path() / "stat"), stat);
    // rfind, because a thread name may itself hold parentheses; the state letter sits two
    // characters past the last one.
    const size_t close = stat.rfind(')');
    if (close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'R') ++busy;
  }
  return busy;
}

bool EventuallyTrue(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}
