#include "screenshots.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <stdexcept>

namespace {

QString ScreenshotPath(const QString& name) {
  QString folder = qEnvironmentVariable("ORVISTA_SCREENSHOT_DIR");
  if (folder.isEmpty()) folder = QCoreApplication::applicationDirPath();
  QDir().mkpath(folder);
  return QDir(folder).filePath(name + QStringLiteral(".png"));
}

QString Save(const QPixmap& pixmap, const QString& name) {
  const QString path = ScreenshotPath(name);
  if (pixmap.isNull() || !pixmap.save(path)) throw std::runtime_error("could not save " + path.toStdString());
  return path;
}

}  // namespace

QString SaveWidgetScreenshot(QWidget* widget, const QString& name) { return Save(widget->grab(), name); }

QString SaveScreenScreenshot(const QString& name) {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) throw std::runtime_error("no screen");
  return Save(screen->grabWindow(0), name);
}
