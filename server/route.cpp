/*
 * Splits a URL into a Route. The root "root" is matched in any case, the query after "?" is cut
 * off, and up to three path segments are then read as a service, a table, a record ID or a field
 * name. Nothing is returned when the root does not match; HttpError 400 is thrown when the path
 * names nothing known.
 */
#include "route.h"

#include <vector>

#include "http_error.h"
#include "model_tables.h"
#include "positive_id.h"
#include "records/record_schema.h"

namespace {

constexpr std::string_view kRoot = "root";

Route::ServiceName ServiceOf(std::string_view name) {
  if (EqualsIgnoringAsciiCase(name, "Timestamp")) return Route::ServiceName::Timestamp;
  if (EqualsIgnoringAsciiCase(name, "Auth")) return Route::ServiceName::Auth;
  if (EqualsIgnoringAsciiCase(name, "CacheFlush")) return Route::ServiceName::CacheFlush;
  if (EqualsIgnoringAsciiCase(name, "Batch")) return Route::ServiceName::Batch;
  return Route::ServiceName::None;
}

// Every "/" splits, so empty segments are kept: "MO//1" gives "MO", "", "1", and a trailing "/"
// adds an empty last segment.
std::vector<std::string_view> Segments(std::string_view path) {
  std::vector<std::string_view> segments;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    segments.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return segments;
}

}  // namespace

std::optional<Route> ParseRoute(std::string_view url) {
  // Case-insensitive, so "ROOT/MO" matches, while "rootx" fails at the next check.
  if (url.size() < kRoot.size() || !EqualsIgnoringAsciiCase(url.substr(0, kRoot.size()), kRoot)) return std::nullopt;
  std::string_view rest = url.substr(kRoot.size());
  if (!rest.empty() && rest.front() != '/' && rest.front() != '?') return std::nullopt;

  Route route;
  const size_t question = rest.find('?');
  // The query is cut off first, so a "/" inside it never forms a segment.
  if (question != std::string_view::npos) {
    route.Query = std::string(rest.substr(question + 1));
    rest = rest.substr(0, question);
  }
  if (!rest.empty()) rest.remove_prefix(1);  // the "/" after the root
  if (rest.empty()) return route;

  const std::vector<std::string_view> segments = Segments(rest);
  // Service names are tried before table names. ServicePath keeps the rest as one text:
  // "Timestamp/_ping_" gives "_ping_".
  if (const Route::ServiceName service = ServiceOf(segments[0]); service != Route::ServiceName::None) {
    route.Type = Route::Kind::Service;
    route.Service = service;
    const size_t slash = rest.find('/');
    if (slash != std::string_view::npos) route.ServicePath = std::string(rest.substr(slash + 1));
    return route;
  }
  route.TableIndex = ModelTableIndex(segments[0]);
  if (route.TableIndex == 0) throw HttpError(400, {}, "no such table or service");
  route.TableName = std::string(segments[0]);
  if (segments.size() == 1) {
    route.Type = Route::Kind::Table;
    return route;
  }
  if (segments.size() == 2) {
    if (const auto id = PositiveId(segments[1])) {
      route.Type = Route::Kind::Record;
      route.Id = *id;
      return route;
    }
    route.Service = ServiceOf(segments[1]);
    if (route.Service == Route::ServiceName::None) throw HttpError(400, {}, "no such service");
    route.Type = Route::Kind::Service;
    return route;
  }
  if (segments.size() == 3) {
    const auto idFirst = PositiveId(segments[1]);
    const auto idLast = PositiveId(segments[2]);
    // The ID may come first or last. When both are IDs, the first wins and the last becomes the
    // name: "MO/17/5" gives Id 17 and Name "5".
    if (!idFirst && !idLast) throw HttpError(400, {}, "no record ID");
    route.Id = idFirst ? *idFirst : *idLast;
    const std::string_view name = idFirst ? segments[2] : segments[1];
    route.Service = ServiceOf(name);
    // A name that is a service makes a Service route carrying the Id; any other name is a field.
    route.Type = route.Service == Route::ServiceName::None ? Route::Kind::RecordField : Route::Kind::Service;
    route.Name = std::string(name);
    return route;
  }
  throw HttpError(400, {}, "too many path segments");
}
