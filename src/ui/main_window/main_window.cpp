/*
 * Builds the frameless main window: a title bar on top, then a silver holder with the eleven-page
 * control, the list page's command bar on three role sheets, a menu panel laid over the holder by
 * hand, and the help and about pages. The build steps run in order because later steps fill pages
 * that BuildPages creates. ClientFormCreate runs last, once every member exists. Clicks pass
 * through ShowingErrors to the free functions of client_app.h, and command buttons dispatch by
 * their Tag. The window also filters resizes of its hand-placed panels, so that the count label,
 * btnSetting and the menu buttons keep their distance from the edges.
 */
#include "ui/main_window/main_window.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

#include "platform/widgets/background.h"
#include "platform/widgets/balloon_hints.h"
#include "platform/widgets/bgr_color.h"
#include "platform/widgets/client_application.h"
#include "platform/widgets/fonts.h"
#include "platform/widgets/lines_label.h"
#include "platform/widgets/page_control.h"
#include "platform/widgets/panel.h"
#include "platform/widgets/speed_button.h"
#include "ui/case_edit/case_edit_pages.h"
#include "ui/case_list/case_list_page.h"
#include "ui/main_window/about_page.h"
#include "ui/main_window/client_app.h"
#include "ui/main_window/frame_style.h"
#include "ui/main_window/key_preview.h"
#include "ui/patient_info/patient_info_page.h"
#include "ui/report_pages/report_pages.h"
#include "ui/save_command/save_command.h"
#include "ui/settings/obrab_page.h"
#include "ui/settings/settings_page.h"
#include "ui/sort_menu/sort_menu.h"
#include "ui/work_page/work_page.h"
#include "utility/gray_out.h"
#include "utility/resources.h"

// Set in the constructor before ClientFormCreate, which reaches the window only through this
// pointer.
TfrmMain* frmMain = nullptr;

namespace {

// Distance of btnMenu's right edge from the right edge of the command bar.
constexpr int kMenuButtonRightGap = 9;
// Distance of btnSetting's bottom edge from the bottom of the menu panel.
constexpr int kSettingButtonBottomGap = 147;

Panel* NewPanel(QWidget* parent, const char* name, quint32 bgr) {
  auto* panel = new Panel(parent);
  panel->setObjectName(QString::fromLatin1(name));
  panel->SetColor(ColorFromBgr(bgr));
  return panel;
}

SpeedButton* NewButton(QWidget* parent, const char* name, const QString& caption, int fontPixels) {
  auto* button = new SpeedButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setText(caption);
  button->setFont(PixelFont(QStringLiteral("Tahoma"), fontPixels));
  return button;
}

// A button that fills its holder with margins of 5.
SpeedButton* NewHolderButton(Panel* holder, const char* name, const QString& caption) {
  // The layout belongs to the holder, so the button stretches with the holder's fixed width minus
  // 5 on each side.
  auto* layout = new QHBoxLayout(holder);
  layout->setContentsMargins(5, 5, 5, 5);
  SpeedButton* button = NewButton(holder, name, caption, 27);
  layout->addWidget(button);
  return button;
}

}  // namespace

// With no system caption, pnlTitle and btnClose stand in for the window's caption bar and close
// button.
TfrmMain::TfrmMain(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
  frmMain = this;
  setObjectName(QStringLiteral("frmMain"));
  FillBackground(this, ColorFromBgr(kTitleListColor));
  // Only a starting size; FitToWorkArea later gives the window the work area of its screen.
  resize(1000, 700);

  BuildTitleBar();
  BuildPages();
  BuildCommandBar();
  BuildMenu();
  BuildHelpPage();
  // BuildAboutPage needs the tsAbout sheet, so it runs after BuildPages.
  lblPO = BuildAboutPage(tsAbout);

  pmContex = new QMenu(this);
  pmContex->setObjectName(QStringLiteral("pmContex"));
  pmContex->addAction(QStringLiteral("Копировать"))->setObjectName(QStringLiteral("miCopy"));
  pmContex->addAction(QStringLiteral("Копировать все"))->setObjectName(QStringLiteral("miCopyAll"));

  bhMain = new BalloonHints(this, 300, PixelFont(QStringLiteral("Tahoma"), 19));
  bhMain->setObjectName(QStringLiteral("bhMain"));

  // Parented to the window, so the key filter is removed from the application together with the
  // window.
  keyPreview_ = new KeyPreview(this, ShowingErrors([](int& key) { ClientKeyDown(key); }));

  // Must come last: ClientFormCreate reads settingsPage, caseEdit, lblHelp and the command buttons
  // that the steps above create.
  ClientFormCreate();
}

