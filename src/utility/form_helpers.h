#pragma once
// Moving a borderless window with the mouse, and showing a stored date in a date edit.

class DateTimeEdit;
class QWidget;

// Lets the window follow the mouse until the button is released, as if its caption were
// dragged: the window system's move where it offers one, else a move loop of our own that
// returns when the button is released. Called from a mouse-press handler.
void DragForm(QWidget* form);
// DragForm on the active window when it is neither minimised, maximised nor full screen.
void DragActiveForm();

// A value other than 0 becomes the edit's date (the edit keeps the whole value and switches to
// date mode); 0 empties the edit.
void SetDateOrClear(DateTimeEdit* edit, double value);
