#include "platform/xls/compound_file.h"

#include <algorithm>
#include <cstring>

namespace xls {

namespace {

constexpr uint32_t kDifatSector = 0xFFFFFFFC;
constexpr uint32_t kFatSector = 0xFFFFFFFD;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFree = 0xFFFFFFFF;
constexpr uint32_t kNoStream = 0xFFFFFFFF;
constexpr size_t kHeaderSize = 512;
constexpr size_t kEntrySize = 128;
constexpr uint32_t kMiniSectorSize = 64;
constexpr uint32_t kMiniStreamCutoff = 4096;
constexpr int kHeaderDifatEntries = 109;
constexpr uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

enum EntryType : uint8_t { kEmpty = 0, kStorage = 1, kStream = 2, kRoot = 5 };

struct DirectoryEntry {
  std::u16string name;
  uint8_t type = kEmpty;
  uint32_t left = kNoStream, right = kNoStream, child = kNoStream;
  uint32_t start = kEndOfChain;
  uint64_t size = 0;
};

class CompoundFileReader {
 public:
  explicit CompoundFileReader(std::span<const uint8_t> file) {
    if (file.size() < kHeaderSize || std::memcmp(file.data(), kSignature, sizeof kSignature) != 0)
      throw FormatError("the file is not a compound document");
    const uint8_t* h = file.data();
    if (Get16(h + 0x1C) != 0xFFFE) throw FormatError("the compound document has a wrong byte order mark");
    uint16_t shift = Get16(h + 0x1E);
    if (shift != 9 && shift != 12) throw FormatError("the compound document has an unsupported sector size");
    if (Get16(h + 0x20) != 6) throw FormatError("the compound document has an unsupported mini sector size");
    sectorSize_ = 1u << shift;
    cutoff_ = Get32(h + 0x38);
    // Sectors follow a header padded to one sector; a last sector cut short is padded with zeros.
    size_t body = file.size() > sectorSize_ ? file.size() - sectorSize_ : 0;
    sectorCount_ = (body + sectorSize_ - 1) / sectorSize_;
    if (sectorCount_ >= kEndOfChain) throw FormatError("the compound document is too large");
    image_.assign(file.begin(), file.end());
    image_.resize(sectorSize_ + sectorCount_ * sectorSize_, 0);

    ReadFat(h);
    directory_ = ReadDirectory(Get32(h + 0x30));
    const DirectoryEntry& root = directory_.at(0);
    if (root.type != kRoot) throw FormatError("the compound document has no root entry");
    miniStream_ = ReadRegular(root.start, root.size, "mini stream");
    miniFat_ = ToTable(ReadChainBytes(Get32(h + 0x3C), "mini allocation table"));
  }

  std::vector<NamedStream> RootStreams() const {
    std::vector<NamedStream> streams;
    std::vector<bool> seen(directory_.size(), false);
    std::vector<uint32_t> pending{directory_[0].child};
    // Chains of a sound file never share sectors, so its streams together are at most the
    // file and the mini stream long; more means chains that overlap.
    const uint64_t budget = 2 * uint64_t(image_.size()) + kMiniStreamCutoff;
    uint64_t total = 0;
    while (!pending.empty()) {
      uint32_t id = pending.back();
      pending.pop_back();
      if (id == kNoStream) continue;
      if (id >= directory_.size()) throw FormatError("the compound document directory points outside itself");
      if (seen[id]) throw FormatError("the compound document directory is cyclic");
      seen[id] = true;
      const DirectoryEntry& entry = directory_[id];
      pending.push_back(entry.left);
      pending.push_back(entry.right);
      if (entry.type != kStream) continue;
      streams.push_back({entry.name, ReadStream(entry)});
      total += streams.back().data.size();
      if (total > budget) throw FormatError("the streams of the compound document overlap");
    }
    std::sort(streams.begin(), streams.end(),
              [](const NamedStream& a, const NamedStream& b) { return CompareDirectoryNames(a.name, b.name) < 0; });
    return streams;
  }

 private:
  const uint8_t* Sector(uint32_t id) const { return image_.data() + size_t(sectorSize_) * (size_t(id) + 1); }

  void ReadFat(const uint8_t* h) {
    uint32_t fatSectors = Get32(h + 0x2C);
    if (fatSectors > sectorCount_) throw FormatError("the compound document claims more allocation sectors than it holds");
    std::vector<uint32_t> fatIds;
    for (int i = 0; i < kHeaderDifatEntries && fatIds.size() < fatSectors; ++i) fatIds.push_back(Get32(h + 0x4C + 4 * i));
    uint32_t next = Get32(h + 0x44);
    std::vector<bool> seen(sectorCount_, false);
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
    if (start == kEndOfChain || start == kFree) return data;
    for (uint32_t id : Chain(start, fat_, sectorCount_, what)) data.insert(data.end(), Sector(id), Sector(id) + sectorSize_);
    return data;
  }

  static std::vector<uint32_t> ToTable(const Bytes& data) {
    std::vector<uint32_t> table(data.size() / 4);
    for (size_t i = 0; i < table.size(); ++i) table[i] = Get32(data.data() + 4 * i);
    return table;
  }

