#pragma once
// Standard Base64 with padding, as the protocol writes BLOB values.

#include <optional>
#include <string>
#include <string_view>

void AppendBase64(std::string& out, std::string_view bytes);
// Nothing when the text is not padded standard Base64.
std::optional<std::string> DecodeBase64(std::string_view text);
