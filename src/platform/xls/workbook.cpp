/*
 * Keeps a workbook's parsed content in one BookData and exposes each parsed sheet through a
 * Worksheet built on that data. Open reads the whole file into memory and passes it to Load. Load
 * empties the workbook, parses the bytes, recalculates each worksheet's formulas and then builds
 * the Worksheet list in sheet order. Every failing path of Open and Load leaves an empty workbook
 * and a message in lastError_. SaveAs serialises the same BookData through a temporary file, which
 * is then renamed over the target.
 */
#include "platform/xls/workbook.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/xls/book_data.h"
#include "platform/xls/cell_values.h"
#include "platform/xls/workbook_reader.h"
#include "platform/xls/workbook_writer.h"

namespace xls {

Worksheet* Worksheets::Entries(int index) {
  if (index < 1 || index > Count()) return nullptr;
  return sheets_[index - 1].get();
}

Workbook::Workbook() : book_(std::make_unique<BookData>()) {}

Workbook::~Workbook() = default;

// The Worksheet objects are cleared before the BookData they were built from is replaced.
void Workbook::Reset() {
  sheets_.sheets_.clear();
  book_ = std::make_unique<BookData>();
}

int Workbook::Open(const std::string& fileName) {
  std::ifstream file(fileName, std::ios::binary);
  if (!file) {
    Reset();
    lastError_ = "cannot open " + fileName + " for reading";
    return kOpenFileError;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // Only a stream error counts as a read failure; reaching the end of the file is the normal stop.
  if (file.bad()) {
    Reset();
    lastError_ = "cannot read " + fileName;
    return kOpenFileError;
  }
  return Load(bytes);
}

int Workbook::Load(std::span<const uint8_t> file) {
  Reset();
  lastError_.clear();
  try {
    ReadWorkbook(file, *book_);
  } catch (const std::exception& error) {
    // ReadWorkbook may have filled part of book_ before it threw, so the workbook is emptied
    // again.
    Reset();
    lastError_ = error.what();
    return kOpenBadContent;
  }
  for (auto& sheet : book_->sheets) {
    if (sheet->IsWorksheet()) RecalculateFormulas(*book_, *sheet);
    sheets_.sheets_.push_back(std::make_unique<Worksheet>(*book_, *sheet));
  }
  return kOpenOk;
}

DateSystem Workbook::GetDateSystem() const { return book_->dateSystem; }

std::vector<uint8_t> Workbook::Save() { return WriteWorkbook(*book_); }

int Workbook::SaveAs(const std::string& fileName) {
  std::vector<uint8_t> bytes = Save();
  std::string partName = fileName + ".part";
  {
    std::ofstream file(partName, std::ios::binary | std::ios::trunc);
    if (!file) {
      lastError_ = "cannot create " + fileName;
      return kSaveFileError;
    }
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    file.close();
    // Checking the stream after close also catches a failed write or flush; the incomplete file is
    // then removed.
    if (!file) {
      std::remove(partName.c_str());
      lastError_ = "cannot write " + fileName;
      return kSaveFileError;
    }
  }
  // The target is only touched once the whole content is on disk under the .part name.
  if (std::rename(partName.c_str(), fileName.c_str()) != 0) {
    std::remove(partName.c_str());
    lastError_ = "cannot replace " + fileName;
    return kSaveFileError;
  }
  return kSaveOk;
}

}  // namespace xls
