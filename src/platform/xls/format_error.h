#pragma once
// The error raised for a file whose content the library cannot read.

#include <stdexcept>
#include <string>

namespace xls {

class FormatError : public std::runtime_error {
 public:
  explicit FormatError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace xls
