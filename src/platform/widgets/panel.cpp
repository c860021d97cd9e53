/*
 * Fills the whole widget with its colour on each paint; setting the colour it already has causes
 * no repaint.
 */
#include "platform/widgets/panel.h"

#include <QPainter>

Panel::Panel(QWidget* parent) : QWidget(parent) {}

void Panel::SetColor(const QColor& color) {
  if (color == color_) return;
  color_ = color;
  update();
}

void Panel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), color_);
}
