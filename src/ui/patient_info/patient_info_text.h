#pragma once
// The information text of the case under the list cursor.

void ShowPatientInfo();
