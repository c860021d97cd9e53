/*
 * Drives HttpRequestParser with whole or partial requests. Parse returns NeedMore, Complete or
 * Error; Request holds the parsed request, Consumed how many bytes it used, and ErrorStatus the
 * status to answer with. A following request is read by parsing again from Consumed.
 */
#include <gtest/gtest.h>

#include "http_request_parser.h"

namespace {

using Result = HttpRequestParser::Result;

// The target is kept undecoded, and a GET's body is read by Content-Length. Header names match
// whatever their case, and the bytes after the eight-byte body begin the next request.
TEST(HttpRequestParser, ReadsAGetWithABodyAndKeepsTheTargetAsSent) {
  const std::string bytes =
      "GET /ROOT/a%2Fb/../c?x=%41+b&session_signature=0017013b003ade68b02a849c HTTP/1.1\r\n"
      "Host: x\r\ncontent-length: 8\r\n\r\nselect 1GET /next HTTP/1.1\r\n\r\n";
  HttpRequestParser parser;
  ASSERT_EQ(parser.Parse(bytes), Result::Complete);
  EXPECT_EQ(parser.Request().Method, "GET");
  EXPECT_EQ(parser.Request().Target, "/ROOT/a%2Fb/../c?x=%41+b&session_signature=0017013b003ade68b02a849c");
  EXPECT_EQ(parser.Request().Body, "select 1");
  EXPECT_EQ(*parser.Request().FindHeader("Content-Length"), "8");
  // The same parser is reused; its Request then holds the second request.
  ASSERT_EQ(parser.Parse(std::string_view(bytes).substr(parser.Consumed())), Result::Complete);
  EXPECT_EQ(parser.Request().Target, "/next");
  EXPECT_EQ(parser.Request().Body, "");
}

TEST(HttpRequestParser, WaitsForTheWholeRequest) {
  const std::string bytes = "PUT /root/MO/1 HTTP/1.1\r\nContent-Length: 10\r\nExpect: 100-continue\r\n\r\n{\"Name\":1}";
  HttpRequestParser parser;
  // Every prefix, including the empty one, must wait.
  for (size_t size = 0; size < bytes.size(); ++size) {
    ASSERT_EQ(parser.Parse(std::string_view(bytes).substr(0, size)), Result::NeedMore) << size;
  }
  // The head with Expect: 100-continue has arrived, but the body has not.
  EXPECT_TRUE(parser.AwaitsContinue());
  ASSERT_EQ(parser.Parse(bytes), Result::Complete);
  EXPECT_EQ(parser.Request().Body, "{\"Name\":1}");
  EXPECT_EQ(parser.Consumed(), bytes.size());
}

TEST(HttpRequestParser, ReadsChunkedBodies) {
  const std::string bytes =
      "POST /root HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6;x=y\r\n world\r\n0\r\nX-T: 1\r\n\r\n";
  HttpRequestParser parser;
  ASSERT_EQ(parser.Parse(bytes), Result::Complete);
  // The extension ;x=y and the trailer X-T are read past and left out of the body.
  EXPECT_EQ(parser.Request().Body, "hello world");
  EXPECT_EQ(parser.Consumed(), bytes.size());
  // Without the final CRLF after the trailer, the request is not yet whole.
  EXPECT_EQ(parser.Parse(bytes.substr(0, bytes.size() - 2)), Result::NeedMore);
}

TEST(HttpRequestParser, KeepAliveByVersionAndHeader) {
  struct Case { const char* head; bool keepAlive; };
  // HTTP/1.1 keeps the connection unless told to close, and HTTP/1.0 closes unless asked to keep
  // it.
  const Case cases[] = {
      {"GET / HTTP/1.1\r\n\r\n", true},
      {"GET / HTTP/1.1\r\nConnection: close\r\n\r\n", false},
      {"GET / HTTP/1.0\r\n\r\n", false},
      {"GET / HTTP/1.0\r\nConnection: Keep-Alive\r\n\r\n", true},
  };
  for (const Case& c : cases) {
    HttpRequestParser parser;
    ASSERT_EQ(parser.Parse(c.head), Result::Complete) << c.head;
    EXPECT_EQ(parser.Request().WantsKeepAlive(), c.keepAlive) << c.head;
  }
}

TEST(HttpRequestParser, RefusesMalformedRequests) {
  struct Case { std::string bytes; int status; };
  // The last case never ends its head; once its header bytes reach kMaxHeaderBytes the answer is
  // 431.
  const Case cases[] = {
      {"GET /\r\n\r\n", 400},
      {"GET / HTTP/2.0\r\n\r\n", 505},
      {"G(T / HTTP/1.1\r\n\r\n", 400},
      {"GET / HTTP/1.1\r\nNoColon\r\n\r\n", 400},
      {"GET / HTTP/1.1\r\nContent-Length: x\r\n\r\n", 400},
      {"GET / HTTP/1.1\r\nContent-Length: 999999999999\r\n\r\n", 413},
      {"POST / HTTP/1.1\r\nTransfer-Encoding: gzip\r\n\r\n", 400},
      {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", 400},
      {"GET / HTTP/1.1\r\nX: " + std::string(HttpRequestParser::kMaxHeaderBytes, 'a'), 431},
  };
  for (const Case& c : cases) {
    HttpRequestParser parser;
    EXPECT_EQ(parser.Parse(c.bytes), Result::Error) << c.bytes.substr(0, 60);
    EXPECT_EQ(parser.ErrorStatus(), c.status) << c.bytes.substr(0, 60);
  }
}

}  // namespace
