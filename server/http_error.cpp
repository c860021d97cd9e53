/*
 * Builds the server's error answers. An HttpError keeps a status, a body text that defaults to the
 * status's reason phrase, a detail meant only for the log, optional extra headers and optionally a
 * ready JSON object. Body() chooses between the object form and the text form that ErrorBody
 * writes. ErrorAnswer copies status, body and headers into an HttpResponse.
 */
#include "http_error.h"

#include "json_text.h"

// The base is built before text_, so it reads `text` while it is still intact; only text_'s
// initializer moves it.
HttpError::HttpError(int status, std::string text, std::string logDetail)
    : std::runtime_error(text.empty() ? ReasonPhrase(status) : text),
      status_(status),
      text_(text.empty() ? ReasonPhrase(status) : std::move(text)),
      logDetail_(std::move(logDetail)) {}

HttpError HttpError::WithObject(int status, std::string jsonObject, std::string logDetail) {
  HttpError error(status, {}, std::move(logDetail));
  error.jsonObject_ = std::move(jsonObject);
  return error;
}

HttpError& HttpError::AddHeader(std::string name, std::string value) {
  headers_.emplace_back(std::move(name), std::move(value));
  return *this;
}

std::string HttpError::Body() const {
  // Without an object the body is the text form. With one, the object is inserted unescaped under
  // "error" instead of "errorText", so it must already be valid JSON.
  if (jsonObject_.empty()) return ErrorBody(status_, text_);
  return "{\r\n\"errorCode\":" + std::to_string(status_) + ",\r\n\"error\":\r\n" + jsonObject_ + "\r\n}";
}

HttpError InvalidSignature() {
  return HttpError(403, "Authentication Failed: Invalid signature (0)", "invalid signature");
}

HttpResponse ErrorAnswer(const HttpError& error) {
  HttpResponse response;
  response.Status = error.Status();
  response.Body = error.Body();
  response.Headers = error.Headers();
  return response;
}

const char* ReasonPhrase(int status) {
  switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    // A status not listed, such as 418, gets "Unknown", which then becomes the body text of an
    // HttpError built with an empty text.
    default: return "Unknown";
  }
}

std::string ErrorBody(int status, std::string_view text) {
  std::string body = "{\r\n\"errorCode\":" + std::to_string(status) + ",\r\n\"errorText\":";
  AppendJsonString(body, text);
  body += "\r\n}";
  return body;
}
