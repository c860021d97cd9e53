/*
 * Paints a framed toggle. While down it has a blue fill, a darker blue frame and a white bold
 * caption; otherwise it takes the palette base with a frame that darkens when hot. A press adds a
 * dark tint and focus adds a second, inner frame. Passing true to GroupButton makes a lone button
 * toggle on each click.
 */
#include "platform/widgets/toggle_button.h"

#include <QPainter>

#include "platform/widgets/fonts.h"

namespace {
const QColor kFrameColor(160, 160, 160);
const QColor kHotFrameColor(90, 90, 90);
const QColor kDownColor(70, 140, 220);
const QColor kDownFrameColor(40, 100, 180);
}  // namespace

ToggleButton::ToggleButton(QWidget* parent) : GroupButton(parent, true) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_Hover);
}

QSize ToggleButton::sizeHint() const {
  const QFontMetrics metrics(font());
  return {metrics.horizontalAdvance(text()) + 20, metrics.height() + 12};
}

void ToggleButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const bool down = Down();
  const bool hot = isEnabled() && (underMouse() || hasFocus());
  // One pixel smaller on the right and bottom, so the outline drawn by a one-pixel pen stays
  // inside the widget.
  const QRect box = rect().adjusted(0, 0, -1, -1);
  painter.fillRect(rect(), down ? kDownColor : palette().color(QPalette::Base));
  if (isDown()) painter.fillRect(rect(), QColor(0, 0, 0, 30));
  painter.setPen(down ? kDownFrameColor : hot ? kHotFrameColor : kFrameColor);
  painter.drawRect(box);
  if (hasFocus()) painter.drawRect(box.adjusted(1, 1, -1, -1));

  painter.setFont(WithWeight(font(), down));
  QColor textColor = down ? QColor(Qt::white) : palette().color(QPalette::ButtonText);
  // Disabled text takes the palette's disabled colour even while the button is down.
  if (!isEnabled()) textColor = palette().color(QPalette::Disabled, QPalette::ButtonText);
  painter.setPen(textColor);
  painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}
