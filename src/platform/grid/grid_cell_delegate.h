#pragma once
// Draws a grid cell: the background the hook chooses (in place of Qt's selection highlight),
// then the cell's text, clipped to the cell.

#include <QColor>
#include <QStyledItemDelegate>
#include <functional>

class GridCellDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  // Gets the grid row (1 for the first data row), whether the row is selected and the colour
  // the cell would have; changes the colour or leaves it.
  using DrawCellBackground = std::function<void(int column, int gridRow, bool selected, QColor& color)>;

  explicit GridCellDelegate(QObject* parent = nullptr);

  void SetOnDrawCellBackground(DrawCellBackground hook) { onDrawCellBackground_ = std::move(hook); }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  DrawCellBackground onDrawCellBackground_;
};
