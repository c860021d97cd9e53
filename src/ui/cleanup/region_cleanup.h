#pragma once
// The clean-up of the bite place's district: every spelling of RegionFixList is replaced by its
// canonical value in the cases of all MOs.

// Sends one update per entry of RegionFixList, in list order, on a client of its own logged in
// as the administrator; the user's session is left as it was. Raises std::runtime_error, once at
// the end, when the administrator's login was refused (nothing is sent then) or statements failed.
void FixRegionNames();
