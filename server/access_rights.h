#pragma once
// The rights of a user group, kept in AuthGroup.AccessRights as
// "<flags>,<GET tables>,<POST tables>,<PUT tables>,<DELETE tables>": each table list is a
// comma-separated list of 1-based model table indexes or ranges ("3-256"), closed by "0".

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>

enum class TableRight { Read, Create, Update, Delete };

class AccessRights {
 public:
  // The flags this server acts on; 2 (interface services), 8 (DELETE with a WHERE in the URL)
  // and 64 (a user may change its own password) stand for calls it does not offer.
  static constexpr uint32_t kRunAnySql = 1;
  static constexpr uint32_t kSqlInUrl = 4;
  static constexpr uint32_t kOneSessionPerUser = 16;
  static constexpr uint32_t kSelectWithoutTable = 32;

  // Throws std::invalid_argument when the text is not in the form above.
  static AccessRights Parse(std::string_view text);

  bool Has(uint32_t flag) const { return (flags_ & flag) != 0; }
  // `tableIndex` is the 1-based index of the table in the model.
  bool Allows(TableRight right, int tableIndex) const;
  // The part of the rights a list query depends on (the tables it may read, and whether it may
  // read other tables), as text: equal texts, equal decisions.
  std::string ReadKey() const;

 private:
  static constexpr int kMaxTables = 256;
  uint32_t flags_ = 0;
  std::bitset<kMaxTables + 1> tables_[4];
};

// The IDs of the first two groups created with a new database.
inline constexpr int64_t kAdminGroupId = 1;
inline constexpr int64_t kSupervisorGroupId = 2;

// The rights texts of the four groups created with a new database.
inline constexpr std::string_view kAdminRights = "47,1-256,0,1-256,0,1-256,0,1-256,0";
inline constexpr std::string_view kSupervisorRights = "46,1-256,0,3-256,0,3-256,0,3-256,0";
inline constexpr std::string_view kUserRights = "14,3-256,0,3-256,0,3-256,0,3-256,0";
inline constexpr std::string_view kGuestRights = "0,3-256,0,0,0,0";
