#pragma once
// How GoogleTest prints a QString (alone or inside a container): its text as UTF-8 in double
// quotes, with quotes, backslashes and control characters escaped. Every source of a program
// that links qstring_printer includes this header first, so all of them print alike.

#include <QString>
#include <iosfwd>

void PrintTo(const QString& text, std::ostream* out);
