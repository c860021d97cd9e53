/*
 * Reads a compound document into a flat CompoundFile of storages and streams, each entry naming
 * the index of its parent, and writes such a tree back out. The reader copies the whole image and
 * reads the allocation table through the index in the header. It then reads the directory chain,
 * the mini stream named by the root entry and the mini table. Tree walks the directory's sibling
 * and child links to collect entries with their stream bytes. The writer lays out large streams,
 * the mini stream, the mini table and the directory in sectors of their own. It then adds the
 * allocation table with its index sectors and puts the header in front.
 */
#include "platform/xls/compound_file.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

namespace xls {

namespace {

// These are the allocation table's marks for index sectors, table sectors, the end of a chain and
// a free sector. kNoStream fills directory links that lead nowhere.
constexpr uint32_t kDifatSector = 0xFFFFFFFC;
constexpr uint32_t kFatSector = 0xFFFFFFFD;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFree = 0xFFFFFFFF;
constexpr uint32_t kNoStream = 0xFFFFFFFF;
// The header is 512 bytes. Sector() skips one whole sector size before sector 0, so with 4096-byte
// sectors the header is padded to a full sector.
constexpr size_t kHeaderSize = 512;
constexpr size_t kEntrySize = 128;
constexpr uint32_t kMiniSectorSize = 64;
// The writer puts streams shorter than this into the mini stream, in 64-byte mini sectors. The
// reader uses the cutoff stored in the header instead.
constexpr uint32_t kMiniStreamCutoff = 4096;
// The header lists the first 109 allocation table sectors; any further ones are listed in chained
// index sectors.
constexpr int kHeaderDifatEntries = 109;
constexpr uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// Holds the public CompoundEntry together with the raw tree links, the start sector and the size,
// which Tree resolves into parent indices and data.
struct DirectoryEntry {
  CompoundEntry entry;
  uint32_t left = kNoStream, right = kNoStream, child = kNoStream;
  uint32_t start = kEndOfChain;
  uint64_t size = 0;
};

// Keeps a zero-padded copy of the file. The constructor reads and checks the allocation tables,
// the directory and the mini stream, so Tree only has to walk entries and read streams.
class CompoundFileReader {
 public:
  explicit CompoundFileReader(std::span<const uint8_t> file) {
    if (file.size() < kHeaderSize || std::memcmp(file.data(), kSignature, sizeof kSignature) != 0)
      throw FormatError("the file is not a compound document");
    const uint8_t* h = file.data();
    if (Get16(h + 0x1C) != 0xFFFE) throw FormatError("the compound document has a wrong byte order mark");
    uint16_t shift = Get16(h + 0x1E);
    // Only 512 and 4096-byte sectors (shift 9 or 12) are accepted, and mini sectors must be 64
    // bytes (shift 6).
    if (shift != 9 && shift != 12) throw FormatError("the compound document has an unsupported sector size");
    if (Get16(h + 0x20) != 6) throw FormatError("the compound document has an unsupported mini sector size");
    sectorSize_ = 1u << shift;
    cutoff_ = Get32(h + 0x38);
    // Sectors follow a header padded to one sector; a last sector cut short is padded with zeros.
    size_t body = file.size() > sectorSize_ ? file.size() - sectorSize_ : 0;
    // The count rounds up. A 1000-byte file with 512-byte sectors has a 488-byte body, which
    // counts as one sector.
    sectorCount_ = (body + sectorSize_ - 1) / sectorSize_;
    // Sector ids at or above kEndOfChain would clash with the marks, so a file with that many
    // sectors is rejected.
    if (sectorCount_ >= kEndOfChain) throw FormatError("the compound document is too large");
    image_.assign(file.begin(), file.end());
    // The zero padding lets Sector() read every id below sectorCount_ in full, even when the
    // file's last sector is cut short.
    image_.resize(sectorSize_ + sectorCount_ * sectorSize_, 0);

    // The order matters. Every chain is followed through fat_, and the mini stream's place comes
    // from the root entry, so the table is read first and the directory before the mini stream.
    ReadFat(h);
    directory_ = ReadDirectory(Get32(h + 0x30));
    const DirectoryEntry& root = directory_.at(0);
    if (root.entry.type != EntryType::kRoot) throw FormatError("the compound document has no root entry");
    // The root entry's start and size describe the mini stream, which is read from regular sectors
    // whatever its size.
    miniStream_ = ReadRegular(root.start, root.size, "mini stream");
    miniFat_ = ToTable(ReadChainBytes(Get32(h + 0x3C), "mini allocation table"));
  }

