#pragma once
// The record base of the REST framework. A record class binds its members to the columns of
// its table definition, in declaration order, so that a mapper can read and write them by name.

#include <QString>
#include <QtGlobal>
#include <string_view>

#include "platform/rest/protocol/table_definition.h"

using TDateTime = double;    // days since 1899-12-30, time as the fraction; 0 = not set
using TTimeLog = qint64;     // packed date-time, see date_codec.h
using TModTime = TTimeLog;
using TCreateTime = TTimeLog;

// Receives every simple column of a record with a reference to the member that holds it.
// Text -> QString; Integer and Enumeration -> qint32; Real and DateTime -> double;
// Boolean -> bool; ModTime, CreateTime and Reference -> qint64.
class FieldBinder {
 public:
  virtual ~FieldBinder() = default;
  virtual void Bind(std::string_view name, QString& value) = 0;
  virtual void Bind(std::string_view name, qint32& value) = 0;
  virtual void Bind(std::string_view name, qint64& value) = 0;
  virtual void Bind(std::string_view name, double& value) = 0;
  virtual void Bind(std::string_view name, bool& value) = 0;
};

class TSQLRecord {
 public:
  virtual ~TSQLRecord() = default;
  qint64 ID = 0;
  virtual const TableDef& Table() const = 0;
  virtual void BindFields(FieldBinder& binder) = 0;
};
