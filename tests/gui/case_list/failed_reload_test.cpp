// A reload of the case list that gets no table, for a category chosen with a real key on the
// filter or an order chosen with the mouse in the sort menu: the grid keeps its rows, the count
// and the buttons, the filter, the order and the search stay as they were with those rows, and
// the user is told in Russian that the list was not read. Each case runs against a
// register-server of its own, which it may stop.
#include <QImage>
#include <QLabel>
#include <QTest>
#include <memory>

#include "main_window_fixture.h"
#include "platform/grid/draw_grid.h"
#include "platform/rest/result_table.h"
#include "platform/widgets/client_application.h"
#include "platform/widgets/combo_box.h"
#include "platform/widgets/edit.h"
#include "platform/widgets/page_control.h"
#include "platform/widgets/panel.h"
#include "platform/widgets/speed_button.h"
#include "screenshots.h"
#include "records/connection.h"
#include "ui/case_list/case_list_loading.h"
#include "ui/case_list/case_list_page.h"
#include "ui/case_list/case_search.h"
#include "ui/main_window/main_window.h"
#include "ui/sort_menu/sort_menu.h"
#include "utility/animations.h"
#include "window_test_main.h"

namespace {

const QString kNotRead = QStringLiteral("Не удалось прочитать список записей с сервера; показан прежний список.");

QList<qint64> ListIds() {
  QList<qint64> ids;
  const TSQLTableJSON* table = Connection().CaseListTable.get();
  for (int row = 1; table && row <= table->RowCount(); ++row) ids << table->GetAsInt64(row, 0);
  return ids;
}

QImage GridImage() { return frmMain->caseList->dgList->viewport()->grab().toImage(); }

QStringList EnabledListButtons() {
  QStringList enabled;
  for (SpeedButton* button : {frmMain->btnEdit, frmMain->btnDel, frmMain->btnInfo}) {
    if (button->isEnabled()) enabled << button->objectName();
  }
  return enabled;
}

// What the sort menu shows of the list's order: the clause, the down button and each glyph.
struct SortMarks {
  QString clause;
  QString down;
  QList<QImage> glyphs;
  bool operator==(const SortMarks&) const = default;
};

SortMarks ShownSortMarks() {
  SortMarks marks{OrderByClause, {}, {}};
  for (int tag = 0; tag < 4; ++tag) {
    SpeedButton* button = frmMenuSort->OrderButton(tag);
    if (button->Down()) marks.down = button->objectName();
    marks.glyphs << button->Glyph();
  }
  return marks;
}

char* toString(const SortMarks& marks) {
  return QTest::toString(marks.clause + QStringLiteral(", down: ") + marks.down);
}

// Types a search into the grid and leaves it with Esc: the panel closed, the text kept.
void SearchAndLeave(const QString& text) {
  CaseListPage& page = *frmMain->caseList;
  page.dgList->setFocus();
  // The first key raises the panel from its start position, the next opens it.
  PressKey(page.dgList, KeyOf(text[0]), text.left(1));
  QTRY_COMPARE(page.pnlSearch->y(), ClosedSearchTop());
  PressKey(page.dgList, KeyOf(text[0]), text.left(1));
  QTRY_VERIFY(page.edtSearch->hasFocus());
  for (const QChar c : text.mid(1)) PressKey(page.edtSearch, KeyOf(c), QString(c));
  // Leaving the panel before it is open would open it again, empty.
  QTRY_COMPARE(page.pnlSearch->y(), OpenSearchTop());
  PressKey(page.edtSearch, Qt::Key_Escape, QStringLiteral("\x1b"));
  QVERIFY(WaitForTweens());
  QCOMPARE(page.pnlSearch->y(), ClosedSearchTop());
  QCOMPARE(page.edtSearch->Text(), text);
}

}  // namespace

class FailedReloadTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { SetErrorDisplay({}); }
  void listKeptWhenNoTableComes_data();
  void listKeptWhenNoTableComes();
};

