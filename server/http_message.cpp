/*
 * Helpers for reading request headers and writing the head of an answer: header lookup that
 * ignores ASCII case, matching of tokens in comma lists to decide keep-alive, and the status line
 * and headers sent before the body.
 */
#include "http_message.h"

#include "http_error.h"
#include "records/record_schema.h"

std::string_view TrimHeaderValue(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

namespace {

bool HasToken(std::string_view value, std::string_view token) {
  size_t start = 0;
  // The `<=` lets the item after the last comma be checked. For "a,b" the items are "a" and "b",
  // then start becomes 4 and the loop ends. An empty value yields one empty item.
  while (start <= value.size()) {
    size_t end = value.find(',', start);
    if (end == std::string_view::npos) end = value.size();
    if (EqualsIgnoringAsciiCase(TrimHeaderValue(value.substr(start, end - start)), token)) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

const std::string* HttpRequest::FindHeader(std::string_view name) const {
  for (const auto& [key, value] : Headers) {
    if (EqualsIgnoringAsciiCase(key, name)) return &value;
  }
  return nullptr;
}

bool HttpRequest::WantsKeepAlive() const {
  const std::string* connection = FindHeader("Connection");
  // HTTP/1.0 keeps the connection only when the client asks for keep-alive; HTTP/1.1 keeps it
  // unless the client lists close.
  if (MinorVersion == 0) return connection && HasToken(*connection, "keep-alive");
  return !(connection && HasToken(*connection, "close"));
}

std::string ResponseHead(const HttpResponse& response, bool keepAlive, int minorVersion) {
  std::string head = minorVersion == 0 ? "HTTP/1.0 " : "HTTP/1.1 ";
  head += std::to_string(response.Status);
  head += ' ';
  head += ReasonPhrase(response.Status);
  head += "\r\nServer: register-server\r\nContent-Type: ";
  head += response.ContentType;
  head += "\r\nContent-Length: ";
  // The length comes from BodyText(), so it matches whichever of Body or Shared carries the body.
  head += std::to_string(response.BodyText().size());
  head += "\r\n";
  for (const auto& [name, value] : response.Headers) {
    head += name;
    head += ": ";
    head += value;
    head += "\r\n";
  }
  if (!keepAlive) {
    head += "Connection: close\r\n";
  } else if (minorVersion == 0) {
    head += "Connection: Keep-Alive\r\n";
  }
  head += "\r\n";
  return head;
}
