/*
 * Binds a result table to a DrawGrid. It owns the model and the cell delegate, marks the sort
 * column named by the SQL's ORDER BY, and sorts on header clicks and on the Left and Right keys.
 * It also sizes columns from their mean text lengths and shows cell hints as tooltips. One event
 * filter on the grid, its viewport and the header viewport routes keys, viewport resizes and mouse
 * clicks here. Resize turns automatic widths on, and a column dragged by hand turns them off until
 * Resize is called again.
 */
#include "platform/grid/table_to_grid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolTip>

#include "platform/grid/column_widths.h"
#include "platform/grid/draw_grid.h"
#include "platform/rest/result_table.h"

namespace {

// The word after the first "ORDER BY " up to the next blank, and whether the word after that
// is DESC.
QString OrderColumn(const QString& sql, bool& ascending) {
  static const QString kOrderBy = QStringLiteral("ORDER BY ");
  // For "select * from t order by Name desc" the name runs to the blank after Name, the remaining
  // "desc" makes ascending false, and "Name" is returned. The search is case-insensitive, and a
  // name followed by a comma keeps the comma.
  const qsizetype start = sql.indexOf(kOrderBy, 0, Qt::CaseInsensitive);
  ascending = true;
  if (start < 0) return {};
  const qsizetype from = start + kOrderBy.size();
  qsizetype end = sql.indexOf(u' ', from);
  // A name at the very end of the text runs to its end.
  if (end < 0) end = sql.size();
  const QString rest = sql.mid(end).trimmed();
  ascending = !rest.startsWith(QStringLiteral("DESC"), Qt::CaseInsensitive);
  return sql.mid(from, end - from);
}

bool IsHintClick(const QMouseEvent* event) {
  return event->button() == Qt::RightButton || event->button() == Qt::MiddleButton ||
         (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier));
}

}  // namespace

TSQLTableToGrid::TSQLTableToGrid(DrawGrid* grid)
    : QObject(grid), grid_(grid), model_(new ResultTableModel(this)), delegate_(new GridCellDelegate(this)) {
  grid_->setModel(model_);
  grid_->setItemDelegate(delegate_);
  QHeaderView* header = grid_->horizontalHeader();
  header->setSortIndicatorShown(false);
  // There is no sort column until Bind finds one.
  header->setSortIndicator(-1, Qt::AscendingOrder);
  connect(header, &QHeaderView::sectionClicked, this, &TSQLTableToGrid::SortChange);
  connect(header, &QHeaderView::sectionResized, this, [this] {
    // ApplyWidths raises applyingWidths_ around its own resizes, so only a resize from elsewhere,
    // such as dragging a section edge, turns automatic widths off.
    if (!applyingWidths_) userResized_ = true;
  });
  // The grid gets the keys; the two viewports get the resizes and the mouse clicks used for hints.
  grid_->installEventFilter(this);
  grid_->viewport()->installEventFilter(this);
  header->viewport()->installEventFilter(this);
}

void TSQLTableToGrid::SetOnDrawCellBackground(GridCellDelegate::DrawCellBackground hook) {
  delegate_->SetOnDrawCellBackground(std::move(hook));
}

void TSQLTableToGrid::Bind(TSQLTableJSON* table, const QString& sql) {
  model_->SetTable(table);
  // Each binding starts unsorted. The SQL's order is only marked; the rows are not sorted again
  // here.
  sortColumn_ = -1;
  sortAscending_ = true;
  if (table) {
    bool ascending = true;
    const QString name = OrderColumn(sql, ascending);
    for (int field = 0; !name.isEmpty() && field < table->FieldCount(); ++field) {
      // Row 0 holds the column names. The first case-insensitive match wins, and no match leaves
      // the marker off.
      if (table->GetString(0, field).compare(name, Qt::CaseInsensitive) == 0) {
        sortColumn_ = field;
        sortAscending_ = ascending;
        break;
      }
    }
  }
  ShowSortMarker();
}

void TSQLTableToGrid::Resize() {
  // Later viewport resizes share the widths out again until the user drags a column.
  userResized_ = false;
  widthsSet_ = true;
  ApplyWidths();
}

