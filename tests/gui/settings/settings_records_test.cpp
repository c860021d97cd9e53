/*
 * Tests that the settings page's six stock edits and the treatments page's two groups load from
 * and save to the Remaining and Obrab rows of one freshly created MO. Each test gets a new user of
 * a new MO, logged in, with both pages built on plain widgets, and TearDown hands every row of
 * that MO to RemoveAtEnd under the administrator's session. The helpers read the edits in a fixed
 * order for whole-list comparisons. They also store records as the administrator and log the user
 * back in. A further helper swaps the connection's REST client for a dead one around a save and
 * swaps it back afterwards.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <memory>
#include <stdexcept>

#include "connected_test.h"
#include "platform/format/conversions.h"
#include "platform/rest/curl_transport.h"
#include "platform/widgets/edit.h"
#include "platform/widgets/toggle_button.h"
#include "records/client_settings.h"
#include "records/record_types.h"
#include "type_keys.h"
#include "ui/settings/obrab_page.h"
#include "ui/settings/settings_page.h"
#include "ui/settings/settings_records.h"

namespace {

// A logged-in user of a new MO with the settings and treatments pages on their own tabs.
class SettingsRecordsTest : public ConnectedTest {
 protected:
  void SetUp() override {
    ConnectedTest::SetUp();
    // Unique gives each run its own user name, so MOs and rows of different tests do not mix.
    const QString user = Unique(QStringLiteral("ORVU"));
    mo_ = CreateUserOfNewMO(user, QStringLiteral("PASS"));
    ASSERT_TRUE(LoginUser(user, QStringLiteral("PASS")));
    settings_ = std::make_unique<SettingsPage>(&settingsTab_);
    obrab_ = std::make_unique<ObrabPage>(&obrabTab_);
  }

  void TearDown() override {
    // The rows the pages wrote go with the test.
    Admin();
    for (const auto& row : Rows(QStringLiteral("SELECT ID FROM Remaining WHERE MO = ") + QString::number(mo_))) {
      RemoveAtEnd(RemainingTable(), row[0].toLongLong());
    }
    for (const auto& row : Rows(QStringLiteral("SELECT ID FROM Obrab WHERE MO = ") + QString::number(mo_))) {
      RemoveAtEnd(ObrabTable(), row[0].toLongLong());
    }
    ConnectedTest::TearDown();
  }

  static const TableDef& RemainingTable() { return TSQLRemaining().Table(); }
  static const TableDef& ObrabTable() { return TSQLObrab().Table(); }

  // The MO's rows of a table, read with the administrator's session.
  std::vector<std::vector<QString>> RowsOf(const QString& table, const QString& columns) {
    // ORDER BY ID keeps multi-row results comparable. Tests that expect exactly one row also check
    // that a save did not add a second.
    return Rows(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + table +
                QStringLiteral(" WHERE MO = ") + QString::number(mo_) + QStringLiteral(" ORDER BY ID"));
  }

  static void Type(Edit* edit, const QString& keys) {
    edit->clear();
    TypeKeys(edit, keys);
  }

  // The order is IGMO, IGAO, YOMO, YOAO, ANMO, ANAO. The expected vectors in the tests follow this
  // order.
  std::vector<QString> StockTexts() const {
    std::vector<QString> texts;
    for (Edit* edit : {settings_->edtRemainingIGMO, settings_->edtRemainingIGAO, settings_->edtRemainingYOMO,
                       settings_->edtRemainingYOAO, settings_->edtRemainingANMO, settings_->edtRemainingANAO}) {
      texts.push_back(edit->Text());
    }
    return texts;
  }

  // Twelve texts come out: Plan, Obrab, NeOb, KolOb and Summa of the Akar group, then its flag as
  // "Да" or "Нет", then the same six for Dera.
  std::vector<QString> ObrabTexts() const {
    std::vector<QString> texts;
    for (const ObrabGroup& g : {obrab_->Akar(), obrab_->Dera()}) {
      for (Edit* edit : {g.Plan, g.Obrab, g.NeOb, g.KolOb, g.Summa}) texts.push_back(edit->Text());
      texts.push_back(g.KemDa->Down() ? QStringLiteral("Да") : QStringLiteral("Нет"));
      // The flag is read from KemDa alone, so this check makes sure the KemNet button agrees with
      // it.
      EXPECT_NE(g.KemDa->Down(), g.KemNet->Down()) << "exactly one of the toggle pair is down";
    }
    return texts;
  }

  // Stores a record for the MO with the administrator's session, as another client would.
  void StoreAsAnotherClient(TSQLRecord& record) {
    Admin();
    Create(record);
    // Create runs under the administrator, so the user's session has to be restored before the
    // page loads anything.
    ASSERT_TRUE(LoginUserAgain());
  }

  bool LoginUserAgain() {
    // The user name is not kept by the fixture, so it is read back from the MO row. An empty
    // result short-circuits to false instead of indexing an empty vector.
    const auto rows = Rows(QStringLiteral("SELECT Login FROM MO WHERE ID = ") + QString::number(mo_));
    return !rows.empty() && LoginUser(rows[0][0], QStringLiteral("PASS"));
  }

  // Runs `save` with the connection's client pointed at an address where no server answers.
  void WithServerGone(const std::function<void()>& save) {
    auto gone = std::make_unique<TSQLRestClientURI>(
        *Connection().RestModel, std::make_unique<CurlTransport>("127.0.0.1", "1", ConnectionTimeouts(0)));
    // The two pointers are exchanged, so the live client is held in `gone` until the guard swaps
    // it back.
    std::swap(Connection().RestClient, gone);
    // The guard's destructor swaps the clients back when the function ends, including when `save`
    // leaves by an exception.
    struct Back {
      std::unique_ptr<TSQLRestClientURI>& gone;
      ~Back() { std::swap(Connection().RestClient, gone); }
    } back{gone};
    save();
  }

  qint64 mo_ = 0;
  QWidget settingsTab_;
  QWidget obrabTab_;
  std::unique_ptr<SettingsPage> settings_;
  std::unique_ptr<ObrabPage> obrab_;
};

// Six zeros, one per stock edit, in StockTexts order.
const std::vector<QString> kZeros(6, QStringLiteral("0"));

TEST_F(SettingsRecordsTest, WithoutRecordsThePagesShowZerosAndYes) {
  LoadRemaining(*settings_);
  EXPECT_EQ(StockTexts(), kZeros);
  // Pressing "Нет" before loading shows that a load with no row sets the pair back to "Да" rather
  // than keeping whatever was pressed.
  obrab_->btnObrabAkarKemNet->SetDown(true);
  LoadObrab(*obrab_);
  const std::vector<QString> expected{"0", "0", "0", "0", "0", "Да", "0", "0", "0", "0", "0", "Да"};
  EXPECT_EQ(ObrabTexts(), expected);
}

TEST_F(SettingsRecordsTest, TypedValuesAreSavedOnceAndShownAgain) {
  LoadRemaining(*settings_);
  Type(settings_->edtRemainingIGMO, "120");
  Type(settings_->edtRemainingANAO, "7");
  SaveRemaining(*settings_);
  LoadObrab(*obrab_);
  Type(obrab_->edtObrabAkarPlan, "12.5");
  // The "ю" typed between the digits is expected to come back as the decimal comma, "1500,75", and
  // to reach the row as 1500.75.
  Type(obrab_->edtObrabDeraSumma, "1500ю75");
  Type(obrab_->edtObrabDeraKolOb, "3");
  QTest::mouseClick(obrab_->btnObrabDeraKemNet, Qt::LeftButton);
  SaveObrab(*obrab_);

  // Clearing an edit before reloading makes the comparison prove the text came from the stored
  // row, not from leftover edit contents.
  settings_->edtRemainingIGMO->clear();
  LoadRemaining(*settings_);
  EXPECT_EQ(StockTexts(), (std::vector<QString>{"120", "0", "0", "0", "0", "7"}));
  obrab_->edtObrabAkarPlan->clear();
  LoadObrab(*obrab_);
  EXPECT_EQ(ObrabTexts(),
            (std::vector<QString>{"12,5", "0", "0", "0", "0", "Да", "0", "0", "0", "3", "1500,75", "Нет"}));

  Admin();
  // One row per table after the saves means each page wrote once. The flags are stored as single
  // letters "Д" and "Н" while the page shows "Да" and "Нет".
  EXPECT_EQ(RowsOf("Remaining", "IGMO, IGAO, ANAO"), (std::vector<std::vector<QString>>{{"120", "0", "7"}}));
  EXPECT_EQ(RowsOf("Obrab", "ObrabAkarPlan, ObrabDeraSumma, ObrabAkarKem, ObrabDeraKem"),
            (std::vector<std::vector<QString>>{{"12.5", "1500.75", "Д", "Н"}}));
}

TEST_F(SettingsRecordsTest, AnExistingRowIsChangedInPlace) {
  TSQLRemaining remaining;
  remaining.MO = static_cast<qint32>(mo_);
  remaining.IGMO = 40;
  remaining.YOAO = 9;
  // The expected ID later is the one this record carries after Create. Equality there shows the
  // page updated this row instead of adding one.
  StoreAsAnotherClient(remaining);
  TSQLObrab obrab;
  obrab.MO = static_cast<qint32>(mo_);
  obrab.ObrabAkarKolOb = 2;
  obrab.ObrabAkarKem = FlagNo;
  obrab.ObrabDeraKem = FlagYes;
  StoreAsAnotherClient(obrab);

  LoadRemaining(*settings_);
  // The unset fields of the stored record load as "0": only IGMO (40) and YOAO (9) were given
  // values.
  EXPECT_EQ(StockTexts(), (std::vector<QString>{"40", "0", "0", "9", "0", "0"}));
  Type(settings_->edtRemainingYOAO, "11");
  SaveRemaining(*settings_);
  LoadObrab(*obrab_);
  Type(obrab_->edtObrabAkarKolOb, "5");
  SaveObrab(*obrab_);

  Admin();
  EXPECT_EQ(RowsOf("Remaining", "ID, IGMO, YOAO"),
            (std::vector<std::vector<QString>>{{QString::number(remaining.ID), "40", "11"}}));
  EXPECT_EQ(RowsOf("Obrab", "ID, ObrabAkarKolOb, ObrabAkarKem, ObrabDeraKem"),
            (std::vector<std::vector<QString>>{{QString::number(obrab.ID), "5", "Н", "Д"}}));
}

// Only FlagYes loads as "Да". An empty text, a lowercase letter and the full word all load as
// "Нет", while Dera, holding FlagYes, stays on "Да".
TEST_F(SettingsRecordsTest, KemOtherThanTheCapitalYesLoadsAsNo) {
  for (const QString& kem : {QString(), QStringLiteral("д"), QStringLiteral("Да")}) {
    SCOPED_TRACE(kem.toStdString());
    Admin();
    // Earlier iterations' rows are deleted at once with Client().Delete, so LoadObrab sees only
    // the row stored in this pass.
    for (const auto& row : Rows(QStringLiteral("SELECT ID FROM Obrab WHERE MO = ") + QString::number(mo_))) {
      ASSERT_TRUE(Client().Delete(ObrabTable(), row[0].toLongLong()));
    }
    TSQLObrab obrab;
    obrab.MO = static_cast<qint32>(mo_);
    obrab.ObrabAkarKem = kem;
    obrab.ObrabDeraKem = FlagYes;
    StoreAsAnotherClient(obrab);
    LoadObrab(*obrab_);
    EXPECT_TRUE(obrab_->btnObrabAkarKemNet->Down());
    EXPECT_TRUE(obrab_->btnObrabDeraKemDa->Down());
  }
}

TEST_F(SettingsRecordsTest, ValuesLongerThanTheEditsAreShownAndSavedUnchanged) {
  TSQLRemaining remaining;
  remaining.MO = static_cast<qint32>(mo_);
  remaining.IGMO = 123456789;
  StoreAsAnotherClient(remaining);
  TSQLObrab obrab;
  obrab.MO = static_cast<qint32>(mo_);
  // A value with more digits than the edits' visible width, 12345678.25, must show as
  // "12345678,25" and be saved back unchanged.
  obrab.ObrabAkarPlan = 12345678.25;
  obrab.ObrabDeraKolOb = 123456;
  obrab.ObrabAkarKem = obrab.ObrabDeraKem = FlagYes;
  StoreAsAnotherClient(obrab);

  LoadRemaining(*settings_);
  LoadObrab(*obrab_);
  EXPECT_EQ(settings_->edtRemainingIGMO->Text(), "123456789");
  EXPECT_EQ(obrab_->edtObrabAkarPlan->Text(), "12345678,25");
  EXPECT_EQ(obrab_->edtObrabDeraKolOb->Text(), "123456");
  SaveRemaining(*settings_);
  SaveObrab(*obrab_);

  Admin();
  EXPECT_EQ(RowsOf("Remaining", "IGMO"), (std::vector<std::vector<QString>>{{"123456789"}}));
  EXPECT_EQ(RowsOf("Obrab", "ObrabAkarPlan, ObrabDeraKolOb"),
            (std::vector<std::vector<QString>>{{"12345678.25", "123456"}}));
}

TEST_F(SettingsRecordsTest, AnEmptiedEditWritesNothing) {
  LoadRemaining(*settings_);
  Type(settings_->edtRemainingIGMO, "5");
  settings_->edtRemainingANAO->clear();
  // Clearing ANAO makes the whole save throw EConvertError, even though IGMO holds a valid "5".
  // The empty-table check below shows nothing was written.
  EXPECT_THROW(SaveRemaining(*settings_), EConvertError);
  LoadObrab(*obrab_);
  Type(obrab_->edtObrabAkarPlan, "2,5");
  obrab_->edtObrabDeraSumma->clear();
  // "2,5" is typed with the comma the page shows, so only the emptied Summa causes the conversion
  // failure.
  EXPECT_THROW(SaveObrab(*obrab_), EConvertError);

  EXPECT_EQ(settings_->edtRemainingIGMO->Text(), "5");
  EXPECT_EQ(obrab_->edtObrabAkarPlan->Text(), "2,5");
  Admin();
  EXPECT_TRUE(RowsOf("Remaining", "ID").empty());
  EXPECT_TRUE(RowsOf("Obrab", "ID").empty());
}

TEST_F(SettingsRecordsTest, AServerGoneAtSaveIsReportedAndThePageKeepsWhatWasTyped) {
  LoadRemaining(*settings_);
  Type(settings_->edtRemainingIGMO, "77");
  LoadObrab(*obrab_);
  Type(obrab_->edtObrabAkarSumma, "9,5");
  // Inside the lambda every call goes to the dead client. Each save is expected to throw
  // std::runtime_error and write nothing.
  WithServerGone([&] {
    EXPECT_THROW(SaveRemaining(*settings_), std::runtime_error);
    EXPECT_EQ(settings_->edtRemainingIGMO->Text(), "77");
    EXPECT_THROW(SaveObrab(*obrab_), std::runtime_error);
    // A failed look-up on opening leaves empty edits rather than zeros that could be saved.
    EXPECT_THROW(LoadRemaining(*settings_), std::runtime_error);
    EXPECT_EQ(settings_->edtRemainingIGMO->Text(), "");
  });
  // The treatments edit is checked after the real client is back, showing the failed save did not
  // reset it.
  EXPECT_EQ(obrab_->edtObrabAkarSumma->Text(), "9,5");
  Admin();
  EXPECT_TRUE(RowsOf("Remaining", "ID").empty());
  EXPECT_TRUE(RowsOf("Obrab", "ID").empty());
}

TEST_F(SettingsRecordsTest, AFailedWriteIsReportedByItsKind) {
  struct Case {
    qint64 id;
    const char* message;
  };
  // An ID of 0 must report the adding error and a non-zero ID the changing error. The row with ID
  // 41 need not exist, since the dead client fails first either way.
  for (const Case& c : {Case{0, "Ошибка при добавления записи"}, Case{41, "Ошибка при изменении записи"}}) {
    SCOPED_TRACE(c.message);
    TSQLRemaining remaining;
    remaining.MO = static_cast<qint32>(mo_);
    remaining.ID = c.id;
    WithServerGone([&] {
      try {
        WriteRemaining(remaining);
        // Reached only if WriteRemaining returned normally instead of throwing.
        ADD_FAILURE() << "a failed write was not reported";
      } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), c.message);
      }
    });
  }
}

}  // namespace
