#pragma once
// OLE2 compound files: reading the whole tree of storages and streams, and writing a file
// that holds such a tree.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/xls/byte_io.h"

namespace xls {

enum class EntryType : uint8_t { kStorage = 1, kStream = 2, kRoot = 5 };

// One storage or stream. Class id, state bits and times are kept as read.
struct CompoundEntry {
  std::u16string name;
  EntryType type = EntryType::kStream;
  uint32_t parent = 0;  // the index of the storage that holds it
  Bytes data;           // a stream's content
  std::array<uint8_t, 16> classId{};
  uint32_t stateBits = 0;
  uint64_t created = 0, modified = 0;
};

// A stream whose data a damaged file does not hold as its directory entry says.
struct UnreadableStream {
  uint32_t parent = 0;  // the index of the storage that holds it
  std::u16string name;
  std::string reason;
};

// The entries of a compound file, the root storage first; every other entry comes after the
// storage that holds it.
struct CompoundFile {
  CompoundFile();

  std::vector<CompoundEntry> entries;
  // Streams of a file read that are left out of entries because their data cannot be read.
  std::vector<UnreadableStream> unreadable;

  // The index of the entry of that name directly under a storage; -1 when there is none.
  int Find(uint32_t storage, const std::u16string& name) const;
  // Adds a stream or storage under a storage; returns its index.
  uint32_t Add(uint32_t storage, std::u16string name, EntryType type, Bytes data = {});
};

// Raises FormatError for a file that is no compound file or whose allocation tables, directory
// or mini stream are damaged. A stream whose chain is damaged or shorter than its size is listed
// as unreadable.
CompoundFile ReadCompoundFile(std::span<const uint8_t> file);

enum class SectorSize { k512, k4096 };

// A compound file (version 3 with 512-byte sectors, version 4 with 4096-byte sectors) holding
// the tree; streams below 4096 bytes go into the mini stream.
Bytes WriteCompoundFile(const CompoundFile& tree, SectorSize sectorSize = SectorSize::k512);

// Compares two directory names as compound files order them: shorter first, then by the
// upper-cased characters.
int CompareDirectoryNames(const std::u16string& a, const std::u16string& b);

}  // namespace xls
