// The information page in the logged-in main window: F3 on the list, the copy menu, an empty
// list; photographed with the copy menu open.
#include <QApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QTest>
#include <QTextEdit>

#include "main_window_fixture.h"
#include "platform/grid/draw_grid.h"
#include "platform/rest/protocol/authentication.h"
#include "platform/widgets/client_application.h"
#include "platform/widgets/page_control.h"
#include "records/connection.h"
#include "records/record_types.h"
#include "screenshots.h"
#include "text_ink.h"
#include "ui/case_list/case_list_page.h"
#include "ui/main_window/main_window.h"
#include "ui/patient_info/patient_info_page.h"
#include "window_test_main.h"

namespace {

// The case under the list cursor, read with a query of its own.
QString NameLineOfCurrentCase() {
  // The ID column at the cursor row identifies the case, which is read again from the server so
  // the expected name does not come from the page's own code.
  const TSQLTableJSON* list = Connection().CaseListTable.get();
  const int row = frmMain->caseList->dgList->Row();
  const QString id = list->GetString(row, list->FieldIndex("ID"));
  const auto table = Connection().RestClient->ExecuteList(
      FormatSQL(QStringLiteral("SELECT Fam, Im, Ot FROM Recs WHERE ID = ?"), {id.toLongLong()}));
  // The parts are joined with single spaces, the same layout as the page's first line.
  return QStringLiteral("ФИО: \t") + table->GetString(1, 0) + u' ' + table->GetString(1, 1) + u' ' +
         table->GetString(1, 2);
}

// Opens the text's context menu at `position` of its viewport.
void OpenCopyMenu(QTextEdit* text, QPoint position) {
  // The event is sent to the viewport, the widget of a text edit that receives mouse context-menu
  // events. Its global position is derived from the same point.
  QContextMenuEvent event(QContextMenuEvent::Mouse, position, text->viewport()->mapToGlobal(position));
  QApplication::sendEvent(text->viewport(), &event);
}

// The part of the screen's photograph that the widget covers.
QImage ScreenPart(const QImage& shot, const QWidget* widget) {
  // ratio converts logical screen pixels to photograph pixels. With a ratio of 2, a menu at (100,
  // 50) sized 80 by 40 is cut from (200, 100) at 160 by 80.
  const qreal ratio = qreal(shot.width()) / QGuiApplication::primaryScreen()->geometry().width();
  // For a top-level popup such as the menu, geometry is already in screen coordinates.
  const QRect place = widget->geometry();
  // Converting to RGB32 matches the grabbed menu image's format, so the two images compare pixel
  // by pixel.
  return shot.copy(QRect(place.topLeft() * ratio, place.size() * ratio)).convertToFormat(QImage::Format_RGB32);
}

}  // namespace

class PatientInfoWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { DemoServer(); }
  // Resets the error display in case a test redirected it.
  void cleanup() { SetErrorDisplay({}); }

  void f3ShowsTheCaseUnderTheCursor() {
    MainWindowFixture fixture;
    DrawGrid* list = frmMain->caseList->dgList;
    list->setFocus();
    // Row 3 rather than the first row shows that F3 follows the list cursor.
    list->SetRow(3);
    const QString expected = NameLineOfCurrentCase();
    QTest::keyClick(list, Qt::Key_F3);
    QCOMPARE(frmMain->pcMain->ActivePage(), frmMain->tsInfo);
    const QStringList lines = frmMain->patientInfo->mInfo->toPlainText().split(u'\n');
    // Between 20 and 25 lines are expected, since a case's empty optional fields drop their lines.
    QVERIFY2(lines.size() >= 20 && lines.size() <= 25, qPrintable(QString::number(lines.size())));
    QCOMPARE(lines[0], expected);
    // Index 10 is the lab line in both the full and the bare layout, because only lines after it
    // drop out.
    QCOMPARE(lines[10].left(28), QStringLiteral("Лабораторное исследование: \t"));
  }

  void copyMenuPhotographed() {
    MainWindowFixture fixture;
    frmMain->caseList->dgList->SetRow(1);
    QTest::keyClick(frmMain->caseList->dgList, Qt::Key_F3);
    // Animations finish before the text is selected and the menu opened.
    QVERIFY(WaitForTweens());
    QTextEdit* text = frmMain->patientInfo->mInfo;
    QTextCursor cursor = text->textCursor();
    cursor.setPosition(0);
    // Selecting the first two lines gives the copy entries something to act on.
    cursor.movePosition(QTextCursor::Down, QTextCursor::KeepAnchor, 2);
    text->setTextCursor(cursor);
    const QPoint position(40, 20);
    OpenCopyMenu(text, position);
    QMenu* menu = frmMain->patientInfo->pmContex;
    QTRY_VERIFY(menu->isVisible());
    // The menu opens where it was asked for, and the screen shows it as it paints itself: its
    // two entries, over the text.
    QCOMPARE(menu->pos(), text->viewport()->mapToGlobal(position));
    // The menu's own rendering is the reference. The screenshot is retaken until its menu region
    // matches it, which proves the screen shows the painted menu.
    const QImage drawn = menu->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage shot = SaveScreenScreenshotWhen(QStringLiteral("information_copy_menu"),
                                                 [&](const QImage& shot) { return ScreenPart(shot, menu) == drawn; });
    QVERIFY2(ScreenPart(shot, menu) == drawn, "the screen does not show the copy menu");
    // Two text rows in the grabbed menu are its two entries.
    QCOMPARE(TextRows(drawn).size(), 2);
    menu->close();
  }

  // The user and its MO are created once under the admin login and reused when a previous run
  // already made them. The MO has no cases, so the user's list is empty.
  void f3OnAnEmptyList() {
    const QString name = QStringLiteral("ORVEMPTY");
    {
      MainWindowFixture::Options options;
      options.OpenWindow = false;
      MainWindowFixture admin(options);
      TSQLRestClientURI& client = *Connection().RestClient;
      QVERIFY(client.SetUser(Connection().AdminName, Connection().AdminPassword));
      TSQLAuthUser user;
      if (!client.Retrieve(QStringLiteral("LogonName = ?"), {name}, user)) {
        user.LogonName = user.DisplayName = name;
        user.PasswordHashHexa = QString::fromStdString(protocol::PasswordHashHexa("PASS"));
        user.GroupRights = 3;
        QVERIFY(client.Add(user) != 0);
        TSQLMO mo;
        mo.Name = QStringLiteral("ФАП БЕЗ СЛУЧАЕВ");
        mo.Login = name;
        mo.Actual = true;
        QVERIFY(client.Add(mo) != 0);
      }
    }
    MainWindowFixture::Options options;
    options.UserName = name;
    options.Password = QStringLiteral("PASS");
    MainWindowFixture fixture(options);
    QStringList errors;
    // Errors are collected instead of shown, so the test can count them without a dialog blocking.
    SetErrorDisplay([&errors](const QString& message) { errors << message; });
    QTest::keyClick(frmMain->caseList->dgList, Qt::Key_F3);
    // F3 on the empty list reports one error yet still switches to the information tab, leaving
    // the text empty.
    QCOMPARE(errors.size(), 1);
    QCOMPARE(frmMain->pcMain->ActivePage(), frmMain->tsInfo);
    QCOMPARE(frmMain->patientInfo->mInfo->toPlainText(), QString());
  }
};

WINDOW_TEST_MAIN(PatientInfoWindowTest)
#include "patient_info_window_test.moc"
