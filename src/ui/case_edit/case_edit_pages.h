#pragma once
// The two case edit pages: person, dates and tests; place of the bite and comment.

#include <QObject>

class ComboBox;
class QWidget;

class CaseEditPages : public QObject {
  Q_OBJECT

 public:
  CaseEditPages(QWidget* tsDataPat, QWidget* tsDataInfo);

  // The value-list combos the main window fills at creation.
  ComboBox* cbbMestoUkusa = nullptr;
  ComboBox* cbbFam = nullptr;
  ComboBox* cbbIm = nullptr;
  ComboBox* cbbOt = nullptr;
  ComboBox* cbbMestoName = nullptr;
  ComboBox* cbbRegion = nullptr;
  ComboBox* cbbLocality = nullptr;
  ComboBox* cbbStreet = nullptr;
  ComboBox* cbbOblUkusa = nullptr;
};
