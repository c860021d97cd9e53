#pragma once
// Which address rows a kind of place has. The kind is named by its index in cbbMestoUkusa
// (identifier - 1); -1, no kind chosen, shows every row.

struct AddressRows {
  bool Street = true;
  bool House = true;
  bool Flat = true;
};

AddressRows PlaceKindRows(int itemIndex);
