// Parsing a 100 000-row case list into the result table, beside RapidJSON's own parse of the
// same bytes into its document.

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <string>

#include "platform/rest/result_table.h"

namespace {

constexpr int kRows = 100000;

// The builders below hard-code 14 columns, which must match this array's length.
const char* const kColumns[] = {"ID",        "Fam",         "Im",       "Ot",         "Sex",
                                "Dr",        "DateNapad",   "DateIzvl", "DateVakzin", "DateImmunog",
                                "OblUkusa",  "ZabolKlesh",  "Zabol",    "Lab"};

// The values of one case-list row as JSON texts.
std::string Value(int row, int column) {
  // Column 0 is an unquoted number. DateVakzin is an empty string on six rows of seven and
  // DateImmunog is null on four of five. Column 10 holds escaped quotes, so the parser must
  // unescape them. Columns 11 to 13 fall to the default.
  switch (column) {
    case 0: return std::to_string(row + 1);
    case 1: return "\"Иванов-" + std::to_string(row % 977) + "\"";
    case 2: return "\"Александр\"";
    case 3: return "\"Сергеевич\"";
    case 4: return row % 2 ? "\"М\"" : "\"Ж\"";
    case 5: return "\"1980-05-" + std::to_string(10 + row % 18) + "\"";
    case 6: return "\"2024-05-01T10:20:30\"";
    case 7: return "\"2024-05-01T12:00:00\"";
    case 8: return row % 7 ? "\"\"" : "\"2024-04-01\"";
    case 9: return row % 5 ? "null" : "\"2024-05-02\"";
    case 10: return "\"левая нога, \\\"голень\\\"\"";
    default: return row % 3 ? "\"Н\"" : "\"Д\"";
  }
}

// One object per row that repeats every column name, e.g. {"ID":1,"Fam":"Иванов-0",…}, so this
// layout is much larger than the compact one.
std::string ExpandedList() {
  std::string json = "[";
  for (int row = 0; row < kRows; ++row) {
    json += row ? ",{" : "{";
    for (int column = 0; column < 14; ++column) {
      if (column) json += ',';
      json += '"';
      json += kColumns[column];
      json += "\":";
      json += Value(row, column);
    }
    json += '}';
  }
  return json + "]\n";
}

// Names the columns once, then lists every value row by row in one flat array of 14 + 14 × kRows
// entries, with the row count at the end.
std::string CompactList() {
  std::string json = "{\"fieldCount\":14,\"values\":[";
  for (int column = 0; column < 14; ++column) {
    if (column) json += ',';
    json += '"';
    json += kColumns[column];
    json += '"';
  }
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < 14; ++column) json += ',' + Value(row, column);
  }
  return json + "],\"rowCount\":" + std::to_string(kRows) + "}\n";
}

// The function-local static is built once, on the first call; since the call is an argument to the
// benchmark helper, the build happens before the timed loop.
const std::string& Expanded() {
  static const std::string json = ExpandedList();
  return json;
}

const std::string& Compact() {
  static const std::string json = CompactList();
  return json;
}

void ParseIntoResultTable(benchmark::State& state, const std::string& json) {
  for (auto _ : state) {
    // Building the answer's buffer is kept out of the timing.
    state.PauseTiming();
    // The answer's buffer as the transport leaves it, with room for the padding.
    std::string body;
    // Capacity for the padding is reserved before the JSON is assigned into the buffer.
    body.reserve(json.size() + kJsonPadding);
    body = json;
    state.ResumeTiming();
    auto table = TSQLTableJSON::Parse(std::move(body));
    // A wrong row count is reported as an error, just like a null table.
    if (!table || table->RowCount() != kRows) state.SkipWithError("not parsed");
    benchmark::DoNotOptimize(table);
  }
  // Each iteration counts the JSON's size, so the report shows input throughput.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(json.size()));
  state.counters["MB"] = static_cast<double>(json.size()) / 1e6;
}

// A plain DOM parse reads the shared string without changing it, so no copy is needed.
void RapidJsonDocument(benchmark::State& state, const std::string& json) {
  for (auto _ : state) {
    rapidjson::Document document;
    document.Parse(json.c_str(), json.size());
    if (document.HasParseError()) state.SkipWithError("not parsed");
    benchmark::DoNotOptimize(document);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(json.size()));
}

// ParseInsitu writes into its buffer, so each iteration parses a fresh copy made outside the
// timing.
void RapidJsonInsituDocument(benchmark::State& state, const std::string& json) {
  for (auto _ : state) {
    state.PauseTiming();
    std::string body = json;
    state.ResumeTiming();
    rapidjson::Document document;
    document.ParseInsitu(body.data());
    if (document.HasParseError()) state.SkipWithError("not parsed");
    benchmark::DoNotOptimize(document);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(json.size()));
}

void BM_ResultTableExpanded(benchmark::State& state) { ParseIntoResultTable(state, Expanded()); }
void BM_ResultTableCompact(benchmark::State& state) { ParseIntoResultTable(state, Compact()); }
void BM_RapidJsonDocumentExpanded(benchmark::State& state) { RapidJsonDocument(state, Expanded()); }
void BM_RapidJsonDocumentCompact(benchmark::State& state) { RapidJsonDocument(state, Compact()); }
// Only the expanded layout is measured in situ.
void BM_RapidJsonInsituDocumentExpanded(benchmark::State& state) { RapidJsonInsituDocument(state, Expanded()); }

BENCHMARK(BM_ResultTableExpanded)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResultTableCompact)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RapidJsonDocumentExpanded)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RapidJsonDocumentCompact)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RapidJsonInsituDocumentExpanded)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