  // Walks the directory depth first with an explicit stack, so a deep or long sibling chain cannot
  // exhaust the call stack. Siblings inherit their parent index, and a storage's child is given
  // the index the storage's copy takes in tree.entries.
  CompoundFile Tree() const {
    CompoundFile tree;
    const DirectoryEntry& root = directory_[0];
    tree.entries[0] = root.entry;
    // Each directory id may be visited once. A second visit means the links form a cycle or share
    // a node, and the whole read fails.
    std::vector<bool> seen(directory_.size(), false);
    seen[0] = true;
    // Pairs of a directory entry and the index of the storage that holds it.
    std::vector<std::pair<uint32_t, uint32_t>> pending{{root.child, 0}};
    // Chains of a sound file never share sectors, so its streams together are at most the
    // file and the mini stream long; more means chains that overlap.
    const uint64_t budget = 2 * uint64_t(image_.size()) + kMiniStreamCutoff;
    uint64_t total = 0;
    while (!pending.empty()) {
      auto [id, parent] = pending.back();
      pending.pop_back();
      if (id == kNoStream) continue;
      if (id >= directory_.size()) throw FormatError("the compound document directory points outside itself");
      if (seen[id]) throw FormatError("the compound document directory is cyclic");
      seen[id] = true;
      const DirectoryEntry& entry = directory_[id];
      pending.emplace_back(entry.left, parent);
      pending.emplace_back(entry.right, parent);
      // Entries of any other type are dropped, but their sibling links have already been queued,
      // so the entries beyond them are still reached.
      if (entry.entry.type != EntryType::kStream && entry.entry.type != EntryType::kStorage) continue;
      CompoundEntry copy = entry.entry;
      copy.parent = parent;
      if (entry.entry.type == EntryType::kStream) {
        // A stream whose chain cannot be read is recorded in unreadable, with its parent, name and
        // reason, and is left out. The remaining entries still load, because its siblings are
        // already queued.
        try {
          copy.data = ReadStream(entry);
        } catch (const FormatError& error) {
          tree.unreadable.push_back({parent, entry.entry.name, error.what()});
          continue;
        }
        total += copy.data.size();
        // Exceeding the budget fails the whole read, unlike a single unreadable stream.
        if (total > budget) throw FormatError("the streams of the compound document overlap");
      } else {
        // tree.entries.size() here is the index the push_back below gives this storage, so its
        // children point to the right parent.
        pending.emplace_back(entry.child, uint32_t(tree.entries.size()));
      }
      tree.entries.push_back(std::move(copy));
    }
    return tree;
  }

 private:
  // Sector 0 begins one sector size into the image, after the header block. Callers must keep id
  // below sectorCount_.
  const uint8_t* Sector(uint32_t id) const { return image_.data() + size_t(sectorSize_) * (size_t(id) + 1); }

