#pragma once
// The two case edit pages: tsDataPat (the person, the dates, the laboratory tests and the
// diseases found) and tsDataInfo (the place of the bite, the part of the body, a comment).

#include <QList>
#include <QObject>

class ComboBox;
class DateTimeEdit;
class Edit;
class Memo;
class QLabel;
class QWidget;
class ToggleButton;

class CaseEditPages : public QObject {
  Q_OBJECT

 public:
  // Builds the controls into the two tab sheets (each gets a layout).
  CaseEditPages(QWidget* tsDataPat, QWidget* tsDataInfo);

  QWidget* tsDataPat;
  QWidget* tsDataInfo;

  // tsDataPat: the person.
  ComboBox* cbbFam = nullptr;
  ComboBox* cbbIm = nullptr;
  ComboBox* cbbOt = nullptr;
  DateTimeEdit* dedtDr = nullptr;
  ToggleButton* btnSexW = nullptr;
  ToggleButton* btnSexM = nullptr;
  // tsDataPat: the dates.
  DateTimeEdit* dedtDateNapad = nullptr;
  DateTimeEdit* dedtTimeNapad = nullptr;
  DateTimeEdit* dedtDateObr = nullptr;
  DateTimeEdit* dedtDateIzvl = nullptr;
  DateTimeEdit* dedtTimeIzvl = nullptr;
  DateTimeEdit* dedtDateImmunog = nullptr;
  DateTimeEdit* dedtDateVakzin = nullptr;
  // tsDataPat: laboratory tests and diseases, each toggle on its own.
  ToggleButton* btnLabIFAKlesh = nullptr;
  ToggleButton* btnLabPCRKlesh = nullptr;
  ToggleButton* btnLabIFAHuman = nullptr;
  ToggleButton* btnLabPCRHuman = nullptr;
  ToggleButton* btnZabolKVEKlesh = nullptr;
  ToggleButton* btnZabolKBKlesh = nullptr;
  ToggleButton* btnZabolMEKlesh = nullptr;
  ToggleButton* btnZabolGAKlesh = nullptr;
  ToggleButton* btnZabolKVE = nullptr;
  ToggleButton* btnZabolKB = nullptr;
  ToggleButton* btnZabolME = nullptr;
  ToggleButton* btnZabolGA = nullptr;

  // tsDataInfo.
  ComboBox* cbbMestoUkusa = nullptr;
  ComboBox* cbbMestoName = nullptr;
  ComboBox* cbbRegion = nullptr;
  ComboBox* cbbLocality = nullptr;
  QLabel* lblStreet = nullptr;
  ComboBox* cbbStreet = nullptr;
  QLabel* lblHouse = nullptr;
  Edit* edtHouse = nullptr;
  QLabel* lblFlat = nullptr;
  Edit* edtFlat = nullptr;
  ComboBox* cbbOblUkusa = nullptr;
  Memo* mComment = nullptr;

  // The twelve yes/no toggles in field order: the four laboratory tests, the four tick
  // diseases, the four human diseases.
  QList<ToggleButton*> YesNoToggles() const;

 private:
  void BuildPatientPage();
  void BuildPlacePage();
};
