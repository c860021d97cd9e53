#include "server_connection.h"

#include "records/client_settings.h"
#include "records/config_file.h"
#include "records/connection.h"

bool ConnectTo(const RunningServer& server) {
  Settings().ServerHost = QString::fromStdString(server.Host());
  Settings().ServerPort = QString::number(server.Port());
  Settings().CurrentMO = 0;
  if (!SaveConfig()) return false;
  Connection().AdminPassword = QString::fromStdString(server.AdminPassword());
  return ConnectServer(0);
}
