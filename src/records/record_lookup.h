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
class ERecordError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A read that got no usable answer.
class ERecordRead : public ERecordError {
 public:
  using ERecordError::ERecordError;
};

// A write (an addition, an update, a deletion, an import) that the server refused.
class ERecordWrite : public ERecordError {
 public:
  using ERecordError::ERecordError;
};

// The text of a read that got no usable answer.
inline constexpr const char* RecordReadErrorText = "Ошибка при чтении записи с сервера";

// The connection's REST client; raises ERecordError when there is none.
TSQLRestClientURI& RestClientOrRaise();

// Raises ERecordRead with RecordReadErrorText when the retrieval got no usable answer.
void RaiseIfReadFailed(RetrieveResult result);

// The first row matching the condition, with the "?" marks replaced by the inlined values;
// record.ID stays 0 when no row matches. Raises ERecordRead when the server gave no answer.
void RetrieveOrRaise(TSQLRecord& record, const QString& whereTemplate, std::initializer_list<SqlValue> values);

// Adds the record; raises ERecordWrite with "Ошибка при добавления записи" when the server
// refused.
void AddOrRaise(TSQLRecord& record);

// Updates the record's row; raises ERecordWrite with "Ошибка при изменении записи" when the
// server refused (also when it has no such row).
void UpdateOrRaise(TSQLRecord& record);

// Updates the record when it has an ID, adds it otherwise, as UpdateOrRaise and AddOrRaise.
void UpdateOrAdd(TSQLRecord& record);
