#pragma once
// A page control whose tabs can be hidden and shown one by one. A page can be the active page
// while its tab is hidden; with every tab hidden the tab row disappears.

#include <QList>
#include <QWidget>

class PageControl;
class QStackedWidget;
class QTabBar;

class TabSheet : public QWidget {
  Q_OBJECT

 public:
  QString Caption() const { return caption_; }
  bool TabVisible() const { return tabVisible_; }
  void SetTabVisible(bool visible);
  PageControl* Owner() const { return owner_; }
  int PageIndex() const;

 private:
  friend class PageControl;
  TabSheet(PageControl* owner, const QString& caption);

  PageControl* owner_;
  QString caption_;
  bool tabVisible_ = true;
};

class PageControl : public QWidget {
  Q_OBJECT

 public:
  enum class TabPosition { Top, Bottom };

  explicit PageControl(QWidget* parent = nullptr);

  // A new page at the end, its tab visible; the first page becomes the active one.
  TabSheet* AddPage(const QString& objectName, const QString& caption);
  int PageCount() const { return int(pages_.size()); }
  TabSheet* Page(int index) const { return pages_.value(index); }

  TabSheet* ActivePage() const;
  void SetActivePage(TabSheet* page);
  int ActivePageIndex() const;
  void SetActivePageIndex(int index);

  void SetTabPosition(TabPosition position);
  void SetTabHeight(int height);
  // The tab row, for tests and styling.
  QTabBar* TabBar() const { return tabBar_; }

 signals:
  // The user chose a page by its tab.
  void Changed();

 private:
  friend class TabSheet;
  void UpdateTabs();

  QTabBar* tabBar_;
  QStackedWidget* stack_;
  QList<TabSheet*> pages_;
  TabPosition tabPosition_ = TabPosition::Top;
};
