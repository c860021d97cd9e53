#include "records/record_schema.h"

#include <initializer_list>

namespace {

using T = ColumnType;

std::vector<ColumnDef> Join(std::initializer_list<std::vector<ColumnDef>> parts) {
  std::vector<ColumnDef> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

const std::vector<ColumnDef>& WithModTimeColumns() {
  static const std::vector<ColumnDef> columns{{"Modified", T::ModTime}, {"Created", T::CreateTime}};
  return columns;
}

const std::vector<ColumnDef>& PersonColumns() {
  static const std::vector<ColumnDef> columns = Join({WithModTimeColumns(),
      {{"Fam", T::Text}, {"Im", T::Text}, {"Ot", T::Text}, {"Sex", T::Text}, {"Dr", T::DateTime}}});
  return columns;
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

int TableDef::FieldIndex(std::string_view name) const {
  for (size_t i = 0; i < Columns.size(); ++i) {
    if (EqualsIgnoringAsciiCase(Columns[i].Name, name)) return static_cast<int>(i);
  }
  return -1;
}

std::vector<ColumnDef> TableDef::SimpleColumns() const {
  std::vector<ColumnDef> simple;
  for (const ColumnDef& column : Columns) {
    if (IsSimpleColumn(column.Type)) simple.push_back(column);
  }
  return simple;
}

bool IsSimpleColumn(ColumnType type) { return type != ColumnType::Blob; }

std::string_view SqliteColumnType(ColumnType type) {
  switch (type) {
    case T::Text: return "TEXT COLLATE SYSTEMNOCASE";
    case T::DateTime: return "TEXT COLLATE ISO8601";
    case T::Real: return "FLOAT";
    case T::Blob: return "BLOB";
    case T::Integer:
    case T::Boolean:
    case T::ModTime:
    case T::CreateTime:
    case T::Reference:
    case T::Enumeration: return "INTEGER";
  }
  return "INTEGER";
}

const TableDef& AuthUserTable() {
  static const TableDef table{"AuthUser",
      {{"LogonName", T::Text}, {"DisplayName", T::Text}, {"PasswordHashHexa", T::Text},
       {"GroupRights", T::Reference}, {"Data", T::Blob}}};
  return table;
}

const TableDef& AuthGroupTable() {
  static const TableDef table{"AuthGroup",
      {{"Ident", T::Text}, {"SessionTimeout", T::Integer}, {"AccessRights", T::Text}}};
  return table;
}

const TableDef& MOTable() {
  static const TableDef table{"MO",
      {{"Name", T::Text}, {"FullName", T::Text}, {"Address", T::Text}, {"Region", T::Text},
       {"Login", T::Text}, {"Actual", T::Boolean}}};
  return table;
}

const TableDef& OptionsTable() {
  static const TableDef table{"Options", {{"MO", T::Integer}, {"Name", T::Text}, {"Value", T::Text}}};
  return table;
}

const TableDef& RecsTable() {
  static const TableDef table{"Recs", Join({PersonColumns(),
      {{"MO", T::Integer}, {"Children", T::Text},
       {"DateNapad", T::DateTime}, {"DateObr", T::DateTime}, {"DateIzvl", T::DateTime},
       {"DateImmunog", T::DateTime}, {"DateVakzin", T::DateTime},
       {"LabIFAKlesh", T::Text}, {"LabPCRKlesh", T::Text}, {"LabIFAHuman", T::Text},
       {"LabPCRHuman", T::Text},
       {"ZabolKVEKlesh", T::Text}, {"ZabolKBKlesh", T::Text}, {"ZabolMEKlesh", T::Text},
       {"ZabolGAKlesh", T::Text}, {"ZabolKVE", T::Text}, {"ZabolKB", T::Text},
       {"ZabolME", T::Text}, {"ZabolGA", T::Text},
       {"MestoUkusa", T::Integer}, {"MestoName", T::Text}, {"UkusRegion", T::Text},
       {"UkusLocality", T::Text}, {"UkusStreet", T::Text}, {"UkusHouse", T::Text},
       {"UkusFlat", T::Text}, {"OblUkusa", T::Text}, {"Comment", T::Text}}})};
  return table;
}

const TableDef& MestoUkusaTable() {
  static const TableDef table{"MestoUkusa", {{"Name", T::Text}}};
  return table;
}

const TableDef& WorkTable() {
  static const TableDef table{"Work", Join({WithModTimeColumns(),
      {{"MO", T::Integer}, {"Mark", T::Integer}, {"DateMark", T::DateTime}}})};
  return table;
}

const TableDef& RemainingTable() {
  static const TableDef table{"Remaining", Join({WithModTimeColumns(),
      {{"MO", T::Integer}, {"IGMO", T::Integer}, {"IGAO", T::Integer}, {"YOMO", T::Integer},
       {"YOAO", T::Integer}, {"ANMO", T::Integer}, {"ANAO", T::Integer}}})};
  return table;
}

const TableDef& ObrabTable() {
  static const TableDef table{"Obrab", Join({WithModTimeColumns(),
      {{"MO", T::Integer},
       {"ObrabAkarPlan", T::Real}, {"ObrabAkarObrab", T::Real}, {"ObrabAkarNeOb", T::Real},
       {"ObrabAkarKolOb", T::Integer}, {"ObrabAkarSumma", T::Real}, {"ObrabAkarKem", T::Text},
       {"ObrabDeraPlan", T::Real}, {"ObrabDeraObrab", T::Real}, {"ObrabDeraNeOb", T::Real},
       {"ObrabDeraKolOb", T::Integer}, {"ObrabDeraSumma", T::Real}, {"ObrabDeraKem", T::Text}}})};
  return table;
}

const TableDef& UserTable() {
  static const TableDef table{"AuthUser", Join({AuthUserTable().Columns,
      {{"MO", T::Reference}, {"Role", T::Enumeration}, {"MOReadOnly", T::Integer},
       {"DateB", T::DateTime}, {"DateE", T::DateTime}}})};
  return table;
}

const std::vector<const TableDef*>& ModelTables() {
  static const std::vector<const TableDef*> tables{
      &AuthUserTable(), &AuthGroupTable(), &MOTable(), &OptionsTable(), &RecsTable(),
      &MestoUkusaTable(), &WorkTable(), &RemainingTable(), &ObrabTable()};
  return tables;
}

const TableDef* FindModelTable(std::string_view name) {
  for (const TableDef* table : ModelTables()) {
    if (EqualsIgnoringAsciiCase(table->Name, name)) return table;
  }
  return nullptr;
}
