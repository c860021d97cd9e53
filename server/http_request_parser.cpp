/*
 * Parses one HTTP/1.x request from the bytes received so far, starting over on each call. Parse
 * skips leading blank lines and finds where the head ends. ParseHead then splits out the request
 * line and headers, and the body is read by Content-Length or in chunks. Each call ends as
 * NeedMore; as Complete, with Consumed() set; or as Error, through Fail, which records the status
 * to answer with. Only the result of the last call is kept, so the caller passes all bytes
 * gathered so far every time.
 */
#include "http_request_parser.h"

#include <charconv>

#include "records/record_schema.h"

namespace {

// Position just after the blank line that ends the head (CR LF or bare LF line ends).
size_t FindHeadEnd(std::string_view bytes) {
  // Each LF found is checked for a directly following LF or CR LF. For "GET / HTTP/1.1\r\n\r\n"
  // the first LF is at 15 and positions 16 and 17 hold CR LF, so 18 is returned.
  size_t pos = 0;
  while ((pos = bytes.find('\n', pos)) != std::string_view::npos) {
    ++pos;
    if (pos < bytes.size() && bytes[pos] == '\n') return pos + 1;
    if (pos + 1 < bytes.size() && bytes[pos] == '\r' && bytes[pos + 1] == '\n') return pos + 2;
  }
  return std::string_view::npos;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

bool IsTokenChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

}  // namespace

HttpRequestParser::Result HttpRequestParser::Fail(int status) {
  errorStatus_ = status;
  return Result::Error;
}

HttpRequestParser::Result HttpRequestParser::Parse(std::string_view bytes) {
  request_ = HttpRequest();
  consumed_ = 0;
  awaitsContinue_ = false;
  // Blank lines before a request are ignored.
  size_t start = 0;
  while (start < bytes.size() && (bytes[start] == '\r' || bytes[start] == '\n')) ++start;
  const size_t headEnd = FindHeadEnd(bytes.substr(start));
  if (headEnd == std::string_view::npos) {
    // Until the head is complete, more than kMaxHeaderBytes after the leading blank lines ends the
    // request with 431 instead of waiting on.
    return bytes.size() - start > kMaxHeaderBytes ? Fail(431) : Result::NeedMore;
  }
  if (headEnd > kMaxHeaderBytes) return Fail(431);
  if (const Result head = ParseHead(bytes.substr(start, headEnd)); head != Result::Complete) return head;
  const size_t bodyStart = start + headEnd;

  const std::string* transferEncoding = request_.FindHeader("Transfer-Encoding");
  const std::string* contentLength = request_.FindHeader("Content-Length");
  if (transferEncoding) {
    // Only a bare chunked coding is accepted, and never together with Content-Length, since the
    // two could disagree on where the body ends.
    if (!EqualsIgnoringAsciiCase(Trim(*transferEncoding), "chunked") || contentLength) return Fail(400);
    return ParseChunkedBody(bytes, bodyStart);
  }
  size_t length = 0;
  if (contentLength) {
    const std::string_view text = Trim(*contentLength);
    const auto result = std::from_chars(text.data(), text.data() + text.size(), length);
    // The whole trimmed value must be decimal digits. "12abc", an empty value and one too large
    // for size_t all fail with 400.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return Fail(400);
    if (length > kMaxBodyBytes) return Fail(413);
  }
  if (bytes.size() - bodyStart < length) {
    const std::string* expect = request_.FindHeader("Expect");
    // This is set only while the body is incomplete, so the caller can send 100 Continue before
    // the client sends the body.
    awaitsContinue_ = expect && EqualsIgnoringAsciiCase(Trim(*expect), "100-continue");
    return Result::NeedMore;
  }
  request_.Body.assign(bytes.substr(bodyStart, length));
  // consumed_ includes the skipped blank lines, so the caller can drop exactly that many bytes and
  // keep any pipelined request after them.
  consumed_ = bodyStart + length;
  return Result::Complete;
}

HttpRequestParser::Result HttpRequestParser::ParseHead(std::string_view head) {
  size_t lineEnd = head.find('\n');
  // Trim also strips a trailing CR, so CR LF and bare LF line ends give the same request line.
  const std::string_view requestLine = Trim(head.substr(0, lineEnd));
  const size_t firstBlank = requestLine.find(' ');
  const size_t lastBlank = requestLine.rfind(' ');
  // The target is what lies between the first and the last blank. A line with fewer than two
  // blanks, such as "GET /", has no version and fails.
  if (firstBlank == std::string_view::npos || lastBlank == firstBlank) return Fail(400);
  request_.Method.assign(requestLine.substr(0, firstBlank));
  request_.Target.assign(requestLine.substr(firstBlank + 1, lastBlank - firstBlank - 1));
  const std::string_view version = requestLine.substr(lastBlank + 1);
  if (request_.Method.empty() || request_.Target.empty() || request_.Target.find(' ') != std::string::npos) {
    return Fail(400);
  }
  for (const char c : request_.Method) {
    if (!IsTokenChar(c)) return Fail(400);
  }
  if (version == "HTTP/1.1") {
    request_.MinorVersion = 1;
  } else if (version == "HTTP/1.0") {
    request_.MinorVersion = 0;
  } else {
    // A version that starts with "HTTP/", such as HTTP/2.0, gets 505; anything else in its place
    // gets 400.
    return Fail(version.starts_with("HTTP/") ? 505 : 400);
  }
  // Each header line runs from just after the previous LF up to the next one. The loop stops at
  // the blank line, which Trim reduces to empty, or at the end of the head.
  while (lineEnd != std::string_view::npos && lineEnd + 1 < head.size()) {
    const size_t next = head.find('\n', lineEnd + 1);
    const std::string_view line = Trim(head.substr(lineEnd + 1, next - lineEnd - 1));
    lineEnd = next;
    if (line.empty()) break;
    const size_t colon = line.find(':');
    // A line without a colon, or with an empty name, is refused.
    if (colon == std::string_view::npos || colon == 0) return Fail(400);
    const std::string_view name = line.substr(0, colon);
    for (const char c : name) {
      if (!IsTokenChar(c)) return Fail(400);
    }
    // Repeated headers are kept in order, but FindHeader returns only the first of them.
    request_.Headers.emplace_back(std::string(name), std::string(Trim(line.substr(colon + 1))));
  }
  return Result::Complete;
}

HttpRequestParser::Result HttpRequestParser::ParseChunkedBody(std::string_view bytes, size_t start) {
  std::string body;
  size_t pos = start;
  for (;;) {
    const size_t lineEnd = bytes.find('\n', pos);
    if (lineEnd == std::string_view::npos) return Result::NeedMore;
    std::string_view sizeText = Trim(bytes.substr(pos, lineEnd - pos));
    sizeText = sizeText.substr(0, sizeText.find(';'));
    size_t size = 0;
    // Chunk sizes are hexadecimal, and any ";extension" is cut off first. An empty size, or one
    // with non-hex characters, fails.
    const auto result = std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size, 16);
    if (result.ec != std::errc() || result.ptr != sizeText.data() + sizeText.size() || sizeText.empty()) {
      return Fail(400);
    }
    // Subtracting from the limit keeps a huge size from overflowing a sum; body.size() never
    // exceeds kMaxBodyBytes here, because every append passed this check.
    if (size > kMaxBodyBytes - body.size()) return Fail(413);
    pos = lineEnd + 1;
    if (size == 0) break;
    // The extra byte makes sure the byte after the data exists, so the CR and LF checks below can
    // read it.
    if (bytes.size() - pos < size + 1) return Result::NeedMore;
    body.append(bytes.substr(pos, size));
    pos += size;
    // Chunk data may end in CR LF or in a bare LF. When only the CR has arrived, more bytes are
    // needed.
    if (bytes[pos] == '\r') ++pos;
    if (pos >= bytes.size()) return Result::NeedMore;
    if (bytes[pos] != '\n') return Fail(400);
    ++pos;
  }
  // Trailer lines up to a blank line.
  for (;;) {
    // Trailer contents are skipped and not added to Headers.
    const size_t lineEnd = bytes.find('\n', pos);
    if (lineEnd == std::string_view::npos) return Result::NeedMore;
    const bool blank = Trim(bytes.substr(pos, lineEnd - pos)).empty();
    pos = lineEnd + 1;
    if (blank) break;
  }
  request_.Body = std::move(body);
  // consumed_ ends just after the blank line that closes the trailer.
  consumed_ = pos;
  return Result::Complete;
}
