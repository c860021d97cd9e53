#pragma once
// The register's tables as the server keeps them: the client's model, in its order, with
// AuthUser carrying the register's own user columns.

#include <string_view>

#include "records/record_schema.h"

// 1-based index of the model table named `name` regardless of ASCII case; 0 when none.
int ModelTableIndex(std::string_view name);
// The table of a 1-based model index.
const TableDef& ServerTable(int tableIndex);
int ModelTableCount();

// The model table a reference column points to (AuthUser.GroupRights -> AuthGroup,
// AuthUser.MO -> MO); 0 for a column that is no reference.
int ReferencedTableIndex(const TableDef& table, const ColumnDef& column);
