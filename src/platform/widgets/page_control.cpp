/*
 * Pairs a tab bar with a stacked widget holding the pages in the order of pages_, so a page's
 * index there is also its tab index. Each TabSheet stores its tab's visibility. UpdateTabs copies
 * it to the bar, selects the active page's tab when it is visible and hides the bar when no tab
 * shows. Tab changes made here run with the bar's signals blocked, so they do not reach the
 * currentChanged handler that emits Changed.
 */
#include "platform/widgets/page_control.h"

#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

TabSheet::TabSheet(PageControl* owner, const QString& caption)
    : QWidget(nullptr), owner_(owner), caption_(caption) {}

void TabSheet::SetTabVisible(bool visible) {
  if (visible == tabVisible_) return;
  tabVisible_ = visible;
  owner_->UpdateTabs();
}

// Gives -1 when the page is not in its owner's list.
int TabSheet::PageIndex() const { return int(owner_->pages_.indexOf(this)); }

PageControl::PageControl(QWidget* parent)
    : QWidget(parent), tabBar_(new QTabBar(this)), stack_(new QStackedWidget(this)) {
  tabBar_->setObjectName(QStringLiteral("TabBar"));
  tabBar_->setDrawBase(false);
  tabBar_->setExpanding(false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(tabBar_);
  layout->addWidget(stack_);
  tabBar_->hide();
  connect(tabBar_, &QTabBar::currentChanged, this, [this](int index) {
    // QTabBar reports -1 when it has no current tab; that and any index past the pages are
    // ignored.
    if (index < 0 || index >= pages_.size()) return;
    SetActivePage(pages_[index]);
    emit Changed();
  });
}

TabSheet* PageControl::AddPage(const QString& objectName, const QString& caption) {
  auto* page = new TabSheet(this, caption);
  page->setObjectName(objectName);
  pages_.append(page);
  stack_->addWidget(page);
  {
    // Blocked because adding the first tab makes it current, which would run the handler and emit
    // Changed with no choice by the user.
    const QSignalBlocker blocker(tabBar_);
    tabBar_->addTab(caption);
  }
  UpdateTabs();
  return page;
}

TabSheet* PageControl::ActivePage() const {
  return qobject_cast<TabSheet*>(stack_->currentWidget());
}

void PageControl::SetActivePage(TabSheet* page) {
  // A null page or a page of another control is ignored.
  if (!page || page->owner_ != this) return;
  stack_->setCurrentWidget(page);
  UpdateTabs();
}

int PageControl::ActivePageIndex() const { return int(pages_.indexOf(ActivePage())); }

void PageControl::SetActivePageIndex(int index) { SetActivePage(Page(index)); }

void PageControl::SetTabPosition(TabPosition position) {
  tabPosition_ = position;
  // This is the layout built in the constructor: the tab bar goes first for Top and after the
  // stack for Bottom.
  auto* layout = static_cast<QVBoxLayout*>(this->layout());
  layout->removeWidget(tabBar_);
  layout->insertWidget(position == TabPosition::Top ? 0 : 1, tabBar_);
  tabBar_->setShape(position == TabPosition::Top ? QTabBar::RoundedNorth : QTabBar::RoundedSouth);
}

void PageControl::SetTabHeight(int height) {
  // Replaces the bar's whole style sheet, so each call undoes the previous one.
  tabBar_->setStyleSheet(QStringLiteral("QTabBar::tab { height: %1px; padding: 0 12px; }").arg(height));
}

void PageControl::UpdateTabs() {
  const QSignalBlocker blocker(tabBar_);
  bool anyVisible = false;
  for (int i = 0; i < pages_.size(); ++i) {
    tabBar_->setTabVisible(i, pages_[i]->tabVisible_);
    anyVisible = anyVisible || pages_[i]->tabVisible_;
  }
  const int active = ActivePageIndex();
  // When the active page's tab is hidden, the bar keeps whatever tab it had current while the
  // stack shows the active page.
  if (active >= 0 && pages_[active]->tabVisible_) tabBar_->setCurrentIndex(active);
  tabBar_->setVisible(anyVisible);
}
