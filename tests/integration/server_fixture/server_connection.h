#pragma once
// The client's connection pointed at a register-server of the tests.

#include "running_server.h"

// Writes config.xml in the current folder for `server` (no MO chosen), sets the administrator's
// password and runs ConnectServer(0); its result.
bool ConnectTo(const RunningServer& server);
