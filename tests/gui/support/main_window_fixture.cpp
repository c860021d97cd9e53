/*
 * Implements the window-test helpers: a demo server started on first use, waits and holds on the
 * animations widgets own, synthetic key and mouse input, and two timer-driven answerers for the
 * message window and plain boxes. MainWindowFixture saves the format settings and current folder,
 * switches both, connects and logs in, then opens the main window, and its destructor undoes all
 * of this. The answerers act from a QTimer, so they still run while the test is blocked inside a
 * modal loop. They touch the message window only once it is fully faded in.
 */
#include "main_window_fixture.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTimer>
#include <QTest>
#include <QVariantAnimation>
#include <stdexcept>

#include "records/client_settings.h"
#include "records/connection.h"
#include "ui/main_window/client_app.h"
#include "ui/main_window/main_window.h"
#include "ui/message_window/message_window.h"
#include "utility/animations.h"

RunningServer& DemoServer() {
  // A function-local static: the server is created on the first call and kept until the program
  // ends, and every later call returns the same one.
  static std::unique_ptr<RunningServer> server;
  if (!server) {
    RunningServer::Options options;
    // Refused logins of a test hold the next attempt back for a millisecond only.
    options.ExtraArguments = {"--seed-demo", "--login-delay", "1", "--login-delay-max", "1"};
    server = std::make_unique<RunningServer>(ClientTestServerOptions(options));
  }
  return *server;
}

namespace {
// Tweens are animations owned by the widgets they move or colour.
bool TweenRunning() {
  // findChildren searches recursively here, so a tween on any widget of any window counts.
  for (QWidget* window : QApplication::topLevelWidgets())
    for (const QVariantAnimation* tween : window->findChildren<QVariantAnimation*>())
      if (tween->state() == QAbstractAnimation::Running) return true;
  return false;
}
}  // namespace

bool WaitForTweens() {
  // Events already posted (a page shown, a window closed) may start tweens.
  QCoreApplication::processEvents();
  return WaitUntil([] { return !TweenRunning(); });
}

bool HoldTweens(QWidget* target, int msec) {
  bool held = false;
  // Only direct children of the target count here, unlike TweenRunning. setCurrentTime on the
  // paused tween moves it straight to msec; 150, for example, holds a 300 ms fade at its middle in
  // time.
  for (QVariantAnimation* tween : target->findChildren<QVariantAnimation*>(Qt::FindDirectChildrenOnly)) {
    if (tween->state() != QAbstractAnimation::Running) continue;
    tween->pause();
    tween->setCurrentTime(msec);
    held = true;
  }
  return held;
}

void ResumeTweens(QWidget* target) {
  for (QVariantAnimation* tween : target->findChildren<QVariantAnimation*>(Qt::FindDirectChildrenOnly)) {
    // Only paused tweens resume; stopped or finished ones stay as they are.
    if (tween->state() == QAbstractAnimation::Paused) tween->resume();
  }
}

