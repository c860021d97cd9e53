#pragma once
// The parameters of a URL's query, decoded (+ as a blank, %XX); names are matched
// regardless of ASCII case.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QueryParameters {
 public:
  // `query` is the text after "?", without it.
  explicit QueryParameters(std::string_view query);

  // The first value of that name; nothing when the parameter is absent.
  std::optional<std::string> Get(std::string_view name) const;
  bool Has(std::string_view name) const { return Get(name).has_value(); }

 private:
  std::vector<std::pair<std::string, std::string>> parameters_;
};
