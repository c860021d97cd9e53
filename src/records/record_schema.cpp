/*
 * Defines each table's name and columns as function-local statics, built on first call and shared
 * by reference afterwards. Shared column groups are concatenated by Join ahead of a table's own
 * columns, so the mod-time and person columns come first. ModelTables gathers pointers to these
 * statics, and FindModelTable searches them by name.
 */
#include "records/record_schema.h"

#include <initializer_list>

namespace {

using T = ColumnType;

// Concatenates the parts in the order given.
std::vector<ColumnDef> Join(std::initializer_list<std::vector<ColumnDef>> parts) {
  std::vector<ColumnDef> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

const std::vector<ColumnDef>& WithModTimeColumns() {
  // Modified comes before Created, the same order in which TSQLRecordWithModTime binds them.
  static const std::vector<ColumnDef> columns{{"Modified", T::ModTime}, {"Created", T::CreateTime}};
  return columns;
}

const std::vector<ColumnDef>& PersonColumns() {
  // The person columns follow the two time columns.
  static const std::vector<ColumnDef> columns = Join({WithModTimeColumns(),
      {{"Fam", T::Text}, {"Im", T::Text}, {"Ot", T::Text}, {"Sex", T::Text}, {"Dr", T::DateTime}}});
  return columns;
}

}  // namespace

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
  // Recs begins with the seven mod-time and person columns, so its own MO is the eighth column.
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
  // UserTable reuses the name "AuthUser" and every AuthUser column, Data included, and then
  // appends the register's user columns. It is not listed in ModelTables, so
  // FindModelTable("AuthUser") returns AuthUserTable.
  static const TableDef table{"AuthUser", Join({AuthUserTable().Columns,
      {{"MO", T::Reference}, {"Role", T::Enumeration}, {"MOReadOnly", T::Integer},
       {"DateB", T::DateTime}, {"DateE", T::DateTime}}})};
  return table;
}

const std::vector<const TableDef*>& ModelTables() {
  // Holds pointers to the function-local statics above, which stay valid for the rest of the
  // program.
  static const std::vector<const TableDef*> tables{
      &AuthUserTable(), &AuthGroupTable(), &MOTable(), &OptionsTable(), &RecsTable(),
      &MestoUkusaTable(), &WorkTable(), &RemainingTable(), &ObrabTable()};
  return tables;
}

const TableDef* FindModelTable(std::string_view name) {
  for (const TableDef* table : ModelTables()) {
    // The first table whose name matches wins; the comparison ignores ASCII case only.
    if (EqualsIgnoringAsciiCase(table->Name, name)) return table;
  }
  return nullptr;
}
