/*
 * Gives each record type its table definition and the order in which a FieldBinder visits its
 * fields. A derived record calls its base's BindFields first, so a binder that works by position,
 * such as ColumnTextAssigner, sees the base fields before the type's own. Each Bind call also
 * passes the field's name, which a binder can use to find the column's declared type. The Table
 * overrides return the shared schema definitions.
 */
#include "records/record_types.h"

// Modified before Created, as in the table definition.
void TSQLRecordWithModTime::BindFields(FieldBinder& b) {
  b.Bind("Modified", Modified);
  b.Bind("Created", Created);
}

void TSQLPerson::BindFields(FieldBinder& b) {
  TSQLRecordWithModTime::BindFields(b);
  b.Bind("Fam", Fam);
  b.Bind("Im", Im);
  b.Bind("Ot", Ot);
  b.Bind("Sex", Sex);
  b.Bind("Dr", Dr);
}

const TableDef& TSQLRecs::Table() const { return RecsTable(); }

// 35 fields in all: seven from the bases, then 28 of its own, in the same order as RecsTable.
void TSQLRecs::BindFields(FieldBinder& b) {
  TSQLPerson::BindFields(b);
  b.Bind("MO", MO);
  b.Bind("Children", Children);
  b.Bind("DateNapad", DateNapad);
  b.Bind("DateObr", DateObr);
  b.Bind("DateIzvl", DateIzvl);
  b.Bind("DateImmunog", DateImmunog);
  b.Bind("DateVakzin", DateVakzin);
  b.Bind("LabIFAKlesh", LabIFAKlesh);
  b.Bind("LabPCRKlesh", LabPCRKlesh);
  b.Bind("LabIFAHuman", LabIFAHuman);
  b.Bind("LabPCRHuman", LabPCRHuman);
  b.Bind("ZabolKVEKlesh", ZabolKVEKlesh);
  b.Bind("ZabolKBKlesh", ZabolKBKlesh);
  b.Bind("ZabolMEKlesh", ZabolMEKlesh);
  b.Bind("ZabolGAKlesh", ZabolGAKlesh);
  b.Bind("ZabolKVE", ZabolKVE);
  b.Bind("ZabolKB", ZabolKB);
  b.Bind("ZabolME", ZabolME);
  b.Bind("ZabolGA", ZabolGA);
  b.Bind("MestoUkusa", MestoUkusa);
  b.Bind("MestoName", MestoName);
  b.Bind("UkusRegion", UkusRegion);
  b.Bind("UkusLocality", UkusLocality);
  b.Bind("UkusStreet", UkusStreet);
  b.Bind("UkusHouse", UkusHouse);
  b.Bind("UkusFlat", UkusFlat);
  b.Bind("OblUkusa", OblUkusa);
  b.Bind("Comment", Comment);
}

const TableDef& TSQLMO::Table() const { return MOTable(); }

void TSQLMO::BindFields(FieldBinder& b) {
  b.Bind("Name", Name);
  b.Bind("FullName", FullName);
  b.Bind("Address", Address);
  b.Bind("Region", Region);
  b.Bind("Login", Login);
  // Actual is a bool, so a text binder reads it with the boolean rules, where blank means false.
  b.Bind("Actual", Actual);
}

const TableDef& TSQLAuthGroup::Table() const { return AuthGroupTable(); }

void TSQLAuthGroup::BindFields(FieldBinder& b) {
  b.Bind("Ident", Ident);
  b.Bind("SessionTimeout", SessionTimeout);
  b.Bind("AccessRights", AccessRights);
}

const TableDef& TSQLAuthUser::Table() const { return AuthUserTable(); }

// Binds four fields; the Data column of the AuthUser table is not bound here.
void TSQLAuthUser::BindFields(FieldBinder& b) {
  b.Bind("LogonName", LogonName);
  b.Bind("DisplayName", DisplayName);
  b.Bind("PasswordHashHexa", PasswordHashHexa);
  b.Bind("GroupRights", GroupRights);
}

const TableDef& TSQLUser::Table() const { return UserTable(); }

void TSQLUser::BindFields(FieldBinder& b) {
  // The base's four account fields come first, then the register's five.
  TSQLAuthUser::BindFields(b);
  b.Bind("MO", MO);
  // Role goes through a qint32 copy because binders take integers; its column is an enumeration,
  // so a text binder reads it as a role ordinal.
  qint32 role = Role;
  b.Bind("Role", role);
  // A value read back outside urNone to urProvizor is stored as urNone rather than being cast.
  Role = role >= urNone && role <= urProvizor ? static_cast<TUserRole>(role) : urNone;
  b.Bind("MOReadOnly", MOReadOnly);
  b.Bind("DateB", DateB);
  b.Bind("DateE", DateE);
}

const TableDef& TSQLOptions::Table() const { return OptionsTable(); }

void TSQLOptions::BindFields(FieldBinder& b) {
  b.Bind("MO", MO);
  b.Bind("Name", Name);
  b.Bind("Value", Value);
}

const TableDef& TSQLRemaining::Table() const { return RemainingTable(); }

void TSQLRemaining::BindFields(FieldBinder& b) {
  // Time fields first, then MO and the six counts, as in RemainingTable.
  TSQLRecordWithModTime::BindFields(b);
  b.Bind("MO", MO);
  b.Bind("IGMO", IGMO);
  b.Bind("IGAO", IGAO);
  b.Bind("YOMO", YOMO);
  b.Bind("YOAO", YOAO);
  b.Bind("ANMO", ANMO);
  b.Bind("ANAO", ANAO);
}

const TableDef& TSQLObrab::Table() const { return ObrabTable(); }

void TSQLObrab::BindFields(FieldBinder& b) {
  // Time fields first, then MO and the two six-field groups, as in ObrabTable.
  TSQLRecordWithModTime::BindFields(b);
  b.Bind("MO", MO);
  b.Bind("ObrabAkarPlan", ObrabAkarPlan);
  b.Bind("ObrabAkarObrab", ObrabAkarObrab);
  b.Bind("ObrabAkarNeOb", ObrabAkarNeOb);
  b.Bind("ObrabAkarKolOb", ObrabAkarKolOb);
  b.Bind("ObrabAkarSumma", ObrabAkarSumma);
  b.Bind("ObrabAkarKem", ObrabAkarKem);
  b.Bind("ObrabDeraPlan", ObrabDeraPlan);
  b.Bind("ObrabDeraObrab", ObrabDeraObrab);
  b.Bind("ObrabDeraNeOb", ObrabDeraNeOb);
  b.Bind("ObrabDeraKolOb", ObrabDeraKolOb);
  b.Bind("ObrabDeraSumma", ObrabDeraSumma);
  b.Bind("ObrabDeraKem", ObrabDeraKem);
}

const TableDef& TSQLMestoUkusa::Table() const { return MestoUkusaTable(); }

void TSQLMestoUkusa::BindFields(FieldBinder& b) { b.Bind("Name", Name); }

const TableDef& TSQLWork::Table() const { return WorkTable(); }

void TSQLWork::BindFields(FieldBinder& b) {
  // Time fields first, then MO, Mark and DateMark, as in WorkTable.
  TSQLRecordWithModTime::BindFields(b);
  b.Bind("MO", MO);
  b.Bind("Mark", Mark);
  b.Bind("DateMark", DateMark);
}
