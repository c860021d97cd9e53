/*
 * Opens a file through the desktop's URL handler after checking its preconditions, turning each
 * failure into an exception whose text comes from SystemErrorText.
 */
#include "utility/shell_open.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <cerrno>
#include <cstring>
#include <source_location>

namespace {

QString SystemErrorText(int code) {
  if (code == 0) return QStringLiteral("A call to an OS function failed");
  return QStringLiteral("System Error. Code: %1.\n%2").arg(code).arg(QString::fromLocal8Bit(std::strerror(code)));
}

// The default argument is evaluated where Assert is called, so the reported file and line are the
// caller's.
void Assert(bool condition, std::source_location where = std::source_location::current()) {
  if (condition) return;
  const QString file = QFileInfo(QString::fromUtf8(where.file_name())).fileName();
  throw EAssertionFailed(
      QStringLiteral("Assertion failure (%1, line %2)").arg(file).arg(where.line()).toStdString());
}

}  // namespace

EOSError::EOSError(int code, const QString& systemText)
    : std::runtime_error(systemText.toStdString()), code_(code) {}

ENoProgramOpened::ENoProgramOpened() : EOSError(0, SystemErrorText(0)) {}

void ShellExecuteFile(const QString& fileName, const QString& parameters, const QString& directory) {
  Assert(!fileName.isEmpty());
  // The desktop call passes no arguments, so any parameters are refused with EINVAL.
  if (!parameters.isEmpty()) throw EOSError(EINVAL, SystemErrorText(EINVAL));
  const QDir folder = directory.isEmpty() ? QDir::current() : QDir(directory);
  // absoluteFilePath leaves an absolute name as it is.
  const QString path = folder.absoluteFilePath(fileName);
  if (!QFileInfo::exists(path)) throw EOSError(ENOENT, SystemErrorText(ENOENT));
  // A false from openUrl means no program took the file.
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) throw ENoProgramOpened();
}

void ExecuteFile(const QString& fileName, const QString& directory, const QString& parameters) {
  ShellExecuteFile(fileName, parameters, directory);
}
