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

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "event_waits.h"
#include "platform/format/format_settings.h"
#include "running_server.h"
#include "server_connection.h"
#include "ui/message_window/message_window.h"

class TfrmMain;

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

  // Opens the main window as start-up does, shown and active; throws std::runtime_error when it
  // does not become active. The fixture owns it.
  void OpenWindow();

  static RunningServer& Server();
  // The temporary current folder (config.xml lies there).
  QString Folder() const { return folder_.path(); }

 private:
  QTemporaryDir folder_;
  std::unique_ptr<TfrmMain> window_;
  QString previousFolder_;
  FormatSettings previousSettings_;
};

// The register-server with the demo data that every fixture of the program uses.
RunningServer& DemoServer();
// Runs the event loop until no tween of any window runs (the tweens their ends start
// included); false when one still runs at the deadline.
[[nodiscard]] bool WaitForTweens();
// Pauses the running tweens of the widget `msec` into their run, so that a test sees it on its
// way however late the machine ticks; false when none runs. ResumeTweens lets them go on.
bool HoldTweens(QWidget* target, int msec);
void ResumeTweens(QWidget* target);
// Types the text into the widget as key presses carrying each character (also letters no
// Qt key code names, such as Cyrillic ones).
void TypeText(QWidget* widget, const QString& text);
// The key code a keyboard gives a character: its Latin letter, digit, space or plus; Qt::Key_unknown
// for others, which their text alone carries.
Qt::Key KeyOf(QChar c);
// A key with its text: the press to the widget, the release to the widget that has the focus
// then, as on a real keyboard.
void PressKey(QWidget* widget, Qt::Key key, const QString& text, Qt::KeyboardModifiers modifiers = {});
// Types the text into the widget with PressKey, each character with its KeyOf code.
void PressKeys(QWidget* widget, const QString& text);
// Ctrl and a letter key (Qt::Key_A to Qt::Key_Z) with PressKey, with the control character a
// keyboard sends for it (Ctrl+A: U+0001).
void PressCtrl(QWidget* widget, Qt::Key letter);
// A click of the left mouse button in the middle of the widget.
void Click(QWidget* widget);
// While it lives, runs `drive` once frmMessage has faded in (it answers the window: keys,
// clicks), from the window's modal loop; a window still open when `drive` returns is closed.
// A window that does not come within kEventDeadlineMs is not driven.
class MessageDriver {
 public:
  explicit MessageDriver(std::function<void()> drive);
  MessageDriver(const MessageDriver&) = delete;
  MessageDriver& operator=(const MessageDriver&) = delete;

 private:
  QTimer poll_;
  QElapsedTimer waited_;
};
// frmMessage->ShowModalForm driven by a MessageDriver; the window's result.
int ShowMessageDriven(TMsgType face, const QString& title, const QString& text, std::function<void()> drive);
// True while the grey overlay is shown.
bool GrayOutShown();

// While it lives, answers every message window that fades in with a key (Esc by default), and
// closes every plain message box; keeps the windows' titles and the boxes' texts.
class MessageAnswerer {
 public:
  explicit MessageAnswerer(Qt::Key key = Qt::Key_Escape);
  ~MessageAnswerer();
  MessageAnswerer(const MessageAnswerer&) = delete;
  MessageAnswerer& operator=(const MessageAnswerer&) = delete;

  const QStringList& Titles() const { return titles_; }

 private:
  std::unique_ptr<QTimer> poll_;
  QStringList titles_;
};
