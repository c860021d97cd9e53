#pragma once
// The client's connection pointed at a register-server of the tests.

#include <string>
#include <vector>

#include "running_server.h"

// Arguments of the register-servers the client's tests start: a statement may run as long as a
// loaded machine makes it (the server's own tests check its time limit).
inline const std::vector<std::string> kClientTestServerArguments = {"--sql-time-limit", "3600"};

// `options` with kClientTestServerArguments added: how a test of the client starts its server.
RunningServer::Options ClientTestServerOptions(RunningServer::Options options = {});

// Writes config.xml in the current folder for `server` (no MO chosen), sets the administrator's
// password and runs ConnectServer(0); its result. Throws std::logic_error for a server of the
// test's own that was started without kClientTestServerArguments.
bool ConnectTo(const RunningServer& server);
