#pragma once
// Makes a database file ready to serve: the register's tables when missing, the four user
// groups with a new AuthGroup table, and the administrator account "Admin" with the
// configured password (only its hash is stored).

#include <string_view>

#include "database.h"

inline constexpr std::string_view kAdminLogonName = "Admin";

// Throws SqliteError when the file cannot be read or written.
void PrepareDatabase(Database& db, std::string_view adminPassword);