TfrmMain::~TfrmMain() {
  // Cleared only while it still points at this window, so deleting an older window leaves a newer
  // one registered.
  if (frmMain == this) frmMain = nullptr;
}

void TfrmMain::BuildTitleBar() {
  // The window's own layout; BuildPages adds to it through layout(), so this step must run first.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The window takes the work area of its screen, however small; the pages fit into it.
  layout->setSizeConstraint(QLayout::SetNoConstraint);

  pnlTitle = NewPanel(this, "pnlTitle", kTitleListColor);
  pnlTitle->setFixedHeight(65);
  auto* titleLayout = new QHBoxLayout(pnlTitle);
  titleLayout->setContentsMargins(10, 0, 0, 0);
  titleLayout->setSpacing(0);
  lblInfo = new QLabel(pnlTitle);
  lblInfo->setObjectName(QStringLiteral("lblInfo"));
  lblInfo->setFont(PixelFont(QStringLiteral("Myriad Pro"), 37));
  lblInfo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // A minimum width of 1 lets a long title shrink the label instead of widening the window.
  // Stretch 1 gives the label all the spare width.
  lblInfo->setMinimumWidth(1);
  titleLayout->addWidget(lblInfo, 1);

  pnlSaveHolder = NewPanel(pnlTitle, "pnlSaveHolder", kSilver);
  pnlSaveHolder->setFixedWidth(190);
  btnSave = NewHolderButton(pnlSaveHolder, "btnSave", QStringLiteral("Сохранить"));
  // Save starts hidden and disabled; the title bar shows it only in the page state.
  btnSave->setEnabled(false);
  pnlSaveHolder->hide();
  titleLayout->addWidget(pnlSaveHolder);

  pnlCloseHolder = NewPanel(pnlTitle, "pnlCloseHolder", kCloseListColor);
  pnlCloseHolder->setFixedWidth(176);
  btnClose = NewHolderButton(pnlCloseHolder, "btnClose", QStringLiteral("Закрыть"));
  titleLayout->addWidget(pnlCloseHolder);
  layout->addWidget(pnlTitle);

  // The click calls through the member pointer at click time. Switching btnCloseOnClick between
  // close and cancel therefore needs no new connection.
  connect(btnClose, &SpeedButton::clicked, this, ShowingErrors([this] { (this->*btnCloseOnClick)(); }));
  connect(btnSave, &SpeedButton::clicked, this, ShowingErrors([this] { btnSaveClick(); }));
}

