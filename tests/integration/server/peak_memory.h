#pragma once
// What the memory tests of the server share: the memory of its process, and servers started
// without AddressSanitizer's quarantine.

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>

inline constexpr size_t kMegabyte = size_t{1} << 20;

// The peak resident memory of a process so far (VmHWM), in bytes.
size_t PeakResidentBytes(pid_t pid);
// The resident memory of a process now (VmRSS), in bytes.
size_t ResidentBytes(pid_t pid);
// The address space a process has mapped now (VmSize), in bytes.
size_t MappedBytes(pid_t pid);

// AddressSanitizer keeps freed memory aside for a while (its quarantine), which would count as
// the server's own: servers started while an object of this class lives run without it.
class WithoutQuarantine {
 protected:
  WithoutQuarantine();
  // Call once the server has started.
  void RestoreOptions();

 private:
  std::optional<std::string> saved_;
};
