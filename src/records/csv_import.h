#pragma once
// The maintenance import of the register's reference data from the CSV files of the data
// folder: medical organisations and kinds of place by key, users as new accounts.

#include <QString>
#include <functional>
#include <memory>

#include "platform/rest/rest_client.h"
#include "records/record_types.h"

using RecordFactory = std::function<std::unique_ptr<TSQLRecord>()>;

// One row of the record's table per key of the lines after the header: field i, upper-cased
// (and dequoted when Dequote), goes to simple column i, and field 0 is the key. The row whose
// KeyField equals the key is updated, otherwise a row is added; a key met again in the file
// names the same row, which takes the values of the key's last line. Every row goes in one
// batch that commits every RowsPerTransaction rows. A file that cannot be read or a field that
// does not convert raises before anything is sent, and so does a key that cannot be looked up
// (ERecordRead); a batch or row the server refused raises ERecordWrite.
void ImportCSV(TSQLRestClientURI& Rest, const RecordFactory& NewRecord, const QString& FileName, bool Dequote,
               int RowsPerTransaction, const QString& KeyField);

template <class TRecord>
void ImportCSV(TSQLRestClientURI& Rest, const QString& FileName, bool Dequote, int RowsPerTransaction,
               const QString& KeyField) {
  ImportCSV(Rest, [] { return std::make_unique<TRecord>(); }, FileName, Dequote, RowsPerTransaction, KeyField);
}

// One new user account per line after the header: display name; logon name; password;
// group ID; MO ID; role ordinal. Only the password's hash is sent. Raises before anything is
// sent when the file cannot be read or a number does not convert; raises ERecordWrite when
// the server refused the batch or any of its accounts.
void ImportLogins(const QString& FileName);

// Sets the simple columns of the record, in declaration order, from texts converted to each
// column's type (missing texts count as empty); raises EConvertError for a text that does not
// convert.
void AssignColumnTexts(TSQLRecord& record, const QStringList& texts);
