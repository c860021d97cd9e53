/*
 * Reads a semicolon-separated file from the data folder and turns its lines into server rows sent
 * through one REST batch. ImportCSV upper-cases each field and groups the lines by the text of
 * their first field. It looks each new key up on the server, then fills the record through
 * ColumnTextAssigner, which hands out the texts in the order BindFields visits the fields and
 * converts each one to its column's type. Rows are queued as updates or additions only after every
 * line has been read and converted, so a read or conversion error stops the import before anything
 * is written. ImportLogins builds user accounts from the lines the same way, but adds every line
 * as a new account.
 */
#include "records/csv_import.h"

#include <QHash>
#include <algorithm>
#include <vector>

#include "platform/format/conversions.h"
#include "platform/format/date_codec.h"
#include "platform/rest/protocol/authentication.h"
#include "records/connection.h"
#include "records/csv_text.h"
#include "records/record_lookup.h"
#include "records/working_folders.h"

namespace {

// Rows per committed transaction in the batch of the login import.
constexpr int kLoginRowsPerTransaction = 1000;

// An ordinal outside urNone to urProvizor raises EConvertError rather than being cast into the
// enum.
TUserRole StrToRole(const QString& text) {
  const int ordinal = StrToInt(text);
  if (ordinal < urNone || ordinal > urProvizor) {
    throw EConvertError(Quoted(text) + QStringLiteral(" is not a valid user role"));
  }
  return static_cast<TUserRole>(ordinal);
}

// Blank text and "False" in any case give false, and "True" gives true. Any integer gives its
// non-zero test, so " 2 " is true and "0" is false; any other text raises EConvertError.
bool StrToBoolean(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty() || trimmed.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0) return false;
  if (trimmed.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) return true;
  qint64 number = 0;
  if (TryStrToInt64(trimmed, number)) return number != 0;
  throw EConvertError(Quoted(text) + QStringLiteral(" is not a valid boolean value"));
}

// Feeds a record's BindFields with the texts in order: each Bind call takes the next text, so the
// i-th field visited gets texts[i]. The column's declared type, found by name in the table
// definition, picks the conversion where the C++ type alone is ambiguous: a qint32 may be an
// enumeration and a double may be a date-time.
class ColumnTextAssigner : public FieldBinder {
 public:
  ColumnTextAssigner(const TableDef& table, const QStringList& texts) : table_(table), texts_(texts) {}

  void Bind(std::string_view, QString& value) override { value = Next(); }
  void Bind(std::string_view name, qint32& value) override {
    // An enumeration column is read as a role ordinal; every other qint32 column is read as a
    // plain integer.
    value = TypeOf(name) == ColumnType::Enumeration ? StrToRole(Next()) : StrToInt(Next());
  }
  void Bind(std::string_view, qint64& value) override { value = StrToInt64(Next()); }
  void Bind(std::string_view name, double& value) override {
    const QString text = Next();
    if (TypeOf(name) == ColumnType::DateTime) {
      // A blank date-time text stores 0 instead of failing the conversion.
      value = text.trimmed().isEmpty() ? 0 : TextToDateTime(text);
    } else {
      value = StrToFloat(text);
    }
  }
  void Bind(std::string_view, bool& value) override { value = StrToBoolean(Next()); }

 private:
  // QStringList::value returns an empty string past the end, so a short line leaves its trailing
  // columns empty instead of reading out of range.
  QString Next() { return texts_.value(index_++); }
  ColumnType TypeOf(std::string_view name) const {
    const int column = table_.FieldIndex(name);
    // A name missing from the table definition counts as Text, so only the plain integer or float
    // conversion applies to it.
    return column >= 0 ? table_.Columns[static_cast<size_t>(column)].Type : ColumnType::Text;
  }

  // Both references are borrowed, so the assigner must not outlive the table and the texts it was
  // given, as in AssignColumnTexts.
  const TableDef& table_;
  const QStringList& texts_;
  qsizetype index_ = 0;
};

// The lines after the header, without the empty ones.
QStringList DataLines(const QString& fileName) {
  QStringList lines = ReadTextLines(fileName);
  if (!lines.isEmpty()) lines.removeFirst();
  // Only lines that are completely empty are dropped; a line of blanks or of bare separators stays
  // and is imported.
  lines.removeAll(QString());
  return lines;
}

