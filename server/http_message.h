#pragma once
// An HTTP/1.1 request as received and the answer to it.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct HttpRequest {
  std::string Method;
  std::string Target;  // the request target exactly as sent
  int MinorVersion = 1;
  std::vector<std::pair<std::string, std::string>> Headers;
  std::string Body;

  // The first header of that name regardless of ASCII case; nullptr when there is none.
  const std::string* FindHeader(std::string_view name) const;
  bool WantsKeepAlive() const;
};

inline constexpr std::string_view kJsonContentType = "application/json; charset=UTF-8";

struct HttpResponse {
  int Status = 200;
  std::string ContentType = std::string(kJsonContentType);
  std::vector<std::pair<std::string, std::string>> Headers;
  std::string Body;
};

// True when the text holds nothing but blanks, tabs and line breaks.
inline bool IsBlank(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

// The status line and headers, ending with the blank line.
std::string ResponseHead(const HttpResponse& response, bool keepAlive, int minorVersion);
