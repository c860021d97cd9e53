#include "platform/widgets/framed_control.h"

#include <QPainter>
#include <QWidget>

FramedControl::FramedControl(QWidget* control) : control_(control) {
  control_->setAttribute(Qt::WA_Hover);
}

void FramedControl::SetFrameColor(const QColor& color) {
  frameColor_ = color;
  control_->update();
}

void FramedControl::SetFrameHotColor(const QColor& color) {
  frameHotColor_ = color;
  control_->update();
}

void FramedControl::SetFrameWidth(int width) {
  frameWidth_ = qMax(0, width);
  FrameWidthChanged();
  control_->update();
}

void FramedControl::SetColor(const QColor& color) {
  color_ = color;
  ApplyColors();
}

void FramedControl::SetFocusColor(const QColor& color) {
  focusColor_ = color;
  ApplyColors();
}

QColor FramedControl::CurrentFrameColor() const {
  return control_->underMouse() || control_->hasFocus() ? frameHotColor_ : frameColor_;
}

void FramedControl::PaintFrame(QWidget* surface, const QRect& area) const {
  if (frameWidth_ == 0) return;
  QPainter painter(surface);
  const QColor color = CurrentFrameColor();
  const int w = frameWidth_;
  painter.fillRect(QRect(area.left(), area.top(), area.width(), w), color);
  painter.fillRect(QRect(area.left(), area.bottom() - w + 1, area.width(), w), color);
  painter.fillRect(QRect(area.left(), area.top(), w, area.height()), color);
  painter.fillRect(QRect(area.right() - w + 1, area.top(), w, area.height()), color);
}

void FramedControl::ApplyColors() {
  const QColor background = control_->hasFocus() ? focusColor_ : color_;
  QPalette palette = control_->palette();
  palette.setColor(QPalette::Base, background);
  palette.setColor(QPalette::Button, background);
  control_->setPalette(palette);
  control_->update();
}
