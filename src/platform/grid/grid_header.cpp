#include "platform/grid/grid_header.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionHeader>

namespace {

constexpr int kMarkWidth = 2 * GridHeader::MarkRows - 1;

}  // namespace

void GridHeader::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const {
  QHeaderView::initStyleOptionForIndex(option, logicalIndex);
  const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, option, this);
  int room = sectionSize(logicalIndex) - 2 * margin;
  if (option->sortIndicator != QStyleOptionHeader::None) {
    // The header draws its own triangle at the right (paintSection); the style's mark stays
    // off. A centred caption keeps clear of it by as much on both sides.
    option->sortIndicator = QStyleOptionHeader::None;
    room -= 2 * (kMarkWidth + margin);
  }
  option->text = option->fontMetrics.elidedText(option->text, Qt::ElideRight, room);
}

void GridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  QHeaderView::paintSection(painter, rect, logicalIndex);
  if (!isSortIndicatorShown() || sortIndicatorSection() != logicalIndex || !rect.isValid()) return;
  QStyleOptionHeader option;
  option.initFrom(this);
  const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, &option, this);
  const int left = rect.right() - margin - kMarkWidth + 1;
  const int top = rect.top() + (rect.height() - MarkRows) / 2;
  const bool ascending = sortIndicatorOrder() == Qt::AscendingOrder;
  painter->save();
  // The base class leaves the painter clipped to what the style drew.
  painter->setClipRect(rect);
  for (int row = 0; row < MarkRows; ++row) {
    // Row 0 is the apex: at the top for an ascending order, at the bottom for a descending one.
    const int y = ascending ? top + row : top + MarkRows - 1 - row;
    painter->fillRect(left + MarkRows - 1 - row, y, 2 * row + 1, 1, palette().color(QPalette::WindowText));
  }
  painter->restore();
}
