/*
 * Holds a model's URI root and its table definitions, and builds SELECT statements from a table's
 * name and an optional condition that may carry its own clause.
 */
#include "platform/rest/rest_model.h"

#include <utility>

TSQLModel::TSQLModel(std::vector<const TableDef*> tables, std::string root)
    : tables_(std::move(tables)), root_(std::move(root)) {}

QString TSQLModel::SQLFromSelectWhere(const TableDef& table, const QString& select, const QString& where) const {
  return QStringLiteral("SELECT ") + select + QStringLiteral(" FROM ") +
         QString::fromUtf8(table.Name.data(), static_cast<qsizetype>(table.Name.size())) + SQLFromWhere(where);
}

QString SQLFromWhere(const QString& where) {
  if (where.isEmpty()) return {};
  static const char* const kClauses[] = {"ORDER BY ", "GROUP BY ", "LIMIT ", "OFFSET ", "LEFT ",
                                         "RIGHT ",    "INNER ",    "OUTER ", "JOIN "};
  const QString start = where.trimmed();
  for (const char* clause : kClauses) {
    // The clause test uses the trimmed text, but the untrimmed condition is returned; for example,
    // "order by Name" becomes " order by Name".
    if (start.startsWith(QLatin1StringView(clause), Qt::CaseInsensitive)) return u' ' + where;
  }
  return QStringLiteral(" WHERE ") + where;
}
