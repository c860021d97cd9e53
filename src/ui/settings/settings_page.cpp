#include "ui/settings/settings_page.h"

#include <QVBoxLayout>

#include "platform/widgets/combo_box.h"

SettingsPage::SettingsPage(QWidget* tsSetting) : QObject(tsSetting) {
  auto* layout = new QVBoxLayout(tsSetting);
  cbbCurrentYear = new ComboBox(tsSetting);
  cbbCurrentYear->setObjectName("cbbCurrentYear");
  layout->addWidget(cbbCurrentYear);
  layout->addStretch();
}
