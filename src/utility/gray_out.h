#pragma once
// The grey overlay that dims every screen behind a modal window, and the mouse-leave test of
// menus.

class QWidget;

// One black, 64/255-opaque, disabled, frameless window over the whole of every screen; nothing
// when the overlay is already shown. Where the desktop does not composite, each window is opaque
// and shows its screen as it was, dimmed as the translucent black would dim it.
void ShowGrayOut();
// Removes the overlay windows, if any.
void HideGrayOut();

// True when the mouse cursor lies outside the control's client area. The comparisons are
// strict: a cursor on the pixel just past the right or bottom edge still counts as inside.
bool IsMouseOutside(const QWidget* control);