  std::vector<DirectoryEntry> ReadDirectory(uint32_t start) const {
    Bytes data = ReadChainBytes(start, "directory");
    std::vector<DirectoryEntry> entries;
    for (size_t offset = 0; offset + kEntrySize <= data.size(); offset += kEntrySize) {
      const uint8_t* e = data.data() + offset;
      DirectoryEntry entry;
      size_t nameBytes = std::min<size_t>(Get16(e + 64), 64);
      for (size_t i = 0; i + 1 < nameBytes; i += 2) {
        char16_t c = char16_t(Get16(e + i));
        if (c == 0) break;
        entry.name.push_back(c);
      }
      entry.type = e[66];
      entry.left = Get32(e + 68);
      entry.right = Get32(e + 72);
      entry.child = Get32(e + 76);
      entry.start = Get32(e + 116);
      entry.size = sectorSize_ == 512 ? Get32(e + 120) : Get64(e + 120);
      entries.push_back(std::move(entry));
    }
    if (entries.empty()) throw FormatError("the compound document has no directory");
    return entries;
  }

  Bytes ReadRegular(uint32_t start, uint64_t size, const char* what) const {
    if (size == 0) return {};
    Bytes data = ReadChainBytes(start, what);
    if (data.size() < size) throw FormatError(std::string("the ") + what + " is shorter than its directory entry says");
    data.resize(size);
    return data;
  }

