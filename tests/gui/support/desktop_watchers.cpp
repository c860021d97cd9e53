/*
 * Swaps the desktop's file-URL handler for a recorder, and polls every 20 ms for a modal message
 * box, which it records and accepts.
 */
#include "desktop_watchers.h"

#include <QApplication>
#include <QDesktopServices>

#include "screenshots.h"

FileOpener::FileOpener() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }

FileOpener::~FileOpener() { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

void FileOpener::open(const QUrl& url) { opened << url.toLocalFile(); }

MessageBoxWatcher::MessageBoxWatcher() {
  timer_.setInterval(20);
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      texts << box->text();
      icons << box->icon();
      // The number starts at 1, because the text is appended before the name is built.
      if (!screenshotName.isEmpty()) SaveWidgetScreenshot(box, screenshotName + QString::number(texts.size()));
      box->accept();
    }
  });
  timer_.start();
}
