#pragma once
// The information text of the case under the list cursor, and copying it.

#include <QString>
#include <QStringList>

class PatientInfoPage;
class TSQLRecs;

// The lines of the case's information; PlaceKindName is the name of its kind of bite place.
QStringList PatientInfoLines(const TSQLRecs& R, const QString& PlaceKindName);
// The name of the place kind with that ID; empty when the server has none. Raises
// ERecordRead when the look-up got no answer.
QString GetPlaceKindName(int MestoUkusa);

// Fills mInfo with the information of the case in row Row of the case list. Raises
// EConvertError when the row holds no case and ERecordRead when the case could not be
// fetched (mInfo stays empty).
void ShowPatientInfo(PatientInfoPage& page, int Row);
// The selection of mInfo to the clipboard; nothing without a selection.
void CopySelectedInfo(PatientInfoPage& page);
// Selects the whole text and copies it.
void CopyAllInfo(PatientInfoPage& page);

// The same on the main window's page, for the list's current row.
void ShowPatientInfo();