void TSQLTableToGrid::ApplyWidths() {
  // Without a table the columns keep the shares of the last one.
  if (const TSQLTableJSON* table = model_->Table()) lengths_ = ColumnMeanLengths(*table);
  // A length count that differs from the model's columns, as when no table was ever bound, leaves
  // the sections as they are.
  if (static_cast<int>(lengths_.size()) != model_->columnCount()) return;
  const std::vector<int> widths = ShareWidths(lengths_, grid_->viewport()->width());
  applyingWidths_ = true;
  for (size_t column = 0; column < widths.size(); ++column) {
    grid_->horizontalHeader()->resizeSection(static_cast<int>(column), widths[column]);
  }
  applyingWidths_ = false;
}

void TSQLTableToGrid::SortChange(int column) {
  if (!model_->Table() || column < 0 || column >= model_->columnCount()) return;
  // Clicking the sorted column again reverses the order; any other column starts ascending.
  SortBy(column, column == sortColumn_ ? !sortAscending_ : true);
}

void TSQLTableToGrid::SortBy(int column, bool ascending) {
  sortColumn_ = column;
  sortAscending_ = ascending;
  model_->Sort(column, ascending);
  ShowSortMarker();
  grid_->viewport()->update();
}

void TSQLTableToGrid::ShowSortMarker() {
  QHeaderView* header = grid_->horizontalHeader();
  header->setSortIndicatorShown(sortColumn_ >= 0);
  // With no sort column the section is -1, which matches no header section.
  header->setSortIndicator(sortColumn_, sortAscending_ ? Qt::AscendingOrder : Qt::DescendingOrder);
}

QString TSQLTableToGrid::HintAt(QWidget* widget, const QPoint& position) const {
  QHeaderView* header = grid_->horizontalHeader();
  if (widget == header->viewport()) {
    const int column = header->logicalIndexAt(position);
    return column < 0 ? QString() : model_->HintText(column, 0);
  }
  const QModelIndex index = grid_->indexAt(position);
  // Positions below the data, including the blank row of an empty table, give no hint.
  if (!index.isValid() || !model_->Table() || index.row() + 1 > model_->Table()->RowCount()) return {};
  return model_->HintText(index.column(), index.row() + 1);
}

bool TSQLTableToGrid::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const int step = key->key() == Qt::Key_Left ? -1 : key->key() == Qt::Key_Right ? 1 : 0;
    if (step != 0 && key->modifiers() == Qt::NoModifier) {
      // Left and Right move the sort to the neighbouring column. With no sort column (-1), Right
      // sorts column 0 and Left does nothing.
      const int column = sortColumn_ + step;
      if (column >= 0 && column < model_->columnCount()) SortChange(column);
      // The arrow is consumed even at the first or last column, so the current cell never moves
      // sideways.
      return true;
    }
  } else if (event->type() == QEvent::Resize && watched == grid_->viewport()) {
    // Widths are shared out again only after Resize and until the user drags a column.
    if (widthsSet_ && !userResized_) ApplyWidths();
  } else if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) &&
             watched != grid_) {
    // Only the two viewports reach this branch; the grid itself is excluded by the test above.
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (IsHintClick(mouse)) {
      auto* widget = static_cast<QWidget*>(watched);
      // Shown on the release: a tooltip closes at any press or release.
      if (event->type() == QEvent::MouseButtonRelease) {
        // The position is in the coordinates of the viewport that got the click, which HintAt uses
        // to tell the header from the cells.
        const QString hint = HintAt(widget, mouse->position().toPoint());
        if (!hint.isEmpty()) {
          QToolTip::showText(mouse->globalPosition().toPoint(), hint, widget, {}, HintMilliseconds);
        }
      }
      // A right or middle click only shows the hint; a Ctrl+click on a header does not sort.
      return mouse->button() != Qt::LeftButton || widget != grid_->viewport();
    }
  }
  // Everything else, including keys other than unmodified Left and Right, goes on to its usual
  // handling.
  return QObject::eventFilter(watched, event);
}
