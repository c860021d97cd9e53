/*
 * Sends one HTTP/1.1 request at a time over a reused libcurl easy handle, to a base URL built once
 * from a checked host and port. Request sets every option again, runs the transfer synchronously
 * and returns a default HttpResponse with Status 0 when libcurl fails, the address is unusable or
 * there is no handle. OnBody collects the body with spare capacity for the JSON parse, OnHeader
 * keeps the final answer's Location, and OnProgress stops a stalled transfer. The transport owns
 * the handle and frees it in its destructor.
 */
#include "platform/rest/curl_transport.h"

#include <algorithm>
#include <chrono>
#include <mutex>

#include "platform/rest/result_table.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kUserAgent = "Mozilla/5.0 (Linux; Orvista REST client)";

// curl_global_init must run once per process before any easy handle is used; std::call_once keeps
// concurrent constructors from racing on it.
void InitializeCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Rejects every character that would change the URL's structure once pasted into it: controls,
// blank, non-ASCII, path, query, fragment, userinfo, brackets, backslash and percent. A colon
// passes, so an IPv6 address is accepted and bracketed by the constructor.
bool IsValidHost(const std::string& host) {
  if (host.empty()) return false;
  for (const unsigned char c : host) {
    if (c <= ' ' || c >= 0x7f || c == '/' || c == '?' || c == '#' || c == '@' || c == '[' || c == ']' ||
        c == '\\' || c == '%') {
      return false;
    }
  }
  return true;
}

// Accepts one to five decimal digits with a value from 1 to 65535: "0" and "65536" fail, while
// "080" passes as 80.
bool IsValidPort(const std::string& port) {
  if (port.empty() || port.size() > 5) return false;
  long value = 0;
  for (const char c : port) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return value > 0 && value <= 65535;
}

// Stops a transfer that moved no byte for longer than the send time-out while the request
// is going out, or the receive time-out while the answer is awaited.
struct IdleWatch {
  CURL* Curl = nullptr;
  long SendMs = 0;
  long ReceiveMs = 0;
  // -1 differs from any byte count libcurl reports, so the first call after connecting counts as
  // movement.
  curl_off_t LastUp = -1;
  curl_off_t LastDown = -1;
  Clock::time_point LastMove = Clock::now();
};

// A nonzero return makes libcurl abort the transfer. The idle clock restarts while pretransfer
// time is still 0 and whenever either byte count changed.
int OnProgress(void* data, curl_off_t downTotal, curl_off_t downNow, curl_off_t upTotal, curl_off_t upNow) {
  (void)downTotal;
  auto* watch = static_cast<IdleWatch*>(data);
  const Clock::time_point now = Clock::now();
  curl_off_t pretransfer = 0;
  curl_easy_getinfo(watch->Curl, CURLINFO_PRETRANSFER_TIME_T, &pretransfer);
  if (pretransfer == 0 || upNow != watch->LastUp || downNow != watch->LastDown) {
    // Still connecting (the connect time-out applies), or bytes moved.
    watch->LastUp = upNow;
    watch->LastDown = downNow;
    watch->LastMove = now;
    return 0;
  }
  // The send limit applies while the upload is unfinished and the receive limit applies otherwise.
  // With a 1000-byte body and 400 bytes sent the limit is SendMs; once all 1000 bytes are sent, or
  // with no body, it is ReceiveMs.
  const long limit = upTotal > 0 && upNow < upTotal ? watch->SendMs : watch->ReceiveMs;
  const auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(now - watch->LastMove).count();
  // Only an idle time strictly above the limit aborts the transfer.
  return idle > limit ? 1 : 0;
}

size_t OnBody(char* data, size_t size, size_t count, void* target) {
  auto* body = static_cast<std::string*>(target);
  const size_t bytes = size * count;
  // Keep room for the padding of the result table's parse, so that it needs no copy.
  const size_t needed = body->size() + bytes + kJsonPadding;
  // The capacity at least doubles, which keeps repeated appends amortized linear; returning the
  // whole byte count tells libcurl the chunk was taken.
  if (body->capacity() < needed) body->reserve(std::max(needed, body->capacity() * 2));
  body->append(data, bytes);
  return bytes;
}

bool StartsWithIgnoringCase(const std::string& text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

std::string Trimmed(std::string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
  while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r' ||
                         text[end - 1] == '\n')) {
    --end;
  }
  return std::string(text.substr(begin, end - begin));
}

// libcurl calls this once per header line, CRLF included, and for each status line, interim 1xx
// ones too.
size_t OnHeader(char* data, size_t size, size_t count, void* target) {
  auto* response = static_cast<HttpResponse*>(target);
  const std::string line(data, size * count);
  if (StartsWithIgnoringCase(line, "http/")) {
    response->Location.clear();  // a new answer (after an interim 1xx)
  } else if (StartsWithIgnoringCase(line, "location:")) {
    // substr(9) skips the 9 characters of "location:"; Trimmed drops the blanks before the value
    // and the CRLF after it.
    response->Location = Trimmed(std::string_view(line).substr(9));
  }
  return size * count;
}

}  // namespace

