// A reload of the case list that gets no table, driven by a real key on the filter: the grid
// keeps its rows, the count and the buttons, and the user is told in Russian that the list was
// not read. Each case runs against a register-server of its own, which it may stop.
#include <QImage>
#include <QLabel>
#include <QTest>
#include <memory>

#include "main_window_fixture.h"
#include "platform/grid/draw_grid.h"
#include "platform/rest/result_table.h"
#include "platform/widgets/client_application.h"
#include "platform/widgets/combo_box.h"
#include "platform/widgets/page_control.h"
#include "platform/widgets/speed_button.h"
#include "records/connection.h"
#include "ui/case_list/case_list_loading.h"
#include "ui/case_list/case_list_page.h"
#include "ui/main_window/main_window.h"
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

}  // namespace

class FailedReloadTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { SetErrorDisplay({}); }
  void listKeptWhenNoTableComes_data();
  void listKeptWhenNoTableComes();
};

void FailedReloadTest::listKeptWhenNoTableComes_data() {
  QTest::addColumn<bool>("stopServer");  // else the server refuses the query
  QTest::newRow("server stopped") << true;
  QTest::newRow("query refused") << false;
}

void FailedReloadTest::listKeptWhenNoTableComes() {
  QFETCH(bool, stopServer);
  MainWindowFixture fixture(MainWindowFixture::Options{.OpenWindow = false});
  FreeClientObjects();
  RunningServer server(ClientTestServerOptions({.ExtraArguments = {"--seed-demo"}, .AllowExternal = false}));
  QVERIFY(ConnectTo(server));
  QVERIFY(LoginUser(QStringLiteral("ГБ1"), QStringLiteral("GB1PASS")));
  fixture.OpenWindow();

  CaseListPage& page = *frmMain->caseList;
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
  page.cbbFilter->setFocus();
  QTest::keyClick(page.cbbFilter, Qt::Key_Down);
  QTRY_COMPARE(errors, QStringList{kNotRead});

  QCOMPARE(page.cbbFilter->ItemIndex(), 1);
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
}

WINDOW_TEST_MAIN(FailedReloadTest)
#include "failed_reload_test.moc"
