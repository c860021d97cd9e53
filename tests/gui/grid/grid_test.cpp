/*
 * Google tests of DrawGrid fed from a TSQLTableJSON through TSQLTableToGrid. They cover cell and
 * date texts, sorting by header click, arrow keys and the query's ORDER BY, the selected row after
 * a sort, typed keys routed to the key handler, column widths, empty and null tables, hints, the
 * background hook and header title elision. Each test builds its own GridFixture, which parses the
 * three-row list, shows a 500 by 200 grid, and binds and sizes the adapter, so no test sees
 * another's sort or widths.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QImage>
#include <QTest>
#include <QStyleOptionHeader>
#include <QToolTip>
#include <memory>
#include <string>
#include <vector>

#include "event_waits.h"
#include "platform/grid/draw_grid.h"
#include "platform/grid/grid_header.h"
#include "platform/grid/table_to_grid.h"
#include "platform/rest/result_table.h"

namespace {

// Three rows whose Qty values 10, 9 and 100 sort differently as numbers than as text. One
// DateNapad value has no time of day.
const std::string kList =
    R"({"fieldCount":5,"values":["id","Fam","Qty","DateNapad","Flag",)"
    R"(1,"Петров",10,"2024-05-01T10:20:00","Н",)"
    R"(2,"Алексеев",9,"2024-04-30","Д",)"
    R"(3,"Сидоров",100,"2023-01-15T08:00:00","Н"],"rowCount":3})";

struct GridFixture {
  // Members are destroyed in reverse order: the grid goes first and takes its child adapter with
  // it, before the table the adapter is bound to is freed.
  std::unique_ptr<TSQLTableJSON> table = TSQLTableJSON::Parse(kList);
  DrawGrid grid;
  TSQLTableToGrid* adapter = new TSQLTableToGrid(&grid);

  GridFixture() {
    grid.resize(500, 200);
    grid.show();
    adapter->Bind(table.get());
    adapter->Resize();
  }

  // Reads column 0 of the table itself, rows 1 to RowCount, so it shows the order that sorting
  // leaves in the table rather than in the view.
  std::vector<int> Ids() const {
    std::vector<int> ids;
    for (int row = 1; row <= table->RowCount(); ++row) ids.push_back(static_cast<int>(table->GetAsInt64(row, 0)));
    return ids;
  }

  // Centre of a header section in the header viewport's coordinates, where QTest::mouseClick must
  // aim.
  QPoint HeaderCentre(int column) const {
    const QHeaderView* header = grid.horizontalHeader();
    return {header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2};
  }
};

TEST(Grid, ShowsTableRowsUnderTheHeaderWithDateTexts) {
  GridFixture f;
  f.adapter->SetCustomFormat(3, QStringLiteral("dd.MM.yyyy hh:mm"));
  ASSERT_EQ(f.grid.model()->rowCount(), 3);
  // The grid counts its header row, so 3 model rows give 4 grid rows.
  EXPECT_EQ(f.grid.RowCount(), 4) << "header row counted";
  EXPECT_EQ(f.grid.model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Fam"));
  EXPECT_EQ(f.grid.model()->index(0, 1).data().toString(), QStringLiteral("Петров"));
  // Model row 1 is the row dated 2024-04-30 with no time, which the custom format shows as
  // midnight.
  EXPECT_EQ(f.grid.model()->index(1, 3).data().toString(), QStringLiteral("30.04.2024 00:00"));
  f.adapter->SetCustomFormat(3, {});
  auto* model = f.adapter->Model();
  // The format is cleared on the adapter and set on the model directly. DefaultText takes the
  // 1-based table row, so row 2 is the same record that model index row 1 shows.
  model->SetCustomFormat(3, QStringLiteral("dd.MM.yyyy"));
  EXPECT_EQ(model->index(0, 3).data().toString(), QStringLiteral("01.05.2024"));
  EXPECT_EQ(model->DefaultText(3, 2), QStringLiteral("30.04.2024")) << "no time of day: the date alone";
}

TEST(Grid, DefaultDateTextAddsTheTimeOnlyWhenThereIsOne) {
  GridFixture f;
  // Row 1 carries a time, so its default text adds hours, minutes and seconds; row 2 has none and
  // stays a bare date.
  EXPECT_EQ(f.adapter->Model()->DefaultText(3, 1), QStringLiteral("01.05.2024 10:20:00"));
  EXPECT_EQ(f.adapter->Model()->DefaultText(3, 2), QStringLiteral("30.04.2024"));
}

TEST(Grid, HeaderClicksAndArrowKeysSortTheTableItself) {
  GridFixture f;
  struct Step {
    const char* action;
    int column;  // header clicked, or -1 Left, -2 Right
    std::vector<int> ids;
    bool ascending;
  };
  // Fam ascending gives the order 2, 1, 3 by surname, and the second click reverses it. Right
  // moves the sort to Qty, giving 9, 10, 100, then to DateNapad, where the 2023 row comes first.
  // Left returns to Qty, ascending again.
  const std::vector<Step> steps{
      {"click Fam", 1, {2, 1, 3}, true},
      {"click Fam again", 1, {3, 1, 2}, false},
      {"Right: Qty", -2, {2, 1, 3}, true},  // 9 < 10 < 100 as numbers
      {"Right: DateNapad", -2, {3, 2, 1}, true},
      {"Left: Qty", -1, {2, 1, 3}, true},
  };
  f.grid.setFocus();
  for (const Step& step : steps) {
    if (step.column >= 0) {
      QTest::mouseClick(f.grid.horizontalHeader()->viewport(), Qt::LeftButton, {}, f.HeaderCentre(step.column));
    } else {
      QTest::keyClick(&f.grid, step.column == -1 ? Qt::Key_Left : Qt::Key_Right);
    }
    EXPECT_EQ(f.Ids(), step.ids) << step.action;
    EXPECT_EQ(f.adapter->SortAscending(), step.ascending) << step.action;
    EXPECT_EQ(f.grid.horizontalHeader()->sortIndicatorSection(), f.adapter->SortColumn()) << step.action;
    // The view's first row shows the id the sorted table has first, so the model reads the table
    // in place.
    EXPECT_EQ(f.grid.model()->index(0, 0).data().toString(), QString::number(step.ids[0])) << step.action;
  }
}

TEST(Grid, SortKeepsTheSelectedRowNumber) {
  GridFixture f;
  // Grid row 2 is the second data row. After the ascending sort by Fam the row number stays 2, and
  // the record there changes to the one named in the check below.
  f.grid.SetRow(2);
  f.adapter->SortChange(1);
  EXPECT_EQ(f.grid.Row(), 2);
  EXPECT_EQ(f.table->GetString(f.grid.Row(), 1), QStringLiteral("Петров")) << "the row shows the sorted table's row";
}

TEST(Grid, TypedCharactersGoToTheHandlerNotToAKeyboardSearch) {
  GridFixture f;
  std::vector<ushort> keys;
  f.grid.SetOnKeyPress([&](QChar& key) { keys.push_back(key.unicode()); });
  f.grid.SetRow(1);
  f.grid.setFocus();
  // A Cyrillic and a Latin character with no key code, then Backspace and Ctrl+B. The handler
  // receives them as the characters themselves and as control codes 8 and 2.
  for (const QChar c : QStringLiteral("Сa")) QTest::sendKeyEvent(QTest::Click, &f.grid, Qt::Key_unknown, QString(c), {});
  QTest::keyClick(&f.grid, Qt::Key_Backspace);
  QTest::sendKeyEvent(QTest::Click, &f.grid, Qt::Key_B, QString(QChar(2)), Qt::ControlModifier);
  EXPECT_EQ(keys, (std::vector<ushort>{u'С', u'a', 8, 2}));
  EXPECT_EQ(f.grid.Row(), 1) << "a keyboard search would have moved to Сидоров";
}

TEST(Grid, WidthsFollowMeanLengthsAndSizeZeroHides) {
  GridFixture f;
  // Resize follows the type change so the widths are shared out again, with Flag's size 0 hiding
  // column 4.
  f.table->SetFieldType("Flag", SqlFieldType::Text, 0);
  f.adapter->Resize();
  const int width = f.grid.viewport()->width();
  int total = 0;
  for (int column = 0; column < 5; ++column) total += f.grid.columnWidth(column);
  EXPECT_EQ(total, width);
  EXPECT_EQ(f.grid.columnWidth(4), 0);
  EXPECT_EQ(f.grid.horizontalHeader()->sectionResizeMode(1), QHeaderView::Interactive);
  // id 4, Fam 7 (mean of 6, 8 and 7), Qty 4, DateNapad 8 of 23
  EXPECT_NEAR(f.grid.columnWidth(1), width * 7 / 23, 1);
  EXPECT_NEAR(f.grid.columnWidth(3), width * 8 / 23, 4) << "the widest takes the rounding remainder";
}

TEST(Grid, EmptyTableShowsOneEmptyRowAndNoTableKeepsTheHeader) {
  GridFixture f;
  auto empty = TSQLTableJSON::Parse(R"({"fieldCount":5,"values":["id","Fam","Qty","DateNapad","Flag"],"rowCount":0})");
  // An empty table still yields one blank model row, not zero rows.
  f.adapter->Bind(empty.get());
  EXPECT_EQ(f.grid.model()->rowCount(), 1);
  EXPECT_EQ(f.grid.model()->index(0, 1).data().toString(), QString());
  f.adapter->Bind(f.table.get());
  f.adapter->Resize();
  const int famWidth = f.grid.columnWidth(1);
  // With no table the model keeps the previous five columns and one row, and Resize leaves the
  // widths unchanged.
  f.adapter->Bind(nullptr);
  f.adapter->Resize();
  EXPECT_EQ(f.grid.columnWidth(1), famWidth) << "without a table the last shares stay";
  EXPECT_EQ(f.grid.model()->columnCount(), 5);
  EXPECT_EQ(f.grid.model()->rowCount(), 1);
  f.adapter->SortChange(1);  // nothing to sort, nothing fails
  // -1 means no sort column; SortChange on an empty binding sets none.
  EXPECT_EQ(f.adapter->SortColumn(), -1);
}

TEST(Grid, OrderByOfTheQueryMarksItsColumn) {
  struct Case {
    const char* sql;
    int column;
    bool ascending;
  };
  // The first ORDER BY term picks the column whose name matches it without regard to case. A
  // qualified name such as r.id matches none, and a query without ORDER BY marks no column; in
  // both cases ascending stays true.
  const std::vector<Case> cases{
      {"select ... ORDER BY fam DESC, im DESC", 1, false},
      {"select ... ORDER BY DateNapad ASC, fam ASC", 3, true},
      {"select ... ORDER BY r.id ASC", -1, true},
      {"select ...", -1, true},
  };
  for (const Case& c : cases) {
    GridFixture f;
    // Each case binds in a fresh fixture, so no earlier case's sort mark carries over.
    f.adapter->Bind(f.table.get(), QString::fromUtf8(c.sql));
    EXPECT_EQ(f.adapter->SortColumn(), c.column) << c.sql;
    EXPECT_EQ(f.grid.horizontalHeader()->isSortIndicatorShown(), c.column >= 0) << c.sql;
    if (c.column >= 0) {
      EXPECT_EQ(f.grid.horizontalHeader()->sortIndicatorSection(), c.column) << c.sql;
      EXPECT_EQ(f.adapter->SortAscending(), c.ascending) << c.sql;
    }
  }
  GridFixture f;
  f.adapter->Bind(f.table.get(), QStringLiteral(" ORDER BY fam ASC"));
  f.adapter->SortChange(1);
  // After ORDER BY fam ASC marks column 1, SortChange(1) sorts it descending: 3, 1, 2.
  EXPECT_EQ(f.Ids(), (std::vector<int>{3, 1, 2})) << "a click on the marked column reverses it";
}

TEST(Grid, HintsShowTheFullTextOnCtrlRightOrMiddleClickOnly) {
  GridFixture f;
  // The hook supplies text only for row 0, the header. For other rows it returns false, and the
  // hint falls back to the cell's own text.
  f.adapter->SetOnHintText([](const TSQLTableJSON*, int column, int row, QString& text) {
    if (row != 0) return false;
    text = QStringLiteral("Заголовок %1").arg(column);
    return true;
  });
  // Model row 1, column 1: the cell whose surname the cell cases expect.
  const QRect cell = f.grid.visualRect(f.grid.model()->index(1, 1));
  struct Case {
    const char* name;
    Qt::MouseButton button;
    Qt::KeyboardModifiers modifiers;
    bool header;
    QString hint;
  };
  const std::vector<Case> cases{
      {"plain left click", Qt::LeftButton, {}, false, {}},
      {"right click on a cell", Qt::RightButton, {}, false, QStringLiteral("Алексеев")},
      {"middle click on a cell", Qt::MiddleButton, {}, false, QStringLiteral("Алексеев")},
      {"Ctrl+click on a cell", Qt::LeftButton, Qt::ControlModifier, false, QStringLiteral("Алексеев")},
      {"right click on a header", Qt::RightButton, {}, true, QStringLiteral("Заголовок 1")},
  };
  for (const Case& c : cases) {
    // Hiding the tooltip and waiting until it is gone keeps one case's hint from passing for the
    // next.
    QToolTip::hideText();
    ASSERT_TRUE(WaitUntil([] { return !QToolTip::isVisible(); })) << c.name;
    QWidget* target = c.header ? f.grid.horizontalHeader()->viewport() : f.grid.viewport();
    QTest::mouseClick(target, c.button, c.modifiers, c.header ? f.HeaderCentre(1) : cell.center());
    EXPECT_EQ(QToolTip::isVisible() ? QToolTip::text() : QString(), c.hint) << c.name;
  }
  // The header right click showed a hint but left the table in its original order.
  EXPECT_EQ(f.Ids(), (std::vector<int>{1, 2, 3})) << "a hint click on a header does not sort";
}

TEST(Grid, DelegatePaintsTheHooksBackgroundByGridRow) {
  GridFixture f;
  // The hook gets the grid row, which counts the header, so grid row 2 is model row 1. The
  // selected branch is tested first and wins.
  f.adapter->SetOnDrawCellBackground([](int, int gridRow, bool selected, QColor& color) {
    if (selected) color = QColor(10, 20, 30);
    else if (gridRow == 2) color = QColor(250, 100, 100);
  });
  // Grid row 3 is model row 2, which becomes the selected row.
  f.grid.SetRow(3);
  QApplication::processEvents();
  const QImage image = f.grid.viewport()->grab().toImage();
  // Samples each row's colour in the Flag column, 2 pixels inside the cell's right edge at
  // mid-height.
  const auto colourAt = [&](int viewRow) {
    const QRect cell = f.grid.visualRect(f.grid.model()->index(viewRow, 4));
    return QColor(image.pixel(cell.right() - 2, cell.center().y())).rgb();
  };
  EXPECT_EQ(colourAt(1), QColor(250, 100, 100).rgb());
  EXPECT_EQ(colourAt(2), QColor(10, 20, 30).rgb());
  // Model row 0 is neither hooked nor selected, so it keeps the palette's base colour.
  EXPECT_EQ(colourAt(0), f.grid.palette().color(QPalette::Base).rgb());
}

}  // namespace

namespace {

// The header's section texts as it gives them to the style.
class HeaderProbe : public GridHeader {
 public:
  // Fills the style option the way painting does. initStyleOptionForIndex is the header's own
  // step, so any shortening of the title it applies shows in the returned text.
  QString ShownTitle(int section) const {
    QStyleOptionHeader option;
    initStyleOption(&option);
    initStyleOptionForIndex(&option, section);
    return option.text;
  }
};

// A title wider than its column ends in an ellipsis and fits; one that fits stays whole.
TEST(GridHeaderTest, LongTitlesEndInAnEllipsis) {
  GridFixture f;
  EXPECT_NE(qobject_cast<GridHeader*>(f.grid.horizontalHeader()), nullptr);
  auto* header = new HeaderProbe;
  // The probe replaces the grid's header so the test can read the section texts it would hand to
  // the style.
  f.grid.setHorizontalHeader(header);
  // DateNapad gets 40 pixels, too narrow for its title; Qty gets 200, ample for three letters.
  header->resizeSection(3, 40);
  header->resizeSection(2, 200);
  const QString cut = header->ShownTitle(3);
  // U+2026 is the single-character ellipsis.
  EXPECT_TRUE(cut.endsWith(QChar(0x2026))) << cut.toStdString();
  EXPECT_LE(header->fontMetrics().horizontalAdvance(cut), 40);
  EXPECT_EQ(header->ShownTitle(2), QStringLiteral("Qty"));
}

}  // namespace
