/*
 * Finds the application's X display, reads the keymap's symbols name, maps the layout to a group
 * and locks that group.
 */
#include "utility/x11_keyboard.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include "utility/xkb_symbols.h"

// Xlib defines macros that clash with Qt's names; it comes last.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace {

Display* ApplicationDisplay() {
  // Null without an application or off X11; the caller then returns false.
  if (!qGuiApp) return nullptr;
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->display() : nullptr;
}

QString SymbolsName(Display* display) {
  XkbDescPtr keyboard = XkbAllocKeyboard();
  if (!keyboard) return {};
  QString name;
  if (XkbGetNames(display, XkbSymbolsNameMask, keyboard) == Success && keyboard->names &&
      keyboard->names->symbols != 0) {
    if (char* atom = XGetAtomName(display, keyboard->names->symbols)) {
      name = QString::fromLatin1(atom);
      XFree(atom);
    }
  }
  // True frees the names fetched into the description along with it.
  XkbFreeKeyboard(keyboard, 0, True);
  return name;
}

}  // namespace

bool LockX11KeyboardLayout(const QString& layout) {
  Display* display = ApplicationDisplay();
  if (!display) return false;
  // For "pc+us+ru:2" and "ru" the group is 1.
  const int group = XkbGroupOfLayout(SymbolsName(display), layout);
  if (group < 0) return false;
  if (!XkbLockGroup(display, XkbUseCoreKbd, unsigned(group))) return false;
  // Xlib buffers requests; the flush sends the lock now.
  XFlush(display);
  return true;
}
