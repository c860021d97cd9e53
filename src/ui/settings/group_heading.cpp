/*
 * Makes a group heading label whose text colour is set on its own palette, so the change reaches
 * no other widget.
 */
#include "ui/settings/group_heading.h"

#include <QLabel>

#include "platform/widgets/bgr_color.h"
#include "platform/widgets/fonts.h"

QLabel* CreateGroupHeading(QWidget* group, const char* name, const QString& text) {
  auto* heading = new QLabel(text, group);
  heading->setObjectName(name);
  heading->setFont(PixelFont(QStringLiteral("Verdana"), 21));
  QPalette palette = heading->palette();
  palette.setColor(QPalette::WindowText, ColorFromBgr(5263440));
  heading->setPalette(palette);
  return heading;
}