  Bytes ReadStream(const DirectoryEntry& entry) const {
    if (entry.size >= cutoff_) return ReadRegular(entry.start, entry.size, "stream");
    if (entry.size == 0) return {};
    Bytes data;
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
    if (data.empty()) return kEndOfChain;
    uint32_t first = uint32_t(fat_.size());
    size_t count = (data.size() + sectorSize_ - 1) / sectorSize_;
    for (size_t i = 0; i < count; ++i) fat_.push_back(i + 1 < count ? uint32_t(fat_.size() + 1) : kEndOfChain);
    body_.insert(body_.end(), data.begin(), data.end());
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

void PutEntry(uint8_t* e, const std::u16string& name, uint8_t type, uint32_t left, uint32_t right, uint32_t child,
              uint32_t start, uint64_t size) {
  for (size_t i = 0; i < name.size() && i < 31; ++i) Put16(e + 2 * i, uint16_t(name[i]));
  Put16(e + 64, uint16_t((std::min<size_t>(name.size(), 31) + 1) * 2));
  e[66] = type;
  e[67] = 1;  // black
  Put32(e + 68, left);
  Put32(e + 72, right);
  Put32(e + 76, child);
  Put32(e + 116, start);
  Put32(e + 120, uint32_t(size));
  Put32(e + 124, uint32_t(size >> 32));
}

// Builds a balanced binary tree over sorted[lo, hi) through left and right links; returns its root.
uint32_t BuildTree(const std::vector<uint32_t>& sorted, size_t lo, size_t hi, std::vector<uint32_t>& left,
                   std::vector<uint32_t>& right) {
  if (lo >= hi) return kNoStream;
  size_t mid = lo + (hi - lo) / 2;
  uint32_t node = sorted[mid];
  left[node] = BuildTree(sorted, lo, mid, left, right);
  right[node] = BuildTree(sorted, mid + 1, hi, left, right);
  return node;
}

}  // namespace

int CompareDirectoryNames(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (size_t i = 0; i < a.size(); ++i) {
    auto upper = [](char16_t c) { return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c; };
    char16_t x = upper(a[i]), y = upper(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

std::vector<NamedStream> ReadCompoundFile(std::span<const uint8_t> file) { return CompoundFileReader(file).RootStreams(); }

Bytes WriteCompoundFile(const std::vector<NamedStream>& streams, SectorSize sectorSizeKind) {
  const uint32_t sectorSize = sectorSizeKind == SectorSize::k512 ? 512 : 4096;
  const uint32_t perFatSector = sectorSize / 4;
  SectorLayout layout(sectorSize);

  // Streams below the cutoff go into the mini stream, the others into sectors of their own.
  std::vector<uint32_t> starts(streams.size(), kEndOfChain);
  Bytes miniStream;
  std::vector<uint32_t> miniFat;
  for (size_t i = 0; i < streams.size(); ++i) {
    const Bytes& data = streams[i].data;
    if (data.size() >= kMiniStreamCutoff) {
      starts[i] = layout.AddChain(data);
    } else if (!data.empty()) {
      starts[i] = uint32_t(miniFat.size());
      size_t count = (data.size() + kMiniSectorSize - 1) / kMiniSectorSize;
      for (size_t k = 0; k < count; ++k) miniFat.push_back(k + 1 < count ? uint32_t(miniFat.size() + 1) : kEndOfChain);
      miniStream.insert(miniStream.end(), data.begin(), data.end());
      miniStream.resize(miniFat.size() * kMiniSectorSize, 0);
    }
  }
  uint32_t miniStreamStart = layout.AddChain(miniStream);
  Bytes miniFatBytes(miniFat.size() * 4);
  for (size_t i = 0; i < miniFat.size(); ++i) Put32(miniFatBytes.data() + 4 * i, miniFat[i]);
  size_t miniFatSectors = (miniFatBytes.size() + sectorSize - 1) / sectorSize;
  miniFatBytes.resize(miniFatSectors * sectorSize, 0xFF);
  uint32_t miniFatStart = layout.AddChain(miniFatBytes);

  // Directory: the root, then the streams; the root's children form a balanced tree.
  size_t entryCount = streams.size() + 1;
  size_t dirSectors = (entryCount * kEntrySize + sectorSize - 1) / sectorSize;
  Bytes directory(dirSectors * sectorSize, 0);
  for (size_t offset = 0; offset < directory.size(); offset += kEntrySize) {
    Put32(directory.data() + offset + 68, kNoStream);
    Put32(directory.data() + offset + 72, kNoStream);
    Put32(directory.data() + offset + 76, kNoStream);
  }
  std::vector<uint32_t> sorted(streams.size());
  for (size_t i = 0; i < streams.size(); ++i) sorted[i] = uint32_t(i + 1);
  std::sort(sorted.begin(), sorted.end(),
            [&](uint32_t a, uint32_t b) { return CompareDirectoryNames(streams[a - 1].name, streams[b - 1].name) < 0; });
  std::vector<uint32_t> left(entryCount, kNoStream), right(entryCount, kNoStream);
  uint32_t top = BuildTree(sorted, 0, sorted.size(), left, right);
  PutEntry(directory.data(), u"Root Entry", kRoot, kNoStream, kNoStream, top, miniStreamStart, miniStream.size());
  for (size_t i = 0; i < streams.size(); ++i)
    PutEntry(directory.data() + (i + 1) * kEntrySize, streams[i].name, kStream, left[i + 1], right[i + 1], kNoStream,
             starts[i], streams[i].data.size());
  uint32_t directoryStart = layout.AddChain(directory);

  // The allocation table covers every sector, itself and its index sectors included.
  size_t used = layout.Fat().size();
  size_t fatSectors = 1, difatSectors = 0;
  for (;;) {
    difatSectors = fatSectors > kHeaderDifatEntries ? (fatSectors - kHeaderDifatEntries + perFatSector - 2) / (perFatSector - 1) : 0;
    if (fatSectors * perFatSector >= used + fatSectors + difatSectors) break;
    ++fatSectors;
  }
  std::vector<uint32_t>& fat = layout.Fat();
  uint32_t fatStart = uint32_t(fat.size());
  fat.insert(fat.end(), fatSectors, kFatSector);
  uint32_t difatStart = uint32_t(fat.size());
  fat.insert(fat.end(), difatSectors, kDifatSector);
  fat.resize(fatSectors * perFatSector, kFree);

  Bytes& body = layout.Body();
  for (uint32_t value : fat) {
    uint8_t word[4];
    Put32(word, value);
    body.insert(body.end(), word, word + 4);
  }
  std::vector<uint32_t> fatIds(fatSectors);
  for (size_t i = 0; i < fatSectors; ++i) fatIds[i] = uint32_t(fatStart + i);
  for (size_t d = 0; d < difatSectors; ++d) {
    Bytes sector(sectorSize, 0xFF);
    for (uint32_t k = 0; k < perFatSector - 1; ++k) {
      size_t index = kHeaderDifatEntries + d * (perFatSector - 1) + k;
      if (index < fatIds.size()) Put32(sector.data() + 4 * k, fatIds[index]);
    }
    Put32(sector.data() + 4 * (perFatSector - 1), d + 1 < difatSectors ? uint32_t(difatStart + d + 1) : kEndOfChain);
    body.insert(body.end(), sector.begin(), sector.end());
  }

  Bytes file(sectorSize, 0);
  uint8_t* h = file.data();
  std::memcpy(h, kSignature, sizeof kSignature);
  Put16(h + 0x18, 0x003E);
  Put16(h + 0x1A, sectorSize == 512 ? 3 : 4);
  Put16(h + 0x1C, 0xFFFE);
  Put16(h + 0x1E, sectorSize == 512 ? 9 : 12);
  Put16(h + 0x20, 6);
  Put32(h + 0x28, sectorSize == 512 ? 0 : uint32_t(dirSectors));
  Put32(h + 0x2C, uint32_t(fatSectors));
  Put32(h + 0x30, directoryStart);
  Put32(h + 0x38, kMiniStreamCutoff);
  Put32(h + 0x3C, miniFatSectors ? miniFatStart : kEndOfChain);
  Put32(h + 0x40, uint32_t(miniFatSectors));
  Put32(h + 0x44, difatSectors ? difatStart : kEndOfChain);
  Put32(h + 0x48, uint32_t(difatSectors));
  for (int i = 0; i < kHeaderDifatEntries; ++i) Put32(h + 0x4C + 4 * i, size_t(i) < fatIds.size() ? fatIds[i] : kFree);
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

}  // namespace xls
