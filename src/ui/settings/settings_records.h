#pragma once
// Loading and saving the MO's stocks and treatment report. The routines without a page work on
// the main window's pages.

#include <memory>

#include "records/record_types.h"

class ObrabPage;
class SettingsPage;

// The six stock edits from the MO's stocks record ("0" each when it has none).
void LoadRemaining(SettingsPage& page);
// The MO's stocks record with the six edits read in: converts every edit, then looks the record
// up, so that nothing is written when an edit holds no number or the look-up failed.
std::unique_ptr<TSQLRemaining> PrepareRemaining(const SettingsPage& page);
// Updates the prepared record, or adds it when the MO had none.
void WriteRemaining(TSQLRemaining& remaining);
void SaveRemaining(const SettingsPage& page);

// The treatment edits and Kem toggles from the MO's treatment record (zeros and "Да" when it
// has none).
void LoadObrab(ObrabPage& page);
// Converts every edit, then looks the record up and writes it.
void SaveObrab(const ObrabPage& page);

void LoadRemaining();
void LoadObrab();
