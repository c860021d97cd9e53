/*
 * Converts Qt key codes to Windows virtual-key numbers and watches every event in the application,
 * so that each key press inside the watched window reaches the handler once, before any control. A
 * press that a control ignores is delivered again to that control's parents. The filter remembers
 * the event and its first receiver so it can skip those repeats. A key release in the window
 * clears that memory.
 */
#include "ui/main_window/key_preview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

int VirtualKeyOf(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Escape: return 27;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: break;
  }
  // Qt numbers F1 to F24 one after another, so F5 becomes 112 + 4 = 116.
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 112 + (qtKey - Qt::Key_F1);
  // Qt's codes for digits and letters equal their capital ASCII codes, which are also the
  // virtual-key codes, so they pass unchanged.
  if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)) return qtKey;
  return 0;
}

KeyPreview::KeyPreview(QWidget* window, Handler handler)
    : QObject(window), window_(window), handler_(std::move(handler)) {
  qApp->installEventFilter(this);
}

KeyPreview::~KeyPreview() { qApp->removeEventFilter(this); }

bool KeyPreview::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyRelease) {
    // A release in another window (a message shown while the press is delivered) ends no press here.
    if (watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == window_) pressInDelivery_ = nullptr;
    return false;
  }
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType() || !window_) return false;
  auto* widget = static_cast<QWidget*>(watched);
  if (widget->window() != window_) return false;
  // The same press passing on to a parent of the control that got it first.
  if (event == pressInDelivery_ && pressReceiver_ && widget != pressReceiver_ && widget->isAncestorOf(pressReceiver_)) {
    return false;
  }
  pressInDelivery_ = event;
  pressReceiver_ = widget;
  int key = VirtualKeyOf(static_cast<QKeyEvent*>(event)->key());
  if (key != 0) handler_(key);
  return false;
}
