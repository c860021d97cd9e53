/*
 * Builds the list page's widgets into the area below the command bar and sends their events on to
 * the list-loading and search functions. The constructor stacks the filter bar and the grid in a
 * vertical layout. It places the search panel outside that layout, below the area's bottom edge,
 * so the panel can slide up over the grid. Signals from the combo and the grid, and the search
 * edit's key hook, go through ShowingErrors or Guarded, so anything they raise is shown as an
 * error. The event filter watches the edit for focus loss and key release, and watches the list
 * area for resizes that must carry the panel along.
 */
#include "ui/case_list/case_list_page.h"

#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "platform/grid/draw_grid.h"
#include "platform/grid/table_to_grid.h"
#include "platform/widgets/client_application.h"
#include "platform/widgets/combo_box.h"
#include "platform/widgets/edit.h"
#include "platform/widgets/fonts.h"
#include "platform/widgets/panel.h"
#include "ui/case_list/case_list_loading.h"
#include "ui/case_list/case_search.h"
#include "ui/main_window/main_window.h"

namespace {

QFont Tahoma(int pixels) { return PixelFont(QStringLiteral("Tahoma"), pixels); }

// Runs a handler that is called from an event filter, showing what it raises.
template <typename Handler>
void Guarded(Handler handler) {
  // ShowingErrors wraps the handler in a callable, which is invoked at once, so an exception
  // raised inside a Qt event filter or key hook is shown instead of leaving the handler.
  ShowingErrors(std::move(handler))();
}

// Leaving the edit for another control of the window, not for another window (a message box,
// a popup) or because the window goes.
bool IsExitWithinWindow(const QFocusEvent* event) {
  // Any other reason, such as Tab or a mouse click, counts as leaving; a focus loss to a message
  // box or popup must not close the search panel.
  return event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
}

}  // namespace

CaseListPage::CaseListPage(QWidget* listArea) : QObject(listArea), listArea_(listArea) {
  auto* layout = new QVBoxLayout(listArea);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  pnlFilters = new Panel(listArea);
  pnlFilters->setObjectName("pnlFilters");
  pnlFilters->setFixedHeight(FilterBarHeight);
  auto* filterLayout = new QVBoxLayout(pnlFilters);
  filterLayout->setContentsMargins(4, 4, 4, 4);
  cbbFilter = new ComboBox(pnlFilters);
  cbbFilter->setObjectName("cbbFilter");
  cbbFilter->SetStyle(ComboStyle::DropDownList);
  cbbFilter->SetCharCase(CharCase::Upper);
  filterLayout->addWidget(cbbFilter);
  layout->addWidget(pnlFilters);

  dgList = new DrawGrid(listArea);
  dgList->setObjectName("dgList");
  dgList->setFrameShape(QFrame::NoFrame);
  dgList->setFont(Tahoma(16));
  layout->addWidget(dgList, 1);
  listGrid = new TSQLTableToGrid(dgList);
  listGrid->setObjectName("listGrid");

  // The search panel is a child of the area but is not in the layout, so its place is set by hand:
  // HideSearchPanel and the resize filter keep it just below the visible area until
  // ToggleSearchPanel slides it up.
  pnlSearch = new Panel(listArea);
  pnlSearch->setObjectName("pnlSearch");
  pnlSearch->SetColor(QColor(128, 128, 128));
  pnlSearch->resize(SearchPanelWidth, SearchPanelHeight);
  Label5 = new QLabel(QStringLiteral("Enter выбрать, Esc отмена"), pnlSearch);
  Label5->setObjectName("Label5");
  Label5->setFont(Tahoma(16));
  Label5->setStyleSheet(QStringLiteral("color: white"));
  Label5->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Label5->setGeometry(4, 2, SearchPanelWidth - 8, 24);
  edtSearch = new Edit(pnlSearch);
  edtSearch->setObjectName("edtSearch");
  // ClickFocus keeps Tab from moving into the hidden edit; the edit gets focus only by a click or
  // by ToggleSearchPanel's setFocus.
  edtSearch->setFocusPolicy(Qt::ClickFocus);
  edtSearch->SetCharCase(CharCase::Upper);
  edtSearch->setFont(Tahoma(21));
  edtSearch->setGeometry(4, 28, SearchPanelWidth - 8, 32);
  // The prompt is real edit text drawn in grey; SearchEnter turns the text black and SearchExit
  // turns it grey again.
  edtSearch->SetText(QStringLiteral("ПОИСК…"));
  QPalette palette = edtSearch->palette();
  palette.setColor(QPalette::Text, QColor(192, 192, 192));
  edtSearch->setPalette(palette);
  // This runs before the area may have its final size; the resize filter then shifts the panel by
  // each height change, so it stays just outside the bottom edge.
  HideSearchPanel();

  connect(cbbFilter, &ComboBox::Changed, this, ShowingErrors([this] { cbbFilterChange(); }));
  connect(dgList, &QAbstractItemView::doubleClicked, this, ShowingErrors([this] { dgListDblClick(); }));
  dgList->SetOnKeyPress([this](QChar& key) { dgListKeyPress(key); });
  connect(edtSearch, &Edit::Entered, this, ShowingErrors([] { SearchEnter(); }));
  // The key reaches the search's filter by reference, so the filter can change the character
  // before the edit takes it.
  edtSearch->SetKeyPressFilter([](QChar& key) { Guarded([&key] { SearchKeyPress(key); }); });
  edtSearch->installEventFilter(this);
  listArea->installEventFilter(this);
}

void CaseListPage::HideSearchPanel() {
  // areaHeight_ is recorded so the resize filter can move the panel by the difference. For
  // example, an area 600 high puts the panel's top at 600, just past the last visible row.
  areaHeight_ = listArea_->height();
  pnlSearch->move(listArea_->width() - SearchPanelWidth, areaHeight_);
  pnlSearch->raise();
}

bool CaseListPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edtSearch) {
    if (event->type() == QEvent::FocusOut && IsExitWithinWindow(static_cast<QFocusEvent*>(event)) &&
        frmMain && frmMain->caseList == this) {
      Guarded([] { SearchExit(); });
    } else if (event->type() == QEvent::KeyRelease && !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
      // Auto-repeated releases are skipped, so holding a key searches on the final release rather
      // than on every repeat.
      Guarded([] { SearchKeyUp(); });
    }
  } else if (watched == listArea_ && event->type() == QEvent::Resize) {
    // Anchored to the right and the bottom of the area.
    const int height = listArea_->height();
    // The panel moves by the height change instead of to a fixed place, so it keeps its open or
    // closed offset from the bottom. For example, closed at 600 in an area of 600, it moves to 700
    // when the area grows to 700.
    pnlSearch->move(listArea_->width() - SearchPanelWidth, pnlSearch->y() + height - areaHeight_);
    areaHeight_ = height;
    pnlSearch->raise();
  }
  // The filter never consumes an event; every event goes on to the watched object.
  return QObject::eventFilter(watched, event);
}

// ChangeListFilter gets listedFilter_ by reference and changes it only when the load succeeds.
void CaseListPage::cbbFilterChange() { ChangeListFilter(listedFilter_); }

void CaseListPage::dgListDblClick() { EditOrAddCase(); }

// The key is captured by value, so the search gets the typed character while the grid's own
// handling of it stays unchanged.
void CaseListPage::dgListKeyPress(QChar& key) { Guarded([key] { OpenSearchByKey(key); }); }
