/*
 * Checks which keys the numeric edits of the treatment and settings pages accept while the Russian
 * format settings are in force. SetUp saves the application-wide settings and installs the Russian
 * ones, and TearDown restores the saved ones for other tests. Typed sets a starting text, puts the
 * cursor at its end and types, so each case appends keys to existing text.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include "platform/format/format_settings.h"
#include "type_keys.h"
#include "platform/widgets/edit.h"
#include "ui/settings/obrab_page.h"
#include "ui/settings/settings_page.h"

namespace {

class NumberKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = AppFormatSettings();
    // Under these settings the decimal separator is the comma, as every expected text shows.
    AppFormatSettings() = FormatSettings::Russian();
  }
  void TearDown() override { AppFormatSettings() = previous_; }

  // The edit's text after typing `keys` into `start`.
  static QString Typed(Edit* edit, const QString& start, const QString& keys) {
    edit->SetText(start);
    edit->setCursorPosition(int(start.size()));
    TypeKeys(edit, keys);
    return edit->Text();
  }

  FormatSettings previous_;
};

TEST_F(NumberKeysTest, TypedIntoTheRealAndTheWholeNumberEdits) {
  QWidget settingsTab;
  QWidget obrabTab;
  SettingsPage settings(&settingsTab);
  ObrabPage obrab(&obrabTab);
  struct Case {
    const char* name;
    Edit* edit;
    QString start;
    QString keys;
    QString expected;
  };
  // Real edits turn ю, б and the dot into the comma and take one separator, two decimals and ten
  // characters in all. Object-count and stock edits take digits only, at most four and seven of
  // them.
  const std::vector<Case> cases{
      {"\"ю\" becomes the separator", obrab.edtObrabAkarPlan, "12", "ю5", "12,5"},
      {"\".\" becomes the separator", obrab.edtObrabDeraSumma, "", "7.25", "7,25"},
      {"\"Б\" becomes the separator", obrab.edtObrabAkarSumma, "3", "б1", "3,1"},
      {"a second separator is refused", obrab.edtObrabAkarObrab, "1,5", ",", "1,5"},
      {"a third decimal is refused", obrab.edtObrabAkarNeOb, "0,25", "7", "0,25"},
      {"a minus is refused in a real edit", obrab.edtObrabDeraPlan, "", "-4", "4"},
      {"letters are refused", obrab.edtObrabDeraObrab, "", "1a2я", "12"},
      {"a real edit takes ten characters", obrab.edtObrabDeraNeOb, "", "123456789012", "1234567890"},
      {"the object count takes four digits", obrab.edtObrabAkarKolOb, "", "123456", "1234"},
      {"no separator in the object count", obrab.edtObrabDeraKolOb, "5", ",ю.", "5"},
      {"a stock edit takes digits", settings.edtRemainingIGMO, "", "120", "120"},
      {"a minus is refused in a stock edit", settings.edtRemainingIGAO, "", "-5", "5"},
      {"\",\" is refused in a stock edit", settings.edtRemainingYOMO, "1", ",5", "15"},
      {"\"ю\" is refused in a stock edit", settings.edtRemainingYOAO, "1", "ю5", "15"},
      {"a stock edit takes seven digits", settings.edtRemainingANMO, "", "123456789", "1234567"},
  };
  for (const Case& c : cases) {
    // SCOPED_TRACE names the failing case, since all cases share one loop.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Typed(c.edit, c.start, c.keys), c.expected);
  }
}

TEST_F(NumberKeysTest, BackspaceWorksInAFullEditAndTypingReplacesASelection) {
  QWidget settingsTab;
  SettingsPage settings(&settingsTab);
  Edit* edit = settings.edtRemainingANAO;
  // A full stock edit refuses an eighth digit, yet Backspace must still remove one.
  EXPECT_EQ(Typed(edit, "1234567", "8"), "1234567");
  QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(edit->Text(), "123456");
  edit->SetText("1234567");
  edit->selectAll();
  // With all the text selected, a digit replaces it instead of being refused for length.
  TypeKeys(edit, "9");
  EXPECT_EQ(edit->Text(), "9");
}

}  // namespace
