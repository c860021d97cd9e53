/*
 * Helpers for borderless windows. DragForm releases any mouse grab, asks the window system to move
 * the window, and falls back to its own move loop only while a mouse button is still held.
 * SetDateOrClear treats 0 as no date.
 */
#include "utility/form_helpers.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include "platform/widgets/date_time_edit.h"
#include "utility/window_move_loop.h"

void DragForm(QWidget* form) {
  if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
  if (QWindow* window = form->windowHandle(); window && window->startSystemMove()) return;
  // With no button held, the drag has already ended, so no loop is started.
  if (QGuiApplication::mouseButtons() == Qt::NoButton) return;
  WindowMoveLoop(form).Run();
}

void DragActiveForm() {
  QWidget* form = QApplication::activeWindow();
  if (!form) return;
  constexpr Qt::WindowStates kNotNormal =
      Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;
  if (form->windowState() & kNotNormal) return;
  DragForm(form);
}

void SetDateOrClear(DateTimeEdit* edit, double value) {
  if (value != 0) {
    edit->SetDate(value);
  } else {
    edit->Clear();
  }
}