  // First gathers the ids of the allocation table's sectors: up to 109 from the header, then more
  // from chained index sectors. The table is then the words of those sectors, concatenated in
  // order.
  void ReadFat(const uint8_t* h) {
    uint32_t fatSectors = Get32(h + 0x2C);
    // Limiting the claim to the file's sector count also bounds the loop and the reserve below.
    if (fatSectors > sectorCount_) throw FormatError("the compound document claims more allocation sectors than it holds");
    std::vector<uint32_t> fatIds;
    for (int i = 0; i < kHeaderDifatEntries && fatIds.size() < fatSectors; ++i) fatIds.push_back(Get32(h + 0x4C + 4 * i));
    uint32_t next = Get32(h + 0x44);
    std::vector<bool> seen(sectorCount_, false);
    // Each index sector holds sectorSize_/4 - 1 ids, and its last word names the next index
    // sector. With 512-byte sectors that is 127 ids, so 300 table sectors take 109 from the header
    // and 191 from two index sectors.
    const uint32_t perSector = sectorSize_ / 4 - 1;
    while (fatIds.size() < fatSectors) {
      if (next >= sectorCount_) throw FormatError("the compound document's allocation index is broken");
      if (seen[next]) throw FormatError("the compound document's allocation index is cyclic");
      seen[next] = true;
      const uint8_t* s = Sector(next);
      for (uint32_t i = 0; i < perSector && fatIds.size() < fatSectors; ++i) fatIds.push_back(Get32(s + 4 * i));
      next = Get32(s + 4 * perSector);
    }
    fat_.reserve(size_t(fatSectors) * (sectorSize_ / 4));
    for (uint32_t id : fatIds) {
      if (id >= sectorCount_) throw FormatError("the compound document's allocation table lies outside the file");
      const uint8_t* s = Sector(id);
      for (uint32_t i = 0; i < sectorSize_ / 4; ++i) fat_.push_back(Get32(s + 4 * i));
    }
  }

  // Follows table from start until kEndOfChain. Every id must be below both limit and the table's
  // length, so table[id] stays in range; a start of kFree fails that same test. A repeated id
  // throws as a cycle.
  std::vector<uint32_t> Chain(uint32_t start, const std::vector<uint32_t>& table, uint64_t limit, const char* what) const {
    std::vector<uint32_t> chain;
    std::vector<bool> seen(std::min<uint64_t>(limit, table.size()), false);
    for (uint32_t id = start; id != kEndOfChain; id = table[id]) {
      if (id >= seen.size()) throw FormatError(std::string("the chain of the ") + what + " points outside the file");
      if (seen[id]) throw FormatError(std::string("the chain of the ") + what + " is cyclic");
      seen[id] = true;
      chain.push_back(id);
    }
    return chain;
  }

  Bytes ReadChainBytes(uint32_t start, const char* what) const {
    Bytes data;
    // A chain that starts with the end or free mark yields empty bytes instead of failing.
    if (start == kEndOfChain || start == kFree) return data;
    for (uint32_t id : Chain(start, fat_, sectorCount_, what)) data.insert(data.end(), Sector(id), Sector(id) + sectorSize_);
    return data;
  }

  // Trailing bytes short of a whole 4-byte word are dropped.
  static std::vector<uint32_t> ToTable(const Bytes& data) {
    std::vector<uint32_t> table(data.size() / 4);
    for (size_t i = 0; i < table.size(); ++i) table[i] = Get32(data.data() + 4 * i);
    return table;
  }

  std::vector<DirectoryEntry> ReadDirectory(uint32_t start) const {
    Bytes data = ReadChainBytes(start, "directory");
    std::vector<DirectoryEntry> entries;
    // Only whole 128-byte entries are read, so a 4096-byte directory sector yields 32 entries.
    for (size_t offset = 0; offset + kEntrySize <= data.size(); offset += kEntrySize) {
      const uint8_t* e = data.data() + offset;
      DirectoryEntry entry;
      // The stored length is in bytes and includes the terminating zero; it is capped at the
      // 64-byte name field. The loop also stops at the first zero character.
      size_t nameBytes = std::min<size_t>(Get16(e + 64), 64);
      for (size_t i = 0; i + 1 < nameBytes; i += 2) {
        char16_t c = char16_t(Get16(e + i));
        if (c == 0) break;
        entry.entry.name.push_back(c);
      }
      entry.entry.type = EntryType(e[66]);
      std::copy(e + 80, e + 96, entry.entry.classId.begin());
      entry.entry.stateBits = Get32(e + 96);
      entry.entry.created = Get64(e + 100);
      entry.entry.modified = Get64(e + 108);
      entry.left = Get32(e + 68);
      entry.right = Get32(e + 72);
      entry.child = Get32(e + 76);
      entry.start = Get32(e + 116);
      // With 512-byte sectors only the low 32 bits of the size are used, and the upper word is
      // ignored.
      entry.size = sectorSize_ == 512 ? Get32(e + 120) : Get64(e + 120);
      entries.push_back(std::move(entry));
    }
    if (entries.empty()) throw FormatError("the compound document has no directory");
    return entries;
  }

