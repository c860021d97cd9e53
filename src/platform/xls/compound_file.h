#pragma once
// OLE2 compound files: reading the streams at the top of the storage tree, and writing a file
// that holds a list of such streams.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/xls/byte_io.h"

namespace xls {

struct NamedStream {
  std::u16string name;
  Bytes data;
};

// The streams directly under the root storage, in directory order. Storages below the root
// are skipped. Raises FormatError for a file that is no compound file or whose sector chains,
// directory or sizes are damaged.
std::vector<NamedStream> ReadCompoundFile(std::span<const uint8_t> file);

enum class SectorSize { k512, k4096 };

// A compound file (version 3 with 512-byte sectors, version 4 with 4096-byte sectors) holding
// the given streams under the root; streams below 4096 bytes go into the mini stream.
Bytes WriteCompoundFile(const std::vector<NamedStream>& streams, SectorSize sectorSize = SectorSize::k512);

// Compares two directory names as compound files order them: shorter first, then by the
// upper-cased characters.
int CompareDirectoryNames(const std::u16string& a, const std::u16string& b);

}  // namespace xls
