#pragma once
// Binds a result table to a DrawGrid: the model, the cell drawing, widths by mean cell length,
// a sort by header click (again: reversed) or by Left/Right to the previous or next column,
// which reorders the table itself, and a hint with a cell's full text for 4 s on a Ctrl+click,
// a right or a middle click.

#include <QObject>
#include <QString>
#include <vector>

#include "platform/grid/grid_cell_delegate.h"
#include "platform/grid/result_table_model.h"

class DrawGrid;
class TSQLTableJSON;

class TSQLTableToGrid : public QObject {
  Q_OBJECT

 public:
  static constexpr int HintMilliseconds = 4000;

  // Installs its model and delegate in the grid; the grid owns the adapter.
  explicit TSQLTableToGrid(DrawGrid* grid);

  // Shows the table (not owned; nothing: the header stays and one empty row shows). The word
  // after the first "ORDER BY " of `sql`, when a column has exactly that name, becomes the
  // sort column, marked in the header. Widths are not changed: call Resize.
  void Bind(TSQLTableJSON* table, const QString& sql = {});
  TSQLTableJSON* Table() const { return model_->Table(); }
  ResultTableModel* Model() const { return model_; }
  DrawGrid* Grid() const { return grid_; }

  void SetOnValueText(ResultTableModel::CellTextHook hook) { model_->SetOnValueText(std::move(hook)); }
  void SetOnHintText(ResultTableModel::CellTextHook hook) { model_->SetOnHintText(std::move(hook)); }
  void SetOnDrawCellBackground(GridCellDelegate::DrawCellBackground hook);
  void SetAligned(int column, Qt::Alignment alignment) { model_->SetAlignment(column, alignment); }
  void SetCustomFormat(int column, const QString& format) { model_->SetCustomFormat(column, format); }

  // Divides the grid's client width among the columns by their mean cell lengths (without a
  // table, by those of the last one); done again when the grid is resized, until the user drags
  // a column.
  void Resize();

  // Sorts on the column: ascending, or reversed when it is the sort column already.
  void SortChange(int column);
  // The sort column (-1: none) and its direction.
  int SortColumn() const { return sortColumn_; }
  bool SortAscending() const { return sortAscending_; }

  // The hint of a view position of the grid or of its header; empty when there is none.
  QString HintAt(QWidget* widget, const QPoint& position) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SortBy(int column, bool ascending);
  void ShowSortMarker();
  void ApplyWidths();

  DrawGrid* grid_;
  ResultTableModel* model_;
  GridCellDelegate* delegate_;
  int sortColumn_ = -1;
  bool sortAscending_ = true;
  bool applyingWidths_ = false;
  bool userResized_ = false;
  bool widthsSet_ = false;
  std::vector<int> lengths_;  // the mean cell lengths of the last table
};
