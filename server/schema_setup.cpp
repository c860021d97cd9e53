/*
 * Readies the database inside InTransaction. It creates every model table and two unique indexes,
 * then the default groups, then the administrator. CreateGroups acts only on an empty AuthGroup
 * table. SetAdministrator updates the Admin row and inserts one only when the update matched
 * nothing.
 */
#include "schema_setup.h"

#include "access_rights.h"
#include "model_tables.h"
#include "platform/rest/protocol/authentication.h"

namespace {

struct DefaultGroup {
  int64_t Id;
  std::string_view Ident;
  int TimeoutMinutes;
  std::string_view Rights;
};

// The first two ids come from constants, while User and Guest are fixed at 3 and 4. Session
// timeouts are in minutes.
constexpr DefaultGroup kGroups[] = {
    {kAdminGroupId, "Admin", 10, kAdminRights},
    {kSupervisorGroupId, "Supervisor", 60, kSupervisorRights},
    {3, "User", 60, kUserRights},
    {4, "Guest", 60, kGuestRights},
};

constexpr int64_t kAdminRole = 2;  // the user role "administrator"

std::string CreateTableSql(const TableDef& table) {
  // Every table starts with an ID INTEGER PRIMARY KEY AUTOINCREMENT column. IF NOT EXISTS leaves
  // an existing table, columns included, as it is.
  std::string sql = "CREATE TABLE IF NOT EXISTS " + std::string(table.Name) + " (ID INTEGER PRIMARY KEY AUTOINCREMENT";
  for (const ColumnDef& column : table.Columns) {
    sql += ", ";
    sql += column.Name;
    sql += ' ';
    sql += SqliteColumnType(column.Type);
  }
  sql += ')';
  return sql;
}

void CreateGroups(Database& db) {
  Statement count = db.Prepare("SELECT count(*) FROM AuthGroup");
  count.Step();
  // Any row at all counts as set up, so existing groups are never changed or completed.
  if (count.ColumnInteger(0) > 0) return;
  Statement insert = db.Prepare("INSERT INTO AuthGroup (ID,Ident,SessionTimeout,AccessRights) VALUES (?,?,?,?)");
  for (const DefaultGroup& group : kGroups) {
    insert.Bind(1, group.Id);
    insert.Bind(2, group.Ident);
    insert.Bind(3, int64_t{group.TimeoutMinutes});
    insert.Bind(4, group.Rights);
    insert.Step();
    insert.Reset();
  }
}

void SetAdministrator(Database& db, std::string_view password) {
  const std::string hash = protocol::PasswordHashHexa(password);
  Statement update = db.Prepare("UPDATE AuthUser SET PasswordHashHexa=?, GroupRights=? WHERE LogonName=?");
  update.Bind(1, hash);
  update.Bind(2, kAdminGroupId);
  update.Bind(3, kAdminLogonName);
  update.Step();
  // Zero changed rows means no Admin exists yet. Otherwise each start has just reset Admin's
  // password hash and group to the configured ones.
  if (db.Changes() > 0) return;
  Statement insert = db.Prepare(
      "INSERT INTO AuthUser (LogonName,DisplayName,PasswordHashHexa,GroupRights,MO,Role,MOReadOnly,DateB,DateE) "
      "VALUES (?,?,?,?,0,?,0,'','')");
  insert.Bind(1, kAdminLogonName);
  insert.Bind(2, kAdminLogonName);
  insert.Bind(3, hash);
  insert.Bind(4, kAdminGroupId);
  insert.Bind(5, kAdminRole);
  insert.Step();
}

}  // namespace

void PrepareDatabase(Database& db, std::string_view adminPassword) {
  InTransaction(db, [&] {
    for (int index = 1; index <= ModelTableCount(); ++index) {
      db.Exec(CreateTableSql(ServerTable(index)).c_str());
    }
    db.Exec("CREATE UNIQUE INDEX IF NOT EXISTS AuthUserLogonName ON AuthUser(LogonName)");
    db.Exec("CREATE UNIQUE INDEX IF NOT EXISTS AuthGroupIdent ON AuthGroup(Ident)");
    CreateGroups(db);
    SetAdministrator(db, adminPassword);
  });
}
