#pragma once
// A statement's rows as the protocol's JSON table, in one of its two layouts:
//   expanded  [{"ID":1,"Name":"a"},{"ID":2,"Name":"b"}]      (zero rows: the compact layout)
//   compact   {"fieldCount":2,"values":["ID","Name",1,"a",2,"b"],"rowCount":2}
// Both end with a line feed. A column that is the row ID (ID, id, RowID) is named "ID".

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "byte_budget.h"
#include "database.h"

enum class ResultLayout { Expanded, Compact };

// Holds an answer to at most `maxBytes`, its memory taken from `budget` before it is allocated:
// the text's buffer grows only here, to sizes chosen here, and while it moves the budget counts
// the old and the new buffer both. The first buffer, of kSmallAnswer bytes at most, is counted
// whatever the budget holds, so that a small answer is always served. When the budget refuses a
// growth that `budget`'s own limit would allow, `relieve` may give memory held elsewhere back
// (true when it did) before the answer is refused.
class AnswerBound {
 public:
  AnswerBound(size_t maxBytes, ByteBudget& budget, std::function<bool()> relieve = {})
      : maxBytes_(maxBytes), share_(budget), relieve_(std::move(relieve)) {}

  // Before `bytes` are appended to `out`: throws HttpError 400 when they would take it past the
  // limit or the grown buffer beside the old one past the budget's own limit, 503 when the
  // budget cannot hold them now. Leaves room for the answer's end.
  void MakeRoom(std::string& out, size_t bytes) {
    if (!HasRoom(out, bytes)) Grow(out, bytes);
  }
  // Whether `bytes` more fit in the buffer as it is and within the limit.
  bool HasRoom(const std::string& out, size_t bytes) const {
    return out.capacity() - out.size() >= bytes + kEndRoom && out.size() + bytes <= maxBytes_;
  }
  // Once the answer is whole: shrinks its buffer to its size and gives the share that holds it
  // from now on.
  BudgetShare Finish(std::string& out);

  // The bytes that may follow the last value: the closing brackets and the row count.
  static constexpr size_t kEndRoom = 64;
  static constexpr size_t kSmallAnswer = size_t{1} << 16;

 private:
  void Grow(std::string& out, size_t bytes);
  bool TakeUpTo(size_t bytes);

  size_t maxBytes_;
  BudgetShare share_;
  std::function<bool()> relieve_;
};

// Steps `statement` to its end; SqliteError and the errors of `bound` pass through.
std::string WriteResultTable(Statement& statement, ResultLayout layout, AnswerBound* bound = nullptr);

// The value of one column of the current row, written by its storage class.
void AppendCell(std::string& out, const Statement& statement, int column);
// Appends `prefix` and the value of the column, room made for both first when `bound` is set.
void AppendBoundedCell(std::string& out, const Statement& statement, int column, std::string_view prefix,
                       AnswerBound* bound);
// The bytes AppendCell writes for that value.
size_t CellLength(const Statement& statement, int column);
// The name of a result column as the protocol writes it.
std::string ResultColumnName(const Statement& statement, int column);
