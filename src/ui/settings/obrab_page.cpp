#include "ui/settings/obrab_page.h"

#include <QWidget>

ObrabPage::ObrabPage(QWidget* tsObrab) : QObject(tsObrab) {}
