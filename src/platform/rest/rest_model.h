#pragma once
// The record model of a REST client: the root of its URIs and its tables in registration
// order.

#include <QString>
#include <string>
#include <vector>

#include "platform/rest/protocol/table_definition.h"

class TSQLModel {
 public:
  TSQLModel(std::vector<const TableDef*> tables, std::string root);

  const std::string& Root() const { return root_; }
  const std::vector<const TableDef*>& Tables() const { return tables_; }

  // "SELECT " + select + " FROM " + the table's name, with the WHERE clause of `where` when
  // it is not empty.
  QString SQLFromSelectWhere(const TableDef& table, const QString& select, const QString& where) const;

 private:
  std::vector<const TableDef*> tables_;
  std::string root_;
};

// " WHERE " + where, or " " + where when it already starts with a clause of its own
// (ORDER BY, GROUP BY, LIMIT, OFFSET, LEFT, RIGHT, INNER, OUTER, JOIN); empty for an empty
// condition.
QString SQLFromWhere(const QString& where);
