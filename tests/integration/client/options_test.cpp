/*
 * Tests reading and writing options, and reading the server version, against the connected server.
 * Rows are read back through OptionRows, which also registers every row it sees for removal at the
 * end, so tests can compare the table directly after each write. Tests that need an empty Options
 * table, or that change the global version option, start their own fresh server and skip
 * otherwise. The others use unique option names, some with MO numbers in the 9000s. Several tests
 * switch between the administrator and a user session, or replace the REST client, to reach the
 * failure paths.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "connected_test.h"
#include "platform/rest/curl_transport.h"
#include "platform/format/conversions.h"
#include "records/app_constants.h"
#include "records/client_settings.h"
#include "records/connection.h"
#include "records/record_lookup.h"
#include "records/server_options.h"
#include "records/record_types.h"

namespace {

class OptionsTest : public ConnectedTest {
 protected:
  // The rows of the option, as (MO, Value); they are removed when the test ends.
  std::vector<std::pair<QString, QString>> OptionRows(const QString& name) {
    std::vector<std::pair<QString, QString>> rows;
    // Ordered by ID, so the pairs come in the order the rows were added.
    for (const auto& row : Rows(QStringLiteral("SELECT ID, MO, Value FROM Options WHERE Name = :('") + name +
                                QStringLiteral("'): ORDER BY ID"))) {
      RemoveAtEnd(OptionsTable(), row[0].toLongLong());
      rows.emplace_back(row[1], row[2]);
    }
    return rows;
  }

  // Written as a negated <=, so a value that compares false both ways, such as NaN, counts as
  // outdated. A version equal to AppVersion does not.
  static bool Outdated(float serverVersion) { return !(serverVersion <= AppVersion); }
};

TEST_F(OptionsTest, AnEmptyTableGetsItsDefaultsOnFirstUse) {
  if (!UseFreshServer()) GTEST_SKIP() << "needs an empty Options table";
  // With no version row yet, the startup version falls back to 1.8.
  EXPECT_FLOAT_EQ(StartupServerVersion(), 1.8f);
  const QString user = Unique(QStringLiteral("ORVU"));
  const qint64 mo = CreateUserOfNewMO(user, QStringLiteral("PASS"));
  ASSERT_TRUE(LoginUser(user, QStringLiteral("PASS")));

  // The first read finds no row, adds one with the default and returns the default as given, the
  // number 0.
  EXPECT_EQ(ReadMOOption(OptionCurrentYear, 0), QVariant(0));
  // The second read finds the stored text and returns it as the string "0".
  EXPECT_EQ(ReadMOOption(OptionCurrentYear, 0), QVariant(QStringLiteral("0")));
  Admin();
  const auto rows = Rows(QStringLiteral("SELECT MO, Name, Value FROM Options ORDER BY ID"));
  // Exactly two rows are expected. One is the global version row for MO 0, written with the comma
  // separator as "1,8". The other is the current-year row of the user's MO.
  const std::vector<std::vector<QString>> expected{
      {QStringLiteral("0"), OptionVersion, QStringLiteral("1,8")},
      {QString::number(mo), OptionCurrentYear, QStringLiteral("0")}};
  EXPECT_EQ(rows, expected);
}

TEST_F(OptionsTest, TheVersionCheck) {
  if (!UseFreshServer()) GTEST_SKIP() << "changes the global version option";
  struct Case {
    const char* name;
    QVariant stored;
    QChar readingSeparator;
    bool outdated;
  };
  const std::vector<Case> cases{
      {"the client's own version", AppVersionText.toDouble(), u',', false},
      {"an older one", 1.8, u',', false},
      {"a newer one", AppVersion + 0.01, u',', true},
      {"a whole number", 2, u',', true},
      {"not a number", QStringLiteral("1.x"), u',', true},
      {"written with the other decimal separator", 1.5, u'.', false},
      {"a newer one with the other separator", AppVersion + 0.01, u'.', true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case is written with the comma separator and read back with its own. The last two cases
    // are therefore written with a comma and read with a period.
    AppFormatSettings().DecimalSeparator = u',';
    Admin();
    WriteOption(OptionVersion, c.stored, 0);
    AppFormatSettings().DecimalSeparator = c.readingSeparator;
    // Reconnecting reads the version again, and StartupServerVersion then reports the new value.
    ASSERT_TRUE(ConnectServer(0));
    EXPECT_EQ(Outdated(StartupServerVersion()), c.outdated) << StartupServerVersion();
  }

  AppFormatSettings().DecimalSeparator = u',';
  Admin();
  WriteOption(OptionVersion, 1.98, 0);
  EXPECT_FLOAT_EQ(ReadServerVersion(), 1.98f);
  WriteOption(OptionVersion, QStringLiteral("1.x"), 0);
  EXPECT_THROW(ReadServerVersion(), EConvertError);
  // Every write in the cases updated the one version row rather than adding rows.
  EXPECT_EQ(OptionRows(OptionVersion).size(), 1u);

  // Without a session the server refuses the option: the default would let any client start.
  WriteOption(OptionVersion, 1.98, 0);
  ASSERT_TRUE(ConnectServer(0));
  EXPECT_FLOAT_EQ(StartupServerVersion(), 1.98f);
  EXPECT_FALSE(Client().SessionOpened());
  // ConnectServer leaves no session, so the server refuses the read and ReadServerVersion returns
  // the default 1.8. The startup value read while connecting stays 1.98.
  EXPECT_FLOAT_EQ(ReadServerVersion(), 1.8f);
}

// With no server answering, a write raises instead of passing for stored, and so does a read,
// which adds nothing.
TEST_F(OptionsTest, AWriteWithoutAnswerRaises) {
  const QString name = Unique(QStringLiteral("orvtest"));
  Admin();
  // A stored row with value 4 for MO 9004, used later to check that the failed writes changed
  // nothing.
  WriteOption(name, 4, 9004);
  // A client aimed at port 1 on the loopback address is swapped in for the real one. The second
  // swap puts the real client back before OptionRows needs it.
  auto gone = std::make_unique<TSQLRestClientURI>(
      *Connection().RestModel,
      std::make_unique<CurlTransport>("127.0.0.1", "1", ConnectionTimeouts(0)));
  std::swap(Connection().RestClient, gone);
  // The look-up fails first.
  EXPECT_THROW(WriteOption(name, 5, 9004), ERecordRead);
  // The write for MO 0 fails in the same way, before anything is written.
  EXPECT_THROW(WriteOption(name, 5, 0), ERecordRead);
  EXPECT_THROW(ReadOption(name, 7, 9004), ERecordRead);
  std::swap(Connection().RestClient, gone);
  const std::vector<std::pair<QString, QString>> expected{{QStringLiteral("9004"), QStringLiteral("4")}};
  EXPECT_EQ(OptionRows(name), expected);
}

// A write the server refuses raises: here the option's row belongs to the administrator's
// group alone, so a user's session may read it but not change it.
TEST_F(OptionsTest, ARefusedWriteRaises) {
  const QString user = Unique(QStringLiteral("ORVU"));
  const qint64 mo = CreateUserOfNewMO(user, QStringLiteral("PASS"));
  const QString name = Unique(QStringLiteral("orvtest"));
  Admin();
  // The administrator writes the row for mo + 1, an MO that is not the user's.
  WriteOption(name, 1, static_cast<int>(mo) + 1);
  ASSERT_TRUE(LoginUser(user, QStringLiteral("PASS")));
  try {
    WriteOption(name, 2, static_cast<int>(mo) + 1);
    ADD_FAILURE() << "the refused update passed";
  } catch (const ERecordWrite& error) {
    // The exact message text of the write error is checked.
    EXPECT_STREQ(error.what(), "Ошибка при изменении записи");
  }
  // The value is still 1, so the refused write changed nothing.
  const std::vector<std::pair<QString, QString>> expected{{QString::number(mo + 1), QStringLiteral("1")}};
  EXPECT_EQ(OptionRows(name), expected);
}

TEST_F(OptionsTest, GlobalLookUpFindsAnyMOsRow) {
  const QString name = Unique(QStringLiteral("orvtest"));
  TSQLOptions option;
  option.MO = 5;
  option.Name = name;
  option.Value = QStringLiteral("3");
  Create(option);
  // MO 0 searches every MO, so the row of MO 5 is found and its text "3" is returned instead of
  // the default 0.
  EXPECT_EQ(ReadOption(name, 0, 0), QVariant(QStringLiteral("3")));
  EXPECT_EQ(OptionRows(name).size(), 1u) << "found, so nothing added";
}

TEST_F(OptionsTest, WritingKeepsOneRowPerMO) {
  const QString name = Unique(QStringLiteral("orvtest"));
  Admin();
  WriteOption(name, 2, 9001);
  // A second write for MO 9001 updates its row in place, so that row ends at 5 and no third row
  // appears.
  WriteOption(name, 5, 9001);
  WriteOption(name, 7, 9002);
  const std::vector<std::pair<QString, QString>> expected{{QStringLiteral("9001"), QStringLiteral("5")},
                                                          {QStringLiteral("9002"), QStringLiteral("7")}};
  EXPECT_EQ(OptionRows(name), expected);
  EXPECT_EQ(ReadOption(name, 0, 9002), QVariant(QStringLiteral("7")));
}

TEST_F(OptionsTest, NumbersAndBooleansAsText) {
  const QString name = Unique(QStringLiteral("orvtest"));
  Admin();
  Settings().CurrentMO = 9003;
  // No row exists yet, so the default true is stored and returned.
  EXPECT_EQ(ReadMOOption(name, true), QVariant(true));
  // The read converts the stored text to the type of the default, so a false default still reads
  // true.
  EXPECT_EQ(ReadMOOption(name, false), QVariant(true)) << "the stored text, as a Boolean";
  WriteMOOption(name, false);
  EXPECT_EQ(ReadMOOption(name, true), QVariant(false));
  // False is stored as the text "False".
  EXPECT_EQ(OptionRows(name).back().second, QStringLiteral("False"));

  WriteMOOption(name, 2.5);
  // Numbers are written with the current decimal separator: 2.5 becomes "2,5" with the comma, and
  // 2.25 becomes "2.25" after switching to the period.
  EXPECT_EQ(OptionRows(name).back().second, QStringLiteral("2,5"));
  AppFormatSettings().DecimalSeparator = u'.';
  WriteMOOption(name, 2.25);
  EXPECT_EQ(OptionRows(name).back().second, QStringLiteral("2.25"));
  WriteMOOption(name, QStringLiteral("maybe"));
  // Stored text that is no Boolean makes a Boolean read raise.
  EXPECT_THROW(ReadMOOption(name, true), EConvertError);
}

}  // namespace

// A user whose group may add options but not read them: the look-up is refused while an
// addition would be stored. The read raises and adds nothing, so the option keeps its one row.
TEST_F(OptionsTest, AFailedLookUpRaisesAndAddsNothing) {
  const QString user = Unique(QStringLiteral("ORVU"));
  const qint64 mo = CreateUserOfNewMO(user, QStringLiteral("PASS"));
  const QString group = Unique(QStringLiteral("WRITEONLY"));
  Admin();
  // Every table but Options (the fourth) may be read; every table but the accounts' written.
  ASSERT_TRUE(Client().Execute(FormatSQL(
      QStringLiteral("INSERT INTO AuthGroup (Ident, SessionTimeout, AccessRights) VALUES (?, 60, ?)"),
      {group, QStringLiteral("14,1-3,5-9,0,3-9,0,3-9,0,3-9,0")})));
  const auto groupRows = Rows(QStringLiteral("SELECT ID FROM AuthGroup WHERE Ident = :('") + group +
                              QStringLiteral("'):"));
  ASSERT_EQ(groupRows.size(), 1u);
  // Registered for removal so that the new group does not outlive the test.
  RemoveAtEnd(AuthGroupTable(), groupRows[0][0].toLongLong());
  // Moves the user into the new group.
  ASSERT_TRUE(Client().Execute(FormatSQL(QStringLiteral("UPDATE AuthUser SET GroupRights = ? WHERE LogonName = ?"),
                                         {groupRows[0][0].toLongLong(), user})));
  const QString name = Unique(QStringLiteral("orvtest"));
  // Written by the administrator before the user logs in, so the option starts with exactly one
  // row.
  WriteOption(name, 1, int(mo));

  ASSERT_TRUE(LoginUser(user, QStringLiteral("PASS")));
  TSQLOptions other;
  other.MO = int(mo);
  other.Name = Unique(QStringLiteral("orvtest"));
  other.Value = QStringLiteral("x");
  // The user's group may add, so this addition is stored and then removed at the end.
  const qint64 added = Client().Add(other);
  EXPECT_NE(added, 0) << "an addition is stored";
  if (added != 0) RemoveAtEnd(OptionsTable(), added);
  // Both reads raise before they could add a row for the default.
  EXPECT_THROW(ReadOption(name, 2, int(mo)), ERecordRead);
  EXPECT_THROW(ReadMOOption(name, 2), ERecordRead);

  Admin();
  const std::vector<std::pair<QString, QString>> expected{{QString::number(mo), QStringLiteral("1")}};
  EXPECT_EQ(OptionRows(name), expected);
}
