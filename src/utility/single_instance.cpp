#include "utility/single_instance.h"

#include <QApplication>
#include <QDir>
#include <QLockFile>
#include <QMessageBox>
#include <QStandardPaths>
#include <cstdlib>
#include <memory>

namespace {

// Held from the first check until the process ends; the lock goes with the process.
std::unique_ptr<QLockFile> InstanceMutex;

QString LockFileName(const QString& name) {
  QString fileName = name;
  fileName.replace(u'/', u'_');
  fileName.replace(u'\\', u'_');
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  return QDir(folder).filePath(fileName + QStringLiteral(".lock"));
}

void ShowAlreadyRunning() {
  QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), kAlreadyRunningText,
                  QMessageBox::Ok);
  box.exec();
}

}  // namespace

void CheckSingleInstance(const QString& name) {
  auto lock = std::make_unique<QLockFile>(LockFileName(name));
  if (lock->tryLock(0)) {
    InstanceMutex = std::move(lock);
    return;
  }
  // Any failure other than a lock held by a running copy counts as no other copy.
  if (lock->error() != QLockFile::LockFailedError) return;
  ShowAlreadyRunning();
  std::_Exit(0);
}
