#pragma once
// An answer other than success: the HTTP status, the text of the error body and, for the
// request log only, what went wrong.

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "http_message.h"

class HttpError : public std::runtime_error {
 public:
  // `text` empty: the status's reason phrase.
  HttpError(int status, std::string text = {}, std::string logDetail = {});

  // An error whose body carries a JSON object instead of a text.
  static HttpError WithObject(int status, std::string jsonObject, std::string logDetail);

  int Status() const { return status_; }
  const std::string& Text() const { return text_; }
  const std::string& LogDetail() const { return logDetail_; }
  // Headers the answer carries besides the usual ones.
  const std::vector<std::pair<std::string, std::string>>& Headers() const { return headers_; }
  HttpError& AddHeader(std::string name, std::string value);
  // The protocol's error body of this error.
  std::string Body() const;

 private:
  int status_;
  std::string text_;
  std::string logDetail_;
  std::string jsonObject_;
  std::vector<std::pair<std::string, std::string>> headers_;
};

// 403 for a request without a valid session signature.
HttpError InvalidSignature();

// The answer that carries `error`: its status, body and headers.
HttpResponse ErrorAnswer(const HttpError& error);

// The protocol's error body: {CR LF "errorCode":<status>, CR LF "errorText":"<text>" CR LF}.
std::string ErrorBody(int status, std::string_view text);

// The standard reason phrase of an HTTP status ("Bad Request" for 400).
const char* ReasonPhrase(int status);
