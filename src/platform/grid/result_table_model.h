#pragma once
// A table model over a result table that copies no cell: view row r shows table row r + 1,
// the header shows row 0. Without data rows it shows one empty row; bound to no table it keeps
// the columns it had.

#include <QAbstractTableModel>
#include <QHash>
#include <QString>
#include <functional>

class TSQLTableJSON;

class ResultTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // Gives the text of a table cell (row 0: the header) in `text` and returns true, or returns
  // false to leave the model's own text.
  using CellTextHook = std::function<bool(const TSQLTableJSON* table, int column, int row, QString& text)>;

  explicit ResultTableModel(QObject* parent = nullptr);

  // The table is not owned and must outlive the binding.
  void SetTable(TSQLTableJSON* table);
  TSQLTableJSON* Table() const { return table_; }

  void SetOnValueText(CellTextHook hook) { onValueText_ = std::move(hook); }
  void SetOnHintText(CellTextHook hook) { onHintText_ = std::move(hook); }
  // A QDateTime format for a date-time column's cells.
  void SetCustomFormat(int column, const QString& format);
  void SetAlignment(int column, Qt::Alignment alignment);

  // The shown text of a table cell (row 0: the header); empty outside the table.
  QString CellText(int column, int row) const;
  // The hint of a cell: the hook's text or the cell's own.
  QString HintText(int column, int row) const;
  // The table's own text of a cell: dates as dates (with the time when they have one), an empty
  // cell as nothing.
  QString DefaultText(int column, int row) const;

  // Sorts the table's rows; views keep their selected row number.
  void Sort(int column, bool ascending);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  QString HookedText(const CellTextHook& hook, int column, int row) const;

  TSQLTableJSON* table_ = nullptr;
  int columns_ = 0;
  CellTextHook onValueText_;
  CellTextHook onHintText_;
  QHash<int, QString> formats_;
  QHash<int, Qt::Alignment> alignments_;
};
