/*
 * Points the client at a register-server of the tests. ClientTestServerOptions appends
 * kClientTestServerArguments to a server's start options. ConnectTo writes the server's host and
 * port into the settings and saves the config. It then sets the administrator's password and
 * connects, and it refuses a server of this process that lacks those arguments.
 */
#include "server_connection.h"

#include <algorithm>
#include <stdexcept>

#include "records/client_settings.h"
#include "records/config_file.h"
#include "records/connection.h"

RunningServer::Options ClientTestServerOptions(RunningServer::Options options) {
  options.ExtraArguments.insert(options.ExtraArguments.end(), kClientTestServerArguments.begin(),
                                kClientTestServerArguments.end());
  return options;
}

bool ConnectTo(const RunningServer& server) {
  // std::ranges::search yields an empty range unless the arguments appear as one contiguous run in
  // this order. Servers not started by this process are not checked.
  if (server.IsOwnProcess() && std::ranges::search(server.ExtraArguments(), kClientTestServerArguments).empty()) {
    throw std::logic_error(
        "this register-server was started without kClientTestServerArguments: start the servers of the client's "
        "tests with ClientTestServerOptions");
  }
  Settings().ServerHost = QString::fromStdString(server.Host());
  Settings().ServerPort = QString::number(server.Port());
  Settings().CurrentMO = 0;
  if (!SaveConfig()) return false;
  Connection().AdminPassword = QString::fromStdString(server.AdminPassword());
  return ConnectServer(0);
}
