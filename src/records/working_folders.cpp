/*
 * Keeps one WorkingFolders in a function static; InitializePaths fills it from the program's
 * folder and ClearPaths resets every field to an empty string.
 */
#include "records/working_folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString PathDirName(TPathDir dir) {
  // Indexed by the TPathDir value, so the order must follow the enum; "pdImport" loses its prefix
  // and becomes "import".
  static const char* const kNames[] = {"pdData", "pdImport", "pdExport", "pdDesktop", "pdBackUp", "pdInstall"};
  return QString::fromLatin1(kNames[dir]).mid(2).toLower();
}

QString WithDelimiter(const QString& path) { return path.endsWith(u'/') ? path : path + u'/'; }

QString ProgramFolder() {
  // Without an application object, the folder of the running executable is taken from /proc.
  if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
  return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

}  // namespace

WorkingFolders& Folders() {
  static WorkingFolders folders;
  return folders;
}

QString GetSpecialFolder(int csidl) {
  QString path;
  // Only CSIDL_DESKTOP is looked up; any other value, or no desktop location, gives "/".
  if (csidl == CSIDL_DESKTOP) {
    path = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!path.isEmpty()) QDir().mkpath(path);
  }
  return WithDelimiter(path);
}

void InitializePaths(std::initializer_list<TPathDir> dirs) {
  WorkingFolders& f = Folders();
  f.AppDir = WithDelimiter(ProgramFolder());
  for (const TPathDir dir : dirs) {
    const QString folder = f.AppDir + PathDirName(dir) + u'/';
    switch (dir) {
      case pdDesktop:
        f.ExportDir = GetSpecialFolder(CSIDL_DESKTOP);
        // continue skips the mkpath below: the desktop is created by GetSpecialFolder, not under
        // AppDir.
        continue;
      case pdData:
      // pdInstall also sets DataDir, to the "install" folder; whichever of the two comes later in
      // dirs wins.
      case pdInstall: f.DataDir = folder; break;
      case pdImport: f.ImportDir = folder; break;
      case pdExport: f.ExportDir = folder; break;
      case pdBackUp: f.BackUpDir = folder; break;
    }
    QDir().mkpath(folder);
  }
}

void ClearPaths() { Folders() = WorkingFolders{}; }
