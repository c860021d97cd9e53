#include "peak_memory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

size_t PeakResidentBytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stoul(line.substr(6)) * 1024;
  }
  ADD_FAILURE() << "no VmHWM for " << pid;
  return 0;
}

WithoutQuarantine::WithoutQuarantine() {
  if (const char* options = std::getenv("ASAN_OPTIONS")) saved_ = options;
  setenv("ASAN_OPTIONS", (saved_ ? *saved_ + ":" : std::string()).append("quarantine_size_mb=0").c_str(), 1);
}

void WithoutQuarantine::RestoreOptions() {
  if (saved_) {
    setenv("ASAN_OPTIONS", saved_->c_str(), 1);
  } else {
    unsetenv("ASAN_OPTIONS");
  }
}
