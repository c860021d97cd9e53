/*
 * Moves a window through an application-wide event filter in a nested loop, keeping the
 * cursor-to-window offset taken at construction.
 */
#include "utility/window_move_loop.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QWidget>

WindowMoveLoop::WindowMoveLoop(QWidget* window)
    : window_(window), startCursor_(QCursor::pos()), startPosition_(window->pos()) {}

void WindowMoveLoop::Run() {
  qApp->installEventFilter(this);
  window_->grabMouse();
  loop_.exec();
  if (window_) window_->releaseMouse();
  qApp->removeEventFilter(this);
}

bool WindowMoveLoop::eventFilter(QObject*, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseMove:
      if (window_) {
        const QPoint cursor = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        // Cursor start (100,100), window start (10,10), cursor now (130,120): the window goes to
        // (40,30).
        window_->move(startPosition_ + cursor - startCursor_);
      }
      return true;
    case QEvent::MouseButtonRelease:
      loop_.quit();
      return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      return true;
    default:
      // window_ is a QPointer, so a destroyed window ends the loop.
      if (!window_) loop_.quit();
      return false;
  }
}
