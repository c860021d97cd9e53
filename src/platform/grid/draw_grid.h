#pragma once
// A table view used as a grid whose row 0 is the fixed header: data rows count from 1, the
// whole row is selected, only the vertical scroll bar shows, and typed characters go to the
// key-press handler instead of Qt's keyboard search.

#include <QChar>
#include <QTableView>
#include <functional>

class DrawGrid : public QTableView {
  Q_OBJECT

 public:
  // Gets every typed character (Backspace, Enter, Esc and Ctrl+letters as their control
  // codes); setting it to code 0 marks it handled.
  using KeyPressHandler = std::function<void(QChar& key)>;

  explicit DrawGrid(QWidget* parent = nullptr);

  // The selected grid row: 1 for the first data row; 0 when there is none.
  int Row() const;
  // Selects the grid row (1 for the first data row); a row outside the grid selects nothing.
  void SetRow(int row);
  // Data rows plus the header row.
  int RowCount() const;

  void SetOnKeyPress(KeyPressHandler handler) { onKeyPress_ = std::move(handler); }

  void keyboardSearch(const QString&) override {}

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  KeyPressHandler onKeyPress_;
};
