/*
 * Drives HttpRequestReader, whose Read takes only the bytes not yet consumed and advances a
 * consumed count held by the caller, returning NeedMore, Complete or Error. After Complete,
 * TakeRequest gives the request; after Error, ErrorStatus gives the status to answer with. The
 * reader skips a blank line before the request line and refuses bare LF line ends. It refuses
 * chunked bodies with 411 as soon as the head is whole. It can also run a check on the head that
 * refuses the request or lowers its body limit. Requests are fed whole, byte by byte and in
 * pieces.
 */
#include <gtest/gtest.h>

#include "http_request_reader.h"

namespace {

using Result = HttpRequestReader::Result;

struct Read {
  Result result;
  size_t consumed = 0;
};

// One call with every byte at once.
Read ReadAll(HttpRequestReader& reader, std::string_view bytes) {
  Read read{Result::NeedMore};
  read.result = reader.Read(bytes, read.consumed);
  return read;
}

// Feeds `bytes` as a client sending one byte at a time: each read offers what has arrived and
// not been consumed yet.
Read ReadByteByByte(HttpRequestReader& reader, std::string_view bytes) {
  Read read{Result::NeedMore};
  for (size_t arrived = 1; arrived <= bytes.size() && read.result == Result::NeedMore; ++arrived) {
    // If after four arrived bytes the reader has consumed 3, the next call offers bytes 3 and 4.
    // The loop stops at the first result other than NeedMore, and empty input makes no call and
    // stays NeedMore.
    read.result = reader.Read(bytes.substr(read.consumed, arrived - read.consumed), read.consumed);
  }
  return read;
}

TEST(HttpRequestReader, ReadsAGetWithABodyAndKeepsTheTargetAsSent) {
  // The CRLF before the request line is skipped.
  const std::string bytes =
      "\r\nGET /ROOT/a%2Fb/../c?x=%41+b&session_signature=0017013b003ade68b02a849c HTTP/1.1\r\n"
      "Host: x\r\ncontent-length: 8\r\n\r\nselect 1GET /next HTTP/1.1\r\n\r\n";
  HttpRequestReader reader;
  const Read first = ReadAll(reader, bytes);
  ASSERT_EQ(first.result, Result::Complete);
  HttpRequest request = reader.TakeRequest();
  EXPECT_EQ(request.Method, "GET");
  EXPECT_EQ(request.Target, "/ROOT/a%2Fb/../c?x=%41+b&session_signature=0017013b003ade68b02a849c");
  EXPECT_EQ(request.Body, "select 1");
  EXPECT_EQ(*request.FindHeader("Content-Length"), "8");

  // A new reader takes the second request from where the first stopped.
  HttpRequestReader next;
  ASSERT_EQ(ReadAll(next, std::string_view(bytes).substr(first.consumed)).result, Result::Complete);
  request = next.TakeRequest();
  EXPECT_EQ(request.Target, "/next");
  EXPECT_EQ(request.Body, "");
}

TEST(HttpRequestReader, WaitsForTheWholeRequestFedByteByByte) {
  const std::string bytes = "PUT /root/MO/1 HTTP/1.1\r\nContent-Length: 10\r\nExpect: 100-continue\r\n\r\n{\"Name\":1}";
  HttpRequestReader reader;
  std::string received;
  size_t consumed = 0;
  for (size_t size = 1; size < bytes.size(); ++size) {
    received = bytes.substr(0, size);
    // Consumed bytes are never offered again, so the reader keeps whatever it needs of them
    // itself.
    ASSERT_EQ(reader.Read(std::string_view(received).substr(consumed), consumed), Result::NeedMore) << size;
    // This turns true once the whole head, which ends where the body's brace begins, has arrived.
    EXPECT_EQ(reader.AwaitsContinue(), size >= bytes.find("{")) << size;
  }
  ASSERT_EQ(reader.Read(std::string_view(bytes).substr(consumed), consumed), Result::Complete);
  EXPECT_EQ(consumed, bytes.size());
  EXPECT_EQ(reader.TakeRequest().Body, "{\"Name\":1}");
}

// A chunked body is refused once the head is whole, however the request is cut into three
// reads: none of the body reaches the parser.
TEST(HttpRequestReader, RefusesChunkedBodiesHoweverTheyArrive) {
  // Two bodies are tried: the final empty chunk alone, and chunks with an extension and a trailer.
  for (const std::string body : {"0\r\n\r\n", "5\r\nhello\r\n6;x=y\r\n world\r\n0\r\nX-T: 1\r\n\r\n"}) {
    const std::string bytes = "POST /root HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n" + body;
    const size_t headEnd = bytes.size() - body.size();
    // Every pair of cut points with first <= second is tried, followed by the full request.
    for (size_t first = 1; first < bytes.size(); ++first) {
      for (size_t second = first; second < bytes.size(); ++second) {
        HttpRequestReader reader;
        size_t consumed = 0;
        Result result = Result::NeedMore;
        for (const size_t end : {first, second, bytes.size()}) {
          if (result != Result::NeedMore) break;
          const std::string received = bytes.substr(0, end);
          result = reader.Read(std::string_view(received).substr(consumed), consumed);
          // While the head is cut short the reader waits, and any read that completes the head
          // fails, however much body came with it.
          ASSERT_EQ(result, end < headEnd ? Result::NeedMore : Result::Error) << first << "/" << second;
        }
        EXPECT_EQ(reader.ErrorStatus(), 411) << first << "/" << second;
        // No byte of the body is consumed.
        EXPECT_LE(consumed, headEnd) << first << "/" << second;
      }
    }
  }
}

TEST(HttpRequestReader, KeepAliveByVersionAndHeader) {
  struct Case { const char* head; bool keepAlive; };
  const Case cases[] = {
      {"GET / HTTP/1.1\r\n\r\n", true},
      {"GET / HTTP/1.1\r\nConnection: close\r\n\r\n", false},
      {"GET / HTTP/1.0\r\n\r\n", false},
      {"GET / HTTP/1.0\r\nConnection: Keep-Alive\r\n\r\n", true},
  };
  for (const Case& c : cases) {
    HttpRequestReader reader;
    ASSERT_EQ(ReadAll(reader, c.head).result, Result::Complete) << c.head;
    EXPECT_EQ(reader.TakeRequest().WantsKeepAlive(), c.keepAlive) << c.head;
  }
}

TEST(HttpRequestReader, RefusesMalformedRequests) {
  struct Case { std::string bytes; int status; };
  // Besides an overlong header line, a head of 8000 short header lines is refused with 431. A bare
  // LF at the end of the request line, of a header, or as the blank line gives 400.
  const Case cases[] = {
      {"GET /\r\n\r\n", 400},
      {"GET / HTTP/2.0\r\n\r\n", 505},
      {"G(T / HTTP/1.1\r\n\r\n", 400},
      {"GET / HTTP/1.1\r\nNoColon\r\n\r\n", 400},
      {"GET / HTTP/1.1\r\nContent-Length: x\r\n\r\n", 400},
      {"GET / HTTP/1.1\r\nContent-Length: 999999999999\r\n\r\n", 413},
      {"POST / HTTP/1.1\r\nTransfer-Encoding: gzip\r\n\r\n", 400},
      {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", 411},
      {"GET / HTTP/1.1\r\nX: " + std::string(HttpRequestReader::kMaxHeaderBytes, 'a'), 431},
      {[] {
         std::string head = "GET / HTTP/1.1\r\n";
         for (int i = 0; i < 8000; ++i) head += "X-" + std::to_string(i) + ": a\r\n";
         return head + "\r\n";
       }(),
       431},
      {"GET / HTTP/1.1\nHost: x\n\n", 400},
      {"GET / HTTP/1.1\r\nHost: x\n\r\n", 400},
      {"GET / HTTP/1.1\r\nHost: x\r\n\n", 400},
  };
  for (const Case& c : cases) {
    // Each case is read in one call and byte by byte, and both ways must end in the same status.
    for (const auto read : {ReadAll, ReadByteByByte}) {
      HttpRequestReader reader;
      EXPECT_EQ(read(reader, c.bytes).result, Result::Error) << c.bytes.substr(0, 60);
      EXPECT_EQ(reader.ErrorStatus(), c.status) << c.bytes.substr(0, 60);
    }
  }
}

// A head of 60 000 bytes sent one byte at a time is read, and a line ending in a bare LF far
// into it is found, with each byte looked at once (the bench measures the time).
TEST(HttpRequestReader, ReadsALongHeadSentByteByByte) {
  std::string lines;
  while (lines.size() < 60'000) lines += "X-A: abcdefgh\r\n";
  for (const bool bare : {false, true}) {
    // The bare-LF line comes last, just before the blank line.
    const std::string bytes = "GET / HTTP/1.1\r\n" + lines + (bare ? "X-B: b\n" : "") + "\r\n";
    HttpRequestReader reader;
    const Read read = ReadByteByByte(reader, bytes);
    EXPECT_EQ(read.result, bare ? Result::Error : Result::Complete) << bare;
    if (bare) {
      EXPECT_EQ(reader.ErrorStatus(), 400);
    } else {
      EXPECT_EQ(read.consumed, bytes.size());
    }
  }
}

// The head limit holds for a head fed in pieces, and a head just below it is read.
TEST(HttpRequestReader, CountsEveryByteOfTheHeadFedInPieces) {
  std::string lines;
  while (lines.size() < HttpRequestReader::kMaxHeaderBytes - 100) lines += "X-A: abcdefgh\r\n";
  for (const bool fits : {true, false}) {
    const std::string bytes = "GET / HTTP/1.1\r\n" + lines + (fits ? "" : lines) + "\r\n";
    HttpRequestReader reader;
    size_t consumed = 0;
    Result result = Result::NeedMore;
    // The request arrives in steps of 1000 bytes, and each read offers what has arrived beyond
    // consumed.
    for (size_t at = 0; at < bytes.size() && result == Result::NeedMore; at += 1000) {
      const std::string received = bytes.substr(0, std::min(bytes.size(), at + 1000));
      result = reader.Read(std::string_view(received).substr(consumed), consumed);
    }
    EXPECT_EQ(result, fits ? Result::Complete : Result::Error) << fits;
    if (!fits) {
      EXPECT_EQ(reader.ErrorStatus(), 431);
    }
  }
}

// The check of the head decides before any of the body is read.
TEST(HttpRequestReader, TheHeadCheckRefusesOrLimitsTheBody) {
  struct Case {
    std::string bytes;
    int refusal;         // what the check answers
    uint64_t bodyLimit;  // what it lowers the limit to
    Result result;
    int status;
  };
  const std::string fixed = "PUT /x HTTP/1.1\r\nContent-Length: 10\r\n\r\n0123456789";
  // Lowering the limit to 9 refuses the ten-byte body with 413, while a limit of exactly 10 lets
  // it through.
  const Case cases[] = {
      {fixed, 0, HttpRequestReader::kMaxBodyBytes, Result::Complete, 0},
      {fixed, 403, HttpRequestReader::kMaxBodyBytes, Result::Error, 403},
      {fixed, 0, 9, Result::Error, 413},
      {fixed, 0, 10, Result::Complete, 0},
  };
  for (const Case& c : cases) {
    uint64_t declared = 0;
    std::string seenTarget;
    // The check receives the target, the declared Content-Length and the body limit it may lower;
    // a nonzero return refuses the request with that status.
    HttpRequestReader reader([&](std::string_view target, uint64_t length, uint64_t& limit) {
      seenTarget = target;
      declared = length;
      limit = c.bodyLimit;
      return c.refusal;
    });
    EXPECT_EQ(ReadAll(reader, c.bytes).result, c.result) << c.bytes;
    if (c.result == Result::Error) {
      EXPECT_EQ(reader.ErrorStatus(), c.status) << c.bytes;
    }
    // The check runs once the head is read, in every case, including those it refuses.
    EXPECT_EQ(seenTarget, "/x");
    EXPECT_EQ(declared, 10u);
  }
}

// A body whose length could be read two ways would let a second request hide in it.
TEST(HttpRequestReader, RefusesAmbiguousBodyLengths) {
  // Each case is refused with 400, not the 411 of a lone chunked encoding. The cases are a
  // repeated Content-Length even with equal values, a list of lengths, and a signed length. Then
  // come Content-Length beside Transfer-Encoding in either order, a repeated Transfer-Encoding,
  // and a list of codings.
  const char* cases[] = {
      "POST / HTTP/1.1\r\nContent-Length: 5\r\nContent-Length: 50\r\n\r\nhello",
      "POST / HTTP/1.1\r\nContent-Length: 5\r\nContent-Length: 5\r\n\r\nhello",
      "POST / HTTP/1.1\r\nContent-Length: 5, 5\r\n\r\nhello",
      "POST / HTTP/1.1\r\nContent-Length: +5\r\n\r\nhello",
      "POST / HTTP/1.1\r\nContent-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
      "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\nContent-Length: 5\r\n\r\n0\r\n\r\n",
      "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
      "POST / HTTP/1.1\r\nTransfer-Encoding: gzip, chunked\r\n\r\n0\r\n\r\n",
  };
  for (const char* bytes : cases) {
    HttpRequestReader reader;
    EXPECT_EQ(ReadAll(reader, bytes).result, Result::Error) << bytes;
    EXPECT_EQ(reader.ErrorStatus(), 400) << bytes;
  }
}

}  // namespace
