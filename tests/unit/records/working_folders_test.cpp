/*
 * Tests InitializePaths, which turns a set of folder kinds into folders under the program
 * directory and stores them in the shared Folders() record. ClearPaths runs before and after each
 * test, so no test sees another's paths.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "records/working_folders.h"

namespace {

class WorkingFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearPaths(); }
  void TearDown() override { ClearPaths(); }
};

TEST_F(WorkingFoldersTest, CreatesDataAndExportUnderTheProgramFolder) {
  const QString app = QCoreApplication::applicationDirPath() + u'/';
  // Each stored folder ends in a slash, so a path is a plain join, e.g. app + "data/".
  InitializePaths({pdData, pdExport});
  EXPECT_EQ(Folders().AppDir, app);
  EXPECT_EQ(Folders().DataDir, app + QStringLiteral("data/"));
  EXPECT_EQ(Folders().ExportDir, app + QStringLiteral("export/"));
  EXPECT_TRUE(Folders().ImportDir.isEmpty());
  EXPECT_TRUE(QFileInfo(Folders().DataDir).isDir());
  EXPECT_TRUE(QFileInfo(Folders().ExportDir).isDir());
  // A second call keeps the same values and does not fail on existing folders.
  InitializePaths({pdData, pdExport});
  EXPECT_EQ(Folders().DataDir, app + QStringLiteral("data/"));
}

TEST_F(WorkingFoldersTest, EachKindSetsItsFolder) {
  const QString app = QCoreApplication::applicationDirPath() + u'/';
  // pdInstall has no field of its own; it points DataDir at install/ instead of data/.
  InitializePaths({pdInstall});
  EXPECT_EQ(Folders().DataDir, app + QStringLiteral("install/"));
  InitializePaths({pdImport, pdBackUp});
  EXPECT_EQ(Folders().ImportDir, app + QStringLiteral("import/"));
  EXPECT_EQ(Folders().BackUpDir, app + QStringLiteral("backup/"));
  // Removes the folders these calls leave under the program folder.
  for (const char* name : {"install", "import", "backup"}) QDir(app + QString::fromLatin1(name)).removeRecursively();
}

TEST_F(WorkingFoldersTest, DesktopGoesToTheExportFolder) {
  InitializePaths({pdDesktop});
  EXPECT_TRUE(Folders().ExportDir.endsWith(u'/'));
  EXPECT_EQ(Folders().ExportDir, GetSpecialFolder(CSIDL_DESKTOP));
  EXPECT_EQ(GetSpecialFolder(5), QStringLiteral("/"));
}

}  // namespace
