/*
 * Checks the two per-district reports, 12 and 13, against a fixture of cases spread over three
 * districts. Report 12 lists places with their counts in cells of several lines, and report 13
 * counts cases with SUM formulas for rows and columns. Each test builds a report through
 * BuildStatReport, reopens the saved file with WrittenWorkbook and asserts values, formulas,
 * borders and alignment cell by cell. SetUp adds every case and logs in, so each test starts from
 * the same data. The refusal test swaps the connection's REST client for one whose transport
 * refuses one district's select, then logs in again through it.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "platform/rest/curl_transport.h"
#include "records/connection.h"
#include "reports/regional_breakdowns.h"
#include "reports/report_error.h"
#include "reports/report_names.h"
#include "reports/spreadsheet_helpers.h"
#include "records/query_conditions.h"
#include "report_test.h"
#include "written_workbook.h"

namespace {

const TDateTime MayBegin = At(2024, 5, 1);
const TDateTime MayEnd = At(2024, 5, 31);
const TDateTime EnteredInMay = At(2024, 5, 2, 9, 0);
const QString Zarechny = QStringLiteral("Заречный");
const QString LesnoyBor = QStringLiteral("Лесной \"Бор\"");
const QString Pribrezhny = QStringLiteral("Прибрежный");

// Fixed person data around the given place; DateObr is the bite moment with its fraction of a day
// dropped, so 10 May 12:00 gives 10 May 00:00.
TSQLRecs Place(const QString& district, int kind, const QString& locality, const QString& street,
               const QString& placeName, TDateTime bitten = At(2024, 5, 10, 12, 0)) {
  TSQLRecs record;
  record.Fam = QStringLiteral("Житель");
  record.Sex = SexFemale;
  record.Dr = At(1970, 1, 1);
  record.DateNapad = bitten;
  record.DateObr = std::floor(bitten);
  record.MestoUkusa = kind;
  record.UkusRegion = district;
  record.UkusLocality = locality;
  record.UkusStreet = street;
  record.MestoName = placeName;
  return record;
}

// Three districts: kinds sharing a column, a place by street, name or locality, a case without
// a kind, a kind above 16, and cases of another MO or outside the period that do not count.
class RegionalBreakdownsTest : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    // Street and place name both set: report 12 shows the trimmed street, so B3 reads "Лесная - 2"
    // and "Сад" never appears.
    for (int i = 0; i < 2; ++i)
      AddCase(Place(Zarechny, 1, QStringLiteral("Сосновка"), QStringLiteral(" Лесная "), QStringLiteral("Сад")), userMO_,
              EnteredInMay);
    // No street, so the trimmed place name stands instead, giving "Дачи - 1"; kind 2 shares column
    // B with kind 1.
    AddCase(Place(Zarechny, 2, QStringLiteral("Дубки"), QString(), QStringLiteral(" Дачи ")), userMO_, EnteredInMay);
    // Neither street nor place name, so the trimmed locality "Город" stands, in column D.
    AddCase(Place(Zarechny, 6, QStringLiteral(" Город "), QString(), QString()), userMO_, EnteredInMay);
    // Kind 0, a case without a kind: B3 counts 3 in report 13, so this case is not among them.
    AddCase(Place(Zarechny, 0, QStringLiteral("Нигде"), QStringLiteral("Пустая"), QString()), userMO_, EnteredInMay);
    // The same place in another MO and, next, a bite on 1 June: neither falls in the user's May
    // period, so "Лесная" stays at 2.
    AddCase(Place(Zarechny, 1, QStringLiteral("Сосновка"), QStringLiteral("Лесная"), QString()), otherMO_, EnteredInMay);
    AddCase(Place(Zarechny, 1, QStringLiteral("Сосновка"), QStringLiteral("Лесная"), QString(), At(2024, 6, 1)),
            userMO_, EnteredInMay);
    // The district name holds double quotes; kinds 9 and 10 share column N, and kind 14 lands in
    // O.
    AddCase(Place(LesnoyBor, 9, QStringLiteral("Бор"), QString(), QStringLiteral("Турбаза")), userMO_, EnteredInMay);
    AddCase(Place(LesnoyBor, 10, QStringLiteral("Опушка"), QStringLiteral("Сосновая"), QString()), userMO_,
            EnteredInMay);
    AddCase(Place(LesnoyBor, 14, QStringLiteral("Бор"), QString(), QString()), userMO_, EnteredInMay);
    for (int i = 0; i < 3; ++i)
      AddCase(Place(Pribrezhny, 3, QStringLiteral("Берег"), QStringLiteral("Набережная"), QString()), userMO_,
              EnteredInMay);
    // Kind 17, above 16, lands in column R.
    AddCase(Place(Pribrezhny, 17, QStringLiteral("Берег"), QString(), QStringLiteral("Пляж")), userMO_, EnteredInMay);
    LogInAsUser();
  }

  // Builds one statistics report by bite date over the given period and returns the name of the
  // file it saved.
  static QString Build(int report, TDateTime begin, TDateTime end) {
    QString fileName;
    BuildStatReport(false, report, PeriodByBiteDate, begin, end, fileName);
    return fileName;
  }

  // The lines of a report 12 cell, each of which ended in a line feed.
  static std::multiset<QString> Lines(const WrittenCell& cell) {
    // Every line ends in a line feed, so the text has a trailing one: it is checked, chopped and
    // the rest split, e.g. "Лесная - 2\nДачи - 1\n" gives two lines; a multiset, as their order in
    // the cell is not asserted.
    QString text = cell.Value.toString();
    EXPECT_TRUE(text.endsWith(u'\n')) << text.toStdString();
    text.chop(1);
    const QStringList lines = text.split(u'\n');
    return {lines.begin(), lines.end()};
  }
};

TEST_F(RegionalBreakdownsTest, PlacesByDistrictWithTheirCounts) {
  const QString fileName = Build(12, MayBegin, MayEnd);
  ASSERT_EQ(fileName, OutputFileName(StatReportName(12)));
  WrittenWorkbook book(fileName);
  ASSERT_TRUE(book.ok()) << book.error().toStdString();
  // Two heading rows, then one row per district in ascending order: З, Л, П give rows 3 to 5.
  EXPECT_EQ(book.LastRow(), 5);
  EXPECT_EQ(book.Cell("A3").Value, QVariant(Zarechny));
  EXPECT_EQ(book.Cell("A4").Value, QVariant(LesnoyBor));
  EXPECT_EQ(book.Cell("A5").Value, QVariant(Pribrezhny));
  EXPECT_EQ(Lines(book.Cell("B3")), (std::multiset<QString>{"Лесная - 2", "Дачи - 1"}));
  EXPECT_EQ(Lines(book.Cell("D3")), (std::multiset<QString>{"Город - 1"}));
  EXPECT_EQ(Lines(book.Cell("N4")), (std::multiset<QString>{"Турбаза - 1", "Сосновая - 1"}));
  EXPECT_EQ(Lines(book.Cell("O4")), (std::multiset<QString>{"Бор - 1"}));
  EXPECT_EQ(Lines(book.Cell("C5")), (std::multiset<QString>{"Набережная - 3"}));
  EXPECT_EQ(Lines(book.Cell("R5")), (std::multiset<QString>{"Пляж - 1"}));
  EXPECT_TRUE(book.Cell("B3").Wrap);
  // Columns of kinds a district has no case of stay empty, not zero.
  for (const char* empty : {"C3", "E3", "K3", "L3", "B4", "B5", "P5", "Q5"})
    EXPECT_FALSE(book.Cell(empty).Value.isValid()) << empty;
  // Borders over rows 2 to 5 and columns A to R.
  for (int row = 2; row <= 5; ++row)
    for (int column = 1; column <= 18; ++column)
      EXPECT_EQ(book.Cell(row, column).Borders, (std::array<int, 4>{1, 1, 1, 1})) << row << " " << column;
  // Column S, one past the used width, has no border at index 2.
  EXPECT_EQ(book.Cell(5, 19).Borders[2], 0);
}

TEST_F(RegionalBreakdownsTest, CountsByDistrictWithTotals) {
  const QString fileName = Build(13, MayBegin, MayEnd);
  ASSERT_EQ(fileName, OutputFileName(StatReportName(13)));
  WrittenWorkbook book(fileName);
  ASSERT_TRUE(book.ok()) << book.error().toStdString();
  // Row 6 is the totals row below the three districts.
  EXPECT_EQ(book.LastRow(), 6);
  const struct {
    const char* cell;
    double count;
  } counts[] = {{"B3", 3}, {"D3", 1}, {"N4", 2}, {"O4", 1}, {"C5", 3}, {"R5", 1}};
  for (const auto& c : counts) EXPECT_EQ(book.Cell(c.cell).Value, QVariant(c.count)) << c.cell;
  EXPECT_EQ(book.Cell("A3").Value, QVariant(Zarechny));
  for (const char* empty : {"C3", "K3", "L3", "B4", "Q5", "P6"}) EXPECT_FALSE(book.Cell(empty).Value.isValid()) << empty;

  // The column totals cover B to O only; P holds the row totals, and P6 is asserted empty.
  for (int column = 2; column <= 15; ++column) {
    const QString letters = GetColumnLetters(column);
    const WrittenCell total = book.Cell(6, column);
    EXPECT_EQ(total.Formula, ("=SUM(" + letters + "3:" + letters + "5)").toStdString());
    EXPECT_TRUE(total.Bold);
  }
  // Each row total sums B to O, e.g. row 3 gives =SUM(B3:O3).
  for (int row = 3; row <= 5; ++row) {
    const WrittenCell total = book.Cell(row, 16);
    EXPECT_EQ(total.Formula, "=SUM(B" + std::to_string(row) + ":O" + std::to_string(row) + ")");
    EXPECT_TRUE(total.Bold);
  }
  EXPECT_EQ(book.Cell("P2").Value, QVariant("Итого"));
  EXPECT_EQ(book.Cell("A6").Value, QVariant("Итого"));
  // Borders over rows 1 to 6 and columns A to S (one past the used width, R); centred from B2.
  for (int row = 1; row <= 6; ++row)
    for (int column = 1; column <= 19; ++column) {
      const WrittenCell cell = book.Cell(row, column);
      EXPECT_EQ(cell.Borders, (std::array<int, 4>{1, 1, 1, 1})) << row << " " << column;
      if (row >= 2 && column >= 2) {
        EXPECT_EQ(cell.Horizontal, 2) << row << " " << column;
        EXPECT_EQ(cell.Vertical, 1) << row << " " << column;
        EXPECT_TRUE(cell.Wrap) << row << " " << column;
      }
    }
  // Column A, with the district names, is not centred.
  EXPECT_NE(book.Cell("A3").Horizontal, 2);
}

// District names reach the per-district select as values: quotes, a column's name and a
// crafted condition select exactly the cases of that district.
TEST_F(RegionalBreakdownsTest, DistrictNamesAreValuesOfTheSelect) {
  // Quotes of both kinds, a name equal to the Comment column's, and two strings shaped as
  // always-true conditions; each gets one kind 5 case whose comment repeats its name.
  const QString names[] = {LesnoyBor, QStringLiteral("Comment"), QStringLiteral("O'Brien"),
                           QStringLiteral("x\" OR \"1\"=\"1"), QStringLiteral("x' OR '1'='1")};
  for (const QString& name : names) {
    TSQLRecs record = Place(name, 5, QStringLiteral("Село"), QString(), QString());
    record.Comment = name;
    AddCase(record, userMO_, EnteredInMay);
  }
  LogInAsUser();
  for (const QString& name : names) {
    // Per kind of place: the fixture's three cases of that district beside this one.
    std::map<QString, int> counts;
    // The select's rows are (kind, count) and are summed per kind, so repeated kinds add up.
    for (const auto& row : Rows(DistrictCountsSQL(PeriodByBiteDate, MayBegin, MayEnd, name))) counts[row[0]] += row[1].toInt();
    // Only Lesnoy Bor has fixture cases (kinds 9, 10, 14); every other name must match its own
    // single case and nothing more.
    const std::map<QString, int> expected =
        name == LesnoyBor ? std::map<QString, int>{{"5", 1}, {"9", 1}, {"10", 1}, {"14", 1}}
                          : std::map<QString, int>{{"5", 1}};
    EXPECT_EQ(counts, expected) << name.toStdString();
  }
}

// Passes every request to the server but the list query of one district (named in its
// condition), which it answers with the server's refusal.
class DistrictRefusingTransport : public HttpTransport {
 public:
  // Owns the real transport and forwards every other request to it.
  explicit DistrictRefusingTransport(std::unique_ptr<HttpTransport> inner) : inner_(std::move(inner)) {}
  HttpResponse Request(const HttpRequest& request) override {
    // The district select goes as a GET whose body carries the condition on UkusRegion and the
    // UTF-8 bytes of "Лесной"; requests without both pass through.
    if (request.Method == HttpMethod::Get && request.Body.find(" UkusRegion = ") != std::string::npos &&
        request.Body.find("Лесной") != std::string::npos) {
      HttpResponse refusal;
      refusal.Status = 400;
      // Status and body in the server's error shape, so the client reads it as a refused request.
      refusal.Body = R"({"errorCode":400,"errorText":"refused"})";
      return refusal;
    }
    return inner_->Request(request);
  }

 private:
  std::unique_ptr<HttpTransport> inner_;
};

// The list of districts comes, one district's select is refused: an error that names the report
// and the district, and no file, however many districts came before it.
TEST_F(RegionalBreakdownsTest, ARefusedDistrictSelectLeavesNoFile) {
  const RunningServer& server = SharedServer();
  // The client is rebuilt around the refusing transport, which wraps a curl transport to the
  // shared server; the login that follows runs through it.
  Connection().RestClient = std::make_unique<TSQLRestClientURI>(
      *Connection().RestModel,
      std::make_unique<DistrictRefusingTransport>(std::make_unique<CurlTransport>(
          server.Host(), std::to_string(server.Port()), ConnectionTimeouts(0))));
  LogInAsUser();
  // Заречный sorts before Лесной "Бор", so one district's select has already passed when the
  // refusal comes.
  for (int report : {12, 13}) {
    SCOPED_TRACE(report);
    try {
      Build(report, MayBegin, MayEnd);
      ADD_FAILURE() << "the refused select passed";
    } catch (const EReportError& error) {
      const QString text = QString::fromUtf8(error.what());
      EXPECT_TRUE(text.contains(StatReportName(report))) << text.toStdString();
      EXPECT_TRUE(text.contains(LesnoyBor)) << text.toStdString();
    }
    // Even with rows gathered before the refusal, no file is left.
    EXPECT_EQ(ExportedFiles(), QStringList());
  }
}

TEST_F(RegionalBreakdownsTest, Outcomes) {
  for (int report : {12, 13}) {
    // Each report is passed to ExpectOutcomes with a builder that takes the period.
    ExpectOutcomes(
        StatReportName(report), [report](TDateTime begin, TDateTime end) { return Build(report, begin, end); },
        MayBegin, MayEnd, false);
  }
}

}  // namespace
