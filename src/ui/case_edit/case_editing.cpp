#include "ui/case_edit/case_editing.h"

void OpenCaseForAdding() {}

void OpenCaseForEditing() {}

void DeleteCase() {}
