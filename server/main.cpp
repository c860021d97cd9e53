// register-server: the register's REST/JSON server on one SQLite file.

#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "allocator_settings.h"
#include "database.h"
#include "demo_seed.h"
#include "register_server.h"
#include "schema_setup.h"
#include "server_options.h"
#include "server_state.h"
#include "sqlite_memory.h"

namespace {

// Prepares the database file once, before the server exists, with a connection of its own. The
// demo message is printed only when seeding was asked for and SeedDemoData returns true.
void PrepareFile(const ServerOptions& options) {
  Database db(options.DatabasePath);
  PrepareDatabase(db, options.AdminPassword);
  if (options.SeedDemo && SeedDemoData(db)) std::fprintf(stderr, "register-server: demo data added\n");
}

// Raises the limit of open files so that every allowed connection fits beside the database.
void AllowDescriptors(int connections) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  // 64 descriptors are kept spare beside the connections: 1000 connections ask for a limit of
  // 1064.
  const rlim_t wanted = static_cast<rlim_t>(connections) + 64;
  if (limit.rlim_cur >= wanted) return;
  // The soft limit cannot pass the hard one, so it is capped there. A failing setrlimit is
  // ignored, and the server runs with the lower limit.
  limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, limit.rlim_max);
  setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace

int main(int argc, char** argv) {
  BoundAllocator();
  ServerOptions options;
  try {
    // The administrator password from the environment is optional and passed to the parser along
    // with the arguments.
    const char* environmentPassword = std::getenv(kAdminPasswordVariable);
    options = ParseServerOptions(std::vector<std::string>(argv + 1, argv + argc),
                                 environmentPassword ? std::optional<std::string>(environmentPassword) : std::nullopt);
  } catch (const std::invalid_argument& error) {
    std::fprintf(stderr, "register-server: %s\nTry register-server --help.\n", error.what());
    // Exit code 2 for bad arguments; runtime failures below return 1.
    return 2;
  }
  if (options.ShowHelp) {
    std::fputs(UsageText().c_str(), stdout);
    return 0;
  }

  // SIGINT and SIGTERM reach the server's loop through a signalfd; every thread blocks them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // The signals are blocked before any thread starts, so every thread inherits the mask. SIGINT
  // and SIGTERM then stay pending for the signalfd instead of ending the process.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // A write to a client that has gone returns an error instead of killing the process.
  signal(SIGPIPE, SIG_IGN);
  const int stopFd = signalfd(-1, &stopSignals, SFD_CLOEXEC);
  if (stopFd < 0) {
    std::perror("register-server: signalfd");
    return 1;
  }

  // The SQLite memory limit is set before PrepareFile opens the database.
  if (!LimitSqliteMemory(options.SqlMemoryBytes())) {
    std::fprintf(stderr, "register-server: cannot limit SQLite's memory\n");
    return 1;
  }
  try {
    PrepareFile(options);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "register-server: cannot use the database \"%s\": %s\n", options.DatabasePath.c_str(),
                 error.what());
    return 1;
  }
  try {
    ServerState state(options);
    // The descriptor limit is raised before RegisterServer is built.
    AllowDescriptors(options.MaxConnections);
    RegisterServer server(state);
    // The line is printed after binding, so it shows the real port even when 0 was asked for. It
    // is flushed at once, because stdout is fully buffered when it is not a terminal.
    std::printf("register-server listening on %s:%d\n", server.Address().c_str(), server.Port());
    std::fflush(stdout);
    server.Run(stopFd);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "register-server: %s\n", error.what());
    return 1;
  }
  close(stopFd);
  std::fprintf(stderr, "register-server: stopped\n");
  return 0;
}
