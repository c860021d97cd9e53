#pragma once
// Loading and saving the MO's stocks and treatment report.

void LoadRemaining();
void LoadObrab();