void TypeText(QWidget* widget, const QString& text) {
  for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

Qt::Key KeyOf(QChar c) {
  // Qt's key codes for A–Z, 0–9, space and plus equal their character codes, so the code is cast
  // directly. 'a' becomes Qt::Key_A, while a Cyrillic letter falls outside these ranges and gets
  // Key_unknown.
  const char16_t code = c.toUpper().unicode();
  if ((code >= u'A' && code <= u'Z') || (code >= u'0' && code <= u'9') || code == u' ' || code == u'+') {
    return Qt::Key(code);
  }
  return Qt::Key_unknown;
}

void PressKey(QWidget* widget, Qt::Key key, const QString& text, Qt::KeyboardModifiers modifiers) {
  QTest::sendKeyEvent(QTest::Press, widget, key, text, modifiers);
  // The focus is read after the press, so a press that moved the focus sends its release to the
  // new focus widget.
  QWidget* focused = QApplication::focusWidget();
  QTest::sendKeyEvent(QTest::Release, focused ? focused : widget, key, text, modifiers);
}

void PressKeys(QWidget* widget, const QString& text) {
  for (const QChar c : text) PressKey(widget, KeyOf(c), QString(c));
}

void PressCtrl(QWidget* widget, Qt::Key letter) {
  // Key_A to Key_Z are consecutive, so letter - Key_A + 1 gives 1 for A and 26 for Z.
  PressKey(widget, letter, QString(QChar(char16_t(letter - Qt::Key_A + 1))), Qt::ControlModifier);
}

void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

MessageDriver::MessageDriver(std::function<void()> drive) {
  // Polls from the modal loop; the drive runs outside the window's own show handling.
  waited_.start();
  QObject::connect(&poll_, &QTimer::timeout, [this, drive = std::move(drive)] {
    const bool shown = frmMessage->isVisible() && AlphaBlendValue(frmMessage) == 255;
    // Polling goes on until the window is shown or the deadline passes; at the deadline the poll
    // stops without running drive.
    if (!shown && waited_.elapsed() < kEventDeadlineMs) return;
    poll_.stop();
    if (shown) drive();
    // A drive that stopped early (a failed check) leaves no window waiting for ever.
    if (frmMessage->isVisible() && !frmMessage->Closing()) frmMessage->btnCloseClick();
  });
  poll_.start(10);
}

int ShowMessageDriven(TMsgType face, const QString& title, const QString& text, std::function<void()> drive) {
  // The driver lives for the whole ShowModalForm call, so its timer fires inside the window's
  // modal loop.
  const MessageDriver driver(std::move(drive));
  return frmMessage->ShowModalForm(face, title, text);
}

bool GrayOutShown() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->objectName() == QStringLiteral("GrayOutForm") && window->isVisible()) return true;
  }
  return false;
}

RunningServer& MainWindowFixture::Server() { return DemoServer(); }

MainWindowFixture::MainWindowFixture() : MainWindowFixture(Options{}) {}

MainWindowFixture::MainWindowFixture(Options options) {
  if (!folder_.isValid()) throw std::runtime_error("no temporary folder");
  // Settings the window stores go to the test folder of the user's settings.
  QStandardPaths::setTestModeEnabled(true);
  // The old format settings and folder are saved before anything changes; the destructor restores
  // them last.
  previousSettings_ = AppFormatSettings();
  AppFormatSettings() = FormatSettings::Russian();
  previousFolder_ = QDir::currentPath();
  QDir::setCurrent(folder_.path());
  SetAppDefaults();
  CurrentMode = 0;
  if (!ConnectTo(Server())) throw std::runtime_error("the register-server does not answer");
  if (!LoginUser(options.UserName, options.Password)) {
    throw std::runtime_error("login refused: " + options.UserName.toStdString());
  }
  if (options.OpenWindow) OpenWindow();
}

void MainWindowFixture::OpenWindow() {
  window_ = OpenMainWindow();
  window_->show();
  window_->activateWindow();
  if (!QTest::qWaitForWindowActive(window_.get())) throw std::runtime_error("the main window did not become active");
}

MainWindowFixture::~MainWindowFixture() {
  window_.reset();
  FreeMessageWindows();
  FreeClientObjects();
  Settings().CurrentMO = 0;
  CurrentMode = 0;
  ApplicationTitle.clear();
  QDir::setCurrent(previousFolder_);
  AppFormatSettings() = previousSettings_;
}

MessageAnswerer::MessageAnswerer(Qt::Key key) : poll_(std::make_unique<QTimer>()) {
  // A box is answered with Ok and its text kept. A message window gets the key at its focused
  // widget when it has one, otherwise at the window itself. A window still open after the key is
  // keyed and its title recorded again on the next tick.
  QObject::connect(poll_.get(), &QTimer::timeout, [this, key] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      titles_.append(box->text());
      box->done(QMessageBox::Ok);
      return;
    }
    TfrmMessage* window = frmMessage;
    if (!window || !window->isVisible() || window->Closing() || AlphaBlendValue(window) != 255) return;
    titles_.append(window->lblInfo->text());
    QTest::keyClick(window->focusWidget() ? window->focusWidget() : window, key);
  });
  poll_->start(20);
}

MessageAnswerer::~MessageAnswerer() = default;
