#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>
#include <map>

#include "platform/xls/compound_file.h"
#include "platform/xls/format_error.h"
#include "xls_test_support.h"

namespace {

xls::Bytes Pattern(size_t size, uint8_t seed) {
  xls::Bytes data(size);
  for (size_t i = 0; i < size; ++i) data[i] = uint8_t(i * 31 + seed);
  return data;
}

// Streams in the mini stream, in sectors of their own, empty, and enough of them that the
// directory takes several sectors.
TEST(CompoundFile, WritesAndReadsStreamsOfEverySizeInBothSectorSizes) {
  xls::CompoundFile tree;
  size_t sizes[] = {0, 1, 63, 64, 65, 4095, 4096, 4097, 100000};
  for (size_t i = 0; i < std::size(sizes); ++i)
    tree.Add(0, u"Stream" + std::u16string(1, char16_t(u'A' + i)), xls::EntryType::kStream, Pattern(sizes[i], uint8_t(i)));
  for (int i = 0; i < 40; ++i)
    tree.Add(0, u"Extra" + std::u16string(1, char16_t(u'a' + i)), xls::EntryType::kStream, Pattern(10 + i, 7));
  for (xls::SectorSize size : {xls::SectorSize::k512, xls::SectorSize::k4096})
    ExpectSameTree(tree, xls::ReadCompoundFile(xls::WriteCompoundFile(tree, size)));
}

// Storages nested 300 deep, each with streams, class id, state bits and times of its own.
TEST(CompoundFile, KeepsStoragesAtAnyDepth) {
  xls::CompoundFile tree;
  tree.entries[0].classId[0] = 0x20;
  tree.Add(0, u"Workbook", xls::EntryType::kStream, Pattern(5000, 1));
  uint32_t storage = 0;
  for (int depth = 0; depth < 300; ++depth) {
    storage = tree.Add(storage, u"Level" + std::u16string(1, char16_t(u'A' + depth % 26)), xls::EntryType::kStorage);
    tree.entries[storage].classId[15] = uint8_t(depth);
    tree.entries[storage].created = 0x01D0000000000000ull + depth;
    tree.entries[storage].modified = 0x01D1000000000000ull + depth;
    tree.entries[storage].stateBits = uint32_t(depth);
    tree.Add(storage, u"dir", xls::EntryType::kStream, Pattern(100 + depth, uint8_t(depth)));
    if (depth % 50 == 0) tree.Add(storage, u"Large", xls::EntryType::kStream, Pattern(9000, 5));
    if (depth == 7) tree.Add(storage, u"Empty", xls::EntryType::kStorage);
  }
  for (xls::SectorSize size : {xls::SectorSize::k512, xls::SectorSize::k4096})
    ExpectSameTree(tree, xls::ReadCompoundFile(xls::WriteCompoundFile(tree, size)));
}

// More than 109 allocation sectors need the allocation index chain after the header.
TEST(CompoundFile, LargeStreamUsesTheAllocationIndexChain) {
  xls::CompoundFile tree;
  tree.Add(0, u"Workbook", xls::EntryType::kStream, Pattern(8 * 1024 * 1024, 3));
  xls::Bytes file = xls::WriteCompoundFile(tree);
  EXPECT_GT(xls::Get32(file.data() + 0x48), 0u);  // index sectors
  EXPECT_EQ(xls::ReadCompoundFile(file).entries.at(1).data, tree.entries[1].data);
}

// A file of three streams: "Workbook", "Small" in the mini stream and "Large" in sectors of its
// own, with where its directory entries and allocation table lie.
struct ThreeStreams {
  ThreeStreams() {
    tree.Add(0, u"Workbook", xls::EntryType::kStream, Pattern(5000, 1));
    tree.Add(0, u"Small", xls::EntryType::kStream, Pattern(200, 2));
    tree.Add(0, u"Large", xls::EntryType::kStream, Pattern(6000, 3));
    file = xls::WriteCompoundFile(tree);
  }
  uint8_t* Entry(int index) { return &file[512 * (xls::Get32(&file[0x30]) + 1) + 128 * index]; }
  uint8_t* FatEntry(uint32_t sector) { return &file[512 * (xls::Get32(&file[0x4C]) + 1) + 4 * sector]; }

