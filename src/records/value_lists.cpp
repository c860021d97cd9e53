/*
 * Asks the REST model for the select of one column, runs it through the REST client and copies
 * that column's texts row by row into the list.
 */
#include "records/value_lists.h"

#include "records/connection.h"

void FillValueList(const TableDef& Table, QStringList& List, const QString& Field, bool Distinct,
                   const QString& Where) {
  List.clear();
  ClientConnection& connection = Connection();
  if (!connection.RestClient || !connection.RestModel) return;
  // The alias keeps the column's own name, so the lookup by Field below also finds the trimmed
  // values.
  const QString select =
      Distinct ? QStringLiteral("distinct trim(") + Field + QStringLiteral(") as ") + Field : Field;
  const std::unique_ptr<TSQLTableJSON> table =
      connection.RestClient->ExecuteList(connection.RestModel->SQLFromSelectWhere(Table, select, Where));
  if (!table) return;
  const QByteArray fieldName = Field.toUtf8();
  const int field = table->FieldIndex(std::string_view(fieldName.constData(), static_cast<size_t>(fieldName.size())));
  // A result without that column leaves List empty.
  if (field < 0) return;
  for (int row = 1; row <= table->RowCount(); ++row) {
    const QString value = table->GetString(row, field);
    // A list of every row keeps its empty values: an item's index gives its row.
    if (!Distinct || !value.isEmpty()) List.append(value);
  }
}
