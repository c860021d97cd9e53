#pragma once
// Query-string values: A-Z a-z 0-9 - _ . kept, blank as "+", every other byte as %XX.

#include <string>
#include <string_view>

namespace protocol {

std::string UrlEncode(std::string_view value);
// "+" as a blank and %XX in either case; a malformed escape is kept as it stands.
std::string UrlDecode(std::string_view value);

}  // namespace protocol
