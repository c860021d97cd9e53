/*
 * Parses a rights text with a small cursor-based Reader and answers checks from the flags and four
 * table bit sets. Parse reads the flags, then for each list reads indexes or ranges up to a
 * closing 0, setting one bit per table, and rejects any text left over.
 */
#include "access_rights.h"

#include <charconv>
#include <stdexcept>

namespace {

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  int Number() {
    int value = 0;
    const auto result = std::from_chars(text_.data() + pos_, text_.data() + text_.size(), value);
    // Anything that does not start with digits fails, and a leading minus passes from_chars but is
    // rejected here.
    if (result.ec != std::errc() || value < 0) Fail();
    pos_ = static_cast<size_t>(result.ptr - text_.data());
    return value;
  }
  bool Accept(char c) {
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  void Expect(char c) {
    if (!Accept(c)) Fail();
  }
  bool AtEnd() const { return pos_ == text_.size(); }
  [[noreturn]] void Fail() const {
    throw std::invalid_argument("malformed access rights \"" + std::string(text_) + "\"");
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

}  // namespace

AccessRights AccessRights::Parse(std::string_view text) {
  Reader reader(text);
  AccessRights rights;
  rights.flags_ = static_cast<uint32_t>(reader.Number());
  for (auto& tables : rights.tables_) {
    reader.Expect(',');
    for (;;) {
      const int first = reader.Number();
      if (first == 0) break;
      // "3-256," sets bits 3 to 256 and "5," only bit 5; a range that is reversed or goes above
      // 256 fails.
      const int last = reader.Accept('-') ? reader.Number() : first;
      if (last < first || last > kMaxTables) reader.Fail();
      for (int index = first; index <= last; ++index) tables.set(static_cast<size_t>(index));
      reader.Expect(',');
    }
  }
  if (!reader.AtEnd()) reader.Fail();
  return rights;
}

bool AccessRights::Allows(TableRight right, int tableIndex) const {
  if (tableIndex < 1 || tableIndex > kMaxTables) return false;
  return tables_[static_cast<int>(right)].test(static_cast<size_t>(tableIndex));
}

std::string AccessRights::ReadKey() const {
  // The key is "+" or "-" followed by the 257 read bits as '0' and '1'.
  return (Has(kSelectWithoutTable) ? "+" : "-") + tables_[static_cast<int>(TableRight::Read)].to_string();
}
