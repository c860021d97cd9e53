/*
 * Tests the JSON form of register records. RecordToJson writes a record's columns in declaration
 * order, with dates as ISO text, reals as numbers and NaN as text, adding RowID only when asked.
 * TSQLTableJSON::Parse and ParseRecord read server answers into a table, and FillRecordFromRow
 * copies one row into a record. The tests cover loosely typed values, dates outside the calendar,
 * round trips, time stamps, and escaped and raw control characters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/format/date_codec.h"
#include "platform/rest/record_json.h"
#include "records/record_types.h"

namespace {

// kVisitDay has no time part and is written as a bare date, while kBiteTime is written with its
// time.
const double kBiteTime = EncodeDateTime({2024, 1, 31, 10, 20, 30});
const double kVisitDay = EncodeDateTime({2024, 1, 31});

TEST(RecordJson, WritesEverySimpleColumnInDeclarationOrder) {
  TSQLWork work;
  work.Modified = 135832315166;
  work.MO = 3;
  work.Mark = 2;
  work.DateMark = kVisitDay;
  // Created is written as 0 though never set, and ID is left out of this output.
  EXPECT_EQ(RecordToJson(work),
            R"({"Modified":135832315166,"Created":0,"MO":3,"Mark":2,"DateMark":"2024-01-31"})");

  TSQLMO mo;
  mo.Name = QStringLiteral("ГБ №1 \"Центр\"");
  mo.Login = QStringLiteral("GB1");
  mo.Actual = true;
  mo.ID = 7;
  // Quotes inside texts are escaped with a backslash.
  EXPECT_EQ(RecordToJson(mo),
            "{\"Name\":\"ГБ №1 \\\"Центр\\\"\",\"FullName\":\"\",\"Address\":\"\",\"Region\":\"\","
            "\"Login\":\"GB1\",\"Actual\":true}");
  // With the second argument true, the ID goes first, named RowID.
  EXPECT_EQ(RecordToJson(mo, true).substr(0, 18), R"({"RowID":7,"Name":)");

  TSQLUser user;
  user.LogonName = QStringLiteral("U");
  user.GroupRights = 3;
  user.MO = 12;
  user.Role = urAuditor;
  user.DateB = kVisitDay;
  // Role is written as its number, and the unset DateE as empty text.
  EXPECT_EQ(RecordToJson(user),
            R"({"LogonName":"U","DisplayName":"","PasswordHashHexa":"","GroupRights":3,"MO":12,"Role":3,)"
            R"("MOReadOnly":0,"DateB":"2024-01-31","DateE":""})");
}

TEST(RecordJson, DatesAsIsoTextAndRealsAsNumbers) {
  TSQLRecs recs;
  recs.DateNapad = kBiteTime;
  recs.DateObr = kVisitDay;
  const std::string json = RecordToJson(recs);
  // An unset date (0) is written as empty text.
  EXPECT_NE(json.find(R"("Dr":"")"), std::string::npos);
  EXPECT_NE(json.find(R"("DateNapad":"2024-01-31T10:20:30")"), std::string::npos);
  EXPECT_NE(json.find(R"("DateObr":"2024-01-31")"), std::string::npos);
  EXPECT_EQ(json.find("\"ID\""), std::string::npos);

  TSQLObrab obrab;
  obrab.ObrabAkarPlan = 12.5;
  // NaN has no JSON number form, so it is written as the text "NaN"; 0.1 is written as 0.1.
  obrab.ObrabAkarObrab = std::numeric_limits<double>::quiet_NaN();
  obrab.ObrabAkarNeOb = 0.1;
  const std::string reals = RecordToJson(obrab);
  EXPECT_NE(reals.find(R"("ObrabAkarPlan":12.5,)"), std::string::npos);
  EXPECT_NE(reals.find(R"("ObrabAkarObrab":"NaN",)"), std::string::npos);
  EXPECT_NE(reals.find(R"("ObrabAkarNeOb":0.1,)"), std::string::npos);
}

TEST(RecordJson, ReadsTheValuesAsTheServerWritesThem) {
  // The server may send a lower-case id, nulls, and a number where a text is expected. Booleans
  // may come as 1, true, "0" or false. Each value is read into the record's own type.
  const auto table = TSQLTableJSON::Parse(
      R"([{"id":5,"Name":"A","FullName":null,"Login":"L","Actual":1},)"
      R"({"id":6,"Name":"B","FullName":"F","Login":7,"Actual":true},)"
      R"({"id":7,"Name":"C","FullName":"F","Login":"","Actual":"0"},)"
      R"({"id":8,"Name":"D","FullName":"F","Login":"","Actual":false}])");
  ASSERT_TRUE(table);
  struct Expected {
    qint64 id;
    const char16_t* name;
    const char16_t* fullName;
    const char16_t* login;
    bool actual;
  };
  const std::vector<Expected> rows{{5, u"A", u"", u"L", true},
                                   {6, u"B", u"F", u"7", true},
                                   {7, u"C", u"F", u"", false},
                                   {8, u"D", u"F", u"", false}};
  for (int row = 1; row <= table->RowCount(); ++row) {
    SCOPED_TRACE(row);
    TSQLMO mo;
    // Columns the answer lacks keep their values (Region), while a null FullName becomes empty
    // text.
    mo.FullName = QStringLiteral("kept unless the answer has the column");
    mo.Region = QStringLiteral("kept");
    FillRecordFromRow(mo, *table, row);
    const Expected& e = rows[static_cast<size_t>(row - 1)];
    EXPECT_EQ(mo.ID, e.id);
    EXPECT_EQ(mo.Name, QString::fromUtf16(e.name));
    EXPECT_EQ(mo.FullName, QString::fromUtf16(e.fullName));
    EXPECT_EQ(mo.Login, QString::fromUtf16(e.login));
    EXPECT_EQ(mo.Region, QStringLiteral("kept"));
    EXPECT_EQ(mo.Actual, e.actual);
  }
}

TEST(RecordJson, ReadsDatesTimeLogsAndOutOfRangeRoles) {
  // ParseRecord reads a single object as a one-row table. Time logs may come as text, and a date
  // with a trailing Z or a space before the time still parses.
  const auto table = TSQLTableJSON::ParseRecord(
      R"({"RowID":9,"Modified":135832315166,"Created":"135181810838","Fam":"Иванов","Dr":"2024-01-31Z",)"
      R"("DateNapad":"2024-01-31 10:20:30","DateObr":"","DateIzvl":null,"MO":"12","MestoUkusa":2.0})");
  ASSERT_TRUE(table);
  TSQLRecs recs;
  // An empty or null date sets 0, so the 1 set here is overwritten.
  recs.DateObr = 1;
  FillRecordFromRow(recs, *table, 1);
  EXPECT_EQ(recs.ID, 9);
  EXPECT_EQ(recs.Modified, 135832315166);
  EXPECT_EQ(recs.Created, 135181810838);
  EXPECT_EQ(recs.Fam, QStringLiteral("Иванов"));
  EXPECT_DOUBLE_EQ(recs.Dr, kVisitDay);
  EXPECT_DOUBLE_EQ(recs.DateNapad, kBiteTime);
  EXPECT_EQ(recs.DateObr, 0);
  EXPECT_EQ(recs.DateIzvl, 0);
  EXPECT_EQ(recs.MO, 12);
  EXPECT_EQ(recs.MestoUkusa, 2);

  // Role 9 lies outside the enum and becomes urNone.
  const auto roles = TSQLTableJSON::Parse(R"([{"ID":1,"Role":4},{"ID":2,"Role":9}])");
  ASSERT_TRUE(roles);
  TSQLUser user;
  FillRecordFromRow(user, *roles, 1);
  EXPECT_EQ(user.Role, urProvizor);
  FillRecordFromRow(user, *roles, 2);
  EXPECT_EQ(user.Role, urNone);
}

TEST(RecordJson, DateNumbersOutsideTheCalendarAreNoDate) {
  // Date numbers far too large or too small, and 2958466, read as 0, while a normal number with a
  // time fraction is kept.
  const auto table = TSQLTableJSON::ParseRecord(
      R"({"ID":3,"DateNapad":4033333333331351818103,"DateObr":-1e300,"DateIzvl":2958466,"Dr":45413.5})");
  ASSERT_TRUE(table);
  TSQLRecs recs;
  FillRecordFromRow(recs, *table, 1);
  EXPECT_EQ(recs.DateNapad, 0);
  EXPECT_EQ(recs.DateObr, 0);
  EXPECT_EQ(recs.DateIzvl, 0);
  EXPECT_DOUBLE_EQ(recs.Dr, 45413.5);
  EXPECT_EQ(table->GetAsDateTime(1, table->FieldIndex("DateNapad")), 0);
  EXPECT_DOUBLE_EQ(table->GetAsDateTime(1, table->FieldIndex("Dr")), 45413.5);
  // The record with these zeroed dates still writes JSON that parses.
  EXPECT_TRUE(TSQLTableJSON::ParseRecord(RecordToJson(recs, true)));
}

TEST(RecordJson, RoundTripKeepsEveryColumn) {
  TSQLRecs recs;
  recs.ID = 42;
  recs.Modified = 135832315166;
  recs.Created = 135181810838;
  recs.Fam = QStringLiteral("О'Нил");
  recs.Im = QStringLiteral("Ян");
  recs.Sex = SexMale;
  recs.Dr = EncodeDateTime({1980, 2, 29});
  recs.MO = 17;
  recs.DateNapad = kBiteTime;
  recs.DateIzvl = EncodeDateTime({2024, 2, 1, 8, 5, 0});
  recs.LabIFAKlesh = FlagYes;
  recs.ZabolKB = FlagNo;
  recs.MestoUkusa = 3;
  recs.Comment = QStringLiteral("строка 1\nстрока 2\t\\");

  // RecordToJson leaves ID out, so it is spliced in after the opening brace.
  const auto table = TSQLTableJSON::ParseRecord("{\"ID\":42," + RecordToJson(recs).substr(1));
  ASSERT_TRUE(table);
  TSQLRecs copy;
  FillRecordFromRow(copy, *table, 1);
  // Comparing the full output with RowID checks each column, including the apostrophe, newline,
  // tab and backslash in the texts.
  EXPECT_EQ(RecordToJson(copy, true), RecordToJson(recs, true));
}

TEST(RecordJson, TimeStampsOnAddAndUpdate) {
  TSQLRemaining remaining;
  // The true flag marks an add, which sets Created too; an update (false) moves Modified only.
  SetRecordTimes(remaining, 100, true);
  EXPECT_EQ(remaining.Modified, 100);
  EXPECT_EQ(remaining.Created, 100);
  SetRecordTimes(remaining, 200, false);
  EXPECT_EQ(remaining.Modified, 200);
  EXPECT_EQ(remaining.Created, 100);

  TSQLUser user;
  user.GroupRights = 3;
  user.MO = 5;
  // A record without time columns is left unchanged.
  SetRecordTimes(user, 300, true);
  EXPECT_EQ(user.GroupRights, 3);
  EXPECT_EQ(user.MO, 5);
}

}  // namespace

namespace {

constexpr int kControlTextLength = 40;

// A text of kControlTextLength letters with `code` at `offset`.
QString ControlText(char16_t code, int offset) {
  // Filled with x so only the one code at offset differs.
  QString text(kControlTextLength, u'x');
  text[offset] = QChar(code);
  return text;
}

}  // namespace

TEST(RecordJson, ControlCharactersAreWrittenEscapedAndReadBackAtEveryOffset) {
  // Each control code below 0x20 is placed at each offset, so escapes at the start, middle and end
  // are covered. The JSON must hold no raw byte below 0x20 and must read back equal.
  for (char16_t code = 0; code < 0x20; ++code) {
    for (int offset = 0; offset < kControlTextLength; ++offset) {
      SCOPED_TRACE(testing::Message() << "code " << int(code) << " at " << offset);
      TSQLMO written;
      written.Name = ControlText(code, offset);
      const std::string json = RecordToJson(written);
      EXPECT_TRUE(std::ranges::none_of(json, [](char c) { return static_cast<unsigned char>(c) < 0x20; })) << json;
      const auto table = TSQLTableJSON::ParseRecord(json);
      ASSERT_TRUE(table);
      TSQLMO read;
      FillRecordFromRow(read, *table, 1);
      EXPECT_EQ(read.Name, written.Name);
    }
  }
}

TEST(RecordJson, AnUnescapedControlCharacterIsRefusedAtEveryOffset) {
  for (char code = 0; code < 0x20; ++code) {
    for (int offset = 0; offset < kControlTextLength; ++offset) {
      std::string text(kControlTextLength, 'x');
      text[static_cast<size_t>(offset)] = code;
      // A raw control byte inside a JSON string makes both parsers refuse, in an object and in an
      // array alike.
      EXPECT_FALSE(TSQLTableJSON::ParseRecord("{\"Name\":\"" + text + "\"}")) << int(code) << " at " << offset;
      EXPECT_FALSE(TSQLTableJSON::Parse("[{\"Name\":\"" + text + "\"}]")) << int(code) << " at " << offset;
    }
  }
}
