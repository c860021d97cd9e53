#pragma once
// A register-server for a test: started on a free loopback port with a new database file in
// a temporary folder, stopped with SIGTERM when the object goes. When the environment gives
// ORVISTA_TEST_SERVER_HOST, ORVISTA_TEST_SERVER_PORT and ORVISTA_TEST_SERVER_ADMIN_PASSWORD,
// nothing is started and the object points at that server instead.

#include <sys/types.h>

#include <string>
#include <vector>

class RunningServer {
 public:
  struct Options {
    std::string AdminPassword = "test-admin-password";
    std::vector<std::string> ExtraArguments;  // e.g. {"--seed-demo"} or {"--compact"}
    // False: always start a register-server of its own, whatever the environment says.
    bool AllowExternal = true;
    // The server program to start; empty: the register-server of this build.
    std::string Program;
  };

  // Throws std::runtime_error, with the end of the server's log, when it does not start.
  explicit RunningServer(Options options);
  RunningServer();
  ~RunningServer();
  RunningServer(const RunningServer&) = delete;
  RunningServer& operator=(const RunningServer&) = delete;

  const std::string& Host() const { return host_; }
  int Port() const { return port_; }
  const std::string& AdminPassword() const { return options_.AdminPassword; }
  const std::vector<std::string>& ExtraArguments() const { return options_.ExtraArguments; }
  // Empty for an external server.
  const std::string& DatabasePath() const { return databasePath_; }
  // The file the server's stderr (one line per request) goes to; empty for an external server.
  const std::string& LogPath() const { return logPath_; }
  // False when the object points at a server of the environment: Kill, Stop and Restart throw.
  bool IsOwnProcess() const { return !external_; }
  // The server's process; -1 for an external server.
  pid_t Pid() const { return pid_; }

  // SIGKILL, and waits for the process to end.
  void Kill();
  // SIGTERM; returns the exit status (-1 when it did not end by itself within 30 s and was killed).
  int Stop();
  // Stops the server if it runs and starts it again on the same database file.
  void Restart();

 private:
  void Start();
  void RequireOwnProcess(const char* what) const;
  std::string LogTail() const;

  Options options_;
  bool external_ = false;
  std::string host_;
  int port_ = 0;
  std::string folder_;
  std::string databasePath_;
  std::string logPath_;
  pid_t pid_ = -1;
};
