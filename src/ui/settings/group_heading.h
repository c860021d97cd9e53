#pragma once
// The heading of a group on the settings and treatments pages: Verdana, 21 pixels, dark grey.

#include <QString>

class QLabel;
class QWidget;

QLabel* CreateGroupHeading(QWidget* group, const char* name, const QString& text);
