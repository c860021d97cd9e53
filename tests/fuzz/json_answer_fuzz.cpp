// libFuzzer target: reads any bytes as a list answer and as a record answer, reads every cell of
// what parsed (texts also as dates for the lists), fills a case from the record and checks that
// the case written back parses again.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/format/conversions.h"
#include "platform/rest/record_json.h"
#include "platform/rest/result_table.h"
#include "records/display_texts.h"
#include "records/record_types.h"

namespace {

void ReadEveryCell(const TSQLTableJSON& table) {
  for (int row = 0; row <= table.RowCount() && row < 64; ++row) {
    for (int field = 0; field < table.FieldCount(); ++field) {
      (void)table.GetU(row, field);
      (void)table.GetString(row, field);
      (void)table.Kind(row, field);
      (void)table.GetAsInt64(row, field);
      (void)table.GetAsDateTime(row, field);
      try {
        (void)ConvertDateText(QString::fromUtf8(table.GetU(row, field)), true);
      } catch (const EConvertError&) {
      }
    }
  }
  if (table.FieldIndexID() >= 0 && table.RowCount() > 0) {
    (void)table.RowFromID(table.GetAsInt64(1, table.FieldIndexID()));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (const auto list = TSQLTableJSON::Parse(text)) ReadEveryCell(*list);
  const auto record = TSQLTableJSON::ParseRecord(text);
  if (!record) return 0;
  ReadEveryCell(*record);
  TSQLRecs filled;
  FillRecordFromRow(filled, *record, 1);
  if (!TSQLTableJSON::ParseRecord(RecordToJson(filled, true))) std::abort();
  return 0;
}
