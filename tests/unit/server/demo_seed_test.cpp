/*
 * Checks that SeedDemoData fills a freshly prepared database with thirty cases for every year from
 * 2015 to the current UTC year, and that a second call adds nothing and returns false.
 */
#include <gtest/gtest.h>

#include <string>

#include "database.h"
#include "demo_seed.h"
#include "schema_setup.h"
#include "utc_clock.h"

namespace {

TEST(DemoSeed, EveryYearFrom2015ToTheCurrentOneHoldsThirtyCases) {
  Database db(":memory:");
  PrepareDatabase(db, "admin");
  ASSERT_TRUE(SeedDemoData(db));
  const int currentYear = UtcNowParts().Year;
  Statement count = db.Prepare("SELECT count(*) FROM Recs WHERE substr(DateNapad, 1, 4) = ?");
  for (int year = 2015; year <= currentYear; ++year) {
    count.Bind(1, std::to_string(year));
    ASSERT_TRUE(count.Step());
    EXPECT_EQ(count.ColumnInteger(0), 30) << year;
    // Reset lets the one prepared statement be bound and stepped again for the next year.
    count.Reset();
  }
}

TEST(DemoSeed, IsAddedOnlyToADatabaseWithoutMOs) {
  Database db(":memory:");
  PrepareDatabase(db, "admin");
  ASSERT_TRUE(SeedDemoData(db));
  EXPECT_FALSE(SeedDemoData(db));
}

}  // namespace
