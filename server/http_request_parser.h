#pragma once
// Reads one HTTP/1.x request from the bytes received so far: request line, headers and a
// body given by Content-Length or in chunks. The request target is kept exactly as sent.

#include <cstddef>
#include <string_view>

#include "http_message.h"

class HttpRequestParser {
 public:
  enum class Result { NeedMore, Complete, Error };

  static constexpr size_t kMaxHeaderBytes = 64 * 1024;
  static constexpr size_t kMaxBodyBytes = 64 * 1024 * 1024;

  // Parses the request at the start of `bytes`. Complete: Request() holds it and Consumed()
  // says how many bytes it took. Error: ErrorStatus() is the status to answer with.
  Result Parse(std::string_view bytes);

  HttpRequest& Request() { return request_; }
  size_t Consumed() const { return consumed_; }
  int ErrorStatus() const { return errorStatus_; }
  // The headers are complete, the body is not, and the client waits for "100 Continue".
  bool AwaitsContinue() const { return awaitsContinue_; }

 private:
  Result Fail(int status);
  Result ParseHead(std::string_view head);
  Result ParseChunkedBody(std::string_view bytes, size_t start);

  HttpRequest request_;
  size_t consumed_ = 0;
  int errorStatus_ = 400;
  bool awaitsContinue_ = false;
};