void TfrmMain::BuildPages() {
  auto* holderLayout = new QVBoxLayout();
  holderLayout->setContentsMargins(5, 0, 5, 5);
  // The static_cast relies on BuildTitleBar having set a QVBoxLayout. Stretch 1 gives the holder
  // all the height below the title bar.
  static_cast<QVBoxLayout*>(layout())->addLayout(holderLayout, 1);

  pnlHolderBG = NewPanel(this, "pnlHolderBG", kSilver);
  holderLayout->addWidget(pnlHolderBG);
  auto* pagesLayout = new QVBoxLayout(pnlHolderBG);
  pagesLayout->setContentsMargins(0, 0, 0, 5);
  pcMain = new PageControl(pnlHolderBG);
  pcMain->setObjectName(QStringLiteral("pcMain"));
  pcMain->SetTabPosition(PageControl::TabPosition::Bottom);
  pcMain->SetTabHeight(kMainTabHeight);
  pagesLayout->addWidget(pcMain);

  // The order of these calls sets the page indices that pcMain->Page(i) walks.
  tsList = pcMain->AddPage(QStringLiteral("tsList"), QStringLiteral("Список"));
  tsDataPat = pcMain->AddPage(QStringLiteral("tsDataPat"), QStringLiteral("Сведения и даты"));
  tsDataInfo = pcMain->AddPage(QStringLiteral("tsDataInfo"), QStringLiteral("Территория и область укуса"));
  tsSetting = pcMain->AddPage(QStringLiteral("tsSetting"), QStringLiteral("Настройки"));
  tsAbout = pcMain->AddPage(QStringLiteral("tsAbout"), QStringLiteral("О программе"));
  tsHelp = pcMain->AddPage(QStringLiteral("tsHelp"), QStringLiteral("Помощь"));
  tsInfo = pcMain->AddPage(QStringLiteral("tsInfo"), QStringLiteral("Информация"));
  tsStatistics = pcMain->AddPage(QStringLiteral("tsStatistics"), QStringLiteral("Статистика"));
  tsExport = pcMain->AddPage(QStringLiteral("tsExport"), QStringLiteral("Экспорт"));
  tsWork = pcMain->AddPage(QStringLiteral("tsWork"), QStringLiteral("Работа"));
  tsObrab = pcMain->AddPage(QStringLiteral("tsObrab"), QStringLiteral("Обработки"));

  // The count label is in no layout. eventFilter places it whenever pnlHolderBG is resized.
  lblCountInfo = new QLabel(pnlHolderBG);
  lblCountInfo->setObjectName(QStringLiteral("lblCountInfo"));
  lblCountInfo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  pnlHolderBG->installEventFilter(this);

  // The page objects fill sheets created just above, so they must follow the AddPage calls.
  caseEdit = new CaseEditPages(tsDataPat, tsDataInfo);
  settingsPage = new SettingsPage(tsSetting);
  obrabPage = new ObrabPage(tsObrab);
  patientInfo = new PatientInfoPage(tsInfo);
  workPage = new WorkPage(tsWork);
  statisticsPage = new StatisticsPage(tsStatistics);
  exportPage = new ExportPage(tsExport);
}

