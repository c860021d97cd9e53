#pragma once
// A logged-in main window for a window test. The register-server with the demo data is shared
// by every fixture of the test program (started on first use); each fixture runs in a new
// temporary current folder with a config.xml for that server, connects with ConnectServer(0),
// logs the user in, and opens the main window as start-up does (frmMain, frmMessage,
// PrepareMainWindow, frmMenuSort), shown and active. Its end closes the windows and frees the
// connection.
//
//   MainWindowFixture fixture;                 // ГБ1 of the demo
//   QTest::keyClick(frmMain->caseList->dgList, Qt::Key_Insert);

#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "platform/format/format_settings.h"
#include "running_server.h"

class MainWindowFixture {
 public:
  struct Options {
    QString UserName = QStringLiteral("ГБ1");
    QString Password = QStringLiteral("GB1PASS");
    // False: connected and logged in, but no window is created.
    bool OpenWindow = true;
  };

  // Throws std::runtime_error when the server does not answer or the login is refused.
  MainWindowFixture();
  explicit MainWindowFixture(Options options);
  ~MainWindowFixture();
  MainWindowFixture(const MainWindowFixture&) = delete;
  MainWindowFixture& operator=(const MainWindowFixture&) = delete;

  static RunningServer& Server();
  // The temporary current folder (config.xml lies there).
  QString Folder() const { return folder_.path(); }

 private:
  QTemporaryDir folder_;
  QString previousFolder_;
  FormatSettings previousSettings_;
};

// The register-server with the demo data that every fixture of the program uses.
RunningServer& DemoServer();
// Writes config.xml in the current folder for `server`, sets the administrator's password and
// runs ConnectServer(0); its result.
bool ConnectTo(const RunningServer& server);
// Lets every running tween of the window finish.
void WaitForTweens();
