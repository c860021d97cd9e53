#pragma once
// The texts of a workbook's cells: the shared strings read from the file and the texts written
// since, each stored once.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace xls {

// A change of font from a character position on (a rich text run).
struct FormatRun {
  uint16_t firstChar = 0;
  uint16_t font = 0;
  bool operator==(const FormatRun&) const = default;
};

struct RichText {
  std::string text;  // UTF-8
  std::vector<FormatRun> runs;
};

class StringPool {
 public:
  // Adds a text read from the file (kept as it is, also when it repeats); returns its index.
  uint32_t AddRead(RichText text);
  // The index of a plain text, added when new.
  uint32_t Intern(std::string_view text);

  const RichText& At(uint32_t index) const { return entries_.at(index); }
  size_t Size() const { return entries_.size(); }

 private:
  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };

  std::vector<RichText> entries_;
  std::unordered_map<std::string, uint32_t, TextHash, std::equal_to<>> plainIndex_;
};

}  // namespace xls
