#pragma once
// The grid's column titles: a title wider than its column ends in an ellipsis (the grid's hint
// shows it whole) instead of being cut at both ends. The sort column carries a triangle at its
// right edge that points up for an ascending order and down for a descending one.

#include <QHeaderView>

class GridHeader : public QHeaderView {
  Q_OBJECT

 public:
  explicit GridHeader(QWidget* parent = nullptr) : QHeaderView(Qt::Horizontal, parent) {}

  // The rows of the sort triangle; its base is 2 * MarkRows - 1 pixels wide.
  static constexpr int MarkRows = 5;

 protected:
  void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override;
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
};
