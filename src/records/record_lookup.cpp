/*
 * Wraps the connection's REST client so that a missing connection, a failed read and a refused
 * write each raise an ERecordError subtype instead of returning a flag. The look-up, update and
 * add helpers all reach the client through RestClientOrRaise.
 */
#include "records/record_lookup.h"

#include "records/connection.h"

TSQLRestClientURI& RestClientOrRaise() {
  TSQLRestClientURI* client = Connection().RestClient.get();
  if (!client) throw ERecordError("Нет соединения с сервером");
  return *client;
}

void RaiseIfReadFailed(RetrieveResult result) {
  if (result.Failed()) throw ERecordRead(RecordReadErrorText);
}

void RetrieveOrRaise(TSQLRecord& record, const QString& whereTemplate, std::initializer_list<SqlValue> values) {
  RaiseIfReadFailed(RestClientOrRaise().Retrieve(whereTemplate, values, record));
}

void AddOrRaise(TSQLRecord& record) {
  // Add returns 0 when the server did not add the row.
  if (RestClientOrRaise().Add(record) == 0) throw ERecordWrite("Ошибка при добавления записи");
}

void UpdateOrRaise(TSQLRecord& record) {
  if (!RestClientOrRaise().Update(record)) throw ERecordWrite("Ошибка при изменении записи");
}

void UpdateOrAdd(TSQLRecord& record) {
  // An ID of 0 marks a record that a look-up did not find.
  if (record.ID != 0) {
    UpdateOrRaise(record);
  } else {
    AddOrRaise(record);
  }
}
