#pragma once
// Opening, saving and deleting a case.

void OpenCaseForAdding();
void OpenCaseForEditing();
void DeleteCase();
