/*
 * Declares the treatments page and ObrabGroup. ObrabGroup bundles the eight controls of one report
 * group so the same code can show or read either group. The page keeps both groups' controls as
 * named members.
 */
#pragma once
// The treatments page: the acaricide and deratisation report of the MO.

#include <QObject>

class Edit;
class Panel;
class QLabel;
class QWidget;
class ToggleButton;

// The controls of one group: acaricide or deratisation.
struct ObrabGroup {
  Panel* Group = nullptr;
  Edit* Plan = nullptr;
  Edit* Obrab = nullptr;
  Edit* NeOb = nullptr;
  Edit* KolOb = nullptr;
  Edit* Summa = nullptr;
  ToggleButton* KemDa = nullptr;
  ToggleButton* KemNet = nullptr;
};

class ObrabPage : public QObject {
  Q_OBJECT

 public:
  // Builds both groups on tsObrab; the page object is parented to tsObrab.
  explicit ObrabPage(QWidget* tsObrab);

  // Typing stops at these lengths.
  static constexpr int RealMaxLength = 10;
  static constexpr int CountMaxLength = 4;

  Panel* gbObrabAkar = nullptr;
  Edit* edtObrabAkarPlan = nullptr;
  Edit* edtObrabAkarObrab = nullptr;
  Edit* edtObrabAkarNeOb = nullptr;
  Edit* edtObrabAkarKolOb = nullptr;
  Edit* edtObrabAkarSumma = nullptr;
  ToggleButton* btnObrabAkarKemDa = nullptr;
  ToggleButton* btnObrabAkarKemNet = nullptr;

  Panel* gbObrabDera = nullptr;
  Edit* edtObrabDeraPlan = nullptr;
  Edit* edtObrabDeraObrab = nullptr;
  Edit* edtObrabDeraNeOb = nullptr;
  Edit* edtObrabDeraKolOb = nullptr;
  Edit* edtObrabDeraSumma = nullptr;
  ToggleButton* btnObrabDeraKemDa = nullptr;
  ToggleButton* btnObrabDeraKemNet = nullptr;

  // Each call returns a fresh ObrabGroup made from the member pointers; it holds no copy of its
  // own.
  ObrabGroup Akar() const;
  ObrabGroup Dera() const;

 private:
  // Builds one group; the prefix names its controls and groupIndex is given to both of its
  // toggles.
  ObrabGroup CreateGroup(QWidget* page, const QString& prefix, const QString& heading, int groupIndex);
};
