/*
 * Sets the Window role of the widget's palette to a colour or a picture brush, and turns on
 * auto-fill so the widget paints that background itself.
 */
#include "platform/widgets/background.h"

#include <QPixmap>
#include <QWidget>

void FillBackground(QWidget* widget, const QColor& color) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, color);
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

void FillBackground(QWidget* widget, const QPixmap& picture) {
  QPalette palette = widget->palette();
  palette.setBrush(QPalette::Window, QBrush(picture));
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}
