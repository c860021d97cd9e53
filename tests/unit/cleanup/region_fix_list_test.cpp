/*
 * Pins the shape of RegionFixList, a sequence of variant-to-canonical entries. The tests check how
 * many entries there are and that each variant has one canonical. They check that no variant is
 * another entry's canonical, how canonicals are spelt, and how the list is ordered into runs. They
 * also cover the characters and blanks of variants and the demo spellings. Runs groups consecutive
 * entries that share a canonical, and Foreign marks canonicals starting with '!'; both helpers
 * read the list in its stored order.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <algorithm>
#include <QSet>
#include <QString>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "ui/cleanup/region_fix_list.h"

namespace {

// One maximal stretch of consecutive list entries with the same canonical, and how many entries it
// holds.
struct CanonicalRun {
  QString Canonical;
  int Size = 0;
};

// Starts a new run whenever the canonical differs from the previous entry's, so canonicals X, X,
// Y, X give runs X(2), Y(1), X(1); a canonical split across the list yields several runs.
std::vector<CanonicalRun> Runs() {
  std::vector<CanonicalRun> runs;
  for (const RegionFix& fix : RegionFixList()) {
    const QString canonical = fix.Canonical.toString();
    if (runs.empty() || runs.back().Canonical != canonical) runs.push_back({canonical, 0});
    ++runs.back().Size;
  }
  return runs;
}

// A leading '!' marks a canonical of a place outside the region.
bool Foreign(const QString& canonical) { return canonical.startsWith(u'!'); }

TEST(RegionFixList, EntriesRepeatedAndSelfMapped) {
  const auto fixes = RegionFixList();
  // 373 entries but 369 distinct pairs and 369 distinct variants: four entries repeat an earlier
  // pair exactly, two of them directly after their twin.
  EXPECT_EQ(fixes.size(), 373u);

  std::set<std::pair<QString, QString>> pairs;
  std::map<QString, QSet<QString>> canonicalsOfVariant;
  int repeatedDirectlyAfter = 0;
  int selfMapped = 0;
  for (size_t i = 0; i < fixes.size(); ++i) {
    const QString variant = fixes[i].Variant.toString();
    const QString canonical = fixes[i].Canonical.toString();
    pairs.emplace(variant, canonical);
    canonicalsOfVariant[variant].insert(canonical);
    if (i > 0 && fixes[i].Variant == fixes[i - 1].Variant) ++repeatedDirectlyAfter;
  }
  // Counted over distinct pairs, so a repeated self-mapped entry counts once.
  for (const auto& [variant, canonical] : pairs) selfMapped += variant == canonical ? 1 : 0;
  EXPECT_EQ(pairs.size(), 369u);
  EXPECT_EQ(canonicalsOfVariant.size(), 369u);
  // Every variant maps to a single canonical, so the list reads as a function from variant to
  // canonical.
  for (const auto& [variant, canonicals] : canonicalsOfVariant) {
    EXPECT_EQ(canonicals.size(), 1) << variant.toStdString();
  }
  EXPECT_EQ(repeatedDirectlyAfter, 2);
  EXPECT_EQ(selfMapped, 4);
}

// If no changed variant is itself a canonical, a value mapped once is never matched again by
// another changing entry, so one pass over the list is enough.
TEST(RegionFixList, NoStatementFeedsAnother) {
  QSet<QString> canonicals;
  for (const RegionFix& fix : RegionFixList()) canonicals.insert(fix.Canonical.toString());
  for (const RegionFix& fix : RegionFixList()) {
    // Self-mapped entries are skipped, since their variant is a canonical by definition.
    if (fix.Variant == fix.Canonical) continue;
    EXPECT_FALSE(canonicals.contains(fix.Variant.toString())) << fix.Variant.toString().toStdString();
  }
}

// Expects 41 distinct canonicals, 26 of them the region's own; each has between 1 and 42 entries
// in all.
TEST(RegionFixList, CanonicalValuesAndRuns) {
  std::map<QString, int> entries;
  std::map<QString, int> runsOf;
  for (const CanonicalRun& run : Runs()) {
    entries[run.Canonical] += run.Size;
    ++runsOf[run.Canonical];
  }
  EXPECT_EQ(entries.size(), 41u);

  // Own canonicals are 5 to 22 capital Cyrillic letters; foreign ones are '!' and Cyrillic words
  // joined by single spaces.
  const QRegularExpression own(QStringLiteral("^[А-ЯЁ]{5,22}$"));
  const QRegularExpression foreign(QStringLiteral("^![А-ЯЁ]+( [А-ЯЁ]+)*$"));
  int ownCount = 0;
  for (const auto& [canonical, count] : entries) {
    SCOPED_TRACE(canonical.toStdString());
    // For foreign names the '!' counts toward the 5 to 22 bound.
    EXPECT_GE(canonical.size(), 5);
    EXPECT_LE(canonical.size(), 22);
    EXPECT_TRUE(Foreign(canonical) ? foreign.match(canonical).hasMatch() : own.match(canonical).hasMatch());
    ownCount += Foreign(canonical) ? 0 : 1;
  }
  EXPECT_EQ(ownCount, 26);
  std::vector<int> counts;
  for (const auto& [canonical, count] : entries) counts.push_back(count);
  EXPECT_EQ(*std::min_element(counts.begin(), counts.end()), 1);
  EXPECT_EQ(*std::max_element(counts.begin(), counts.end()), 42);

  const std::vector<CanonicalRun> runs = Runs();
  // 48 runs over 41 canonicals means 7 extra runs from split canonicals, matching the splits
  // below: own {2} adds 1 and foreign {2, 3, 4} adds 1 + 2 + 3 = 6.
  EXPECT_EQ(runs.size(), 48u);
  // The region's own values come first, then the places outside it.
  int ownRuns = 0;
  int ownEntries = 0;
  // 27 own runs for 26 own canonicals is the one own split; 310 own entries leave 63 foreign
  // entries of the 373.
  for (const CanonicalRun& run : runs) {
    if (Foreign(run.Canonical)) break;
    ++ownRuns;
    ownEntries += run.Size;
  }
  EXPECT_EQ(ownRuns, 27);
  EXPECT_EQ(ownEntries, 310);
  // Once a foreign run appears, every later run must be foreign too.
  for (size_t i = static_cast<size_t>(ownRuns); i < runs.size(); ++i) EXPECT_TRUE(Foreign(runs[i].Canonical));

  std::multiset<int> ownSplits;
  std::multiset<int> foreignSplits;
  // Only canonicals split into more than one run are recorded, by their run count.
  for (const auto& [canonical, count] : runsOf) {
    if (count > 1) (Foreign(canonical) ? foreignSplits : ownSplits).insert(count);
  }
  EXPECT_EQ(ownSplits, (std::multiset<int>{2}));
  EXPECT_EQ(foreignSplits, (std::multiset<int>{2, 3, 4}));
}

// Variants keep their blanks, so leading (14), trailing (43) and doubled (10) spaces are matched
// literally; lengths run from 1 to 28 characters.
TEST(RegionFixList, VariantsWithTheirBlanks) {
  QSet<QString> variants;
  for (const RegionFix& fix : RegionFixList()) variants.insert(fix.Variant.toString());
  // Capital Cyrillic, digits, space, dot, comma and hyphen; the hyphen is escaped inside the
  // class.
  const QRegularExpression allowed(QStringLiteral("^[А-ЯЁ0-9 .,\\-]+$"));
  int leading = 0;
  int trailing = 0;
  int doubled = 0;
  int shortest = 100;
  int longest = 0;
  for (const QString& variant : variants) {
    EXPECT_TRUE(allowed.match(variant).hasMatch()) << variant.toStdString();
    leading += variant.startsWith(u' ') ? 1 : 0;
    trailing += variant.endsWith(u' ') ? 1 : 0;
    doubled += variant.contains(QStringLiteral("  ")) ? 1 : 0;
    shortest = std::min(shortest, int(variant.size()));
    longest = std::max(longest, int(variant.size()));
  }
  EXPECT_EQ(leading, 14);
  EXPECT_EQ(trailing, 43);
  EXPECT_EQ(doubled, 10);
  EXPECT_EQ(shortest, 1);
  EXPECT_EQ(longest, 28);
}

TEST(RegionFixList, CoversTheDemoSpellings) {
  std::map<QString, QString> canonicalOf;
  // Later entries overwrite earlier ones, which is harmless because each variant has only one
  // canonical.
  for (const RegionFix& fix : RegionFixList()) canonicalOf[fix.Variant.toString()] = fix.Canonical.toString();
  const std::vector<std::pair<QString, QString>> spellings{
      {QStringLiteral("ЗАРЕЧНЫЙ Р-Н"), QStringLiteral("ЗАРЕЧНЫЙ")},
      {QStringLiteral("ЗАРЕЧНЫЙ Г."), QStringLiteral("ЗАРЕЧНЫЙ")},
      {QStringLiteral("ЛЕСНОЙ РАЙОН"), QStringLiteral("ЛЕСНОЙ")},
      {QStringLiteral(" ПРИОЗЕРНЫЙ"), QStringLiteral("ПРИОЗЕРНЫЙ")},
  };
  for (const auto& [variant, canonical] : spellings) {
    ASSERT_TRUE(canonicalOf.contains(variant)) << variant.toStdString();
    EXPECT_EQ(canonicalOf[variant], canonical);
  }
  QSet<QString> canonicals;
  for (const RegionFix& fix : RegionFixList()) canonicals.insert(fix.Canonical.toString());
  // The four districts must appear as canonical values, not just as targets of the spellings
  // above.
  for (const char16_t* district : {u"ЗАРЕЧНЫЙ", u"ЛЕСНОЙ", u"ПРИОЗЕРНЫЙ", u"СЕВЕРНЫЙ"}) {
    EXPECT_TRUE(canonicals.contains(QString::fromUtf16(district)));
  }
}

}  // namespace
