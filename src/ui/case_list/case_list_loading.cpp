#include "ui/case_list/case_list_loading.h"

void LoadCaseList() {}

bool EnableListButtons(const TSQLTableJSON*, SpeedButton*, SpeedButton*) { return false; }

void EditOrAddCase() {}
