#pragma once
// The main window: title bar, the eleven pages, the list page's command bar and the slide-in
// menu. Layout and signal wiring only; the frame's logic is in client_app.h.

#include <QWidget>

class BalloonHints;
class CaseEditPages;
class CaseListPage;
class ExportPage;
class KeyPreview;
class ObrabPage;
class PageControl;
class Panel;
class PatientInfoPage;
class QFrame;
class QLabel;
class QMenu;
class SettingsPage;
class SpeedButton;
class StatisticsPage;
class TabSheet;
class WorkPage;

class TfrmMain : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmMain(QWidget* parent = nullptr);
  ~TfrmMain() override;

  // Title bar.
  Panel* pnlTitle = nullptr;
  QLabel* lblInfo = nullptr;
  Panel* pnlCloseHolder = nullptr;
  SpeedButton* btnClose = nullptr;
  Panel* pnlSaveHolder = nullptr;
  SpeedButton* btnSave = nullptr;

  // Working area.
  Panel* pnlHolderBG = nullptr;
  QLabel* lblCountInfo = nullptr;
  PageControl* pcMain = nullptr;
  TabSheet* tsList = nullptr;
  TabSheet* tsDataPat = nullptr;
  TabSheet* tsDataInfo = nullptr;
  TabSheet* tsSetting = nullptr;
  TabSheet* tsAbout = nullptr;
  TabSheet* tsHelp = nullptr;
  TabSheet* tsInfo = nullptr;
  TabSheet* tsStatistics = nullptr;
  TabSheet* tsExport = nullptr;
  TabSheet* tsWork = nullptr;
  TabSheet* tsObrab = nullptr;

  // Command bar of the list page.
  PageControl* pcButtons = nullptr;
  TabSheet* tsClient = nullptr;
  TabSheet* tsAdmin = nullptr;
  TabSheet* tsAuditor = nullptr;
  SpeedButton* btnAdd = nullptr;
  SpeedButton* btnEdit = nullptr;
  SpeedButton* btnDel = nullptr;
  SpeedButton* btnInfo = nullptr;
  SpeedButton* btnSort = nullptr;
  SpeedButton* btnMenu = nullptr;
  SpeedButton* btnMenuAdmin = nullptr;
  SpeedButton* btnInfoAdmin = nullptr;
  SpeedButton* btnAuditorMenu = nullptr;

  // Slide-in menu.
  Panel* pnlMenu = nullptr;
  SpeedButton* btnMenuClose = nullptr;
  QFrame* bvlMenu = nullptr;
  SpeedButton* btnStatistics = nullptr;
  SpeedButton* btnExport = nullptr;
  SpeedButton* btnHelp = nullptr;
  SpeedButton* btnAbout = nullptr;
  SpeedButton* btnWork = nullptr;
  SpeedButton* btnObrab = nullptr;
  SpeedButton* btnSetting = nullptr;

  // Help and about pages.
  QLabel* lblHelp = nullptr;
  QLabel* lblPO = nullptr;

  // Copy menu of the patient information.
  QMenu* pmContex = nullptr;

  // The balloons that show the hints of the window's controls.
  BalloonHints* bhMain = nullptr;

  // The pages of the other parts of the window.
  CaseListPage* caseList = nullptr;
  CaseEditPages* caseEdit = nullptr;
  SettingsPage* settingsPage = nullptr;
  ObrabPage* obrabPage = nullptr;
  PatientInfoPage* patientInfo = nullptr;
  WorkPage* workPage = nullptr;
  StatisticsPage* statisticsPage = nullptr;
  ExportPage* exportPage = nullptr;

  // What btnClose does now: btnCloseClick in the list state, CancelClick in the page state.
  void (TfrmMain::*btnCloseOnClick)() = &TfrmMain::btnCloseClick;

  void btnCloseClick();
  void CancelClick();
  void btnSaveClick();
  void btnMenuClick();
  void ClientControlClick(SpeedButton* sender);
  void pnlMenuMouseLeave();

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildTitleBar();
  void BuildPages();
  void BuildCommandBar();
  void BuildMenu();
  void BuildHelpPage();

  KeyPreview* keyPreview_ = nullptr;
};

// The one main window, created after a successful login.
extern TfrmMain* frmMain;
