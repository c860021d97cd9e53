#include "ui/patient_info/patient_info_text.h"

void ShowPatientInfo() {}
