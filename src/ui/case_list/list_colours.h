#pragma once
// The row colours of the case list: human disease, tick disease, laboratory test,
// immunoglobulin, vaccination, and the plain rows.

#include <QColor>

class TSQLTableJSON;

// The colour of a data row of the table (grid row = table row), or an invalid colour for an
// unselected odd row, which keeps the grid's own background. A row the table does not hold
// (the empty list's placeholder) takes the plain rule.
QColor ListRowColour(const TSQLTableJSON* table, int row, bool selected);

// The grid's background hook: sets `color` by the rules for every cell of a data row.
void DrawListCellBackground(int ACol, int ARow, bool selected, QColor& color);
