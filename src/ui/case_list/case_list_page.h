#pragma once
// The list page below the command bar: the filter bar, the case grid and the search panel.

#include <QObject>

#include "platform/grid/draw_grid.h"

class ComboBox;
class Edit;
class Panel;
class QLabel;
class QWidget;
class TSQLTableToGrid;

class CaseListPage : public QObject {
  Q_OBJECT

 public:
  static constexpr int FilterBarHeight = 45;
  static constexpr int SearchPanelWidth = 312;
  static constexpr int SearchPanelHeight = 64;

  // Builds the page's controls into the area of the list page below the command bar.
  explicit CaseListPage(QWidget* listArea);

  // Puts the search panel at the area's bottom edge, fully hidden.
  void HideSearchPanel();

  Panel* pnlFilters = nullptr;
  ComboBox* cbbFilter = nullptr;
  DrawGrid* dgList = nullptr;
  TSQLTableToGrid* listGrid = nullptr;
  Panel* pnlSearch = nullptr;
  QLabel* Label5 = nullptr;
  Edit* edtSearch = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void cbbFilterChange();
  void dgListDblClick();
  void dgListKeyPress(QChar& key);

  QWidget* listArea_;
  int listedFilter_ = 0;  // the category of the rows the list shows
  int areaHeight_ = 0;  // the height the search panel's place was last counted from
};
