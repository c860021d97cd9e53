/*
 * Tests SetKeyboardLayout, which sets a two-letter caption for a language and, on X11, locks the
 * keyboard group that holds that layout. The X11 cases load keymaps with setxkbmap and read the
 * locked group through Xkb. They skip when there is no X server or no setxkbmap.
 */
#include <QProcess>
#include <QStandardPaths>
#include <QtGui/qguiapplication_platform.h>
#include <QtTest>

#include "utility/keyboard_layout.h"
#include "window_test_main.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace {

Display* X11Display() {
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  // Null when the application does not run on X11, for example on the offscreen platform.
  return x11 ? x11->display() : nullptr;
}

int LockedGroup(Display* display) {
  XkbStateRec state;
  // locked_group is the layout's index in the loaded keymap's list, counting from 0.
  XkbGetState(display, XkbUseCoreKbd, &state);
  return state.locked_group;
}

}  // namespace

class KeyboardLayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void captionFollowsTheLanguage_data();
  void captionFollowsTheLanguage();
  void layoutGroupIsLockedOnX11();
  void keymapWithoutTheLayoutStaysAsItIs();

 private:
  // Loads a keymap with the given layouts; false when there is no X server or no setxkbmap.
  bool LoadKeymap(const QString& layouts, Display*& display);
};

void KeyboardLayoutTest::captionFollowsTheLanguage_data() {
  QTest::addColumn<int>("language");
  QTest::addColumn<QString>("caption");
  QTest::newRow("Russian") << 1049 << QStringLiteral("РУ");
  QTest::newRow("English") << 1033 << QStringLiteral("EN");
  QTest::newRow("German") << 1031 << QStringLiteral("EN");
  // Only the Russian row gives РУ; English, German and 0 all give EN.
  QTest::newRow("none") << 0 << QStringLiteral("EN");
}

void KeyboardLayoutTest::captionFollowsTheLanguage() {
  QFETCH(int, language);
  QFETCH(QString, caption);
  // The caption starts as ? so the test sees that every language overwrites it.
  QString shown = QStringLiteral("?");
  SetKeyboardLayout(language, shown);
  QCOMPARE(shown, caption);
}

bool KeyboardLayoutTest::LoadKeymap(const QString& layouts, Display*& display) {
  display = X11Display();
  const QString setxkbmap = QStandardPaths::findExecutable(QStringLiteral("setxkbmap"));
  if (!display || setxkbmap.isEmpty()) return false;
  // The application's own connection keeps the server from resetting the keymap.
  return QProcess::execute(setxkbmap, {QStringLiteral("-layout"), layouts}) == 0;
}

void KeyboardLayoutTest::layoutGroupIsLockedOnX11() {
  Display* display = nullptr;
  if (!LoadKeymap(QStringLiteral("us,ru"), display)) QSKIP("needs an X server with setxkbmap");
  QString caption;
  SetKeyboardLayout(kLanguageRussian, caption);
  // With us,ru Russian is group 1 and English group 0. Reloading as ru,us swaps them, so the
  // locked group follows the layout, not a fixed index.
  QCOMPARE(LockedGroup(display), 1);
  QCOMPARE(caption, QStringLiteral("РУ"));
  SetKeyboardLayout(kLanguageEnglish, caption);
  QCOMPARE(LockedGroup(display), 0);
  QCOMPARE(caption, QStringLiteral("EN"));

  QVERIFY(LoadKeymap(QStringLiteral("ru,us"), display));
  SetKeyboardLayout(kLanguageEnglish, caption);
  QCOMPARE(LockedGroup(display), 1);
  SetKeyboardLayout(kLanguageRussian, caption);
  QCOMPARE(LockedGroup(display), 0);
}

void KeyboardLayoutTest::keymapWithoutTheLayoutStaysAsItIs() {
  Display* display = nullptr;
  if (!LoadKeymap(QStringLiteral("us,de"), display)) QSKIP("needs an X server with setxkbmap");
  QString caption;
  SetKeyboardLayout(kLanguageEnglish, caption);
  // Group 1 (de) is locked directly rather than through SetKeyboardLayout, and XSync makes the
  // server apply it before the next call.
  XkbLockGroup(display, XkbUseCoreKbd, 1);
  XSync(display, False);
  SetKeyboardLayout(kLanguageRussian, caption);
  // With no ru in the keymap the group stays at 1, yet the caption still becomes РУ.
  QCOMPARE(LockedGroup(display), 1);
  QCOMPARE(caption, QStringLiteral("РУ"));
}

WINDOW_TEST_MAIN(KeyboardLayoutTest)
#include "keyboard_layout_test.moc"
