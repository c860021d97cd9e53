#pragma once
// The program's working folders under its own folder.

#include <QString>
#include <initializer_list>

enum TPathDir { pdData, pdImport, pdExport, pdDesktop, pdBackUp, pdInstall };

// Folder globals; each ends with a path delimiter and is empty until InitializePaths sets it.
struct WorkingFolders {
  QString AppDir;
  QString DataDir;
  QString ImportDir;
  QString ExportDir;
  QString BackUpDir;
};

WorkingFolders& Folders();

// Sets AppDir and the folder of each listed kind and creates each folder but the desktop.
void InitializePaths(std::initializer_list<TPathDir> dirs);

inline constexpr int CSIDL_DESKTOP = 0;
// A special folder of the desktop with a trailing delimiter; "/" when it cannot be found.
QString GetSpecialFolder(int csidl);

// Clears the folder globals (the end of the program).
void ClearPaths();
