#pragma once
// How a text reads as a number in a formula's arithmetic, as spreadsheet programs read it
// whatever their locale: plain numbers with a decimal point (and a percent sign), times of
// day (h:mm, h:mm:ss, with AM or PM) and ISO dates (yyyy-mm-dd, with a time after a blank).
// Texts whose reading depends on the locale (separators of thousands and dates, month names)
// are left undecided.

#include <string_view>
#include <variant>

#include "platform/xls/date_system.h"

namespace xls {

struct TextIsNoNumber {};
struct TextIsUndecided {};

// A number (a date as the day number of the date system), TextIsNoNumber for a text that no
// spreadsheet program reads as one, TextIsUndecided otherwise.
using TextNumber = std::variant<double, TextIsNoNumber, TextIsUndecided>;

TextNumber ReadTextAsNumber(std::string_view text, DateSystem system);

}  // namespace xls
