#include "xls_test_support.h"

#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

std::string FixtureFile() { return XLS_FIXTURE_FILE; }

std::vector<uint8_t> ReadBytes(const std::string& fileName) {
  std::ifstream file(fileName, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

QJsonArray ReadWithXlrd(const std::string& fileName) {
  QProcess process;
  process.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral(XLRD_DUMP_SCRIPT), QString::fromStdString(fileName)});
  process.waitForFinished(60000);
  QByteArray output = process.readAllStandardOutput();
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  QJsonDocument document = QJsonDocument::fromJson(output);
  EXPECT_TRUE(document.isArray()) << output.left(500).toStdString();
  return document.array();
}

QJsonObject XlrdCell(const QJsonObject& sheet, int row, int column) {
  for (const QJsonValue& cell : sheet[QStringLiteral("cells")].toArray()) {
    QJsonObject object = cell.toObject();
    if (object[QStringLiteral("row")].toInt() == row && object[QStringLiteral("column")].toInt() == column) return object;
  }
  return {};
}

std::string TemporaryFile(const std::string& name) {
  static QTemporaryDir folder;
  return folder.filePath(QString::fromStdString(name)).toStdString();
}