  Bytes ReadRegular(uint32_t start, uint64_t size, const char* what) const {
    if (size == 0) return {};
    Bytes data = ReadChainBytes(start, what);
    // A chain covers whole sectors, so it may be longer than size and is trimmed. A chain shorter
    // than size is an error.
    if (data.size() < size) throw FormatError(std::string("the ") + what + " is shorter than its directory entry says");
    data.resize(size);
    return data;
  }

  Bytes ReadStream(const DirectoryEntry& entry) const {
    // Streams at or above the header's cutoff live in regular sectors. With a cutoff of 4096, a
    // 4095-byte stream is read from 64 mini sectors instead.
    if (entry.size >= cutoff_) return ReadRegular(entry.start, entry.size, "stream");
    if (entry.size == 0) return {};
    Bytes data;
    // Limiting the chain to the mini stream's whole 64-byte blocks keeps every copy below inside
    // miniStream_.
    uint64_t miniSectors = miniStream_.size() / kMiniSectorSize;
    for (uint32_t id : Chain(entry.start, miniFat_, miniSectors, "mini stream"))
      data.insert(data.end(), miniStream_.begin() + size_t(id) * kMiniSectorSize,
                  miniStream_.begin() + (size_t(id) + 1) * kMiniSectorSize);
    if (data.size() < entry.size) throw FormatError("a stream in the mini stream is shorter than its directory entry says");
    data.resize(entry.size);
    return data;
  }

  uint32_t sectorSize_ = 512;
  uint32_t cutoff_ = kMiniStreamCutoff;
  uint64_t sectorCount_ = 0;
  Bytes image_;
  std::vector<uint32_t> fat_;
  std::vector<uint32_t> miniFat_;
  std::vector<DirectoryEntry> directory_;
  Bytes miniStream_;
};

// Lays the sectors of a new compound file out one after another.
class SectorLayout {
 public:
  explicit SectorLayout(uint32_t sectorSize) : sectorSize_(sectorSize) {}

  // Appends a chain of sectors holding data; returns its first sector.
  uint32_t AddChain(const Bytes& data) {
    // Empty data gets no sectors; the kEndOfChain returned here becomes the start sector of an
    // empty stream's entry.
    if (data.empty()) return kEndOfChain;
    uint32_t first = uint32_t(fat_.size());
    size_t count = (data.size() + sectorSize_ - 1) / sectorSize_;
    // Sectors are allocated one after another, so each links to the next id and the last ends the
    // chain. 1300 bytes in 512-byte sectors take 3 sectors, and the last is padded with 236 zero
    // bytes.
    for (size_t i = 0; i < count; ++i) fat_.push_back(i + 1 < count ? uint32_t(fat_.size() + 1) : kEndOfChain);
    body_.insert(body_.end(), data.begin(), data.end());
    // The body stays a whole number of sectors, so entry i of fat_ always matches body offset i *
    // sectorSize_.
    body_.resize(fat_.size() * sectorSize_, 0);
    return first;
  }

  std::vector<uint32_t>& Fat() { return fat_; }
  Bytes& Body() { return body_; }

