#pragma once
// The districts of the bite place as users spell them, each with the value that replaces it.
// Blanks are part of a spelling: " ЛЕСНОЙ Р.Н" and "ЛЕСНОЙ Р.Н" are different entries.

#include <QStringView>
#include <span>

struct RegionFix {
  QStringView Variant;
  QStringView Canonical;
};

// Grouped by canonical value; the clean-up sends one statement per entry, in this order.
std::span<const RegionFix> RegionFixList();
