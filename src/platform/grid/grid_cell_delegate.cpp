/*
 * Paints each grid cell itself. It fills the background, letting the hook pick the colour, and
 * then draws the display text on one line inside a small margin. The model supplies the text and
 * the alignment through their roles.
 */
#include "platform/grid/grid_cell_delegate.h"

#include <QPainter>

namespace {

// Pixels kept clear between the text and each side edge of the cell.
constexpr int kTextMargin = 4;

}  // namespace

GridCellDelegate::GridCellDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void GridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const bool selected = option.state & QStyle::State_Selected;
  QColor background = option.palette.color(QPalette::Base);
  QColor textColor = option.palette.color(QPalette::Text);
  if (onDrawCellBackground_) {
    // With a hook set, Qt's highlight colours are not applied: the text keeps the normal text
    // colour even on a selected row, and only the hook decides how a selection looks.
    onDrawCellBackground_(index.column(), index.row() + 1, selected, background);
  } else if (selected) {
    background = option.palette.color(QPalette::Highlight);
    textColor = option.palette.color(QPalette::HighlightedText);
  }
  // Save and restore keep the clip, font and pen set below from carrying over to the next cell
  // drawn with the same painter.
  painter->save();
  painter->fillRect(option.rect, background);
  const QString text = index.data(Qt::DisplayRole).toString();
  // A cell of zero width, as a hidden column has, gets only its background.
  if (!text.isEmpty() && option.rect.width() > 0) {
    const auto alignment = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
    const QRect textRect = option.rect.adjusted(kTextMargin, 0, -kTextMargin, 0);
    painter->setClipRect(option.rect);
    painter->setFont(option.font);
    painter->setPen(textColor);
    painter->drawText(textRect, static_cast<int>(alignment | Qt::TextSingleLine), text);
  }
  painter->restore();
}
