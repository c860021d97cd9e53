/*
 * Draws a flat button by hand: a dark tint while pressed or down, a light tint under the mouse,
 * then the glyph and caption centred together as one row. sizeHint and paintEvent use the same
 * widths and kGlyphSpacing, so the hinted size fits that row.
 */
#include "platform/widgets/speed_button.h"

#include <QPainter>

namespace {
constexpr int kGlyphSpacing = 6;
const QColor kDisabledHighlight(255, 255, 255);  // clBtnHighlight
const QColor kDisabledShadow(128, 128, 128);     // clBtnShadow
}  // namespace

// Passing false makes a button with GroupIndex 0 go up again after each click.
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
    // The spacing counts only with a caption. For a 16x16 glyph, a caption 40 wide and a font
    // height of 14, the hint is 40+16+16+6 = 78 wide and max(24, 26) = 26 high.
    width += glyph_.width() + (text().isEmpty() ? 0 : kGlyphSpacing);
    height = qMax(height, glyph_.height() + 10);
  }
  return {width, height};
}

void SpeedButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // isDown is a press in progress and Down the checked state; either one shows the dark tint.
  if (isEnabled() && (isDown() || Down())) {
    painter.fillRect(rect(), QColor(0, 0, 0, 50));
  } else if (isEnabled() && underMouse()) {
    painter.fillRect(rect(), QColor(255, 255, 255, 70));
  }

  const QFontMetrics metrics(font());
  const int textWidth = text().isEmpty() ? 0 : metrics.horizontalAdvance(text());
  const int glyphWidth = glyph_.isNull() ? 0 : glyph_.width();
  const int spacing = glyphWidth > 0 && textWidth > 0 ? kGlyphSpacing : 0;
  // Left edge of the centred row: with a width of 100, a glyph of 16, spacing of 6 and a caption
  // of 40, x is (100-62)/2 = 19.
  int x = (width() - glyphWidth - spacing - textWidth) / 2;
  // Glyph and caption move one pixel right and down while the button is pressed.
  const int shift = isDown() ? 1 : 0;
  if (glyphWidth > 0) {
    painter.setOpacity(isEnabled() ? 1.0 : 0.4);
    painter.drawImage(QPoint(x + shift, (height() - glyph_.height()) / 2 + shift), glyph_);
    painter.setOpacity(1.0);
    x += glyphWidth + spacing;
  }
  if (textWidth > 0) {
    // The text rectangle runs from x to the right edge and is left-aligned, so the caption starts
    // just after the glyph.
    const QRect textRect(x + shift, shift, width() - x, height());
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    if (isEnabled()) {
      painter.setPen(palette().color(QPalette::Active, QPalette::ButtonText));
    } else {
      // Disabled text as the desktop engraves it: a light copy one pixel down and right under
      // the text in the shadow colour, readable on any face colour.
      painter.setPen(kDisabledHighlight);
      painter.drawText(textRect.translated(1, 1), flags, text());
      painter.setPen(kDisabledShadow);
    }
    painter.drawText(textRect, flags, text());
  }
}
