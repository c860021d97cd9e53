#pragma once
// What a test reads of a running server process from /proc, so that it waits for the server to
// reach a state instead of waiting for a time.

#include <sys/types.h>

#include <cstddef>
#include <functional>

// The sockets the process holds open, its listening socket included.
size_t OpenSockets(pid_t pid);
// The worker threads of the process that are running or ready to run, not waiting.
size_t BusyWorkers(pid_t pid);
// Checks `condition` again and again until it holds; false when it still does not after a
// minute, far longer than any state a test waits for takes on a loaded machine.
bool EventuallyTrue(const std::function<bool()>& condition);
