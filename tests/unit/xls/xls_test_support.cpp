/*
 * Helpers for the xls tests: locating the fixture and sample workbooks, running Python dump
 * scripts for xlrd and LibreOffice on a file and parsing their JSON, cutting the Workbook stream
 * into BIFF records tagged with nesting depth, and comparing compound-file trees by entry path.
 * Script paths, the sample folder and the fixture come from build-time macros, and all temporary
 * files share one folder that lasts for the whole run.
 */
#include "xls_test_support.h"

#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

#include "platform/xls/biff_records.h"

std::string FixtureFile() { return XLS_FIXTURE_FILE; }

std::vector<uint8_t> ReadBytes(const std::string& fileName) {
  // A missing file makes the stream fail, so the iterators meet at once and the result is an empty
  // vector.
  std::ifstream file(fileName, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string SampleFile(const std::string& name) {
  std::filesystem::path file = std::filesystem::path(XLS_SAMPLES_DIR) / name;
  // A missing sample is a non-fatal failure; the path is still returned.
  EXPECT_TRUE(std::filesystem::is_regular_file(file))
      << "the sample workbook " << file << " is missing; set XLS_SAMPLES_DIR to the folder of sample workbooks";
  return file.string();
}

namespace {

// The JSON a script prints about a file; fails the test when the script fails.
QJsonDocument RunScript(const char* script, const std::string& fileName) {
  QProcess process;
  process.start(QStringLiteral("/usr/bin/python3"), {QString::fromUtf8(script), QString::fromStdString(fileName)});
  // Waits up to 300000 ms, five minutes; after that, whatever was printed so far is parsed.
  process.waitForFinished(300000);
  QByteArray output = process.readAllStandardOutput();
  // The script's standard error goes into the failure message to show why it failed.
  EXPECT_EQ(process.exitCode(), 0) << script << ": " << process.readAllStandardError().toStdString();
  QJsonDocument document = QJsonDocument::fromJson(output);
  // A null document means the output was not valid JSON; only its first 500 bytes are shown.
  EXPECT_FALSE(document.isNull()) << output.left(500).toStdString();
  return document;
}

}  // namespace

// The xlrd dump is an array with one object per sheet, each with a "cells" list; the LibreOffice
// dump below is an object.
QJsonArray ReadWithXlrd(const std::string& fileName) { return RunScript(XLRD_DUMP_SCRIPT, fileName).array(); }

QJsonArray StoragesWithXlrd(const std::string& fileName) { return RunScript(XLRD_STORAGES_SCRIPT, fileName).array(); }

QJsonObject ReadWithLibreOffice(const std::string& fileName) {
  return RunScript(LIBREOFFICE_DUMP_SCRIPT, fileName).object();
}

std::vector<BiffRecord> WorkbookRecords(const std::vector<uint8_t>& file) {
  xls::CompoundFile tree = xls::ReadCompoundFile(file);
  // Looks only for a stream named Workbook directly under the root, entry 0.
  int entry = tree.Find(0, u"Workbook");
  EXPECT_GE(entry, 0);
  if (entry < 0) return {};
  const xls::Bytes& stream = tree.entries[entry].data;
  std::vector<BiffRecord> records;
  int depth = 0;
  // Each record is a 16-bit type and a 16-bit length followed by that many bytes; a record whose
  // length runs past the stream stops the scan, so a damaged tail is dropped rather than read out
  // of bounds.
  for (size_t pos = 0; pos + 4 <= stream.size();) {
    uint16_t type = xls::Get16(&stream[pos]);
    size_t length = xls::Get16(&stream[pos + 2]);
    if (pos + 4 + length > stream.size()) break;
    // Depth rises before a BOF is stored and falls after an EOF is stored, so a BOF and its EOF
    // carry the same depth: the globals and each sheet at 1, a substream nested inside a sheet at
    // 2.
    if (type == xls::biff::kBof) ++depth;
    records.push_back({type, depth, xls::Bytes(stream.begin() + pos + 4, stream.begin() + pos + 4 + length)});
    if (type == xls::biff::kEof) --depth;
    pos += 4 + length;
  }
  return records;
}

// Found by gtest to print a record in failure messages, with the type in hex.
void PrintTo(const BiffRecord& record, std::ostream* out) {
  *out << "record 0x" << std::hex << record.type << std::dec << " at depth " << record.depth << " of "
       << record.data.size() << " bytes";
}

std::vector<BiffRecord> DrawingRecords(const std::vector<BiffRecord>& records) {
  using namespace xls::biff;
  std::vector<BiffRecord> kept;
  // Everything up to and including the globals' EOF, the first EOF at depth 1, is skipped.
  bool inGlobals = true;
  for (const BiffRecord& record : records) {
    if (inGlobals) {
      inGlobals = !(record.type == kEof && record.depth == 1);
      continue;
    }
    bool drawing = record.type == kMsoDrawing || record.type == kObj || record.type == kTxo ||
                   record.type == kNote || record.type == kContinue;
    // Keeps drawing, object, text box, note and CONTINUE records plus every record of a nested
    // substream, leaving out cell records so drawings compare equal across a save that changed a
    // cell.
    if (record.depth > 1 || drawing) kept.push_back(record);
  }
  return kept;
}

QJsonObject XlrdCell(const QJsonObject& sheet, int row, int column) {
  for (const QJsonValue& cell : sheet[QStringLiteral("cells")].toArray()) {
    QJsonObject object = cell.toObject();
    if (object[QStringLiteral("row")].toInt() == row && object[QStringLiteral("column")].toInt() == column) return object;
  }
  // A missing cell gives an empty object, whose fields read as 0, empty text or false.
  return {};
}

std::string TemporaryFile(const std::string& name) {
  // Created on first call and removed at program exit, so all helpers share one folder and a
  // repeated name gives the same path.
  static QTemporaryDir folder;
  return folder.filePath(QString::fromStdString(name)).toStdString();
}

std::map<std::u16string, xls::CompoundEntry> EntriesByPath(const xls::CompoundFile& tree) {
  std::map<std::u16string, xls::CompoundEntry> entries;
  std::vector<std::u16string> paths(tree.entries.size());
  // Starts at 1 because the root, entry 0, has no path.
  for (size_t i = 1; i < tree.entries.size(); ++i) {
    const xls::CompoundEntry& entry = tree.entries[i];
    EXPECT_LT(entry.parent, i) << "an entry comes before its storage";
    // A child's path builds on its parent's, so the parent must come earlier; for example a stream
    // "B" inside storage "A" gets the path "A/B".
    paths[i] = (entry.parent == 0 ? u"" : paths[entry.parent] + u"/") + entry.name;
    xls::CompoundEntry copy = entry;
    // Dropping the parent index lets two trees compare by path alone, whatever order their entries
    // are stored in.
    copy.parent = 0;
    entries.emplace(paths[i], std::move(copy));
  }
  return entries;
}

void ExpectSameTree(const xls::CompoundFile& expected, const xls::CompoundFile& actual,
                    const std::u16string& except) {
  const std::map<std::u16string, xls::CompoundEntry> wanted = EntriesByPath(expected), got = EntriesByPath(actual);
  ASSERT_EQ(got.size(), wanted.size());
  for (const auto& [path, entry] : wanted) {
    SCOPED_TRACE(std::string(path.begin(), path.end()));
    ASSERT_TRUE(got.count(path));
    const xls::CompoundEntry& found = got.at(path);
    EXPECT_EQ(found.type, entry.type);
    // Only the data of the path named by except may differ; its type, class id, state bits and
    // times must still match.
    if (path != except) {
      EXPECT_EQ(found.data, entry.data);
    }
    EXPECT_EQ(found.classId, entry.classId);
    EXPECT_EQ(found.stateBits, entry.stateBits);
    EXPECT_EQ(found.created, entry.created);
    EXPECT_EQ(found.modified, entry.modified);
  }
  // The root is left out of EntriesByPath, so its class id is compared separately here.
  EXPECT_EQ(actual.entries[0].classId, expected.entries[0].classId);
}
