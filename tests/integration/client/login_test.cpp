/*
 * Checks LoginUser and the connection against a running server through the ConnectedTest fixture,
 * whose helpers create users and MOs under unique names and query rows. Each test starts from the
 * fixture's connection. Tests that close the administrator's session or change its password put
 * back what later tests need, and the last test frees the client objects and then reconnects. The
 * login rule runs as a table of cases against one client, in order, so each case also checks what
 * the previous refusal left behind.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <optional>

#include "connected_test.h"
#include "records/client_settings.h"
#include "records/working_folders.h"

namespace {

class LoginTest : public ConnectedTest {
 protected:
  // The user and MO of that name unless the server already has them.
  void EnsureUserWithMO(const QString& name, const QString& password) {
    // Looks the name up first, so repeated runs against a shared server never add a second user or
    // MO of that name. The :('...'): form inlines the name as a parameter.
    if (Rows(QStringLiteral("SELECT ID FROM AuthUser WHERE LogonName = :('") + name + QStringLiteral("'):")).empty()) {
      CreateUser(name, password);
    }
    if (Rows(QStringLiteral("SELECT ID FROM MO WHERE Login = :('") + name + QStringLiteral("'):")).empty()) {
      CreateMO(name, name);
    }
  }
};

TEST_F(LoginTest, ConnectingTriesTheAdministratorAndLeavesNoSession) {
  EXPECT_FALSE(Client().SessionOpened());
  EXPECT_TRUE(Connection().ServerVersion);
  EXPECT_TRUE(QDir(Folders().DataDir).exists());
  EXPECT_TRUE(QDir(Folders().ExportDir).exists());
}

TEST_F(LoginTest, TheLoginRule) {
  const QString user = Unique(QStringLiteral("ORVU"));
  const QString userWithoutMO = Unique(QStringLiteral("ORVN"));
  const QString moWithoutUser = Unique(QStringLiteral("ORVM"));
  const qint64 mo = CreateMO(Unique(QStringLiteral("ГБ ")), user);
  CreateUser(user, QStringLiteral("PASS1"));
  CreateUser(userWithoutMO, QStringLiteral("PASS2"));
  CreateMO(Unique(QStringLiteral("ГБ ")), moWithoutUser);
  for (const QString& refused : {RefusedLoginDZO, RefusedLoginRPN}) EnsureUserWithMO(refused, QStringLiteral("PASS3"));
  // With the administrator's session closed, every case starts with no session, so SessionOpened
  // shows only what LoginUser did.
  Client().SessionClose();

  struct Case {
    const char* name;
    QString userName;
    QString password;
    bool result;
    std::optional<QString> session;  // the logon name of the open session; none when no session
    qint64 currentMO;
  };
  const std::vector<Case> cases{
      {"success", user, QStringLiteral("PASS1"), true, user, mo},
      // A refusal closes the administrator's session it looked up with.
      {"no such user", moWithoutUser, QStringLiteral("PASS1"), false, std::nullopt, 0},
      {"no MO with that login", userWithoutMO, QStringLiteral("PASS2"), false, std::nullopt, 0},
      {"ДЗО after both look-ups", RefusedLoginDZO, QStringLiteral("PASS3"), false, std::nullopt, 0},
      {"РПН after both look-ups", RefusedLoginRPN, QStringLiteral("PASS3"), false, std::nullopt, 0},
      {"wrong password", user, QStringLiteral("PASS2"), false, std::nullopt, mo},
      {"a second attempt after a refusal", user, QStringLiteral("PASS1"), true, user, mo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // CurrentMO is set to 77 before each call, so the expected value shows what LoginUser wrote:
    // the user's MO, or 0.
    Settings().CurrentMO = 77;
    EXPECT_EQ(LoginUser(c.userName, c.password), c.result);
    // A refusal must leave no session open at all, the administrator's included.
    EXPECT_EQ(Client().SessionOpened(), c.session.has_value());
    if (c.session) {
      EXPECT_EQ(Client().SessionUserName(), *c.session);
    }
    EXPECT_EQ(Settings().CurrentMO, c.currentMO);
  }
  // The user's own session reads the register.
  EXPECT_TRUE(Client().ExecuteList(QStringLiteral("SELECT ID FROM Recs LIMIT 1")));
}

TEST_F(LoginTest, ARefusedAdministratorStopsEveryLogin) {
  const QString user = Unique(QStringLiteral("ORVU"));
  CreateUserOfNewMO(user, QStringLiteral("PASS1"));
  Client().SessionClose();
  const QString password = Connection().AdminPassword;
  Connection().AdminPassword = QStringLiteral("not the password");

  // The server answers, so the connection stands; the administrator's check fails silently.
  EXPECT_TRUE(ConnectServer(0));
  EXPECT_FALSE(Client().SessionOpened());
  // ServerVersion stays unset because the administrator could not log in to read it.
  EXPECT_FALSE(Connection().ServerVersion);
  Settings().CurrentMO = 5;
  EXPECT_FALSE(LoginUser(user, QStringLiteral("PASS1")));
  EXPECT_FALSE(Client().SessionOpened());
  // The refusal resets the current MO from 5 to 0.
  EXPECT_EQ(Settings().CurrentMO, 0);

  // Put back because later tests reuse this connection's administrator password.
  Connection().AdminPassword = password;
}

TEST_F(LoginTest, FreeingTheClientClosesItsSession) {
  if (!SharedServer().IsOwnProcess()) GTEST_SKIP() << "reads the log of our own server";
  const QString user = Unique(QStringLiteral("ORVU"));
  CreateUserOfNewMO(user, QStringLiteral("PASS1"));
  ASSERT_TRUE(LoginUser(user, QStringLiteral("PASS1")));
  // Built before freeing, because the session ID is read from the client that FreeClientObjects
  // destroys. The trailing 200 is the server accepting the closing request.
  const std::string close = "GET /root/Auth?UserName=" + user.toStdString() +
                            "&Session=" + std::to_string(Client().SessionID()) + " 200";
  FreeClientObjects();
  EXPECT_FALSE(Connection().RestClient);
  EXPECT_FALSE(Connection().RestModel);
  QFile log(QString::fromStdString(SharedServer().LogPath()));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_TRUE(log.readAll().contains(QByteArray::fromStdString(close))) << close;
  // Reconnects so that the tests after this one find a client again.
  ASSERT_TRUE(ConnectTo(SharedServer()));
}

}  // namespace
