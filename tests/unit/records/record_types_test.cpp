/*
 * Checks the table model of the record classes. Each record's BindFields must hand every simple
 * column of its TableDef to a FieldBinder, in order, as a member whose C++ type matches the column
 * type. The other tests fix the list and order of the model tables, lookups by name that ignore
 * case, the column layout of the case and user tables, and the SQLite type of each column type.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "records/record_types.h"

namespace {

// Collects the bound columns with the C++ kind of their member.
class ColumnCollector : public FieldBinder {
 public:
  std::vector<std::pair<std::string, std::string>> Columns;
  // Each overload records the name with the kind of member it received, to be compared with
  // KindOf.
  void Bind(std::string_view n, QString&) override { Add(n, "text"); }
  void Bind(std::string_view n, qint32&) override { Add(n, "int32"); }
  void Bind(std::string_view n, qint64&) override { Add(n, "int64"); }
  void Bind(std::string_view n, double&) override { Add(n, "double"); }
  void Bind(std::string_view n, bool&) override { Add(n, "bool"); }

 private:
  void Add(std::string_view name, const char* kind) { Columns.emplace_back(std::string(name), kind); }
};

// Gives the member kind each column type must bind as. No Bind overload gives "blob", so a blob
// among the simple columns could never match.
std::string KindOf(ColumnType type) {
  switch (type) {
    case ColumnType::Text: return "text";
    case ColumnType::Integer:
    case ColumnType::Enumeration: return "int32";
    case ColumnType::Real:
    case ColumnType::DateTime: return "double";
    case ColumnType::Boolean: return "bool";
    case ColumnType::ModTime:
    case ColumnType::CreateTime:
    case ColumnType::Reference: return "int64";
    case ColumnType::Blob: return "blob";
  }
  // Reached only for a value outside the named enumerators.
  return "?";
}

// One instance of each record class; TSQLUser is bound and checked alongside TSQLAuthUser.
std::vector<std::unique_ptr<TSQLRecord>> AllRecords() {
  std::vector<std::unique_ptr<TSQLRecord>> records;
  records.push_back(std::make_unique<TSQLAuthUser>());
  records.push_back(std::make_unique<TSQLAuthGroup>());
  records.push_back(std::make_unique<TSQLMO>());
  records.push_back(std::make_unique<TSQLOptions>());
  records.push_back(std::make_unique<TSQLRecs>());
  records.push_back(std::make_unique<TSQLMestoUkusa>());
  records.push_back(std::make_unique<TSQLWork>());
  records.push_back(std::make_unique<TSQLRemaining>());
  records.push_back(std::make_unique<TSQLObrab>());
  records.push_back(std::make_unique<TSQLUser>());
  return records;
}

TEST(RecordTypes, BindEverySimpleColumnInDeclarationOrder) {
  for (const auto& record : AllRecords()) {
    ColumnCollector collector;
    record->BindFields(collector);
    std::vector<std::pair<std::string, std::string>> expected;
    for (const ColumnDef& column : record->Table().SimpleColumns()) {
      expected.emplace_back(std::string(column.Name), KindOf(column.Type));
    }
    EXPECT_EQ(collector.Columns, expected) << record->Table().Name;
  }
}

TEST(RecordTypes, ModelListsTheTablesInRegistrationOrder) {
  std::vector<std::string> names;
  for (const TableDef* table : ModelTables()) names.emplace_back(table->Name);
  EXPECT_EQ(names, (std::vector<std::string>{"AuthUser", "AuthGroup", "MO", "Options", "Recs",
                                             "MestoUkusa", "Work", "Remaining", "Obrab"}));
  // Lookup ignores case, so "recs" finds RecsTable, and an unknown name gives nullptr.
  EXPECT_EQ(FindModelTable("recs"), &RecsTable());
  EXPECT_EQ(FindModelTable("Nope"), nullptr);
}

TEST(RecordTypes, CaseTableHasThePersonColumnsFirst) {
  const TableDef& recs = RecsTable();
  ASSERT_EQ(recs.Columns.size(), 35u);
  EXPECT_EQ(recs.Columns[0].Name, "Modified");
  EXPECT_EQ(recs.Columns[1].Name, "Created");
  EXPECT_EQ(recs.Columns[6].Name, "Dr");
  EXPECT_EQ(recs.Columns[7].Name, "MO");
  EXPECT_EQ(recs.Columns[34].Name, "Comment");
  // FieldIndex also ignores case, and gives -1 for an unknown name.
  EXPECT_EQ(recs.FieldIndex("dateNAPAD"), 9);
  EXPECT_EQ(recs.FieldIndex("Missing"), -1);
}

TEST(RecordTypes, UserTableExtendsTheAccountTable) {
  const TableDef& user = UserTable();
  EXPECT_EQ(user.Name, "AuthUser");
  ASSERT_EQ(user.Columns.size(), 10u);
  // The blob column is left out of SimpleColumns, so 10 columns give 9.
  EXPECT_EQ(user.Columns[4].Type, ColumnType::Blob);
  EXPECT_EQ(user.Columns[5].Name, "MO");
  EXPECT_EQ(user.Columns[9].Name, "DateE");
  EXPECT_EQ(user.SimpleColumns().size(), 9u);
}

TEST(RecordTypes, SqliteTypesFollowTheServerSchema) {
  // Each integer-like type is stored as INTEGER, Boolean and the time stamps included.
  EXPECT_EQ(SqliteColumnType(ColumnType::Text), "TEXT COLLATE SYSTEMNOCASE");
  EXPECT_EQ(SqliteColumnType(ColumnType::DateTime), "TEXT COLLATE ISO8601");
  EXPECT_EQ(SqliteColumnType(ColumnType::Real), "FLOAT");
  for (ColumnType t : {ColumnType::Integer, ColumnType::Boolean, ColumnType::ModTime, ColumnType::CreateTime,
                       ColumnType::Reference, ColumnType::Enumeration}) {
    EXPECT_EQ(SqliteColumnType(t), "INTEGER");
  }
}

}  // namespace
