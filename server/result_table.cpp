/*
 * Writes a statement's rows as JSON, either one object per row or names followed by values, and
 * bounds the text's memory through AnswerBound. Each cell goes through AppendBoundedCell, which
 * asks the bound for room before appending, so the buffer grows only in Grow. Grow charges old and
 * new buffer together before allocating. Finish fits the text and hands its share to the caller.
 */
#include "result_table.h"

#include <algorithm>
#include <vector>

#include "http_error.h"
#include "json_text.h"
#include "records/record_schema.h"

namespace {

// Opens the compact object and its values array with the column names. The caller appends the
// cells and closes the array.
void AppendCompactHead(std::string& out, const std::vector<std::string>& names) {
  out += "{\"fieldCount\":";
  AppendJsonInteger(out, static_cast<int64_t>(names.size()));
  out += ",\"values\":[";
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += ',';
    AppendJsonString(out, names[i]);
  }
}

}  // namespace

// Short values are measured only when their longest form does not fit.
void AppendBoundedCell(std::string& out, const Statement& statement, int column, std::string_view prefix,
                       AnswerBound* bound) {
  // Taken as the longest a number's text runs. Only when even that does not fit is the exact
  // length measured with CellLength.
  constexpr size_t kLongestNumber = 32;
  if (!bound) {
    out += prefix;
    AppendCell(out, statement, column);
    return;
  }
  sqlite3_stmt* stmt = statement.Handle();
  switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_TEXT: {
      const std::string_view text = statement.ColumnText(column);
      // A character takes six bytes at most (\u00XX).
      if (!bound->HasRoom(out, prefix.size() + 6 * text.size() + 2)) {
        // The exact escaped length is measured only when the worst case does not fit. A 10-byte
        // text first asks for 62 bytes plus the prefix.
        bound->MakeRoom(out, prefix.size() + JsonStringLength(text));
      }
      out += prefix;
      AppendJsonString(out, text);
      return;
    }
    case SQLITE_BLOB: {
      const void* data = sqlite3_column_blob(stmt, column);
      const std::string_view bytes(static_cast<const char*>(data), static_cast<size_t>(sqlite3_column_bytes(stmt, column)));
      // A BLOB's JSON length follows from its byte count, so its exact room is always asked for.
      bound->MakeRoom(out, prefix.size() + JsonBlobLength(bytes.size()));
      out += prefix;
      AppendJsonBlob(out, bytes);
      return;
    }
    default:
      if (!bound->HasRoom(out, prefix.size() + kLongestNumber)) bound->MakeRoom(out, prefix.size() + CellLength(statement, column));
      out += prefix;
      AppendCell(out, statement, column);
  }
}

std::string ResultColumnName(const Statement& statement, int column) {
  const char* name = sqlite3_column_name(statement.Handle(), column);
  const std::string_view text = name ? name : "";
  // Both ID and RowID, in any ASCII case, are written as "ID". A null name from SQLite becomes an
  // empty name.
  if (EqualsIgnoringAsciiCase(text, "ID") || EqualsIgnoringAsciiCase(text, "RowID")) return "ID";
  return std::string(text);
}

void AppendCell(std::string& out, const Statement& statement, int column) {
  sqlite3_stmt* stmt = statement.Handle();
  switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER: AppendJsonInteger(out, sqlite3_column_int64(stmt, column)); break;
    case SQLITE_FLOAT: AppendJsonDouble(out, sqlite3_column_double(stmt, column)); break;
    case SQLITE_TEXT: AppendJsonString(out, statement.ColumnText(column)); break;
    case SQLITE_BLOB: {
      const void* data = sqlite3_column_blob(stmt, column);
      const int size = sqlite3_column_bytes(stmt, column);
      AppendJsonBlob(out, {static_cast<const char*>(data), static_cast<size_t>(size)});
      break;
    }
    default: out += "null";
  }
}

size_t CellLength(const Statement& statement, int column) {
  sqlite3_stmt* stmt = statement.Handle();
  switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_TEXT: return JsonStringLength(statement.ColumnText(column));
    case SQLITE_BLOB: return JsonBlobLength(static_cast<size_t>(sqlite3_column_bytes(stmt, column)));
    default: {
      // Numbers and null are measured by writing them into a scratch string, so the length is
      // exactly what AppendCell writes.
      std::string number;
      AppendCell(number, statement, column);
      return number.size();
    }
  }
}

