/*
 * Exercises ImportCSV and ImportLogins against the connected server. Each test writes a file by
 * hand into the data folder, in Windows-1251 or in a Unicode encoding with a BOM, imports it, and
 * reads the resulting rows back with SQL. Every name ends in a Unique tag, and the queries select
 * by that tag, so rows of other runs are not counted. OwnRows queues each row it reads for
 * deletion. The fixture removes the written files before the base TearDown. Failure cases check
 * the exception type and that no tagged row exists afterwards.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QStringEncoder>

#include "connected_test.h"
#include "records/record_lookup.h"
#include "platform/format/conversions.h"
#include "records/csv_import.h"
#include "records/csv_text.h"
#include "records/working_folders.h"
#include "records/record_types.h"

namespace {

// Windows-1251 for ASCII, the Russian letters and "№", written by hand to check the decoder.
QByteArray ToWindows1251(const QString& text) {
  QByteArray bytes;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    // ASCII maps to itself. А to я (U+0410 to U+044F) run on from 0xC0, so 'Б' (U+0411) becomes
    // 0xC1; the other branches cover Ё, ё and №.
    if (u < 0x80) bytes.append(static_cast<char>(u));
    else if (u >= 0x0410 && u <= 0x044F) bytes.append(static_cast<char>(0xC0 + (u - 0x0410)));
    else if (u == 0x0401) bytes.append('\xA8');
    else if (u == 0x0451) bytes.append('\xB8');
    else if (u == 0x2116) bytes.append('\xB9');
    else ADD_FAILURE() << "no Windows-1251 byte in this test for U+" << std::hex << static_cast<int>(u);
  }
  return bytes;
}

QByteArray Encoded(const QString& text, QStringConverter::Encoding encoding) {
  // WriteBom puts the byte order mark first, which the encoding test relies on to tell the three
  // Unicode encodings apart.
  QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
  return encoder(text);
}

class CsvImportTest : public ConnectedTest {
 protected:
  void TearDown() override {
    // Names were stored without the folder, so each is joined to DataDir again, as when it was
    // written.
    for (const QString& file : files_) QFile::remove(Folders().DataDir + file);
    ConnectedTest::TearDown();
  }

  // Writes a file into the data folder; it is removed when the test ends.
  QString WriteDataFile(const QByteArray& bytes) {
    const QString name = Unique(QStringLiteral("orvtest-")) + QStringLiteral(".csv");
    // InitializePaths is called before Folders().DataDir is read.
    InitializePaths({pdData});
    QFile file(Folders().DataDir + name);
    // A failed open is reported, but the name is still queued and returned.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    files_.append(name);
    return name;
  }

  // The rows of a list query, each row's ID removed at the end (the ID is the first column).
  std::vector<std::vector<QString>> OwnRows(const TableDef& table, const QString& sql) {
    auto rows = Rows(sql);
    for (auto& row : rows) {
      // The ID is queued first and then removed from the row, so callers compare only the other
      // columns.
      RemoveAtEnd(table, row[0].toLongLong());
      row.erase(row.begin());
    }
    return rows;
  }

  QStringList files_;
};

// The key is compared upper-cased, as the names are stored: a key in lower case updates its MO.
TEST_F(CsvImportTest, MOsUpdatedByTheirKeyInAnyCaseAndAddedOtherwise) {
  // An empty prefix gives the bare 8-character tag. Every name ends with it, so LIKE '%tag'
  // matches only this test's rows.
  const QString tag = Unique(QString());
  const QString name = QStringLiteral("ГБ ТЕСТ ") + tag;
  TSQLMO existing;
  existing.Name = name;
  existing.FullName = QStringLiteral("СТАРОЕ");
  Create(existing);
  // The second line names the same MO in lower case and wins entirely: its empty Address, Region
  // and Login replace the first line's values, and its Actual is 0. The blank line is skipped. The
  // short last line adds a row with the missing fields empty and Actual 0.
  const QString csv = QStringLiteral("Name;FullName;Address;Region;Login;Actual\r\n") +
                      QStringLiteral("ГБ ТЕСТ ") + tag + QStringLiteral(";новое название;ул. Ленина, 1;Район;mo") +
                      tag.toLower() + QStringLiteral(";1\r\n") +
                      QStringLiteral("гб тест ") + tag + QStringLiteral(";строчными;;;;0\r\n\r\n") +
                      QStringLiteral("ГБ ДРУГАЯ ") + tag + QStringLiteral(";другая\r\n");
  // Name is the key column the lines are matched by.
  ImportCSV<TSQLMO>(Admin(), WriteDataFile(ToWindows1251(csv)), false, 100, QStringLiteral("Name"));

  const auto rows = OwnRows(MOTable(), QStringLiteral("SELECT ID, Name, FullName, Address, Region, Login, Actual FROM MO "
                                                      "WHERE Name LIKE :('%") + tag + QStringLiteral("'): ORDER BY ID"));
  // Values come back upper-cased, as "строчными" becoming "СТРОЧНЫМИ" shows.
  const std::vector<std::vector<QString>> expected{
      {name, QStringLiteral("СТРОЧНЫМИ"), QString(), QString(), QString(), QStringLiteral("0")},
      {QStringLiteral("ГБ ДРУГАЯ ") + tag, QStringLiteral("ДРУГАЯ"), QString(), QString(), QString(),
       QStringLiteral("0")},
  };
  EXPECT_EQ(rows, expected);
}

// A key met again in the file names one row, whether the server holds it or not; the values
// of the key's last line win, and the rows keep the order of the keys' first lines.
TEST_F(CsvImportTest, AKeyRepeatedInTheFileIsOneRowWithItsLastLine) {
  struct Case {
    const char* what;
    bool onServer;                               // "ГБ НОВАЯ <tag>" is stored before, FullName "СТАРОЕ"
    QStringList lines;                           // after the header; %1 is the tag
    std::vector<std::vector<QString>> expected;  // Name, FullName, Actual, by ID; %1 is the tag
  };
  const QString name = QStringLiteral("ГБ НОВАЯ %1");
  const QString other = QStringLiteral("ГБ ДРУГАЯ %1");
  const QStringList twice{QStringLiteral("ГБ НОВАЯ %1;первая"), QStringLiteral("гб новая %1;вторая")};
  const QString second = QStringLiteral("ВТОРАЯ");
  const QString no = QStringLiteral("0");
  // In the third case, the first and third lines share a key. That row gets "ТРЕТЬЯ" and Actual 0
  // from the short third line. It still sorts before "ДРУГАЯ" by ID, because its first line came
  // first.
  const std::vector<Case> cases{
      {"a new key twice", false, twice, {{name, second, no}}},
      {"a key on the server twice", true, twice, {{name, second, no}}},
      {"a new key around another",
       false,
       {QStringLiteral("ГБ НОВАЯ %1;первая;;;;1"), QStringLiteral("ГБ ДРУГАЯ %1;другая;;;;1"),
        QStringLiteral("Гб Новая %1;третья")},
       {{name, QStringLiteral("ТРЕТЬЯ"), no}, {other, QStringLiteral("ДРУГАЯ"), QStringLiteral("1")}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString tag = Unique(QString());
    if (c.onServer) {
      TSQLMO existing;
      existing.Name = name.arg(tag);
      existing.FullName = QStringLiteral("СТАРОЕ");
      Create(existing);
    }
    QString csv = QStringLiteral("Name;FullName;Address;Region;Login;Actual\r\n");
    for (const QString& line : c.lines) csv += line.arg(tag) + QStringLiteral("\r\n");
    ImportCSV<TSQLMO>(Admin(), WriteDataFile(ToWindows1251(csv)), false, 100, QStringLiteral("Name"));

    std::vector<std::vector<QString>> expected = c.expected;
    // Only Name holds %1, so only column 0 gets the tag.
    for (auto& row : expected) row[0] = row[0].arg(tag);
    EXPECT_EQ(OwnRows(MOTable(), QStringLiteral("SELECT ID, Name, FullName, Actual FROM MO WHERE Name LIKE :('%") +
                                     tag + QStringLiteral("'): ORDER BY ID")),
              expected);
  }
}

TEST_F(CsvImportTest, DequotedKeysAndValues) {
  const QString tag = Unique(QString());
  // The field is quoted and its inner quotes doubled. The stored name must have single quotes and
  // be upper-cased.
  const QString csv = QStringLiteral("Name\r\n\"Поле \"\"Овраг\"\" ") + tag + QStringLiteral("\"\r\n");
  ImportCSV<TSQLMestoUkusa>(Admin(), WriteDataFile(ToWindows1251(csv)), true, 100, QStringLiteral("Name"));
  const auto rows = OwnRows(MestoUkusaTable(), QStringLiteral("SELECT ID, Name FROM MestoUkusa WHERE Name LIKE :('%") +
                                                   tag + QStringLiteral("'):"));
  EXPECT_EQ(rows, (std::vector<std::vector<QString>>{{QStringLiteral("ПОЛЕ \"ОВРАГ\" ") + tag}}));
}

TEST_F(CsvImportTest, AHeaderAloneChangesNothing) {
  Admin();
  // count(*) gives one row whatever the count, so comparing before and after checks that the total
  // is unchanged.
  const auto before = Rows(QStringLiteral("SELECT count(*) FROM MO"));
  ASSERT_EQ(before.size(), 1u);
  ImportCSV<TSQLMO>(Admin(), WriteDataFile("Name;FullName;Address;Region;Login;Actual\r\n"), false, 100,
                    QStringLiteral("Name"));
  EXPECT_EQ(Rows(QStringLiteral("SELECT count(*) FROM MO")), before);
}

TEST_F(CsvImportTest, EncodingsByByteOrderMark) {
  const std::vector<std::pair<const char*, std::function<QByteArray(const QString&)>>> encodings{
      {"UTF-8 with BOM", [](const QString& t) { return Encoded(t, QStringConverter::Utf8); }},
      {"UTF-16 LE with BOM", [](const QString& t) { return Encoded(t, QStringConverter::Utf16LE); }},
      {"UTF-16 BE with BOM", [](const QString& t) { return Encoded(t, QStringConverter::Utf16BE); }},
      {"Windows-1251 without BOM", ToWindows1251},
  };
  for (const auto& [encoding, encode] : encodings) {
    SCOPED_TRACE(encoding);
    const QString tag = Unique(QString());
    // Lines end in a bare \n here. The name uses "ё" and "№", which fall outside the А to я range
    // of ToWindows1251.
    const QString csv = QStringLiteral("Name\nЛесной участок ёж №5 ") + tag + QStringLiteral("\n");
    ImportCSV<TSQLMestoUkusa>(Admin(), WriteDataFile(encode(csv)), false, 100, QStringLiteral("Name"));
    const auto rows = OwnRows(MestoUkusaTable(), QStringLiteral("SELECT ID, Name FROM MestoUkusa WHERE Name LIKE :('%") +
                                                     tag + QStringLiteral("'):"));
    EXPECT_EQ(rows, (std::vector<std::vector<QString>>{{QStringLiteral("ЛЕСНОЙ УЧАСТОК ЁЖ №5 ") + tag}}));
  }
}

TEST_F(CsvImportTest, LoginsBecomeAccountsThatCanLogIn) {
  const QString logon = Unique(QStringLiteral("ORVL"));
  const qint64 mo = CreateMO(Unique(QStringLiteral("ГБ ")), logon);
  const QString csv = QStringLiteral("ФИО;Логин;Пароль;Группа;МО;Роль\r\nИван Иванов;") + logon +
                      QStringLiteral(";Секрет;3;") + QString::number(mo) + QStringLiteral(";1\r\n");
  // ImportLogins is given no client, so the administrator's session is opened beforehand.
  Admin();
  ImportLogins(WriteDataFile(ToWindows1251(csv)));
  const auto rows = OwnRows(AuthUserTable(), QStringLiteral("SELECT ID, DisplayName, GroupRights, MO, Role, MOReadOnly, "
                                                            "DateB, DateE FROM AuthUser WHERE LogonName = :('") +
                                                 logon + QStringLiteral("'):"));
  // MOReadOnly, DateB and DateE have no column in the file; the expected row holds the values the
  // import gives them.
  const std::vector<std::vector<QString>> expected{{QStringLiteral("Иван Иванов"), QStringLiteral("3"),
                                                    QString::number(mo), QStringLiteral("1"), QStringLiteral("0"),
                                                    QStringLiteral("2014-01-01"), QString()}};
  EXPECT_EQ(rows, expected);
  // Logging in with the file's password checks that it was stored in a form the server accepts.
  EXPECT_TRUE(LoginUser(logon, QStringLiteral("Секрет")));
}

// A user of an MO may not add MOs: the refused batch raises instead of passing.
TEST_F(CsvImportTest, ARefusedImportRaises) {
  const QString user = Unique(QStringLiteral("ORVU"));
  CreateUserOfNewMO(user, QStringLiteral("PASS"));
  // From here, Client() carries the user's session, not the administrator's.
  ASSERT_TRUE(LoginUser(user, QStringLiteral("PASS")));
  const QString tag = Unique(QString());
  const QString csv = QStringLiteral("Name;FullName;Address;Region;Login;Actual\r\nГБ ЧУЖАЯ ") + tag +
                      QStringLiteral(";;;;;1\r\n");
  EXPECT_THROW(ImportCSV<TSQLMO>(Client(), WriteDataFile(ToWindows1251(csv)), false, 100, QStringLiteral("Name")),
               ERecordWrite);
  EXPECT_TRUE(Rows(QStringLiteral("SELECT ID FROM MO WHERE Name LIKE :('%") + tag + QStringLiteral("'):")).empty());
}

// A key the server cannot look up (here: no such column) raises before anything is sent; taken
// for "no such row", it would add the row a second time.
TEST_F(CsvImportTest, AFailedKeyLookUpRaisesAndSendsNothing) {
  const QString tag = Unique(QString());
  const QString csv = QStringLiteral("Name;FullName;Address;Region;Login;Actual\r\nГБ НОВАЯ ") + tag +
                      QStringLiteral(";;;;;1\r\n");
  try {
    ImportCSV<TSQLMO>(Admin(), WriteDataFile(ToWindows1251(csv)), false, 100, QStringLiteral("NoSuchColumn"));
    // Reached only when ImportCSV returns; any exception other than ERecordRead leaves the test
    // and fails it.
    ADD_FAILURE() << "the failed look-up passed";
  } catch (const ERecordRead& error) {
    EXPECT_STREQ(error.what(), RecordReadErrorText);
  }
  // The look-up failure must leave no row behind, not even one for the valid line.
  EXPECT_TRUE(Rows(QStringLiteral("SELECT ID FROM MO WHERE Name LIKE :('%") + tag + QStringLiteral("'):")).empty());
}

TEST_F(CsvImportTest, ABadValueOrAMissingFileSendsNothing) {
  const QString tag = Unique(QString());
  // The first line is valid; the second has a non-boolean Actual. The empty query below shows the
  // good line is not sent either.
  const QString mos = QStringLiteral("Name;FullName;Address;Region;Login;Actual\r\nГБ ХОРОШАЯ ") + tag +
                      QStringLiteral(";;;;;1\r\nГБ ПЛОХАЯ ") + tag + QStringLiteral(";;;;;может быть\r\n");
  EXPECT_THROW(ImportCSV<TSQLMO>(Admin(), WriteDataFile(ToWindows1251(mos)), false, 100, QStringLiteral("Name")),
               EConvertError);
  EXPECT_TRUE(Rows(QStringLiteral("SELECT ID FROM MO WHERE Name LIKE :('%") + tag + QStringLiteral("'):")).empty());

  const QString good = Unique(QStringLiteral("ORVL"));
  // Each bad line follows a good one for logon `good`. The bad lines are a group that is not a
  // number, a last field of 7, and a line of only four fields.
  for (const QString& badLine : {QStringLiteral("Б;ORVBAD;x;abc;1;1"), QStringLiteral("Б;ORVBAD;x;3;1;7"),
                                 QStringLiteral("Б;ORVBAD;x;3")}) {
    SCOPED_TRACE(badLine.toStdString());
    const QString logins = QStringLiteral("header\r\nА;") + good + QStringLiteral(";x;3;1;1\r\n") + badLine;
    EXPECT_THROW(ImportLogins(WriteDataFile(ToWindows1251(logins))), EConvertError);
    // The good line's account must not exist after the failed import.
    EXPECT_TRUE(Rows(QStringLiteral("SELECT ID FROM AuthUser WHERE LogonName = :('") + good + QStringLiteral("'):")).empty());
  }

  // A file that does not exist raises EFOpenError from both importers.
  EXPECT_THROW(ImportLogins(QStringLiteral("no-such-file.csv")), EFOpenError);
  EXPECT_THROW(ImportCSV<TSQLMO>(Admin(), QStringLiteral("no-such-file.csv"), false, 100, QStringLiteral("Name")),
               EFOpenError);
}

}  // namespace