void FailedReloadTest::listKeptWhenNoTableComes_data() {
  QTest::addColumn<QString>("choice");  // "filter": "Имеют заболевание"; "sort": by name
  QTest::addColumn<bool>("stopServer");  // else the server refuses the query
  QTest::newRow("filter, server stopped") << QStringLiteral("filter") << true;
  QTest::newRow("filter, query refused") << QStringLiteral("filter") << false;
  QTest::newRow("sort, server stopped") << QStringLiteral("sort") << true;
}

void FailedReloadTest::listKeptWhenNoTableComes() {
  QFETCH(QString, choice);
  QFETCH(bool, stopServer);
  MainWindowFixture fixture(MainWindowFixture::Options{.OpenWindow = false});
  FreeClientObjects();
  RunningServer server(ClientTestServerOptions({.ExtraArguments = {"--seed-demo"}, .AllowExternal = false}));
  QVERIFY(ConnectTo(server));
  QVERIFY(LoginUser(QStringLiteral("ГБ1"), QStringLiteral("GB1PASS")));
  fixture.OpenWindow();

  CaseListPage& page = *frmMain->caseList;
  SearchAndLeave(QStringLiteral("ИВ"));
  if (QTest::currentTestFailed()) return;
  const QList<qint64> ids = ListIds();
  QVERIFY(ids.size() > 1);
  page.dgList->SetRow(2);
  const QString count = frmMain->lblCountInfo->text();
  QCOMPARE(count, QStringLiteral("Кол-во записей: %1").arg(ids.size()));
  const QStringList buttons = EnabledListButtons();
  QCOMPARE(buttons.size(), 3);
  const QImage before = GridImage();

  QStringList errors;
  SetErrorDisplay([&errors](const QString& message) { errors << message; });
  if (stopServer) {
    server.Stop();
  } else {
    OrderByClause = QStringLiteral(" ORDER BY nosuchcolumn ASC");
  }
  const SortMarks marks = ShownSortMarks();
  if (choice == QStringLiteral("filter")) {
    page.cbbFilter->setFocus();
    QTest::keyClick(page.cbbFilter, Qt::Key_Down);
  } else {
    QTest::mouseClick(frmMain->btnSort, Qt::LeftButton);
    QTRY_COMPARE(AlphaBlendValue(frmMenuSort), quint8(255));
    QTest::mouseClick(frmMenuSort->btnOrderByFIO, Qt::LeftButton);
  }
  QTRY_COMPARE(errors, QStringList{kNotRead});
  QVERIFY(WaitForTweens());

  QCOMPARE(page.cbbFilter->ItemIndex(), 0);
  QCOMPARE(page.cbbFilter->currentText(), QStringLiteral("ВСЕ КАТЕГОРИИ"));
  QCOMPARE(ShownSortMarks(), marks);
  QCOMPARE(page.pnlSearch->y(), ClosedSearchTop());
  QCOMPARE(page.edtSearch->Text(), QStringLiteral("ИВ"));
  QCOMPARE(ListIds(), ids);
  QCOMPARE(page.dgList->model()->rowCount(), int(ids.size()));
  QCOMPARE(page.dgList->model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
           QStringLiteral("Фамилия"));
  QCOMPARE(page.dgList->Row(), 2);
  QCOMPARE(frmMain->lblCountInfo->text(), count);
  QCOMPARE(EnabledListButtons(), buttons);
  QCOMPARE(frmMain->pcMain->ActivePage(), frmMain->tsList);
  // Rows, colours and the selection look as before.
  QCOMPARE(GridImage(), before);
  const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QStringLiteral(", "), QStringLiteral("_"));
  SaveWidgetScreenshot(frmMain, QStringLiteral("failed_reload_") + QString(tag).replace(u' ', u'_'));
}

WINDOW_TEST_MAIN(FailedReloadTest)
#include "failed_reload_test.moc"