void TfrmMain::BuildCommandBar() {
  auto* listLayout = new QVBoxLayout(tsList);
  listLayout->setContentsMargins(0, 0, 0, 0);
  listLayout->setSpacing(0);
  pcButtons = new PageControl(tsList);
  pcButtons->setObjectName(QStringLiteral("pcButtons"));
  pcButtons->setFixedHeight(65);
  listLayout->addWidget(pcButtons);
  auto* listArea = new QWidget(tsList);
  listArea->setObjectName(QStringLiteral("pnlListArea"));
  listLayout->addWidget(listArea, 1);

  tsClient = pcButtons->AddPage(QStringLiteral("tsClient"), QString());
  tsAdmin = pcButtons->AddPage(QStringLiteral("tsAdmin"), QString());
  tsAuditor = pcButtons->AddPage(QStringLiteral("tsAuditor"), QString());
  // Tabs are hidden, so only SetActivePage picks the role sheet; ClientFormCreate picks tsClient.
  for (TabSheet* page : {tsClient, tsAdmin, tsAuditor}) page->SetTabVisible(false);

  struct Placement {
    SpeedButton** button;
    QWidget* page;
    const char* name;
    const char* caption;
    int left;
    int width;
  };
  // Absolute positions inside the 65-pixel bar: top 7, height 50. The menu buttons' left edges are
  // replaced on each sheet resize.
  const Placement placements[] = {
      {&btnAdd, tsClient, "btnAdd", "Добавить", 10, 165},
      {&btnEdit, tsClient, "btnEdit", "Изменить", 179, 165},
      {&btnDel, tsClient, "btnDel", "Удалить", 350, 150},
      {&btnInfo, tsClient, "btnInfo", "Сведения", 506, 170},
      {&btnSort, tsClient, "btnSort", "Сортировка", 682, 185},
      {&btnMenu, tsClient, "btnMenu", "Меню", 857, 124},
      {&btnInfoAdmin, tsAdmin, "btnInfoAdmin", "Сведения", 10, 170},
      {&btnMenuAdmin, tsAdmin, "btnMenuAdmin", "Меню", 857, 124},
      {&btnAuditorMenu, tsAuditor, "btnAuditorMenu", "Меню", 857, 124},
  };
  for (const Placement& p : placements) {
    *p.button = NewButton(p.page, p.name, QString::fromUtf8(p.caption), 23);
    (*p.button)->setGeometry(p.left, 7, p.width, 50);
  }
  // These three start disabled; InitListPage enables btnEdit and btnDel through EnableListButtons
  // once the list is loaded.
  for (SpeedButton* button : {btnEdit, btnDel, btnInfo}) button->setEnabled(false);
  // btnMenu and btnSort are not in ClientFormCreate's tag table, so these are their tags. Their
  // clicks go to btnMenuClick and ToggleSortMenu, not to RunCommand.
  btnMenu->SetTag(4);
  btnSort->SetTag(99);
  btnSort->SetGlyph(LoadPngResource(QStringLiteral("sort_button")));
  for (TabSheet* page : {tsClient, tsAdmin, tsAuditor}) page->installEventFilter(this);

  caseList = new CaseListPage(listArea);

  // The tags these buttons pass to RunCommand are set later, in ClientFormCreate. They are read at
  // click time, so the order does not matter.
  for (SpeedButton* button : {btnAdd, btnEdit, btnDel, btnInfo, btnInfoAdmin}) {
    connect(button, &SpeedButton::clicked, this, ShowingErrors([this, button] { ClientControlClick(button); }));
  }
  // All three role sheets' menu buttons toggle the same pnlMenu.
  for (SpeedButton* button : {btnMenu, btnMenuAdmin, btnAuditorMenu}) {
    connect(button, &SpeedButton::clicked, this, ShowingErrors([this] { btnMenuClick(); }));
  }
  connect(btnSort, &SpeedButton::clicked, this, ShowingErrors([] { ToggleSortMenu(); }));
}

void TfrmMain::BuildMenu() {
  // The menu is a child of the holder but in no layout. It starts at the window's current width,
  // beyond the right edge, and ParkMenu later replaces its x and height.
  pnlMenu = NewPanel(pnlHolderBG, "pnlMenu", kMenuColor);
  pnlMenu->setGeometry(width(), 0, 320, 630);
  // Resizes keep btnSetting anchored to the bottom; Leave hides the menu.
  pnlMenu->installEventFilter(this);

  btnMenuClose = NewButton(pnlMenu, "btnMenuClose", QStringLiteral("Закрыть меню"), 23);
  btnMenuClose->setGeometry(15, 8, 290, 50);
  bvlMenu = new QFrame(pnlMenu);
  bvlMenu->setObjectName(QStringLiteral("bvlMenu"));
  bvlMenu->setFrameShape(QFrame::HLine);
  bvlMenu->setFrameShadow(QFrame::Sunken);
  bvlMenu->setGeometry(15, 65, 290, 2);

  struct Placement {
    SpeedButton** button;
    const char* name;
    const char* caption;
    int top;
  };
  // The top of btnSetting only holds until the first resize of pnlMenu; after that it sits
  // kSettingButtonBottomGap above the panel's bottom.
  const Placement placements[] = {
      {&btnStatistics, "btnStatistics", "Статистика", 80}, {&btnExport, "btnExport", "Экспорт", 136},
      {&btnHelp, "btnHelp", "Помощь", 192},                {&btnAbout, "btnAbout", "О программе", 248},
      {&btnWork, "btnWork", "Работы", 304},                {&btnObrab, "btnObrab", "Обработки", 359},
      {&btnSetting, "btnSetting", "Настройки", 433},
  };
  for (const Placement& p : placements) {
    *p.button = NewButton(pnlMenu, p.name, QString::fromUtf8(p.caption), 23);
    (*p.button)->setGeometry(15, p.top, 290, 50);
    SpeedButton* button = *p.button;
    connect(button, &SpeedButton::clicked, this, ShowingErrors([this, button] { ClientControlClick(button); }));
  }
  connect(btnMenuClose, &SpeedButton::clicked, this, ShowingErrors([this] { btnMenuClick(); }));
}

