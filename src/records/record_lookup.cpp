#include "records/record_lookup.h"

#include "records/connection.h"

TSQLRestClientURI& RestClientOrRaise() {
  TSQLRestClientURI* client = Connection().RestClient.get();
  if (!client) throw ERecordWrite("Нет соединения с сервером");
  return *client;
}

void RaiseIfReadFailed(RetrieveResult result) {
  if (result.Failed()) throw ERecordWrite(RecordReadErrorText);
}

void RetrieveOrRaise(TSQLRecord& record, const QString& whereTemplate, std::initializer_list<SqlValue> values) {
  RaiseIfReadFailed(RestClientOrRaise().Retrieve(whereTemplate, values, record));
}

void UpdateOrAdd(TSQLRecord& record) {
  if (record.ID != 0) {
    if (!RestClientOrRaise().Update(record)) throw ERecordWrite("Ошибка при изменении записи");
  } else if (RestClientOrRaise().Add(record) == 0) {
    throw ERecordWrite("Ошибка при добавления записи");
  }
}
