#pragma once
// HttpTransport on libcurl: one kept-alive HTTP/1.1 connection to one server, no proxy.

#include <curl/curl.h>

#include <string>

#include "platform/rest/http_transport.h"

class CurlTransport : public HttpTransport {
 public:
  // `host` is a name or an address (IPv6 without brackets); `port` its decimal text. An
  // address that cannot form a URL makes every request fail with Status 0.
  CurlTransport(const std::string& host, const std::string& port, HttpTimeouts timeouts);
  ~CurlTransport() override;
  CurlTransport(const CurlTransport&) = delete;
  CurlTransport& operator=(const CurlTransport&) = delete;

  HttpResponse Request(const HttpRequest& request) override;

 private:
  std::string base_;  // "http://host:port/", empty when the address is unusable
  HttpTimeouts timeouts_;
  CURL* curl_ = nullptr;
};