void TfrmMain::BuildHelpPage() {
  auto* layout = new QVBoxLayout(tsHelp);
  layout->setContentsMargins(15, 15, 15, 15);
  lblHelp = new LinesLabel(tsHelp);
  lblHelp->setObjectName(QStringLiteral("lblHelp"));
  lblHelp->setWordWrap(true);
  lblHelp->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lblHelp->setFont(PixelFont(QStringLiteral("Tahoma"), 17));
  layout->addWidget(lblHelp, 1);
}

void TfrmMain::btnCloseClick() { ClientOnClose(); }

void TfrmMain::CancelClick() { ClientCancelClick(); }

void TfrmMain::btnSaveClick() { ClientSaveClick(); }

void TfrmMain::btnMenuClick() { ToggleMenu(); }

// The cast keeps the low 8 bits of the Tag; the command tags from ClientFormCreate are 0 to 10.
void TfrmMain::ClientControlClick(SpeedButton* sender) { RunCommand(quint8(sender->Tag())); }

void TfrmMain::pnlMenuMouseLeave() {
  // The menu hides only when IsMouseOutside reports the pointer off pnlMenu.
  if (IsMouseOutside(pnlMenu)) HideMenu();
}

void TfrmMain::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // After every show, the keyboard goes to the case list if the list page is active.
  FocusList();
}

void TfrmMain::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The change fires both when the window gains activation and when it loses it, so ClientActivate
  // runs on both.
  if (event->type() == QEvent::ActivationChange) {
    ShowingErrors([] { ClientActivate(); })();
  }
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize) {
    if (watched == pnlHolderBG) {
      // For example, with a holder of 990 × 600 and a label hint height of 20, the label gets (0,
      // 575, 980, 20). Raising the menu afterwards keeps the menu above the label.
      const int height = lblCountInfo->sizeHint().height();
      lblCountInfo->setGeometry(0, pnlHolderBG->height() - 5 - height, pnlHolderBG->width() - 10, height);
      lblCountInfo->raise();
      pnlMenu->raise();
    } else if (watched == pnlMenu) {
      // For example, with a panel height of 630 and a button height of 50, y = 630 − 147 − 50 =
      // 433, the placement's own top.
      btnSetting->move(15, pnlMenu->height() - kSettingButtonBottomGap - btnSetting->height());
    } else if (watched == tsClient || watched == tsAdmin || watched == tsAuditor) {
      auto* page = static_cast<QWidget*>(watched);
      for (SpeedButton* button : {btnMenu, btnMenuAdmin, btnAuditorMenu}) {
        if (button->parentWidget() == page) {
          // For example, with a sheet width of 990 and a button width of 124, x = 990 − 9 − 124 =
          // 857, the left edge given in the placement table.
          button->move(page->width() - kMenuButtonRightGap - button->width(), button->y());
        }
      }
    }
  } else if (event->type() == QEvent::Leave && watched == pnlMenu) {
    ShowingErrors([this] { pnlMenuMouseLeave(); })();
  }
  // No event is consumed here; the base class decides.
  return QWidget::eventFilter(watched, event);
}