bool AnswerBound::TakeUpTo(size_t bytes) {
  // A buffer of kSmallAnswer bytes at most beside the one it replaces.
  if (bytes <= 2 * kSmallAnswer) {
    // Up to 2 * kSmallAnswer, 131072 bytes, the share is charged with ChargeTo and this call never
    // refuses.
    share_.ChargeTo(bytes);
    return true;
  }
  if (share_.GrowTo(bytes)) return true;
  const ByteBudget* own = share_.Budget();
  // Relief is tried only when own->Room() covers the bytes the share still lacks. After relief,
  // GrowTo is asked once more.
  return relieve_ && own && own->Room() >= bytes - share_.Bytes() && relieve_() && share_.GrowTo(bytes);
}

void AnswerBound::Grow(std::string& out, size_t bytes) {
  // Tests out.size() > maxBytes_ - bytes after bytes <= maxBytes_ is known, so no sum can
  // overflow.
  if (bytes > maxBytes_ || out.size() > maxBytes_ - bytes) {
    throw HttpError(400, "The answer is larger than " + std::to_string(maxBytes_) + " bytes", "answer too large");
  }
  const size_t needed = out.size() + bytes + kEndRoom;
  // The new capacity is at least what is needed plus kEndRoom, and otherwise twice the old one,
  // clamped to between kSmallAnswer and maxBytes_ + kEndRoom. With capacity 100000 and a large
  // limit, a small append grows the buffer to 200000.
  const size_t grown = std::max(needed, std::min(std::max(out.capacity() * 2, kSmallAnswer), maxBytes_ + kEndRoom));
  // Past what its budget holds when it holds nothing else, the answer can never be built.
  const ByteBudget* own = share_.Budget();
  // Old and new buffer are counted together because both are held while the text moves. 2 *
  // kSmallAnswer is allowed even above a smaller limit.
  if (own && out.capacity() + grown > std::max(own->Limit(), 2 * kSmallAnswer)) {
    throw HttpError(400, "The answer is larger than the server builds for one account", "answer too large to build");
  }
  // Both buffers are charged before the new one is allocated. When they cannot be, nothing is
  // allocated and the answer is 503.
  if (!TakeUpTo(out.capacity() + grown)) {
    throw HttpError(503, "The server holds too many large answers; try again later", "answer budget spent");
  }
  {
    // std::string's own growth would choose a larger buffer than asked for.
    std::string moved;
    moved.reserve(grown);
    moved.append(out);
    out.swap(moved);
  }
  share_.ShrinkTo(out.capacity());
}

BudgetShare AnswerBound::Finish(std::string& out) {
  // The copy is counted beside the buffer it replaces; without room for it the buffer stays.
  if (out.capacity() > out.size() && TakeUpTo(std::max(share_.Bytes(), out.capacity()) + out.size())) {
    std::string fitted(out);
    out.swap(fitted);
  }
  share_.ShrinkTo(out.capacity());
  return std::move(share_);
}

std::string WriteResultTable(Statement& statement, ResultLayout layout, AnswerBound* bound) {
  const int columns = statement.ColumnCount();
  std::vector<std::string> names;
  for (int i = 0; i < columns; ++i) names.push_back(ResultColumnName(statement, i));

  std::string out;
  bool hasRow = statement.Step();
  if (layout == ResultLayout::Expanded && hasRow) {
    // Each key with what comes before it: in the first row, then in the rows after it.
    std::vector<std::string> prefixes;
    // Builds 2 * columns prefixes: the first half opens the first row with "{", the second half
    // opens each later row with ",{". For columns ID and Name: {"ID": ,"Name": ,{"ID": ,"Name":.
    for (const char* rowStart : {"{", ",{"}) {
      for (int i = 0; i < columns; ++i) {
        std::string prefix = i > 0 ? "," : rowStart;
        AppendJsonString(prefix, names[static_cast<size_t>(i)]);
        prefixes.push_back(prefix + ':');
      }
    }
    out += '[';
    bool first = true;
    for (; hasRow; hasRow = statement.Step()) {
      for (int i = 0; i < columns; ++i) {
        AppendBoundedCell(out, statement, i, prefixes[static_cast<size_t>(i) + (first ? 0 : prefixes.size() / 2)], bound);
      }
      first = false;
      // The closing brace and brackets are appended without asking the bound. MakeRoom keeps
      // kEndRoom bytes free for them.
      out += '}';
    }
    out += "]\n";
    return out;
  }
  AppendCompactHead(out, names);
  int64_t rows = 0;
  for (; hasRow; hasRow = statement.Step()) {
    for (int i = 0; i < columns; ++i) {
      AppendBoundedCell(out, statement, i, ",", bound);
    }
    ++rows;
  }
  out += "],\"rowCount\":";
  AppendJsonInteger(out, rows);
  out += "}\n";
  return out;
}
