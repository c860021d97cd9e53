/*
 * Checks that names holding one control character keep it through the server. The names are added
 * in a batch, read by SQL, retrieved one by one, written back in a batch and read again, and each
 * time must equal what was built.
 */
#include <gtest/gtest.h>

#include <vector>

#include "connected_test.h"
#include "records/record_types.h"

namespace {

constexpr int kTextLength = 40;

using ControlCharactersTest = ConnectedTest;

// Every control character at every place of a 40-character name: added, read back, written back
// as read and read again, each time as it was. The server refuses a text holding NUL.
TEST_F(ControlCharactersTest, EveryControlCharacterRoundTripsThroughTheServer) {
  // Opens the administrator's session before batches are built on Client().
  Admin();
  for (char16_t code = 0; code < 0x20; ++code) {
    SCOPED_TRACE(testing::Message() << "code " << int(code));
    std::vector<TSQLMestoUkusa> places(kTextLength);
    TSQLRestBatch adding(Client(), MestoUkusaTable(), kTextLength);
    for (int offset = 0; offset < kTextLength; ++offset) {
      places[offset].Name = QString(kTextLength, u'x');
      // For code 5 and offset 3, the name is "xxx", then U+0005, then 36 more 'x'; the 40 rows
      // cover every position.
      places[offset].Name[offset] = QChar(code);
      adding.Add(places[offset]);
    }
    std::vector<qint64> ids;
    const int status = Client().BatchSend(adding, &ids);
    // IDs are queued before the status is checked, so rows stored by a partly failed batch are
    // still removed.
    for (const qint64 id : ids) {
      if (id > 0) RemoveAtEnd(MestoUkusaTable(), id);
    }
    // A name holding NUL must be refused; the remaining checks are skipped for it.
    if (code == 0) {
      EXPECT_NE(status, 200);
      continue;
    }
    ASSERT_EQ(status, 200);
    ASSERT_EQ(ids.size(), size_t(kTextLength));
    QString idList;
    for (int offset = 0; offset < kTextLength; ++offset) {
      places[offset].ID = ids[offset];
      // The IDs are joined as "12,13,..." for one IN query. ORDER BY ID lines rows up with places
      // only while the batch hands out IDs in ascending order.
      idList += (offset ? QStringLiteral(",") : QString()) + QString::number(ids[offset]);
    }
    const QString select = QStringLiteral("SELECT Name FROM MestoUkusa WHERE ID IN (") + idList +
                           QStringLiteral(") ORDER BY ID");
    const auto expectNames = [&](const char* when) {
      const auto rows = Rows(select);
      ASSERT_EQ(rows.size(), size_t(kTextLength)) << when;
      for (int offset = 0; offset < kTextLength; ++offset) {
        EXPECT_EQ(rows[offset][0], places[offset].Name) << when << ", offset " << offset;
      }
    };
    expectNames("added");

    TSQLRestBatch writing(Client(), MestoUkusaTable(), kTextLength);
    for (TSQLMestoUkusa& place : places) {
      TSQLMestoUkusa read;
      ASSERT_TRUE(Client().Retrieve(place.ID, read));
      EXPECT_EQ(read.Name, place.Name);
      // The record written back is the one read, not the one built, so anything reading changed
      // would be stored and caught by the second check.
      writing.Update(read);
    }
    std::vector<qint64> results;
    ASSERT_EQ(Client().BatchSend(writing, &results), 200);
    // Each update reports its own status, and all 40 must be 200.
    EXPECT_EQ(results, std::vector<qint64>(kTextLength, 200));
    expectNames("written back");
  }
}

}  // namespace
