/*
 * Reads one record by a formatted condition and writes it back. Retrieving resets the ID first, so
 * an ID of zero afterwards means no row matched, and UpdateOrAdd then adds instead of updating.
 */
#include "ui/settings/mo_record_lookup.h"

#include <stdexcept>

#include "platform/rest/record_json.h"
#include "records/connection.h"

namespace {

// Every call needs a live REST client; without one it raises instead of dereferencing null.
TSQLRestClientURI& Client() {
  TSQLRestClientURI* client = Connection().RestClient.get();
  if (!client) throw std::runtime_error("Нет соединения с сервером");
  return *client;
}

}  // namespace

void RetrieveOrRaise(TSQLRecord& record, const QString& whereTemplate, std::initializer_list<SqlValue> values) {
  // The ID is reset so that a record reused from an earlier lookup is not taken as found when no
  // row matches.
  record.ID = 0;
  const auto table =
      Client().ExecuteList(TSQLRestClientURI::RetrieveSQL(record.Table(), FormatSQL(whereTemplate, values)));
  if (!table) throw ERecordWrite("Ошибка при чтении записи с сервера");
  // Only row 1 fills the record; any further matching rows are ignored.
  if (table->RowCount() >= 1) FillRecordFromRow(record, *table, 1);
}

void UpdateOrAdd(TSQLRecord& record) {
  if (record.ID != 0) {
    if (!Client().Update(record)) throw ERecordWrite("Ошибка при изменении записи");
  } else if (Client().Add(record) == 0) {
    throw ERecordWrite("Ошибка при добавления записи");
  }
}
