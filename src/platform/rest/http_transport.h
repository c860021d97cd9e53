#pragma once
// One synchronous HTTP exchange with the register server, behind an interface so that the
// REST client can be driven by another transport.

#include <string>

enum class HttpMethod { Get, Post, Put, Delete };

const char* HttpMethodName(HttpMethod method);

struct HttpRequest {
  HttpMethod Method = HttpMethod::Get;
  std::string Url;   // request target without the leading "/", sent exactly as it stands
  std::string Body;  // raw bytes; GET requests may carry one (SQL list queries)
};

struct HttpResponse {
  int Status = 0;  // 0 when no complete HTTP answer arrived (refused, timed out, malformed)
  std::string Body;
  std::string Location;  // the Location header, empty when absent
};

// Time-outs in milliseconds; 0 gives the defaults of the HTTP layer.
struct HttpTimeouts {
  int SendMs = 0;
  int ReceiveMs = 0;
  int ConnectMs = 0;
};

inline constexpr int DefaultSendTimeoutMs = 30000;
inline constexpr int DefaultReceiveTimeoutMs = 30000;
inline constexpr int DefaultConnectTimeoutMs = 60000;

class HttpTransport {
 public:
  virtual ~HttpTransport() = default;
  // Never throws for transport failures: they come back as Status 0.
  virtual HttpResponse Request(const HttpRequest& request) = 0;
};
