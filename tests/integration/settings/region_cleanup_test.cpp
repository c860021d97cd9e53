/*
 * Checks FixRegionNames against a server of the tests. Listed spellings of a region in Recs of any
 * MO become their canonical form, and other texts stay as stored. The logged-in user keeps the
 * same session. A refused or failed administrator login throws one runtime_error with a fixed
 * message and changes nothing. The fixture makes a user owning one MO, and a second MO of another
 * user.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "connected_test.h"
#include "records/client_settings.h"
#include "records/query_conditions.h"
#include "records/record_types.h"
#include "ui/cleanup/region_cleanup.h"

namespace {

class RegionCleanupTest : public ConnectedTest {
 protected:
  // The user owns ownMO_ and otherMO_ belongs to another user, so the first test can show that the
  // clean-up reaches records the logged-in user does not own.
  void SetUp() override {
    ConnectedTest::SetUp();
    user_ = Unique(QStringLiteral("ORVU"));
    CreateUser(user_, QStringLiteral("PASS"));
    ownMO_ = CreateMO(Unique(QStringLiteral("ГБ ")), user_);
    otherMO_ = CreateMO(Unique(QStringLiteral("ЦРБ ")), Unique(QStringLiteral("ORVO")));
  }

  qint64 AddCase(qint64 mo, const QString& region) {
    TSQLRecs recs;
    recs.MO = static_cast<qint32>(mo);
    recs.Fam = QStringLiteral("ИВАНОВ");
    recs.UkusRegion = region;
    return Create(recs);
  }

  // Reads the region back with plain SQL. A missing or repeated row gives the text "<no row>",
  // which no expected value equals, so the check fails visibly.
  QString RegionOf(qint64 id) {
    const auto rows = Rows(QStringLiteral("SELECT UkusRegion FROM Recs WHERE ID = ") + QString::number(id));
    return rows.size() == 1 ? rows[0][0] : QStringLiteral("<no row>");
  }

  void LogInUser() { ASSERT_TRUE(LoginUser(user_, QStringLiteral("PASS"))); }

  QString user_;
  qint64 ownMO_ = 0;
  qint64 otherMO_ = 0;
};

// One row of the table: otherMO picks which fixture MO owns the case, stored is written before the
// clean-up and expected is read after it.
struct RegionCase {
  const char* name;
  bool otherMO;
  QString stored;
  QString expected;
};

// Only exact listed spellings change. "ЗАРЕЧНЫЙ РАЙОН" with a single blank stays as it is, while
// the leading-blank and double-blank variants become "ЗАРЕЧНЫЙ"; unlisted and canonical values
// stay too.
const std::vector<RegionCase>& RegionCases() {
  static const std::vector<RegionCase> cases{
      {"a listed variant with a leading blank", false, QStringLiteral(" ЗАРЕЧНЫЙ РАЙОН"), QStringLiteral("ЗАРЕЧНЫЙ")},
      {"a listed variant with a double blank", false, QStringLiteral("ЗАРЕЧНЫЙ  Р-Н"), QStringLiteral("ЗАРЕЧНЫЙ")},
      {"a listed variant of another MO", true, QStringLiteral("ЛЕСНОЙ РАЙОН"), QStringLiteral("ЛЕСНОЙ")},
      {"the same text without the blank", false, QStringLiteral("ЗАРЕЧНЫЙ РАЙОН"), QStringLiteral("ЗАРЕЧНЫЙ РАЙОН")},
      {"a canonical value", false, QStringLiteral("ЛЕСНОЙ"), QStringLiteral("ЛЕСНОЙ")},
      {"an unlisted value", true, QStringLiteral("ЗА РЕКОЙ"), QStringLiteral("ЗА РЕКОЙ")},
      {"a self-mapped value", false, QStringLiteral("СЕВЕРНЫЙ"), QStringLiteral("СЕВЕРНЫЙ")},
  };
  return cases;
}

TEST_F(RegionCleanupTest, ListedSpellingsOfEveryMOBecomeCanonicalAndTheUserKeepsTheSession) {
  std::vector<qint64> ids;
  for (const RegionCase& c : RegionCases()) ids.push_back(AddCase(c.otherMO ? otherMO_ : ownMO_, c.stored));
  LogInUser();
  // Taken before the clean-up so the checks below can show the user ends in the very same session.
  const uint32_t session = Client().SessionID();

  FixRegionNames();

  EXPECT_EQ(Client().SessionID(), session);
  EXPECT_EQ(Client().SessionUserName(), user_);
  // The user's own session has no right to change data with SQL.
  EXPECT_FALSE(Client().Execute(GetUpdateRecsSQL(QStringLiteral("UkusRegion"), QStringLiteral("ЛЕСНОЙ"),
                                                 QStringLiteral("ЛЕСНОЙ"))));
  Admin();
  for (size_t i = 0; i < ids.size(); ++i) {
    // ids was filled in the order of RegionCases(), so index i pairs each record with its case.
    SCOPED_TRACE(RegionCases()[i].name);
    EXPECT_EQ(RegionOf(ids[i]), RegionCases()[i].expected);
  }
}

TEST_F(RegionCleanupTest, AWrongAdministratorPasswordChangesNothing) {
  const qint64 id = AddCase(ownMO_, QStringLiteral("ЗАРЕЧНЫЙ  Р-Н"));
  LogInUser();
  // The real password is kept and put back afterwards, so the Admin() calls later in this test log
  // in as before.
  const QString password = Connection().AdminPassword;
  Connection().AdminPassword = QStringLiteral("not-the-password");
  try {
    FixRegionNames();
    ADD_FAILURE() << "a refused administrator login was not reported";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Вход администратора не выполнен. Названия районов места укуса не изменены.");
  }
  Connection().AdminPassword = password;

  // After the refusal the user must still be logged in and able to save a Remaining record; a
  // saved row is handed to RemoveAtEnd.
  EXPECT_EQ(Client().SessionUserName(), user_);
  TSQLRemaining remaining;
  remaining.MO = static_cast<qint32>(ownMO_);
  remaining.IGMO = 5;
  const qint64 saved = Client().Add(remaining);
  EXPECT_NE(saved, 0) << "the user could not save after the refused clean-up";
  if (saved != 0) RemoveAtEnd(remaining.Table(), saved);
  Admin();
  EXPECT_EQ(RegionOf(id), QStringLiteral("ЗАРЕЧНЫЙ  Р-Н"));
}

TEST_F(RegionCleanupTest, AnUnreachableServerIsReportedOnce) {
  // The port is swapped to one where nothing answers. Restore's destructor puts the old port back
  // on every way out, including the return inside the catch, so later tests connect normally.
  const std::string message = [] {
    // Nothing answers on this port.
    const QString port = Settings().ServerPort;
    Settings().ServerPort = QStringLiteral("1");
    struct Restore {
      QString port;
      ~Restore() { Settings().ServerPort = port; }
    } restore{port};
    try {
      FixRegionNames();
    } catch (const std::runtime_error& error) {
      return std::string(error.what());
    }
    // An empty string means nothing was thrown, which the EXPECT_EQ below reports as a mismatch.
    return std::string();
  }();
  EXPECT_EQ(message, "Вход администратора не выполнен. Названия районов места укуса не изменены.");
}

}  // namespace
