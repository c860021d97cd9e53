/*
 * Sets up the table view as a read-only grid that selects one whole row, and translates between
 * Qt's 0-based model rows and the grid's 1-based rows, where 0 stands for the header. Typed
 * characters reach the key-press handler before Qt's own handling.
 */
#include "platform/grid/draw_grid.h"

#include <QHeaderView>
#include <QKeyEvent>

#include "platform/grid/grid_header.h"

DrawGrid::DrawGrid(QWidget* parent) : QTableView(parent) {
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setTabKeyNavigation(false);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  setHorizontalHeader(new GridHeader(this));
  verticalHeader()->hide();
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setSectionsClickable(true);
  horizontalHeader()->setMinimumSectionSize(0);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
}

int DrawGrid::Row() const {
  const QModelIndex current = currentIndex();
  // Qt's row 0 is grid row 1; with no current cell the result is 0, the same number as the header
  // row.
  return current.isValid() ? current.row() + 1 : 0;
}

void DrawGrid::SetRow(int row) {
  if (!model() || row < 1 || row > model()->rowCount()) return;
  // Keeps the current column, so moving between rows does not jump sideways; without a current
  // cell the first column is used.
  const int column = currentIndex().isValid() ? currentIndex().column() : 0;
  const QModelIndex index = model()->index(row - 1, column);
  setCurrentIndex(index);
  scrollTo(index);
}

// Counts the header as a row, so a grid without a model gives 1.
int DrawGrid::RowCount() const { return (model() ? model()->rowCount() : 0) + 1; }

void DrawGrid::keyPressEvent(QKeyEvent* event) {
  const QString text = event->text();
  // Only keys that produce exactly one character reach the handler; arrows and other keys without
  // text go straight to QTableView.
  if (onKeyPress_ && text.size() == 1) {
    QChar key = text.at(0);
    // The handler may rewrite `key`, and the test below reads the rewritten code: a handler that
    // changes Enter to 0 keeps it from the base class. Every other character is accepted and stops
    // here, whatever the handler did.
    onKeyPress_(key);
    // Enter and Esc go on to the window's own key handling.
    if (key.unicode() != 13 && key.unicode() != 27) {
      event->accept();
      return;
    }
  }
  QTableView::keyPressEvent(event);
}
