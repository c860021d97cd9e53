/*
 * Builds each request's log line and writes it to stderr. LoggableUrl keeps only the part of the
 * URL its session signature signs, replaces the value of each secret query parameter with ***, and
 * escapes control bytes as \xHH so one request stays on one line. LogRequest joins method, URL,
 * status and time, and writes the line with a single fwrite.
 */
#include "request_log.h"

#include <cstdio>

#include "platform/rest/protocol/url_signature.h"
#include "records/record_schema.h"

namespace {

// Matched regardless of ASCII case, so "password=" is masked as well as "Password=".
bool IsSecretParameter(std::string_view name) {
  return EqualsIgnoringAsciiCase(name, "Password") || EqualsIgnoringAsciiCase(name, "ClientNonce") ||
         EqualsIgnoringAsciiCase(name, "session_signature");
}

void AppendPrintable(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    // Bytes below space, and DEL, become \x and two upper-case hex digits: a line feed (0x0A)
    // becomes \x0A. Bytes 0x80 and above pass unchanged.
    if (c < 0x20 || c == 0x7f) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
}

}  // namespace

std::string LoggableUrl(std::string_view url) {
  std::string_view withoutSignature = url;
  // When ParseSessionSignature finds a signature, only its signed part is kept, with any leading
  // "/" put back. Otherwise the whole URL is used.
  const std::string signedPart = [&] {
    const std::string_view unslashed = url.starts_with('/') ? url.substr(1) : url;
    const auto signature = protocol::ParseSessionSignature(unslashed);
    return signature ? (url.starts_with('/') ? "/" : "") + signature->SignedPart : std::string(url);
  }();
  withoutSignature = signedPart;

  std::string out;
  const size_t question = withoutSignature.find('?');
  AppendPrintable(out, withoutSignature.substr(0, question));
  if (question == std::string_view::npos) return out;
  std::string_view query = withoutSignature.substr(question + 1);
  char separator = '?';
  while (!query.empty()) {
    const size_t end = query.find('&');
    const std::string_view item = query.substr(0, end);
    const size_t equals = item.find('=');
    const std::string_view name = item.substr(0, equals);
    // Items are joined again with "?" before the first and "&" after it. An item without "=" is
    // written as its name alone.
    out += separator;
    separator = '&';
    AppendPrintable(out, name);
    if (equals != std::string_view::npos) {
      out += '=';
      // Only the value is masked: "Password=x&Name=y" logs as "Password=***&Name=y".
      if (IsSecretParameter(name)) {
        out += "***";
      } else {
        AppendPrintable(out, item.substr(equals + 1));
      }
    }
    if (end == std::string_view::npos) break;
    query.remove_prefix(end + 1);
  }
  return out;
}

void LogRequest(std::string_view method, std::string_view url, int status, double milliseconds,
                std::string_view detail) {
  std::string line;
  AppendPrintable(line, method);
  line += ' ';
  line += LoggableUrl(url);
  char figures[48];
  std::snprintf(figures, sizeof figures, " %d %.1fms", status, milliseconds);
  line += figures;
  if (!detail.empty()) {
    line += " (";
    AppendPrintable(line, detail);
    line += ')';
  }
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
}
