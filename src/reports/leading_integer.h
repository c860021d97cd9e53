#pragma once
// Reading a stored value as a whole number the way every report reads one.

#include <QString>

// The leading integer of Text (blanks and control characters before it skipped, an optional
// sign), held to the range of int; 0 when Text is empty or begins with no digit. "3.7" and
// "3abc" read as 3.
int LeadingInteger(const QString& Text);
