/*
 * Runs the client from settings to exit. It sets the application's names, error handlers and
 * defaults, and reads the config. It checks for another instance and installs quit signals, then
 * connects, checks the server version and logs in. Only a successful login yields a main window
 * and runs the event loop. Closing that window, or a quit signal, ends the loop. The config is
 * saved and windows are freed on every path, including failures and exceptions thrown while
 * connecting.
 */
#include "app/startup.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QEvent>
#include <cmath>
#include <cstdlib>

#include "app/quit_signals.h"
#include "platform/widgets/client_application.h"
#include "records/app_constants.h"
#include "records/client_settings.h"
#include "records/config_file.h"
#include "records/connection.h"
#include "records/display_texts.h"
#include "reports/spreadsheet_helpers.h"
#include "ui/main_window/client_app.h"
#include "ui/main_window/main_window.h"
#include "ui/message_window/message_window.h"
#include "ui/report_pages/report_running.h"
#include "ui/sort_menu/sort_menu.h"
#include "utility/gray_out.h"
#include "utility/single_instance.h"

namespace {

const QString kOutdatedText = QStringLiteral(
    "Вы используйте устаревшую версию программы, скачайте с сайта ВЕЛТОР обновление до версии: ");

// Ends the event loop when the main window has closed.
class QuitWhenClosed : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Quitting on the last closed window is turned off in RunClient, so this filter is what ends
    // the loop when the main window closes.
    if (event->type() == QEvent::Close && watched == frmMain) QCoreApplication::exit(0);
    return QObject::eventFilter(watched, event);
  }
};

// Connection, version check and login; `mainWindow` gets the main window when the login
// succeeded. False when the program cannot run: no answer from the server, or a client older
// than the server needs.
bool ConnectAndLogIn(std::unique_ptr<TfrmMain>& mainWindow) {
  // Without a server, the error is shown modally and the program ends with a failure code.
  if (!ConnectServer(0)) {
    frmMessage->ShowModalForm(msgtError, QStringLiteral("Ошибка!"), GetNoResponseText());
    return false;
  }
  const float version = StartupServerVersion();
  if (IsOutdatedClient(version)) {
    frmMessage->ShowModalForm(msgtError, QStringLiteral("Внимание"),
                              OutdatedVersionText(version, Connection().ServerVersionText));
    return false;
  }
  // The main window opens only when the login form returns 1; any other result is still a normal
  // end, with exit code 0 and no event loop.
  if (frmMessage->ShowModalForm(msgtLogin, QStringLiteral("Авторизация"), QString()) == 1) {
    mainWindow = OpenMainWindow();
  }
  return true;
}

// The main window goes first, its sort menu with it.
void FreeWindows(std::unique_ptr<TfrmMain> mainWindow) {
  // The main window is destroyed before the message windows it may still use.
  mainWindow.reset();
  FreeMessageWindows();
  HideGrayOut();
}

}  // namespace

// Written as a negated <= so that a NaN version, for which every comparison is false, counts as
// outdated; e.g. server 2.5 against client 2.4 is outdated, 2.4 against 2.4 is not.
bool IsOutdatedClient(float serverVersion) { return !(serverVersion <= AppVersion); }

QString OutdatedVersionText(float serverVersion, const QString& serverVersionText) {
  // A version that did not parse as a number is shown as the server's own text.
  return kOutdatedText + (std::isnan(serverVersion) ? serverVersionText : GetFloatText(3, serverVersion));
}

int RunClient(ClientApplication& app) {
  QCoreApplication::setOrganizationName(QStringLiteral("orvista"));
  QCoreApplication::setApplicationName(QStringLiteral("orvista"));
  QGuiApplication::setApplicationDisplayName(AppTitleText);
  app.setQuitOnLastWindowClosed(false);
  SetErrorDisplay(ShowPlainMessage);
  SetReportMessageHandler(ShowPlainMessage);
  InitializeDateConversion();
  SetAppDefaults();
  ReadConfig();

  // Checked before any window is created.
  CheckSingleInstance(Settings().AppTitle);
  QuitOnSignals();
  CreateMessageWindow();
  std::unique_ptr<TfrmMain> mainWindow;
  int exitCode = EXIT_SUCCESS;
  try {
    if (!ConnectAndLogIn(mainWindow)) exitCode = EXIT_FAILURE;
  } catch (const std::exception& error) {
    // Shown on the error face; the program then ends in order.
    frmMessage->ShowModalForm(msgtError, QStringLiteral("Ошибка!"), QString::fromUtf8(error.what()));
    // An exception while connecting or logging in leaves no main window, so the event loop is
    // skipped.
    exitCode = EXIT_FAILURE;
  }
  if (mainWindow) {
    QuitWhenClosed quitWhenClosed;
    mainWindow->installEventFilter(&quitWhenClosed);
    mainWindow->show();
    mainWindow->activateWindow();
    exitCode = app.exec();
    // The filter is removed before quitWhenClosed goes out of scope, so the window never calls a
    // destroyed filter.
    mainWindow->removeEventFilter(&quitWhenClosed);
  }

  // Runs after every path through the start, failed logins and exceptions included.
  SaveConfig();
  FreeClientObjects();
  FreeWindows(std::move(mainWindow));
  return exitCode;
}
