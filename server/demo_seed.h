#pragma once
// Demo data for a new register: medical organisations with their user accounts, the 16
// kinds of place, a few hundred cases from 2015 on, and the global option "version" = "1.8".
// A database that already has medical organisations is left as it is.

#include <string_view>
#include <vector>

#include "database.h"

struct DemoAccount {
  std::string_view MOName;
  std::string_view Login;     // the user's logon name and the MO's Login
  std::string_view Password;
};

const std::vector<DemoAccount>& DemoAccounts();

// Returns whether it filled the database.
bool SeedDemoData(Database& db);
