/*
 * Collects batch commands as a comma-separated fragment of a JSON array in commands_, which Body
 * wraps with the table name and an optional transaction prefix. Add and Update stamp the record
 * from the client's ServerTimestamp, which can itself send a synchronisation request, before
 * serialising it.
 */
#include "platform/rest/rest_batch.h"

#include "platform/rest/record_json.h"
#include "platform/rest/rest_client.h"

TSQLRestBatch::TSQLRestBatch(TSQLRestClientURI& rest, const TableDef& table, int automaticTransactionPerRow)
    : rest_(rest), table_(table), automaticTransactionPerRow_(automaticTransactionPerRow) {}

int TSQLRestBatch::Add(TSQLRecord& record) {
  SetRecordTimes(record, rest_.ServerTimestamp(), true);
  return Append("POST", RecordToJson(record));
}

int TSQLRestBatch::Update(TSQLRecord& record) {
  SetRecordTimes(record, rest_.ServerTimestamp(), false);
  return Append("PUT", RecordToJson(record, true));
}

int TSQLRestBatch::Delete(qint64 id) { return Append("DELETE", std::to_string(id)); }

int TSQLRestBatch::Append(const char* command, const std::string& value) {
  // A comma only goes between entries; the returned index is taken before the increment, so the
  // first command is 0.
  if (!commands_.empty()) commands_ += ',';
  commands_ += '"';
  commands_ += command;
  commands_ += "\",";
  commands_ += value;
  return count_++;
}

std::string TSQLRestBatch::Body() const {
  std::string body = "{\"";
  body.append(table_.Name);
  body += "\":[";
  // An empty batch gets no transaction prefix, so its array stays [].
  if (count_ > 0) {
    if (automaticTransactionPerRow_ > 0) {
      body += "\"automaticTransactionPerRow\",";
      body += std::to_string(automaticTransactionPerRow_);
      body += ',';
    }
    body += commands_;
  }
  body += "]}";
  return body;
}
