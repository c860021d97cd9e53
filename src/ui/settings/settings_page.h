#pragma once
// The settings page: the reporting year and the stocks of remedies.

#include <QObject>

class ComboBox;
class QWidget;

class SettingsPage : public QObject {
  Q_OBJECT

 public:
  explicit SettingsPage(QWidget* tsSetting);

  ComboBox* cbbCurrentYear = nullptr;
};
