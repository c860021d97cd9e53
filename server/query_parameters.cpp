/*
 * Splits a query on '&' and then on the first '=', decodes each name and value, and keeps the
 * pairs in order, so Get returns the first match.
 */
#include "query_parameters.h"

#include "platform/rest/protocol/url_encoding.h"
#include "records/record_schema.h"

QueryParameters::QueryParameters(std::string_view query) {
  size_t start = 0;
  while (start < query.size()) {
    size_t end = query.find('&', start);
    // Without a trailing item the last one runs to the end; "a=1&" stops after "a" because start
    // then equals the size.
    if (end == std::string_view::npos) end = query.size();
    const std::string_view item = query.substr(start, end - start);
    const size_t equals = item.find('=');
    // An item without '=', such as "flag", is stored with an empty value, so Has is true and Get
    // gives "".
    if (equals == std::string_view::npos) {
      parameters_.emplace_back(protocol::UrlDecode(item), std::string());
    } else {
      parameters_.emplace_back(protocol::UrlDecode(item.substr(0, equals)), protocol::UrlDecode(item.substr(equals + 1)));
    }
    start = end + 1;
  }
}

std::optional<std::string> QueryParameters::Get(std::string_view name) const {
  for (const auto& [key, value] : parameters_) {
    if (EqualsIgnoringAsciiCase(key, name)) return value;
  }
  return std::nullopt;
}
