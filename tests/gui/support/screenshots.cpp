/*
 * Saves PNG screenshots, either of a widget's own painting or of a photograph of the primary
 * screen, all through Save. Save takes its path from ScreenshotPath and throws std::runtime_error
 * when the image is null or cannot be written. SaveScreenScreenshotWhen repeats the photograph
 * inside WaitUntil until the predicate accepts it.
 */
#include "screenshots.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <stdexcept>

#include "event_waits.h"

namespace {

QString ScreenshotPath(const QString& name) {
  QString folder = qEnvironmentVariable("ORVISTA_SCREENSHOT_DIR");
  if (folder.isEmpty()) folder = QCoreApplication::applicationDirPath();
  // mkpath also creates missing parent folders, so a fresh ORVISTA_SCREENSHOT_DIR needs no setup.
  QDir().mkpath(folder);
  return QDir(folder).filePath(name + QStringLiteral(".png"));
}

QPixmap ScreenPhotograph() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) throw std::runtime_error("no screen");
  // Window id 0 grabs the whole screen rather than one window.
  return screen->grabWindow(0);
}

QString Save(const QPixmap& pixmap, const QString& name) {
  const QString path = ScreenshotPath(name);
  if (pixmap.isNull() || !pixmap.save(path)) throw std::runtime_error("could not save " + path.toStdString());
  return path;
}

}  // namespace

QString SaveWidgetScreenshot(QWidget* widget, const QString& name) { return Save(widget->grab(), name); }

QString SaveScreenScreenshot(const QString& name) { return Save(ScreenPhotograph(), name); }

QImage SaveScreenScreenshotWhen(const QString& name, const std::function<bool(const QImage&)>& shows) {
  QPixmap photograph;
  // The result of WaitUntil is discarded. On timeout the last photograph is still saved and
  // returned, so the caller must check the image itself.
  static_cast<void>(WaitUntil([&] {
    photograph = ScreenPhotograph();
    return shows(photograph.toImage());
  }));
  Save(photograph, name);
  return photograph.toImage();
}
