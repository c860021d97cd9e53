/*
 * Checks ParseRoute on URL texts without a leading slash. The first segment must be root in any
 * letter case. After it, a service name, a table with an optional id and field name, or a service
 * under a table selects the route kind. URLs outside root give nullopt, while unknown paths under
 * root throw HttpError.
 */
#include <gtest/gtest.h>

#include "http_error.h"
#include "route.h"

namespace {

using Kind = Route::Kind;
using Service = Route::ServiceName;

TEST(Route, UrlShapes) {
  struct Case {
    const char* url;
    Kind kind;
    Service service;
    int table;
    int64_t id;
    const char* name;
    const char* query;
  };
  // Table names match in any case yet give the same TableIndex, 5 for both recs and Recs.
  // TableName keeps the text as written, and a trailing slash after root or a service is ignored.
  const Case cases[] = {
      {"root", Kind::Sql, Service::None, 0, 0, "", ""},
      {"ROOT?sql=x", Kind::Sql, Service::None, 0, 0, "", "sql=x"},
      {"root/", Kind::Sql, Service::None, 0, 0, "", ""},
      {"root/Timestamp", Kind::Service, Service::Timestamp, 0, 0, "", ""},
      {"root/timestamp/", Kind::Service, Service::Timestamp, 0, 0, "", ""},
      {"root/Auth?UserName=Admin", Kind::Service, Service::Auth, 0, 0, "", "UserName=Admin"},
      {"root/CacheFlush/_ping_", Kind::Service, Service::CacheFlush, 0, 0, "", ""},
      {"root/Batch", Kind::Service, Service::Batch, 0, 0, "", ""},
      {"root/MO", Kind::Table, Service::None, 3, 0, "", ""},
      {"root/recs/17", Kind::Record, Service::None, 5, 17, "", ""},
      {"root/MO/Batch", Kind::Service, Service::Batch, 3, 0, "", ""},
      {"root/Recs/17/blob", Kind::RecordField, Service::None, 5, 17, "blob", ""},
      {"root/Recs/blob/17", Kind::RecordField, Service::None, 5, 17, "blob", ""},
      {"root/AuthUser/1/Data?x=1", Kind::RecordField, Service::None, 1, 1, "Data", "x=1"},
  };
  // The id and the field name may come in either order after the table, and the query is split off
  // at "?" in every route kind.
  for (const Case& c : cases) {
    const auto route = ParseRoute(c.url);
    ASSERT_TRUE(route) << c.url;
    EXPECT_EQ(route->Type, c.kind) << c.url;
    EXPECT_EQ(route->Service, c.service) << c.url;
    EXPECT_EQ(route->TableIndex, c.table) << c.url;
    EXPECT_EQ(route->Id, c.id) << c.url;
    EXPECT_EQ(route->Name, c.name) << c.url;
    EXPECT_EQ(route->Query, c.query) << c.url;
  }
  EXPECT_EQ(ParseRoute("root/CacheFlush/_ping_")->ServicePath, "_ping_");
  EXPECT_EQ(ParseRoute("root/recs/17")->TableName, "recs");
}

TEST(Route, OtherRootsAndUnknownPaths) {
  // A leading slash, a longer or shorter first word or another root all fail to match root.
  for (const char* url : {"", "roo", "rooted", "other/MO", "/root"}) EXPECT_EQ(ParseRoute(url), std::nullopt) << url;
  // Under root, a zero or negative id, an unknown word after a table or too many segments throw
  // instead.
  for (const char* url : {"root/Nothing", "root/MO/x", "root/MO/0", "root/MO/-1", "root/MO/1/2/3", "root/MO/a/b"}) {
    EXPECT_THROW(ParseRoute(url), HttpError) << url;
  }
}

}  // namespace
