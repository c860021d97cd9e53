#pragma once
// An HTTP/1.1 request as received and the answer to it.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "byte_budget.h"

struct HttpRequest {
  std::string Method;
  std::string Target;  // the request target exactly as sent
  int MinorVersion = 1;
  std::vector<std::pair<std::string, std::string>> Headers;
  std::string Body;
  std::string RemoteAddress;                          // the client's IP address, e.g. "127.0.0.1"
  std::chrono::steady_clock::time_point ReceivedAt;  // when the whole request had arrived
  // Set when the request is handled again after AwaitsWake: what its first handling proved
  // (HttpResponse::Proven).
  std::optional<uint32_t> Proven;

  // The first header of that name regardless of ASCII case; nullptr when there is none.
  const std::string* FindHeader(std::string_view name) const;
  bool WantsKeepAlive() const;
};

inline constexpr std::string_view kJsonContentType = "application/json; charset=UTF-8";

// A large body that several answers and the list cache share without copies, holding its share
// of the answers' memory budget as long as it lives.
struct SharedBody {
  std::string Text;
  BudgetShare Share;
};

struct HttpResponse {
  int Status = 200;
  std::string ContentType = std::string(kJsonContentType);
  std::vector<std::pair<std::string, std::string>> Headers;
  std::string Body;
  std::shared_ptr<const SharedBody> Shared;  // when set, the body instead of Body
  // Set: the request is not answered yet but handled again at that time, without holding a
  // worker meanwhile; the other members are ignored.
  std::optional<std::chrono::steady_clock::time_point> HandleAgainAt;
  // Set: the request is not answered yet but handled again when HttpServer::WakeHeld next
  // reaches it, or at HandleAgainAt when that comes first, without holding a worker meanwhile;
  // the other members but Proven are ignored.
  bool AwaitsWake = false;
  // With AwaitsWake: what the handling proved of the request (the session its signature names),
  // handed back with it so that it is not judged again.
  std::optional<uint32_t> Proven;

  std::string_view BodyText() const { return Shared ? std::string_view(Shared->Text) : std::string_view(Body); }
};

// True when the text holds nothing but blanks, tabs and line breaks.
inline bool IsBlank(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

// A header value, or an item of a listed one, without the blanks and tabs around it.
std::string_view TrimHeaderValue(std::string_view text);

// The status line and headers, ending with the blank line.
std::string ResponseHead(const HttpResponse& response, bool keepAlive, int minorVersion);
