#pragma once
// What a URL asks for. The URL is the request target without its leading "/", exactly as
// sent: "root/MO/17?x=1".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct Route {
  enum class Kind {
    Sql,          // root
    Table,        // root/<Table>
    Record,       // root/<Table>/<ID>
    RecordField,  // root/<Table>/<ID>/<name> or root/<Table>/<name>/<ID>
    Service,      // root/<Service>[/...] or root/<Table>/<Service>
  };
  enum class ServiceName { None, Timestamp, Auth, CacheFlush, Batch };

  Kind Type = Kind::Sql;
  ServiceName Service = ServiceName::None;
  int TableIndex = 0;       // 1-based model index; 0 for none
  std::string TableName;    // as written in the URL
  int64_t Id = 0;
  std::string Name;         // the field name of a RecordField
  std::string ServicePath;  // what follows root/<Service>/ (e.g. "_ping_")
  std::string Query;        // the text after "?", without it
};

// Splits a URL whose root matches "root" regardless of case (followed by the end, "/" or
// "?"); nothing when the root does not match. Throws HttpError 400 for a path that names no
// table or service.
std::optional<Route> ParseRoute(std::string_view url);
