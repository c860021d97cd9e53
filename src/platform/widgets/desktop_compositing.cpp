#include "platform/widgets/desktop_compositing.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

// Xlib defines macros that clash with Qt's names; it comes last.
#include <X11/Xlib.h>

bool DesktopComposites() {
  if (!qGuiApp) return false;
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  Display* display = x11 ? x11->display() : nullptr;
  if (!display) return true;
  // A compositing manager owns the selection _NET_WM_CM_S<screen number>.
  const QByteArray selection = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(display));
  const Atom atom = XInternAtom(display, selection.constData(), False);
  return XGetSelectionOwner(display, atom) != None;
}
