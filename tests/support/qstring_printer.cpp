/*
 * Prints a QString for GoogleTest as its UTF-8 bytes between double quotes, with quotes,
 * backslashes and control bytes escaped.
 */
#include "qstring_printer.h"

#include <ostream>

void PrintTo(const QString& text, std::ostream* out) {
  static const char kHex[] = "0123456789ABCDEF";
  *out << '"';
  for (const char c : text.toUtf8()) {
    switch (c) {
      case '"': *out << "\\\""; break;
      case '\\': *out << "\\\\"; break;
      case '\n': *out << "\\n"; break;
      case '\r': *out << "\\r"; break;
      case '\t': *out << "\\t"; break;
      default:
        // The unsigned cast keeps bytes of multi-byte UTF-8 characters, which are negative as
        // signed char, printing unchanged; a control byte such as 0x01 prints as \x01.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
          *out << "\\x" << kHex[(c >> 4) & 0xF] << kHex[c & 0xF];
        } else {
          *out << c;
        }
    }
  }
  *out << '"';
}
