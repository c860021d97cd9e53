#pragma once
// Screenshots of the window tests, saved as PNG into the folder the environment variable
// ORVISTA_SCREENSHOT_DIR names, else the test program's folder.

#include <QImage>
#include <QString>
#include <functional>

class QWidget;

// The widget as it paints itself; returns the file's path.
QString SaveWidgetScreenshot(QWidget* widget, const QString& name);
// The whole primary screen as the window system shows it (overlays and every window
// included; meaningful on a real X server such as Xvfb); returns the file's path.
QString SaveScreenScreenshot(const QString& name);
// The whole primary screen, photographed until `shows` finds in it what the test draws (the
// window system shows it a while after Qt painted it) or kEventDeadlineMs passed, saved as
// SaveScreenScreenshot saves it; the last photograph.
QImage SaveScreenScreenshotWhen(const QString& name, const std::function<bool(const QImage&)>& shows);
