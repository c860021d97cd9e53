#include "http_request_reader.h"

#include <boost/asio/buffer.hpp>
#include <boost/beast/http/error.hpp>

#include "records/record_schema.h"

namespace http = boost::beast::http;

namespace {

bool IsDecimal(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// 505 for a request line naming another HTTP version, 400 for one naming none.
int VersionErrorStatus(std::string_view bytes) {
  std::string_view line = bytes.substr(0, bytes.find('\n'));
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line.substr(line.rfind(' ') + 1).starts_with("HTTP/") ? 505 : 400;
}

std::string_view View(boost::beast::string_view text) { return {text.data(), text.size()}; }

}  // namespace

bool HttpRequestReader::LineEnds::Read(std::string_view bytes) {
  for (const char c : bytes) {
    if (ended_) return true;
    if (c == '\n') {
      if (!afterCarriageReturn_) return false;
      ended_ = lineLength_ == 1;
      lineLength_ = 0;
    } else {
      ++lineLength_;
    }
    afterCarriageReturn_ = c == '\r';
  }
  return true;
}

HttpRequestReader::HttpRequestReader(HeadCheck check, BodyRoom room) : check_(std::move(check)) {
  parser_.emplace();
  parser_->get().body().MayHold = std::move(room);
  parser_->header_limit(kMaxHeaderBytes);
  parser_->body_limit(kMaxBodyBytes);
  // The parser stops after the head, so that it is checked before any of the body is read.
  parser_->eager(false);
}

HttpRequestReader::Result HttpRequestReader::Fail(int status) {
  errorStatus_ = status;
  return Result::Error;
}

HttpRequestReader::Result HttpRequestReader::Read(std::string_view bytes, size_t& consumed) {
  if (!started_) {
    // Blank lines before a request are ignored.
    const size_t blanks = std::min(bytes.find_first_not_of("\r\n"), bytes.size());
    consumed += blanks;
    bytes.remove_prefix(blanks);
    if (bytes.empty()) return Result::NeedMore;
    started_ = true;
  }
  while (!parser_->is_done()) {
    if (bytes.empty()) return Result::NeedMore;
    // Beast applies its head limit to the fields not parsed yet only: the head as a whole is
    // held to it here.
    const bool inHead = !parser_->is_header_done();
    const size_t offered = inHead ? std::min<size_t>(bytes.size(), kMaxHeaderBytes - headBytes_) : bytes.size();
    // Each byte of the head is looked at once, however the head arrives.
    if (inHead && offered > headScanned_ - headBytes_) {
      if (!lineEnds_.Read(bytes.substr(headScanned_ - headBytes_, offered - (headScanned_ - headBytes_)))) {
        return Fail(400);
      }
      headScanned_ = headBytes_ + offered;
    }
    boost::beast::error_code error;
    const size_t used = parser_->put(boost::asio::buffer(bytes.data(), offered), error);
    consumed += used;
    bytes.remove_prefix(used);
    if (inHead) headBytes_ += static_cast<std::uint32_t>(used);
    if (error == http::error::need_more) {
      if (inHead && (offered < used + bytes.size() || headBytes_ >= kMaxHeaderBytes)) return Fail(431);
      return Result::NeedMore;
    }
    if (error == http::error::header_limit) return Fail(431);
    if (error == http::error::body_limit) return Fail(413);
    if (error == boost::asio::error::no_buffer_space) return Fail(503);
    if (error == http::error::bad_version && !headChecked_) return Fail(VersionErrorStatus(bytes));
    if (error) return Fail(400);
    if (parser_->is_header_done() && !headChecked_) {
      headChecked_ = true;
      if (const int status = HeadError(); status != 0) return Fail(status);
      if (check_) {
        std::uint64_t bodyLimit = kMaxBodyBytes;
        const std::uint64_t length = parser_->content_length().value_or(0);
        if (const int status = check_(View(parser_->get().target()), length, bodyLimit); status != 0) {
          return Fail(status);
        }
        if (length > bodyLimit) return Fail(413);
      }
      const auto expect = parser_->get().find(http::field::expect);
      awaitsContinue_ = expect != parser_->get().end() &&
                        EqualsIgnoringAsciiCase(TrimHeaderValue(View(expect->value())), "100-continue");
    }
  }
  awaitsContinue_ = false;
  return Result::Complete;
}

int HttpRequestReader::HeadError() const {
  const auto& head = parser_->get();
  if (head.version() != 10 && head.version() != 11) return 505;
  // One Content-Length of plain digits; Beast itself refuses differing values and a length
  // beside chunked coding, but lets a repeated or listed equal value pass.
  const auto lengths = head.equal_range(http::field::content_length);
  if (lengths.first != lengths.second) {
    if (std::next(lengths.first) != lengths.second || !IsDecimal(TrimHeaderValue(View(lengths.first->value())))) {
      return 400;
    }
  }
  // Chunked bodies are refused before any of them is parsed: the protocol's clients always
  // declare a length, and Beast 1.74 asserts on some ways a chunked body can arrive.
  const auto codings = head.equal_range(http::field::transfer_encoding);
  if (codings.first != codings.second) {
    if (std::next(codings.first) != codings.second ||
        !EqualsIgnoringAsciiCase(TrimHeaderValue(View(codings.first->value())), "chunked")) {
      return 400;
    }
    return 411;
  }
  return 0;
}

HttpRequest HttpRequestReader::TakeRequest() {
  auto message = parser_->release();
  HttpRequest request;
  request.Method.assign(View(message.method_string()));
  request.Target.assign(View(message.target()));
  request.MinorVersion = message.version() % 10;
  for (const auto& field : message) request.Headers.emplace_back(View(field.name_string()), View(field.value()));
  request.Body = std::move(message.body().Text);
  return request;
}