 private:
  uint32_t sectorSize_;
  std::vector<uint32_t> fat_;
  Bytes body_;
};

// The sibling and child links of the directory being written, and the colour of each entry.
struct DirectoryLinks {
  explicit DirectoryLinks(size_t count)
      : left(count, kNoStream), right(count, kNoStream), child(count, kNoStream), red(count, false) {}
  std::vector<uint32_t> left, right, child;
  std::vector<bool> red;
};

// Builds a balanced binary tree over sorted[lo, hi) through left and right links; returns its
// root. Such a tree is full but for its bottom level, whose nodes are made red so that every
// path holds as many black nodes, as the red-black tree of a directory must.
uint32_t BuildTree(const std::vector<uint32_t>& sorted, size_t lo, size_t hi, int depth, int bottom,
                   DirectoryLinks& links) {
  if (lo >= hi) return kNoStream;
  size_t mid = lo + (hi - lo) / 2;
  uint32_t node = sorted[mid];
  // With 5 children, bottom is bit_width(5) - 1 = 2. Splitting at the mid-point puts one node at
  // depth 0 and two at depth 1, and the remaining two at depth 2 are made red. A lone child has
  // bottom 0 and stays black.
  links.red[node] = depth == bottom && depth > 0;
  links.left[node] = BuildTree(sorted, lo, mid, depth + 1, bottom, links);
  links.right[node] = BuildTree(sorted, mid + 1, hi, depth + 1, bottom, links);
  return node;
}

// Writes one 128-byte entry. Names are cut to 31 characters, leaving the 32nd slot of the zeroed
// buffer as the terminator, and the length field counts that zero: a 10-character name stores 22.
void PutEntry(uint8_t* e, const CompoundEntry& entry, uint32_t id, const DirectoryLinks& links, uint32_t start,
              uint64_t size) {
  const std::u16string& name = entry.name;
  for (size_t i = 0; i < name.size() && i < 31; ++i) Put16(e + 2 * i, uint16_t(name[i]));
  Put16(e + 64, uint16_t((std::min<size_t>(name.size(), 31) + 1) * 2));
  e[66] = uint8_t(entry.type);
  e[67] = links.red[id] ? 0 : 1;
  Put32(e + 68, links.left[id]);
  Put32(e + 72, links.right[id]);
  Put32(e + 76, links.child[id]);
  std::copy(entry.classId.begin(), entry.classId.end(), e + 80);
  Put32(e + 96, entry.stateBits);
  Put32(e + 100, uint32_t(entry.created));
  Put32(e + 104, uint32_t(entry.created >> 32));
  Put32(e + 108, uint32_t(entry.modified));
  Put32(e + 112, uint32_t(entry.modified >> 32));
  Put32(e + 116, start);
  Put32(e + 120, uint32_t(size));
  Put32(e + 124, uint32_t(size >> 32));
}

}  // namespace

// Orders names as the directory tree does: a shorter name comes first, then names are compared
// character by character, with only ASCII a to z folded to upper case. So "Book" sorts before
// "Workbook" by length alone, and "book" equals "BOOK".
int CompareDirectoryNames(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (size_t i = 0; i < a.size(); ++i) {
    auto upper = [](char16_t c) { return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c; };
    char16_t x = upper(a[i]), y = upper(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

// Every tree starts with the root at index 0; other entries name their storage by index.
CompoundFile::CompoundFile() {
  CompoundEntry root;
  root.name = u"Root Entry";
  root.type = EntryType::kRoot;
  entries.push_back(std::move(root));
}

// Searches linearly from index 1 and returns the first entry under storage whose name matches
// under CompareDirectoryNames, or -1 if none does.
int CompoundFile::Find(uint32_t storage, const std::u16string& name) const {
  for (size_t i = 1; i < entries.size(); ++i)
    if (entries[i].parent == storage && CompareDirectoryNames(entries[i].name, name) == 0) return int(i);
  return -1;
}

// Appends without checking for an existing name. The returned index is what children of a new
// storage pass as their storage.
uint32_t CompoundFile::Add(uint32_t storage, std::u16string name, EntryType type, Bytes data) {
  CompoundEntry entry;
  entry.name = std::move(name);
  entry.type = type;
  entry.parent = storage;
  entry.data = std::move(data);
  entries.push_back(std::move(entry));
  return uint32_t(entries.size() - 1);
}

CompoundFile ReadCompoundFile(std::span<const uint8_t> file) { return CompoundFileReader(file).Tree(); }

Bytes WriteCompoundFile(const CompoundFile& tree, SectorSize sectorSizeKind) {
  const uint32_t sectorSize = sectorSizeKind == SectorSize::k512 ? 512 : 4096;
  const uint32_t perFatSector = sectorSize / 4;
  const std::vector<CompoundEntry>& entries = tree.entries;
  SectorLayout layout(sectorSize);

  // Streams below the cutoff go into the mini stream, the others into sectors of their own.
  std::vector<uint32_t> starts(entries.size(), kEndOfChain);
  Bytes miniStream;
  std::vector<uint32_t> miniFat;
  for (size_t i = 1; i < entries.size(); ++i) {
    if (entries[i].type != EntryType::kStream) {
      // Storages get start 0 here, and PutEntry below gives them size 0.
      starts[i] = 0;
      continue;
    }
    const Bytes& data = entries[i].data;
    // A stream of exactly 4096 bytes goes to regular sectors, matching the reader's test of size
    // at or above the cutoff.
    if (data.size() >= kMiniStreamCutoff) {
      starts[i] = layout.AddChain(data);
    } else if (!data.empty()) {
      // Mini chains are also contiguous, so each stream starts at the next free mini sector.
      starts[i] = uint32_t(miniFat.size());
      size_t count = (data.size() + kMiniSectorSize - 1) / kMiniSectorSize;
      for (size_t k = 0; k < count; ++k) miniFat.push_back(k + 1 < count ? uint32_t(miniFat.size() + 1) : kEndOfChain);
      miniStream.insert(miniStream.end(), data.begin(), data.end());
      miniStream.resize(miniFat.size() * kMiniSectorSize, 0);
    }
  }
  // The mini stream itself is stored in regular sectors, and the root entry records its start and
  // size.
  uint32_t miniStreamStart = layout.AddChain(miniStream);
  Bytes miniFatBytes(miniFat.size() * 4);
  for (size_t i = 0; i < miniFat.size(); ++i) Put32(miniFatBytes.data() + 4 * i, miniFat[i]);
  size_t miniFatSectors = (miniFatBytes.size() + sectorSize - 1) / sectorSize;
  // Unused words in the last mini table sector are filled with 0xFF bytes, which read as kFree.
  miniFatBytes.resize(miniFatSectors * sectorSize, 0xFF);
  uint32_t miniFatStart = layout.AddChain(miniFatBytes);

  // Directory: one entry per element of the tree, in its order; the children of each storage
  // form a balanced tree.
  std::vector<std::vector<uint32_t>> children(entries.size());
  for (size_t i = 1; i < entries.size(); ++i) {
    uint32_t parent = entries[i].parent;
    // A parent that is out of range, is a stream or is the entry itself throws invalid_argument
    // instead of producing a broken directory.
    if (parent >= entries.size() || entries[parent].type == EntryType::kStream || parent == i)
      throw std::invalid_argument("a compound file entry lies under no storage");
    children[parent].push_back(uint32_t(i));
  }
  DirectoryLinks links(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    std::vector<uint32_t>& sorted = children[i];
    if (sorted.empty()) continue;
    std::sort(sorted.begin(), sorted.end(),
              [&](uint32_t a, uint32_t b) { return CompareDirectoryNames(entries[a].name, entries[b].name) < 0; });
    // bit_width(n) - 1 is the depth of the balanced tree's bottom level: 1 child gives 0, 2 or 3
    // give 1, and 4 to 7 give 2.
    links.child[i] = BuildTree(sorted, 0, sorted.size(), 0, int(std::bit_width(sorted.size())) - 1, links);
  }
  // Entry i lands at offset i * 128, so directory ids equal tree indices. Slack slots stay zero
  // apart from links set to kNoStream.
  size_t dirSectors = (entries.size() * kEntrySize + sectorSize - 1) / sectorSize;
  Bytes directory(dirSectors * sectorSize, 0);
  for (size_t offset = 0; offset < directory.size(); offset += kEntrySize) {
    Put32(directory.data() + offset + 68, kNoStream);
    Put32(directory.data() + offset + 72, kNoStream);
    Put32(directory.data() + offset + 76, kNoStream);
  }
  // The root is written with the fixed name, the root type and a zero creation time, and its start
  // and size are those of the mini stream.
  CompoundEntry root = entries[0];
  root.name = u"Root Entry";
  root.type = EntryType::kRoot;
  root.created = 0;
  PutEntry(directory.data(), root, 0, links, miniStreamStart, miniStream.size());
  for (size_t i = 1; i < entries.size(); ++i) {
    bool stream = entries[i].type == EntryType::kStream;
    PutEntry(directory.data() + i * kEntrySize, entries[i], uint32_t(i), links, starts[i],
             stream ? entries[i].data.size() : 0);
  }
  uint32_t directoryStart = layout.AddChain(directory);

  // The allocation table covers every sector, itself and its index sectors included.
  size_t used = layout.Fat().size();
  // Finds the smallest table that can also map its own sectors and its index sectors. With
  // 512-byte sectors, 300 used sectors need 3 table sectors, because 3 * 128 = 384 >= 303 while
  // 256 < 302.
  size_t fatSectors = 1, difatSectors = 0;
  for (;;) {
    // This is the ceiling of (fatSectors - 109) / (perFatSector - 1): every index sector gives one
    // of its words to the next-sector link.
    difatSectors = fatSectors > kHeaderDifatEntries ? (fatSectors - kHeaderDifatEntries + perFatSector - 2) / (perFatSector - 1) : 0;
    if (fatSectors * perFatSector >= used + fatSectors + difatSectors) break;
    ++fatSectors;
  }
  std::vector<uint32_t>& fat = layout.Fat();
  uint32_t fatStart = uint32_t(fat.size());
  // Table and index sectors come after everything else, so their ids start at the table's current
  // length.
  fat.insert(fat.end(), fatSectors, kFatSector);
  uint32_t difatStart = uint32_t(fat.size());
  fat.insert(fat.end(), difatSectors, kDifatSector);
  // The rest of the last table sector is marked free.
  fat.resize(fatSectors * perFatSector, kFree);

  Bytes& body = layout.Body();
  // The table's words are appended right after the body. Since the body holds one sector per
  // earlier entry, they land exactly at sector fatStart.
  for (uint32_t value : fat) {
    uint8_t word[4];
    Put32(word, value);
    body.insert(body.end(), word, word + 4);
  }
  std::vector<uint32_t> fatIds(fatSectors);
  for (size_t i = 0; i < fatSectors; ++i) fatIds[i] = uint32_t(fatStart + i);
  // Each index sector lists the table sector ids past the header's 109, leaves unused slots as
  // 0xFF, and ends with the next index sector or kEndOfChain.
  for (size_t d = 0; d < difatSectors; ++d) {
    Bytes sector(sectorSize, 0xFF);
    for (uint32_t k = 0; k < perFatSector - 1; ++k) {
      size_t index = kHeaderDifatEntries + d * (perFatSector - 1) + k;
      if (index < fatIds.size()) Put32(sector.data() + 4 * k, fatIds[index]);
    }
    Put32(sector.data() + 4 * (perFatSector - 1), d + 1 < difatSectors ? uint32_t(difatStart + d + 1) : kEndOfChain);
    body.insert(body.end(), sector.begin(), sector.end());
  }

  // The header is written into a zeroed block one sector long, so with 4096-byte sectors the rest
  // of the first sector is zero padding.
  Bytes file(sectorSize, 0);
  uint8_t* h = file.data();
  std::memcpy(h, kSignature, sizeof kSignature);
  Put16(h + 0x18, 0x003E);
  Put16(h + 0x1A, sectorSize == 512 ? 3 : 4);
  Put16(h + 0x1C, 0xFFFE);
  Put16(h + 0x1E, sectorSize == 512 ? 9 : 12);
  Put16(h + 0x20, 6);
  // The directory sector count is stored only for 4096-byte sectors; files with 512-byte sectors
  // keep 0 there.
  Put32(h + 0x28, sectorSize == 512 ? 0 : uint32_t(dirSectors));
  Put32(h + 0x2C, uint32_t(fatSectors));
  Put32(h + 0x30, directoryStart);
  Put32(h + 0x38, kMiniStreamCutoff);
  // With no mini streams, the mini table start is kEndOfChain and its sector count is 0.
  Put32(h + 0x3C, miniFatSectors ? miniFatStart : kEndOfChain);
  Put32(h + 0x40, uint32_t(miniFatSectors));
  Put32(h + 0x44, difatSectors ? difatStart : kEndOfChain);
  Put32(h + 0x48, uint32_t(difatSectors));
  // Header slots beyond the table's sector count are set to kFree.
  for (int i = 0; i < kHeaderDifatEntries; ++i) Put32(h + 0x4C + 4 * i, size_t(i) < fatIds.size() ? fatIds[i] : kFree);
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

}  // namespace xls
