#pragma once
// The settings page: the reporting year, the stocks of remedies and the clean-up button.

#include <QObject>

class ComboBox;
class Edit;
class Panel;
class QLabel;
class QPushButton;
class QWidget;

class SettingsPage : public QObject {
  Q_OBJECT

 public:
  explicit SettingsPage(QWidget* tsSetting);

  // Typing stops at this many characters in a stock edit.
  static constexpr int RemainingMaxLength = 7;

  Panel* gbYear = nullptr;
  QLabel* lblCurrentYear = nullptr;
  ComboBox* cbbCurrentYear = nullptr;
  Panel* gbRemaining = nullptr;
  QLabel* lblRemaining = nullptr;
  Edit* edtRemainingIGMO = nullptr;
  Edit* edtRemainingIGAO = nullptr;
  Edit* edtRemainingYOMO = nullptr;
  Edit* edtRemainingYOAO = nullptr;
  Edit* edtRemainingANMO = nullptr;
  Edit* edtRemainingANAO = nullptr;
  QPushButton* btnUpdateRZ = nullptr;
  QPushButton* btnAddUser = nullptr;
  QPushButton* btnWorkMarking = nullptr;

 private:
  void btnUpdateRZClick();
};
