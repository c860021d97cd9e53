#pragma once
// The work list and the mark of a day without bitten persons.

void LoadWorkList();
