#include "ui/work_page/work_page.h"

#include <QWidget>

WorkPage::WorkPage(QWidget* tsWork) : QObject(tsWork) {}
