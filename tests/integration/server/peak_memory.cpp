/*
 * Reads a process's memory figures from /proc/PID/status, and sets ASAN_OPTIONS without quarantine
 * for servers started meanwhile, restoring the earlier value on request.
 */
#include "peak_memory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// A figure of /proc/PID/status given in kB, such as "VmHWM:", in bytes.
size_t StatusBytes(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    // A prefix test; stoul skips the spaces and stops at " kB", so "VmHWM:   2048 kB" gives 2048 *
    // 1024 = 2097152.
    if (line.rfind(field, 0) == 0) return std::stoul(line.substr(field.size())) * 1024;
  }
  ADD_FAILURE() << "no " << field << " for " << pid;
  return 0;
}

}  // namespace

size_t PeakResidentBytes(pid_t pid) { return StatusBytes(pid, "VmHWM:"); }
size_t ResidentBytes(pid_t pid) { return StatusBytes(pid, "VmRSS:"); }
size_t MappedBytes(pid_t pid) { return StatusBytes(pid, "VmSize:"); }

WithoutQuarantine::WithoutQuarantine() {
  if (const char* options = std::getenv("ASAN_OPTIONS")) saved_ = options;
  // Appended after any earlier options so they still hold.
  setenv("ASAN_OPTIONS", (saved_ ? *saved_ + ":" : std::string()).append("quarantine_size_mb=0").c_str(), 1);
}

void WithoutQuarantine::RestoreOptions() {
  if (saved_) {
    setenv("ASAN_OPTIONS", saved_->c_str(), 1);
  } else {
    unsetenv("ASAN_OPTIONS");
  }
}
