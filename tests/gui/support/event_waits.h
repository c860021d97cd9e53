#pragma once
// Waiting in a window test for an event, not for a time.

#include <functional>

// How long a window test waits for an event before it fails: long enough for a loaded machine.
inline constexpr int kEventDeadlineMs = 60000;

// Runs the event loop until the condition holds; false when it did not within the time.
[[nodiscard]] bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = kEventDeadlineMs);
