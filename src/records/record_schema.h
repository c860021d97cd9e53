#pragma once
// The register's tables: names, columns in declaration order (base classes' columns first)
// and column types. One definition for the client's JSON mapping and the server's schema.

#include "platform/rest/protocol/table_definition.h"

const TableDef& AuthUserTable();
const TableDef& AuthGroupTable();
const TableDef& MOTable();
const TableDef& OptionsTable();
const TableDef& RecsTable();
const TableDef& MestoUkusaTable();
const TableDef& WorkTable();
const TableDef& RemainingTable();
const TableDef& ObrabTable();
// The user account as the user import writes it: table AuthUser with the register's columns.
const TableDef& UserTable();

// The client's model, in registration order.
const std::vector<const TableDef*>& ModelTables();
// A model table by name regardless of ASCII case; nullptr when there is none.
const TableDef* FindModelTable(std::string_view name);
