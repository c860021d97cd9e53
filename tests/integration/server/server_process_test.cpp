/*
 * Runs the register-server executable as a child process to check how it ends: the usage messages
 * and exit codes of bad command lines, exit code 1 with a message for a taken port or an unusable
 * database, and a stop that leaves no WAL file and writes a log. RunToEnd forks and execs the
 * binary with stdout and stderr sent to one temporary file, polls until it ends, and returns the
 * exit code with the captured text. The fixture's own server supplies the taken port, a scratch
 * folder and the log to read.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "server_test_support.h"

namespace {

// ExitCode stays -1 when the process did not exit on its own, whether a signal ended it or
// RunToEnd killed it after its 30 seconds.
struct Ended {
  int ExitCode = -1;
  std::string Output;  // stdout and stderr
};

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Runs register-server with `arguments` until it ends by itself (at most 30 s).
Ended RunToEnd(std::vector<std::string> arguments) {
  const std::string output = (std::filesystem::temp_directory_path() / ("register-run-" + std::to_string(getpid()))).string();
  arguments.insert(arguments.begin(), REGISTER_SERVER_PATH);
  std::vector<char*> argv;
  // The pointers point into `arguments`, the function's own copy, which outlives execv.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  // O_CLOEXEC closes this descriptor in the exec'd program, while the dup2 copies made in the
  // child keep the file as its stdout and stderr.
  const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fd, STDOUT_FILENO);
    dup2(fd, STDERR_FILENO);
    execv(argv[0], argv.data());
    // Reached only when execv fails; 127 then shows as the exit code.
    _exit(127);
  }
  close(fd);
  Ended ended;
  int status = 0;
  // 3000 polls, 10 ms apart, give the 30 seconds.
  for (int i = 0; i < 3000; ++i) {
    if (waitpid(pid, &status, WNOHANG) == pid) {
      ended.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      ended.Output = ReadFile(output);
      std::filesystem::remove(output);
      return ended;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Killed and reaped so that no process is left behind; the failure is added after the output has
  // been read.
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  ended.Output = ReadFile(output);
  std::filesystem::remove(output);
  ADD_FAILURE() << "register-server did not end: " << ended.Output;
  return ended;
}

class ServerProcess : public ServerTest {
 protected:
  // Paths in the folder of the fixture server's database; an empty name gives the folder itself,
  // which the last case of the next test uses as a database path.
  std::string Scratch(const std::string& name) const {
    return (std::filesystem::path(server_.DatabasePath()).parent_path() / name).string();
  }
};

TEST_F(ServerProcess, CommandLineErrorsAndHelp) {
  struct Case { std::vector<std::string> arguments; int exitCode; const char* output; };
  // Help exits with 0 and every malformed command line with 2.
  const Case cases[] = {
      {{"--help"}, 0, "Usage: register-server"},
      {{"--bogus"}, 2, "register-server: unknown option \"--bogus\""},
      {{"--port", "70000"}, 2, "--port needs a number from 0 to 65535"},
      {{"--port"}, 2, "--port needs a value"},
      {{"--seed-demo=yes"}, 2, "--seed-demo takes no value"},
      {{"--admin-password", ""}, 2, "the administrator password is empty"},
  };
  for (const Case& c : cases) {
    const Ended ended = RunToEnd(c.arguments);
    EXPECT_EQ(ended.ExitCode, c.exitCode) << c.arguments[0];
    EXPECT_NE(ended.Output.find(c.output), std::string::npos) << ended.Output;
  }
}

TEST_F(ServerProcess, ATakenPortOrAnUnusableDatabaseEndsWithAMessage) {
  // The fixture's server already listens on this port.
  const Ended taken = RunToEnd({"--port", std::to_string(server_.Port()), "--db", Scratch("other.db")});
  EXPECT_EQ(taken.ExitCode, 1);
  EXPECT_NE(taken.Output.find("cannot listen on 127.0.0.1:" + std::to_string(server_.Port())), std::string::npos)
      << taken.Output;

  const std::string garbage = Scratch("garbage.db");
  // 8192 bytes of 'x' are not a database, and the check after the run shows the server did not
  // overwrite them.
  std::ofstream(garbage) << std::string(8192, 'x');
  const Ended notADatabase = RunToEnd({"--port", "0", "--db", garbage});
  EXPECT_EQ(notADatabase.ExitCode, 1);
  EXPECT_NE(notADatabase.Output.find("cannot use the database"), std::string::npos) << notADatabase.Output;
  EXPECT_EQ(ReadFile(garbage), std::string(8192, 'x')) << "the file is left as it was";

  const Ended folder = RunToEnd({"--port", "0", "--db", Scratch("")});
  EXPECT_EQ(folder.ExitCode, 1);
  EXPECT_NE(folder.Output.find("cannot use the database"), std::string::npos) << folder.Output;
}

TEST_F(ServerProcess, SigtermClosesTheDatabaseAndExitsZero) {
  auto admin = Admin();
  EXPECT_EQ(admin->Call("POST", "root/MO", "{\"Name\":\"A\"}").Status, 201);
  EXPECT_EQ(server_.Stop(), 0);
  EXPECT_FALSE(std::filesystem::exists(server_.DatabasePath() + "-wal")) << "the last connection was closed";
  const std::string log = ReadFile(server_.LogPath());
  EXPECT_NE(log.find("register-server: stopped"), std::string::npos) << log;
  // The restarted server opens the same file, so the MO added before the stop is still there.
  server_.Restart();
  EXPECT_EQ(Admin()->Call("GET", "root/MO/1").Status, 200);
}

TEST_F(ServerProcess, TheLogHasALinePerRequestAndNoSecrets) {
  auto admin = Admin();
  admin->Call("GET", "root/MO/1");
  admin->Call("GET", "root", "select 1");
  EXPECT_EQ(server_.Stop(), 0);
  const std::string log = ReadFile(server_.LogPath());
  EXPECT_NE(log.find("GET /root/Auth?UserName=Admin 200 "), std::string::npos) << log;
  // The login is two requests, the nonce request and the proof, and the log shows the password
  // proof and the client nonce only as ***.
  EXPECT_NE(log.find("GET /root/Auth?UserName=Admin&Password=***&ClientNonce=*** 200 "), std::string::npos) << log;
  // A fresh database has no MO 1, hence 404.
  EXPECT_NE(log.find("GET /root/MO/1 404 "), std::string::npos) << log;
  EXPECT_NE(log.find("GET /root 200 "), std::string::npos) << log;
  EXPECT_EQ(log.find("session_signature"), std::string::npos) << log;
  EXPECT_EQ(log.find(server_.AdminPassword()), std::string::npos) << log;
}

}  // namespace
