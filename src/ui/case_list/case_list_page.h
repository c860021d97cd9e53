#pragma once
// The list page below the command bar: the filter line, the case grid and the search panel.

#include <QObject>

class ComboBox;
class Edit;
class Panel;
class QTableView;
class QWidget;

class CaseListPage : public QObject {
  Q_OBJECT

 public:
  // Builds the page's controls into the area of the list page below the command bar.
  explicit CaseListPage(QWidget* listArea);

  ComboBox* cbbFilter = nullptr;
  QTableView* dgList = nullptr;
  Panel* pnlSearch = nullptr;
  Edit* edtSearch = nullptr;
};
