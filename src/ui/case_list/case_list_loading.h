#pragma once
// Loading the case list and the list page's buttons.

class SpeedButton;
class TSQLTableJSON;

// Reloads the case list of the user's MO and shows it in dgList.
void LoadCaseList();
// Enables the edit, delete and information buttons when the table has rows.
bool EnableListButtons(const TSQLTableJSON* Table, SpeedButton* EditButton, SpeedButton* DeleteButton);
// Enter or a double click on the list: edits the case under the cursor, or adds one.
void EditOrAddCase();
