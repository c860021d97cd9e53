#pragma once
// Base of the tests against a register server (RunningServer: our own on a free loopback
// port, or the one the environment names). Each test runs in a temporary current folder with
// a config.xml for that server, is connected with ConnectServer(0), and has every row it
// created removed again at its end.

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/format/format_settings.h"
#include "records/connection.h"
#include "running_server.h"
#include "server_connection.h"

class ConnectedTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  static RunningServer& SharedServer() { return *sharedServer_; }
  // Connects to a server of this test alone, with a new database; false (and the test should
  // skip) when the environment names an external server instead.
  bool UseFreshServer(RunningServer::Options options = {});
  // The connection's client with the administrator's session open.
  TSQLRestClientURI& Admin();
  TSQLRestClientURI& Client() { return *Connection().RestClient; }

  // Adds the record with the administrator's session and removes it when the test ends.
  qint64 Create(TSQLRecord& record);
  // Removes the row when the test ends.
  void RemoveAtEnd(const TableDef& table, qint64 id) { created_.emplace_back(&table, id); }
  // A name no other test run uses: prefix + a random suffix of capital letters and digits.
  static QString Unique(const QString& prefix);
  // A user account of the User group with that password; removed at the end.
  qint64 CreateUser(const QString& logonName, const QString& password);
  // An MO whose Login is `login`; removed at the end.
  qint64 CreateMO(const QString& name, const QString& login);
  // A user account as CreateUser makes it and a new MO whose Login it is; the MO's ID.
  qint64 CreateUserOfNewMO(const QString& logonName, const QString& password);
  // The rows a list query gives, as texts; empty when it failed.
  std::vector<std::vector<QString>> Rows(const QString& sql);

 private:
  static RunningServer* sharedServer_;
  std::unique_ptr<RunningServer> freshServer_;  // outlives TearDown
  std::unique_ptr<QTemporaryDir> folder_;
  QString previousFolder_;
  FormatSettings previousSettings_;
  std::vector<std::pair<const TableDef*, qint64>> created_;
};
