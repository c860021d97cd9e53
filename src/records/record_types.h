/*
 * Record classes for the register's tables: each binds its columns through BindFields, and every
 * class but the two bases TSQLRecordWithModTime and TSQLPerson names its table through Table.
 * TSQLRecordWithModTime adds the modification and creation times, TSQLPerson adds a person's
 * names, sex and birth date, and TSQLRecs builds a case on a person. TSQLUser extends TSQLAuthUser
 * the same way. The string constants are the texts of yes/no flags and of sex.
 */
#pragma once
// The register's record classes, one per table, with the columns of record_schema.h.

#include <QString>
#include <QtGlobal>
#include <memory>

#include "platform/rest/sql_record.h"
#include "records/record_schema.h"

// The reports compare flags with the same text "Д", and the list export's SQL writes it and "Н" as
// literals.
inline const QString FlagYes = QStringLiteral("Д");
inline const QString FlagNo = QStringLiteral("Н");
inline const QString SexMale = QStringLiteral("М");
inline const QString SexFemale = QStringLiteral("Ж");

// Held in TSQLUser::Role, where urNone is the default.
enum TUserRole { urNone, urMO, urAdmin, urAuditor, urProvizor };

// Holds only the time columns and overrides no Table, so it names no table of its own; TSQLPerson
// and the tables with times derive from it.
class TSQLRecordWithModTime : public TSQLRecord {
 public:
  TModTime Modified = 0;
  TCreateTime Created = 0;
  void BindFields(FieldBinder& binder) override;
};

class TSQLPerson : public TSQLRecordWithModTime {
 public:
  QString Fam;
  QString Im;
  QString Ot;
  QString Sex;
  // The list export shows it as a date and takes the age from it and DateNapad.
  TDateTime Dr = 0;
  void BindFields(FieldBinder& binder) override;
};

class TSQLRecs : public TSQLPerson {
 public:
  // The lab report joins it with MO.ID to get the MO's name.
  qint32 MO = 0;
  // The list export does not read this column; its query computes Children from the age at the
  // bite.
  QString Children;
  TDateTime DateNapad = 0;
  TDateTime DateObr = 0;
  TDateTime DateIzvl = 0;
  TDateTime DateImmunog = 0;
  TDateTime DateVakzin = 0;
  QString LabIFAKlesh;
  QString LabPCRKlesh;
  QString LabIFAHuman;
  QString LabPCRHuman;
  QString ZabolKVEKlesh;
  QString ZabolKBKlesh;
  QString ZabolMEKlesh;
  QString ZabolGAKlesh;
  QString ZabolKVE;
  QString ZabolKB;
  QString ZabolME;
  QString ZabolGA;
  // The list export joins it with MestoUkusa.ID, so a case without a matching row is left out of
  // that export.
  qint32 MestoUkusa = 0;
  QString MestoName;
  QString UkusRegion;
  QString UkusLocality;
  QString UkusStreet;
  QString UkusHouse;
  QString UkusFlat;
  QString OblUkusa;
  QString Comment;
  // The case shown in row Row of the case list, fetched from the server (ID 0 when the server
  // no longer has it); raises EConvertError when the row holds no ID and ERecordRead when
  // the fetch got no usable answer.
  static std::unique_ptr<TSQLRecs> GetCurrent(int Row);
  const TableDef& Table() const override;
  void BindFields(FieldBinder& binder) override;
};

class TSQLMO : public TSQLRecord {
 public:
  QString Name;
  QString FullName;
  QString Address;
  QString Region;
  QString Login;
  bool Actual = false;
  const TableDef& Table() const override;
  void BindFields(FieldBinder& binder) override;
};

class TSQLAuthGroup : public TSQLRecord {
 public:
  QString Ident;
  qint32 SessionTimeout = 0;
  QString AccessRights;
  const TableDef& Table() const override;
  void BindFields(FieldBinder& binder) override;
};

class TSQLAuthUser : public TSQLRecord {
 public:
  QString LogonName;
  QString DisplayName;
  QString PasswordHashHexa;
  qint64 GroupRights = 0;
  const TableDef& Table() const override;
  void BindFields(FieldBinder& binder) override;
};

class TSQLUser : public TSQLAuthUser {
 public:
  qint64 MO = 0;
  TUserRole Role = urNone;
  qint32 MOReadOnly = 0;
  TDateTime DateB = 0;
  TDateTime DateE = 0;
  const TableDef& Table() const override;
  void BindFields(FieldBinder& binder) override;
};

class TSQLOptions : public TSQLRecord {
 public:
  // 0 for a global option, as server_options.cpp reads and writes it.
  qint32 MO = 0;
  QString Name;
  QString Value;
  const TableDef& Table() const override;
  void BindFields(FieldBinder& binder) override;
};

class TSQLRemaining : public TSQLRecordWithModTime {
 public:
  qint32 MO = 0;
  qint32 IGMO = 0;
  qint32 IGAO = 0;
  qint32 YOMO = 0;
  qint32 YOAO = 0;
  qint32 ANMO = 0;
  qint32 ANAO = 0;
  const TableDef& Table() const override;
  void BindFields(FieldBinder& binder) override;
};

class TSQLObrab : public TSQLRecordWithModTime {
 public:
  qint32 MO = 0;
  double ObrabAkarPlan = 0;
  double ObrabAkarObrab = 0;
  double ObrabAkarNeOb = 0;
  qint32 ObrabAkarKolOb = 0;
  double ObrabAkarSumma = 0;
  QString ObrabAkarKem;
  double ObrabDeraPlan = 0;
  double ObrabDeraObrab = 0;
  double ObrabDeraNeOb = 0;
  qint32 ObrabDeraKolOb = 0;
  double ObrabDeraSumma = 0;
  QString ObrabDeraKem;
  const TableDef& Table() const override;
  void BindFields(FieldBinder& binder) override;
};

class TSQLMestoUkusa : public TSQLRecord {
 public:
  QString Name;
  const TableDef& Table() const override;
  void BindFields(FieldBinder& binder) override;
};

class TSQLWork : public TSQLRecordWithModTime {
 public:
  qint32 MO = 0;
  // 0, 1 or 2 for the texts of WorkMarkTexts; WorkMarkTextSQL gives NULL for any other value.
  qint32 Mark = 0;
  TDateTime DateMark = 0;
  const TableDef& Table() const override;
  void BindFields(FieldBinder& binder) override;
};
