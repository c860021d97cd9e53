/*
 * Reads the ID in row Row of the connection's case-list table and fetches that case through the
 * REST client.
 */
#include "platform/format/conversions.h"
#include "records/connection.h"
#include "records/record_lookup.h"
#include "records/record_types.h"

std::unique_ptr<TSQLRecs> TSQLRecs::GetCurrent(int Row) {
  const ClientConnection& connection = Connection();
  const TSQLTableJSON* table = connection.CaseListTable.get();
  QString text;
  if (table) {
    const int field = table->FieldIndex("id");
    // Rows count from 1: as unsigned, Row 0 becomes a huge value, so it fails like a row past
    // RowCount and text stays empty.
    if (field >= 0 && static_cast<unsigned>(Row - 1) < static_cast<unsigned>(table->RowCount())) {
      text = table->GetString(Row, field);
    }
  }
  const int id = StrToInt(text);
  auto record = std::make_unique<TSQLRecs>();
  RaiseIfReadFailed(RestClientOrRaise().Retrieve(id, *record));
  return record;
}
