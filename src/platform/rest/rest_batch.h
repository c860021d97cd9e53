#pragma once
// A batch of adds, updates and deletes on one table, sent in one request by
// TSQLRestClientURI::BatchSend.

#include <QtGlobal>
#include <string>

#include "platform/rest/sql_record.h"

class TSQLRestClientURI;

class TSQLRestBatch {
 public:
  // With `automaticTransactionPerRow` above 0 the server commits every that many rows.
  TSQLRestBatch(TSQLRestClientURI& rest, const TableDef& table, int automaticTransactionPerRow);

  // Each returns the command's index in the batch. Add and Update set the record's time
  // stamps from the server's clock first, as the single-record calls do.
  int Add(TSQLRecord& record);
  int Update(TSQLRecord& record);
  int Delete(qint64 id);

  int Count() const { return count_; }
  const TableDef& Table() const { return table_; }
  // {"<Table>":["automaticTransactionPerRow",n,"POST",{...},"PUT",{"RowID":5,...},"DELETE",7]};
  // an empty batch is {"<Table>":[]}.
  std::string Body() const;

 private:
  int Append(const char* command, const std::string& value);

  TSQLRestClientURI& rest_;
  const TableDef& table_;
  int automaticTransactionPerRow_;
  std::string commands_;
  int count_ = 0;
};