  xls::CompoundFile tree;
  xls::Bytes file;
};

struct StreamDamage {
  const char* name;
  int entry;  // the damaged stream's index in the tree
  std::function<void(ThreeStreams&)> damage;
  const char* reason;
};

// A stream whose data cannot be read is listed apart; the others are read as they stand.
TEST(CompoundFile, ListsAStreamWhoseDataCannotBeReadAndReadsTheOthers) {
  const StreamDamage cases[] = {
      {"size beyond what a version 3 file holds", 2, [](ThreeStreams& f) { xls::Put32(f.Entry(2) + 120, 0xF30000C8); },
       "the stream is shorter than its directory entry says"},
      {"mini stream size beyond its chain", 2, [](ThreeStreams& f) { xls::Put32(f.Entry(2) + 120, 1000); },
       "a stream in the mini stream is shorter than its directory entry says"},
      {"size beyond its chain", 3, [](ThreeStreams& f) { xls::Put32(f.Entry(3) + 120, 7000); },
       "the stream is shorter than its directory entry says"},
      {"chain that loops", 3,
       [](ThreeStreams& f) {
         uint32_t start = xls::Get32(f.Entry(3) + 116);
         xls::Put32(f.FatEntry(start + 1), start);
       },
       "the chain of the stream is cyclic"},
      {"chain outside the file", 3, [](ThreeStreams& f) { xls::Put32(f.Entry(3) + 116, 0x00FFFFFF); },
       "the chain of the stream points outside the file"},
  };
  for (const StreamDamage& c : cases) {
    SCOPED_TRACE(c.name);
    ThreeStreams file;
    c.damage(file);
    xls::CompoundFile read = xls::ReadCompoundFile(file.file);
    ASSERT_EQ(read.unreadable.size(), 1u);
    EXPECT_EQ(read.unreadable[0].name, file.tree.entries[c.entry].name);
    EXPECT_EQ(read.unreadable[0].parent, 0u);
    EXPECT_EQ(read.unreadable[0].reason, c.reason);
    xls::CompoundFile expected = file.tree;
    expected.entries.erase(expected.entries.begin() + c.entry);
    ExpectSameTree(expected, read);
  }
}

TEST(CompoundFile, DirectoryNamesCompareByLengthThenCaseInsensitively) {
  EXPECT_LT(xls::CompareDirectoryNames(u"Zz", u"Aaa"), 0);
  EXPECT_EQ(xls::CompareDirectoryNames(u"workbook", u"WORKBOOK"), 0);
  EXPECT_LT(xls::CompareDirectoryNames(u"Book", u"Bool"), 0);
}

// The directory of a written file, entry by entry, read through its allocation table.
std::vector<const uint8_t*> DirectoryEntries(const xls::Bytes& file) {
  const uint32_t sectorSize = 1u << xls::Get16(file.data() + 0x1E);
  const auto sector = [&](uint32_t index) { return file.data() + (size_t(index) + 1) * sectorSize; };
  std::vector<uint32_t> fat;
  for (uint32_t i = 0; i < xls::Get32(file.data() + 0x2C) && i < 109; ++i) {
    const uint8_t* table = sector(xls::Get32(file.data() + 0x4C + 4 * i));
    for (uint32_t k = 0; k < sectorSize / 4; ++k) fat.push_back(xls::Get32(table + 4 * k));
  }
  std::vector<const uint8_t*> entries;
  for (uint32_t s = xls::Get32(file.data() + 0x30); s < fat.size(); s = fat[s])
    for (uint32_t offset = 0; offset < sectorSize; offset += 128) entries.push_back(sector(s) + offset);
  return entries;
}

std::u16string EntryName(const uint8_t* entry) {
  std::u16string name;
  for (int i = 0; i + 1 < xls::Get16(entry + 64) / 2; ++i) name += char16_t(xls::Get16(entry + 2 * i));
  return name;
}

// Walks the sibling tree below `node` in order, appending the names; returns the black nodes on
// every path down from it, or -1 when two paths differ or a red node has a red child.
int WalkSiblings(const std::vector<const uint8_t*>& entries, uint32_t node, bool parentRed,
                 std::vector<std::u16string>& names) {
  if (node == 0xFFFFFFFF) return 0;
  const uint8_t* entry = entries.at(node);
  const bool red = entry[67] == 0;
  const int left = WalkSiblings(entries, xls::Get32(entry + 68), red, names);
  names.push_back(EntryName(entry));
  const int right = WalkSiblings(entries, xls::Get32(entry + 72), red, names);
  if (left < 0 || left != right || (red && parentRed)) return -1;
  return left + (red ? 0 : 1);
}

// The children of every storage form a red-black tree in directory-name order, whose root is
// black, whatever their number.
TEST(CompoundFile, ChildrenFormARedBlackTreeInNameOrder) {
  for (int count : {1, 2, 3, 4, 7, 8, 9, 31, 32, 40}) {
    SCOPED_TRACE(count);
    xls::CompoundFile tree;
    const uint32_t storage = tree.Add(0, u"Storage", xls::EntryType::kStorage);
    for (int i = 0; i < count; ++i) {
      // Names of two and three characters, in both cases, added out of order.
      const int n = (i * 7) % count;
      std::u16string name(1, n % 2 != 0 ? u'x' : u'X');
      for (const char digit : std::to_string(n)) name += char16_t(digit);
      tree.Add(0, name, xls::EntryType::kStream, Pattern(10, uint8_t(i)));
      tree.Add(storage, name, xls::EntryType::kStream);
    }
    const xls::Bytes file = xls::WriteCompoundFile(tree);
    const std::vector<const uint8_t*> entries = DirectoryEntries(file);
    for (const uint32_t parent : {0u, storage}) {
      const uint32_t root = xls::Get32(entries.at(parent) + 76);
      EXPECT_EQ(entries.at(root)[67], 1) << "the root of the children is black";
      std::vector<std::u16string> names;
      EXPECT_GE(WalkSiblings(entries, root, false, names), 1);
      EXPECT_EQ(names.size(), size_t(parent == 0 ? count + 1 : count));
      EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), [](const auto& a, const auto& b) {
        return xls::CompareDirectoryNames(a, b) < 0;
      }));
    }
  }
}

TEST(CompoundFile, RejectsWhatIsNoCompoundFile) {
  xls::Bytes text(600, 'x');
  EXPECT_THROW(xls::ReadCompoundFile(text), xls::FormatError);
  EXPECT_THROW(xls::ReadCompoundFile(xls::Bytes{}), xls::FormatError);
}

}  // namespace
