#pragma once
// Reads one HTTP/1.x request with Beast's parser, fed with the bytes as they arrive: request
// line, headers and a body given by Content-Length, within the server's limits. Requests whose
// framing could be read two ways are refused (RFC 9112, 6.3), and so are lines ending in a bare
// LF; a chunked body is refused with 411 once the head has arrived. The head limit counts every
// byte of the head. The body takes memory as its bytes arrive (see RequestBody).

#include <boost/beast/http/parser.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "http_message.h"
#include "request_body.h"

class HttpRequestReader {
 public:
  enum class Result { NeedMore, Complete, Error };

  static constexpr std::uint32_t kMaxHeaderBytes = 64 * 1024;
  static constexpr std::uint64_t kMaxBodyBytes = 64 * 1024 * 1024;

  // Called once the head is whole, before any of the body is read, with the target as sent and
  // the declared body length. Returns 0 to read on, else the status to refuse the request with;
  // may lower `bodyLimit`, and a longer body is refused with 413.
  using HeadCheck = std::function<int(std::string_view target, std::uint64_t length, std::uint64_t& bodyLimit)>;

  // Called before the body's buffer grows, with the bytes it is to hold; false refuses the
  // request with 503.
  using BodyRoom = std::function<bool(std::size_t capacity)>;

  explicit HttpRequestReader(HeadCheck check = {}, BodyRoom room = {});

  // Reads from `bytes`, the bytes received and not consumed yet, and adds to `consumed` what
  // it took. Complete: TakeRequest() gives the request. Error: ErrorStatus() is the status to
  // answer with before closing the connection.
  Result Read(std::string_view bytes, size_t& consumed);

  HttpRequest TakeRequest();
  int ErrorStatus() const { return errorStatus_; }
  // The head is complete, the body is not, and the client waits for "100 Continue".
  bool AwaitsContinue() const { return awaitsContinue_; }
  // The head has arrived whole.
  bool HeadComplete() const { return parser_->is_header_done(); }

 private:
  Result Fail(int status);
  // 0 when the head may be answered, else the status to refuse it with.
  int HeadError() const;

  std::optional<boost::beast::http::request_parser<RequestBody>> parser_;
  HeadCheck check_;
  // Finds a line of the head that ends in a bare LF, reading each byte once.
  class LineEnds {
   public:
    // Reads the next bytes of the head; false once a line ended in a bare LF before the blank
    // line that ends the head.
    bool Read(std::string_view bytes);

   private:
    bool afterCarriageReturn_ = false;
    size_t lineLength_ = 0;
    bool ended_ = false;
  };

  std::uint32_t headBytes_ = 0;    // of the head, taken by the parser so far
  std::uint32_t headScanned_ = 0;  // of the head, read by lineEnds_ so far
  LineEnds lineEnds_;
  bool started_ = false;
  bool headChecked_ = false;
  bool awaitsContinue_ = false;
  int errorStatus_ = 400;
};
