#pragma once
// One line per request on stderr: method, URL, status, milliseconds and, for a failure, its
// reason. The URL goes without its session signature, and the login proof and the client
// nonce are masked: no password, hash, nonce or signature reaches the log.

#include <string>
#include <string_view>

// `url` is the request target as sent.
std::string LoggableUrl(std::string_view url);

void LogRequest(std::string_view method, std::string_view url, int status, double milliseconds,
                std::string_view detail);
