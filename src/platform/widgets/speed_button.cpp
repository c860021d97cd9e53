#include "platform/widgets/speed_button.h"

#include <QPainter>

namespace {
constexpr int kGlyphSpacing = 6;
}

SpeedButton::SpeedButton(QWidget* parent) : GroupButton(parent, false) {
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_Hover);
}

void SpeedButton::SetGlyph(const QImage& glyph) {
  glyph_ = glyph;
  updateGeometry();
  update();
}

QSize SpeedButton::sizeHint() const {
  const QFontMetrics metrics(font());
  int width = metrics.horizontalAdvance(text()) + 16;
  int height = metrics.height() + 10;
  if (!glyph_.isNull()) {
    width += glyph_.width() + (text().isEmpty() ? 0 : kGlyphSpacing);
    height = qMax(height, glyph_.height() + 10);
  }
  return {width, height};
}

void SpeedButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (isEnabled() && (isDown() || Down())) {
    painter.fillRect(rect(), QColor(0, 0, 0, 50));
  } else if (isEnabled() && underMouse()) {
    painter.fillRect(rect(), QColor(255, 255, 255, 70));
  }

  const QFontMetrics metrics(font());
  const int textWidth = text().isEmpty() ? 0 : metrics.horizontalAdvance(text());
  const int glyphWidth = glyph_.isNull() ? 0 : glyph_.width();
  const int spacing = glyphWidth > 0 && textWidth > 0 ? kGlyphSpacing : 0;
  int x = (width() - glyphWidth - spacing - textWidth) / 2;
  const int shift = isDown() ? 1 : 0;
  if (glyphWidth > 0) {
    painter.setOpacity(isEnabled() ? 1.0 : 0.4);
    painter.drawImage(QPoint(x + shift, (height() - glyph_.height()) / 2 + shift), glyph_);
    painter.setOpacity(1.0);
    x += glyphWidth + spacing;
  }
  if (textWidth > 0) {
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                   QPalette::ButtonText));
    painter.drawText(QRect(x + shift, shift, width() - x, height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
  }
}