// The trailing return covers a value outside the enum.
const char* HttpMethodName(HttpMethod method) {
  switch (method) {
    case HttpMethod::Get: return "GET";
    case HttpMethod::Post: return "POST";
    case HttpMethod::Put: return "PUT";
    case HttpMethod::Delete: return "DELETE";
  }
  return "GET";
}

// Time-outs of zero or below become the defaults. A bad host or port leaves base_ empty, which
// makes Request fail, but the easy handle is still created.
CurlTransport::CurlTransport(const std::string& host, const std::string& port, HttpTimeouts timeouts)
    : timeouts_(timeouts) {
  InitializeCurlOnce();
  if (timeouts_.SendMs <= 0) timeouts_.SendMs = DefaultSendTimeoutMs;
  if (timeouts_.ReceiveMs <= 0) timeouts_.ReceiveMs = DefaultReceiveTimeoutMs;
  if (timeouts_.ConnectMs <= 0) timeouts_.ConnectMs = DefaultConnectTimeoutMs;
  if (IsValidHost(host) && IsValidPort(port)) {
    const bool ipv6 = host.find(':') != std::string::npos;
    base_ = "http://" + (ipv6 ? "[" + host + "]" : host) + ":" + port + "/";
  }
  curl_ = curl_easy_init();
}

CurlTransport::~CurlTransport() {
  if (curl_) curl_easy_cleanup(curl_);
}

HttpResponse CurlTransport::Request(const HttpRequest& request) {
  HttpResponse response;
  // Nothing is sent without a base URL or a handle, and the caller gets Status 0.
  if (base_.empty() || !curl_) return response;
  // The reset also drops the previous request's options, so every option below must be set on each
  // call.
  curl_easy_reset(curl_);  // keeps the live connection

  const std::string url = base_ + request.Url;
  curl_slist* headers = nullptr;
  headers = curl_slist_append(headers, "Content-Type: application/json; charset=UTF-8");
  headers = curl_slist_append(headers, "Accept: */*");
  // An empty Expect header stops libcurl from sending "Expect: 100-continue" with larger bodies
  // and waiting for the interim answer.
  headers = curl_slist_append(headers, "Expect:");

  IdleWatch watch;
  watch.Curl = curl_;
  watch.SendMs = timeouts_.SendMs;
  watch.ReceiveMs = timeouts_.ReceiveMs;

  curl_easy_setopt(curl_, CURLOPT_URL, url.c_str());
  // The request target goes out without "/../" or "/./" being squashed.
  curl_easy_setopt(curl_, CURLOPT_PATH_AS_IS, 1L);
  // Restricting the protocol to plain http keeps libcurl from using any other scheme.
  curl_easy_setopt(curl_, CURLOPT_PROTOCOLS_STR, "http");
  // An empty proxy string disables proxies, including those named by environment variables.
  curl_easy_setopt(curl_, CURLOPT_PROXY, "");
  // libcurl then uses no signals, which a multithreaded program needs.
  curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl_, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
  curl_easy_setopt(curl_, CURLOPT_TCP_KEEPALIVE, 1L);
  curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeouts_.ConnectMs));
  curl_easy_setopt(curl_, CURLOPT_USERAGENT, kUserAgent);
  curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, headers);
  // Every verb carries its body and a Content-Length, GET included.
  curl_easy_setopt(curl_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.Body.size()));
  // libcurl does not copy POSTFIELDS, and request.Body stays alive through curl_easy_perform.
  curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, request.Body.data());
  // The custom verb replaces the POST that POSTFIELDS implies, while the body is still sent.
  curl_easy_setopt(curl_, CURLOPT_CUSTOMREQUEST, HttpMethodName(request.Method));
  curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &response.Body);
  curl_easy_setopt(curl_, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(curl_, CURLOPT_HEADERDATA, &response);
  // libcurl only calls the progress function when NOPROGRESS is 0.
  curl_easy_setopt(curl_, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl_, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(curl_, CURLOPT_XFERINFODATA, &watch);

  const CURLcode code = curl_easy_perform(curl_);
  curl_slist_free_all(headers);
  // Any failure, an abort by OnProgress included, throws away a partial body and Location.
  if (code != CURLE_OK) return HttpResponse{};
  long status = 0;
  // This is the code of the last answer read, so an interim 1xx followed by 200 gives 200.
  curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &status);
  response.Status = static_cast<int>(status);
  return response;
}
