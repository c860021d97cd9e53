/*
 * Implements the ConnectedTest fixture. One RunningServer is started for the whole suite and
 * deleted after it. Before connecting, each test switches to Russian format settings and to a new
 * temporary current folder. Rows a test adds through Create are recorded in created_. At TearDown
 * they are deleted, newest first, with the administrator's session; then the client objects are
 * freed and the folder and settings restored. UseFreshServer lets a test connect to a server of
 * its own instead.
 */
#include "connected_test.h"

#include <QDir>
#include <QRandomGenerator>

#include "platform/rest/protocol/authentication.h"
#include "records/client_settings.h"
#include "records/record_types.h"

RunningServer* ConnectedTest::sharedServer_ = nullptr;

void ConnectedTest::SetUpTestSuite() {
  sharedServer_ = new RunningServer(ClientTestServerOptions());
}

void ConnectedTest::TearDownTestSuite() {
  delete sharedServer_;
  sharedServer_ = nullptr;
}

void ConnectedTest::SetUp() {
  // The previous settings are kept so TearDown can put them back; otherwise later tests in the
  // process would inherit the Russian format.
  previousSettings_ = AppFormatSettings();
  AppFormatSettings() = FormatSettings::Russian();
  folder_ = std::make_unique<QTemporaryDir>();
  ASSERT_TRUE(folder_->isValid());
  previousFolder_ = QDir::currentPath();
  // The folder is switched before ConnectTo, so the connection sees the temporary folder as the
  // current one.
  QDir::setCurrent(folder_->path());
  ASSERT_TRUE(ConnectTo(SharedServer()));
}

void ConnectedTest::TearDown() {
  // Deleting needs a live client; rows go in the reverse of the order they were added.
  if (Connection().RestClient && !created_.empty()) {
    TSQLRestClientURI& admin = Admin();
    for (auto it = created_.rbegin(); it != created_.rend(); ++it) {
      EXPECT_TRUE(admin.Delete(*it->first, it->second)) << "clean-up of " << it->second;
    }
  }
  created_.clear();
  FreeClientObjects();
  // Clears the current MO so the next test does not start with this test's choice.
  Settings().CurrentMO = 0;
  QDir::setCurrent(previousFolder_);
  AppFormatSettings() = previousSettings_;
}

bool ConnectedTest::UseFreshServer(RunningServer::Options options) {
  freshServer_ = std::make_unique<RunningServer>(ClientTestServerOptions(std::move(options)));
  // False means the environment names an external server; nothing is connected and the caller is
  // expected to skip.
  if (!freshServer_->IsOwnProcess()) return false;
  EXPECT_TRUE(ConnectTo(*freshServer_));
  return true;
}

TSQLRestClientURI& ConnectedTest::Admin() {
  TSQLRestClientURI& client = Client();
  // SetUser runs only when another user's session is open, so repeated Admin calls reuse one
  // session.
  if (client.SessionUserName() != Connection().AdminName) {
    EXPECT_TRUE(client.SetUser(Connection().AdminName, Connection().AdminPassword));
  }
  return client;
}

qint64 ConnectedTest::Create(TSQLRecord& record) {
  const qint64 id = Admin().Add(record);
  EXPECT_NE(id, 0) << "could not add to " << record.Table().Name;
  // A failed add (ID 0) is not queued, so TearDown never tries to delete row 0.
  if (id != 0) RemoveAtEnd(record.Table(), id);
  return id;
}

QString ConnectedTest::Unique(const QString& prefix) {
  static const char kAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  QString suffix;
  for (int i = 0; i < 8; ++i) suffix += QChar(kAlphabet[QRandomGenerator::global()->bounded(32)]);
  return prefix + suffix;
}

qint64 ConnectedTest::CreateUser(const QString& logonName, const QString& password) {
  TSQLAuthUser user;
  user.LogonName = logonName;
  user.DisplayName = logonName;
  user.PasswordHashHexa = QString::fromStdString(protocol::PasswordHashHexa(password.toStdString()));
  user.GroupRights = 3;
  return Create(user);
}

qint64 ConnectedTest::CreateMO(const QString& name, const QString& login) {
  TSQLMO mo;
  mo.Name = name;
  mo.Login = login;
  mo.Actual = true;
  return Create(mo);
}

qint64 ConnectedTest::CreateUserOfNewMO(const QString& logonName, const QString& password) {
  // The user's ID is dropped, but Create queued both rows. The MO, added last, is deleted first.
  CreateUser(logonName, password);
  return CreateMO(Unique(QStringLiteral("ГБ ")), logonName);
}

std::vector<std::vector<QString>> ConnectedTest::Rows(const QString& sql) {
  std::vector<std::vector<QString>> rows;
  const auto table = Client().ExecuteList(sql);
  if (!table) return rows;
  // Data rows are numbered from 1 through RowCount, fields from 0; a failed query returns an empty
  // vector.
  for (int row = 1; row <= table->RowCount(); ++row) {
    std::vector<QString> cells;
    for (int field = 0; field < table->FieldCount(); ++field) cells.push_back(table->GetString(row, field));
    rows.push_back(cells);
  }
  return rows;
}
