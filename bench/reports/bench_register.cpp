/*
 * Starts a register-server of its own, seeds it as administrator and leaves the client logged in
 * as a new MO's user. StartBenchRegister first writes the server's host and port into Settings and
 * config.xml and sets the administrator password, and only then connects. It then adds sixteen
 * kinds of place, the MO, its user and all the cases, and logs the user in last. The cases go in
 * as one recursive INSERT … SELECT built by CasesInsert, so the server generates them without a
 * row-by-row exchange. Any failed step throws std::runtime_error carrying that step's message.
 */
#include "bench_register.h"

#include <stdexcept>
#include <string>

#include "platform/format/date_codec.h"
#include "platform/rest/protocol/authentication.h"
#include "platform/rest/sql_inline.h"
#include "records/client_settings.h"
#include "records/config_file.h"
#include "records/connection.h"
#include "records/record_types.h"

namespace {

void Require(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(what);
}

// Case i belongs to person i mod (cases * 3/5), so four in five cases are of a person entered
// twice; diseases of the tick in every tenth case, of the person in every 25th.
QString CasesInsert(int cases, qint64 mo) {
  // For 50 000 cases, persons is 30 000, so cases 0 to 19 999 and 30 000 to 49 999 share person
  // numbers: 40 000 cases in all. The person number p sets Fam and Dr, so a repeated person keeps
  // one surname and birth date while the other fields vary with i.
  const int persons = cases * 3 / 5;
  // The ? marks take, in order: the case count that ends the recursive sequence of i from 0, the
  // MO, one timestamp for both Created and Modified, and persons as the divisor for p.
  return FormatSQL(QStringLiteral(
      "INSERT INTO Recs (MO, Fam, Im, Ot, Sex, Dr, DateNapad, DateObr, DateIzvl, DateImmunog, DateVakzin, "
      "LabIFAKlesh, LabPCRKlesh, LabIFAHuman, LabPCRHuman, ZabolKVEKlesh, ZabolKBKlesh, ZabolMEKlesh, ZabolGAKlesh, "
      "ZabolKVE, ZabolKB, ZabolME, ZabolGA, MestoUkusa, MestoName, UkusRegion, UkusLocality, UkusStreet, UkusHouse, "
      "UkusFlat, OblUkusa, Comment, Created, Modified) "
      "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
      "SELECT ?, 'Фамилия' || p, 'Александр', 'Сергеевич', CASE WHEN i % 2 THEN 'М' ELSE 'Ж' END, "
      "printf('19%02d-%02d-%02d', 40 + p % 60, 1 + p % 12, 1 + p % 28), "
      "printf('2024-05-%02dT%02d:%02d:00', 1 + i % 28, 8 + i % 12, i % 60), printf('2024-05-%02d', 1 + i % 28), "
      "printf('2024-05-%02dT%02d:30:00', 1 + i % 28, 9 + i % 12), "
      "CASE WHEN i % 5 = 0 THEN printf('2024-05-%02d', 1 + i % 28) ELSE '' END, "
      "CASE WHEN i % 7 = 0 THEN '2023-04-01' ELSE '' END, "
      "'Д', CASE WHEN i % 3 THEN 'Н' ELSE 'Д' END, 'Н', 'Н', "
      "'Н', CASE WHEN i % 10 = 0 THEN 'Д' ELSE 'Н' END, 'Н', 'Н', "
      "CASE WHEN i % 25 = 0 THEN 'Д' ELSE 'Н' END, 'Н', 'Н', 'Н', "
      "1 + i % 16, 'Урочище ' || (i % 50), 'Район ' || (i % 20), 'Посёлок ' || (i % 200), "
      "'Улица ' || (i % 300), CAST(1 + i % 90 AS TEXT), CAST(1 + i % 120 AS TEXT), 'левая нога', "
      "'комментарий к случаю ' || i, ?, ? FROM (SELECT i, i % ? AS p FROM n)"),
      {cases, mo, DateTimeToTimeLog(EncodeDateTime({2024, 5, 15, 12})),
       DateTimeToTimeLog(EncodeDateTime({2024, 5, 15, 12})), persons});
}

}  // namespace

BenchRegister StartBenchRegister(int cases, int sqlSeconds) {
  BenchRegister bench;
  RunningServer::Options options;
  options.AllowExternal = false;
  // sqlSeconds reaches the server as its --sql-time-limit argument.
  options.ExtraArguments = {"--sql-time-limit", std::to_string(sqlSeconds)};
  bench.Server = std::make_unique<RunningServer>(options);
  Settings().ServerHost = QString::fromStdString(bench.Server->Host());
  Settings().ServerPort = QString::number(bench.Server->Port());
  Settings().CurrentMO = 0;
  Require(SaveConfig(), "cannot write config.xml");
  Connection().AdminPassword = QString::fromStdString(bench.Server->AdminPassword());
  Require(ConnectServer(0), "the server does not answer");

  TSQLRestClientURI& client = *Connection().RestClient;
  Require(client.SetUser(Connection().AdminName, Connection().AdminPassword), "the administrator cannot log in");
  // IDs 1 to 16 match the MestoUkusa values 1 + i % 16 that CasesInsert writes.
  for (int kind = 1; kind <= 16; ++kind)
    Require(client.Execute(FormatSQL(QStringLiteral("INSERT INTO MestoUkusa (ID, Name) VALUES (?, ?)"),
                                     {kind, QStringLiteral("Вид места %1").arg(kind)})),
            "cannot add the kinds of place");
  bench.UserName = QStringLiteral("БЕНЧ");
  bench.Password = QStringLiteral("ПАРОЛЬ-БЕНЧ");
  TSQLMO mo;
  mo.Name = QStringLiteral("Больница для замеров");
  mo.Login = bench.UserName;
  mo.Actual = true;
  Require(client.Add(mo) != 0, "cannot add the MO");
  TSQLAuthUser user;
  user.LogonName = bench.UserName;
  user.DisplayName = bench.UserName;
  user.PasswordHashHexa = QString::fromStdString(protocol::PasswordHashHexa(bench.Password.toStdString()));
  user.GroupRights = 3;
  Require(client.Add(user) != 0, "cannot add the user");
  Require(client.Execute(CasesInsert(cases, mo.ID)), "cannot add the cases");
  // The user logs in last, so the connection leaves the administrator's session only after every
  // add.
  Require(LoginUser(bench.UserName, bench.Password), "the user cannot log in");
  return bench;
}
