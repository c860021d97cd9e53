/*
 * Shows a result table in Qt views by reading cells on demand. A cell's display text comes from an
 * optional hook or, when the hook declines, from the table's own text, with date-time columns
 * formatted from their TDateTime value. Per-column formats and alignments are kept in hashes keyed
 * by column and used only when a cell is displayed. Sorting reorders the table in place and
 * reports it to views as a layout change, not as a reset.
 */
#include "platform/grid/result_table_model.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>

#include "platform/format/date_codec.h"
#include "platform/rest/result_table.h"

namespace {

QDateTime ToQDateTime(double value) {
  // Outside the calendar DecodeDateTime gives all parts 0, which makes an invalid QDate.
  const DateTimeParts parts = DecodeDateTime(value);
  return QDateTime(QDate(parts.Year, parts.Month, parts.Day),
                   QTime(parts.Hour, parts.Minute, parts.Second, parts.Millisecond));
}

}  // namespace

ResultTableModel::ResultTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void ResultTableModel::SetTable(TSQLTableJSON* table) {
  beginResetModel();
  table_ = table;
  // Binding null leaves columns_ as it was, so views keep their column count and section widths.
  if (table_) columns_ = table_->FieldCount();
  endResetModel();
}

void ResultTableModel::SetCustomFormat(int column, const QString& format) { formats_.insert(column, format); }

void ResultTableModel::SetAlignment(int column, Qt::Alignment alignment) { alignments_.insert(column, alignment); }

QString ResultTableModel::DefaultText(int column, int row) const {
  if (!table_) return {};
  const SqlFieldType type = table_->FieldType(column);
  // Row 0 holds the column names, so the header of a date column takes the plain-text path below.
  if (row > 0 && (type == SqlFieldType::DateTime || type == SqlFieldType::TimeLog)) {
    const double value = table_->GetAsDateTime(row, column);
    // 0 means no date is set, and the cell shows nothing.
    if (value == 0) return {};
    const QDateTime moment = ToQDateTime(value);
    if (const auto format = formats_.constFind(column); format != formats_.cend()) return moment.toString(*format);
    // A whole day number has no fraction: 45000.0 shows the date only, while 45000.5 shows the
    // date with 12:00:00. A custom format found above is used instead of this choice.
    const bool hasTime = value != std::floor(value);
    return moment.toString(hasTime ? QStringLiteral("dd.MM.yyyy hh:mm:ss") : QStringLiteral("dd.MM.yyyy"));
  }
  return table_->GetString(row, column);
}

QString ResultTableModel::HookedText(const CellTextHook& hook, int column, int row) const {
  QString text;
  // The hook's text is used only when it returns true; a true with an empty text still replaces
  // the default.
  if (hook && hook(table_, column, row, text)) return text;
  return DefaultText(column, row);
}

QString ResultTableModel::CellText(int column, int row) const { return HookedText(onValueText_, column, row); }

// The hint hook falls back to DefaultText, not to the value hook's text.
QString ResultTableModel::HintText(int column, int row) const { return HookedText(onHintText_, column, row); }

void ResultTableModel::Sort(int column, bool ascending) {
  if (!table_) return;
  // Reported as a layout change without moving persistent indexes, so selected and current indexes
  // keep their row numbers and now point at whatever rows were sorted into them.
  emit layoutAboutToBeChanged();
  table_->Sort(column, ascending);
  emit layoutChanged();
}

int ResultTableModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() || columns_ == 0) return 0;
  // A bound table without data rows still reports one row, the blank placeholder; with no columns
  // there are no rows.
  return table_ && table_->RowCount() > 0 ? table_->RowCount() : 1;
}

int ResultTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_; }

QVariant ResultTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int row = index.row() + 1;
  switch (role) {
    case Qt::DisplayRole:
      // This covers the placeholder row of an empty table, which has no cell to read.
      if (!table_ || row > table_->RowCount()) return QString();
      return CellText(index.column(), row);
    case Qt::TextAlignmentRole: {
      const auto alignment = alignments_.constFind(index.column());
      const Qt::Alignment horizontal = alignment != alignments_.cend() ? *alignment : Qt::Alignment(Qt::AlignLeft);
      // Vertical centring is always added; the horizontal alignment defaults to left.
      return static_cast<int>(Qt::AlignVCenter | horizontal);
    }
    default: return {};
  }
}

QVariant ResultTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  // The header goes through CellText with row 0, so the value hook can also rename columns.
  return CellText(section, 0);
}
