#include "ui/patient_info/patient_info_page.h"

#include <QWidget>

PatientInfoPage::PatientInfoPage(QWidget* tsInfo) : QObject(tsInfo) {}
