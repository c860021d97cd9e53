/*
 * Builds the HTTP server on the workers' shared state: hooks that judge each request head by route
 * and session, and a RegisterHandler made for each worker.
 */
#include "register_server.h"

#include <memory>

#include "register_handler.h"
#include "request_triage.h"

namespace {

HttpServerHooks HooksOf(ServerState& state) {
  HttpServerHooks hooks;
  hooks.Triage = [&state](std::string_view target) { return TriageRequest(state.Sessions, target); };
  hooks.UnsignedBodyAnswer = UnsignedBodyAnswer();
  hooks.Stopping = [&state] { state.Writes.Close(); };
  return hooks;
}

}  // namespace

RegisterServer::RegisterServer(ServerState& state)
    : http_(state.Options, HooksOf(state), [&state] { return std::make_unique<RegisterHandler>(state); }) {
  // Each release of the write lock wakes the requests held back for it.
  state.Writes.SetReleaseListener([this] { http_.WakeHeld(); });
}
