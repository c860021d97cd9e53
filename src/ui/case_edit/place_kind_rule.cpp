#include "ui/case_edit/place_kind_rule.h"

AddressRows PlaceKindRows(int itemIndex) {
  // The low byte of the index: -1 gives 255, a kind of its own.
  const int kind = itemIndex & 255;
  AddressRows rows;
  rows.House = !(kind == 2 || kind == 3 || kind == 6 || (kind >= 8 && kind <= 15));
  rows.Flat = rows.House && kind != 7;
  rows.Street = !(kind == 6 || kind == 8 || kind == 9);
  return rows;
}