// Sends the batch; raises ERecordWrite when the server refused it or any of its rows.
void SendImport(TSQLRestClientURI& rest, const TSQLRestBatch& batch, const QString& fileName) {
  std::vector<qint64> results;
  // The batch counts as failed when the status is not 200 or when any per-row result is 0.
  if (rest.BatchSend(batch, &results) != 200 || std::ranges::find(results, 0) != results.end()) {
    throw ERecordWrite((QStringLiteral("Ошибка при импорте файла ") + fileName).toStdString());
  }
}

}  // namespace

// The record supplies its own table definition, so the assigner's type lookups use the columns of
// the table it binds.
void AssignColumnTexts(TSQLRecord& record, const QStringList& texts) {
  ColumnTextAssigner assigner(record.Table(), texts);
  record.BindFields(assigner);
}

void ImportCSV(TSQLRestClientURI& Rest, const RecordFactory& NewRecord, const QString& FileName, bool Dequote,
               int RowsPerTransaction, const QString& KeyField) {
  // The prototype only gives the batch its table definition; each key gets a fresh record below.
  const std::unique_ptr<TSQLRecord> prototype = NewRecord();
  TSQLRestBatch batch(Rest, prototype->Table(), RowsPerTransaction);
  InitializePaths({pdData});
  // Upper-casing follows the application locale, so non-ASCII letters such as Cyrillic are
  // converted as well.
  const QLocale& locale = AppFormatSettings().Locale;
  // One row per key, in the order of the keys' first lines; a later line of a key replaces
  // its values, so a key new to the server is added once.
  std::vector<std::unique_ptr<TSQLRecord>> rows;
  QHash<QString, size_t> rowOfKey;
  for (const QString& line : DataLines(Folders().DataDir + FileName)) {
    QStringList values;
    for (const QString& field : SplitCsvFields(line)) {
      const QString upper = locale.toUpper(field);
      // Dequoting comes after upper-casing, so the quoted contents are upper-case too. With
      // Dequote off, the quotes stay in the stored value.
      values.append(Dequote ? DequoteCsv(upper) : upper);
    }
    // The key as its column stores it.
    const QString key = values.value(0);
    // A repeated key reuses the record of its first line and overwrites its columns, with no
    // second lookup. For example, keys A, B, A give two rows, and A holds the values of its second
    // line.
    const auto seen = rowOfKey.constFind(key);
    if (seen != rowOfKey.cend()) {
      AssignColumnTexts(*rows[*seen], values);
      continue;
    }
    std::unique_ptr<TSQLRecord> record = NewRecord();
    // A key that could not be looked up would add its row a second time.
    RaiseIfReadFailed(Rest.Retrieve(KeyField + QStringLiteral(" = ?"), {key}, *record));
    // The file's values are assigned after the lookup, so they overwrite what the server returned,
    // while the ID of a found row is kept.
    AssignColumnTexts(*record, values);
    // The index is taken before push_back, so it points at the record appended next.
    rowOfKey.insert(key, rows.size());
    rows.push_back(std::move(record));
  }
  // Rows enter the batch in the order their keys first appear. A row found on the server (ID
  // non-zero) becomes an update; a new key becomes an addition.
  for (const std::unique_ptr<TSQLRecord>& record : rows) {
    if (record->ID != 0) {
      batch.Update(*record);
    } else {
      batch.Add(*record);
    }
  }
  SendImport(Rest, batch, FileName);
}

void ImportLogins(const QString& FileName) {
  TSQLRestClientURI* client = Connection().RestClient.get();
  // Without a REST client the login import returns silently, unlike ImportCSV, which would fail at
  // the lookup.
  if (!client) return;
  TSQLRestBatch batch(*client, UserTable(), kLoginRowsPerTransaction);
  for (const QString& line : DataLines(Folders().DataDir + FileName)) {
    const QStringList fields = SplitCsvFields(line);
    TSQLUser user;
    user.DisplayName = fields.value(0);
    user.LogonName = fields.value(1);
    // Only the hex hash of the password text is stored in the record.
    user.PasswordHashHexa = QString::fromStdString(protocol::PasswordHashHexa(fields.value(2).toStdString()));
    user.GroupRights = StrToInt(fields.value(3));
    user.MO = StrToInt(fields.value(4));
    user.Role = StrToRole(fields.value(5));
    // Every imported account gets MOReadOnly 0 and the same fixed DateB, whatever the file holds;
    // DateE keeps the record's default.
    user.MOReadOnly = 0;
    user.DateB = EncodeDateTime({2014, 1, 1});
    // Each line is queued as a new account, with no lookup of an existing logon name.
    batch.Add(user);
  }
  SendImport(*client, batch, FileName);
}
