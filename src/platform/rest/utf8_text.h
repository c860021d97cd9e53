#pragma once
// Register texts from UTF-8 bytes, exactly as stored.

#include <QString>
#include <string_view>

// The text of UTF-8 bytes, a leading U+FEFF kept (QString::fromUtf8 drops it); bytes that are
// not UTF-8 become U+FFFD as with QString::fromUtf8.
QString Utf8Text(std::string_view bytes);
