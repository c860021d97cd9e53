#include "platform/grid/grid_header.h"

#include <QStyle>
#include <QStyleOptionHeader>

void GridHeader::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const {
  QHeaderView::initStyleOptionForIndex(option, logicalIndex);
  const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, option, this);
  int room = sectionSize(logicalIndex) - 2 * margin;
  if (option->sortIndicator != QStyleOptionHeader::None) {
    room -= style()->pixelMetric(QStyle::PM_HeaderMarkSize, option, this) + margin;
  }
  option->text = option->fontMetrics.elidedText(option->text, Qt::ElideRight, room);
}
