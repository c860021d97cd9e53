#pragma once
// The grid's column titles: a title wider than its column ends in an ellipsis (the grid's hint
// shows it whole) instead of being cut at both ends.

#include <QHeaderView>

class GridHeader : public QHeaderView {
  Q_OBJECT

 public:
  explicit GridHeader(QWidget* parent = nullptr) : QHeaderView(Qt::Horizontal, parent) {}

 protected:
  void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override;
};
