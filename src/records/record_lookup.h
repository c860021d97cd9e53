#pragma once
// Records read and written where a failure must reach the user: the records kept once per MO
// (an option, stocks, treatments, a day's work mark) are looked up by condition, then updated
// when found or added otherwise. A failed look-up is an error, not "no record".

#include <QString>
#include <initializer_list>
#include <stdexcept>

#include "platform/rest/rest_client.h"
#include "platform/rest/sql_inline.h"
#include "platform/rest/sql_record.h"

// A record that could not be read or written; the page that raised it keeps what was typed.
class ERecordWrite : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The text of a read that got no usable answer.
inline constexpr const char* RecordReadErrorText = "Ошибка при чтении записи с сервера";

// The connection's REST client; raises ERecordWrite when there is none.
TSQLRestClientURI& RestClientOrRaise();

// Raises ERecordWrite with RecordReadErrorText when the retrieval got no usable answer.
void RaiseIfReadFailed(RetrieveResult result);

// The first row matching the condition, with the "?" marks replaced by the inlined values;
// record.ID stays 0 when no row matches. Raises ERecordWrite when the server gave no answer.
void RetrieveOrRaise(TSQLRecord& record, const QString& whereTemplate, std::initializer_list<SqlValue> values);

// Updates the record when it has an ID, adds it otherwise. Raises ERecordWrite with
// "Ошибка при изменении записи" or "Ошибка при добавления записи" when the server refused.
void UpdateOrAdd(TSQLRecord& record);
