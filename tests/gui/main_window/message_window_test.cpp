/*
 * Qt Test suite that drives the message window frmMessage through its error, question, login and
 * preview faces and checks its size, placement, texts, focus, colours, layout and answers. Each
 * slot runs between init and cleanup, so every data row gets a new window. ShowMessageDriven shows
 * a face, runs the lambda while it is up and returns the window's result: the tables expect 1
 * after a confirm or accepted login and 2 after a close or refusal. Login slots switch into a
 * temporary working folder, connect to the demo server, and at the end free the client, zero
 * CurrentMO and restore the folder.
 */
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include "main_window_fixture.h"
#include "platform/widgets/edit.h"
#include "platform/widgets/page_control.h"
#include "platform/widgets/panel.h"
#include "platform/widgets/speed_button.h"
#include "records/client_settings.h"
#include "records/connection.h"
#include "text_ink.h"
#include "ui/message_window/message_window.h"
#include "utility/animations.h"
#include "window_test_main.h"

// Registers TMsgType with Qt's meta-type system so it can be a QTest data column and be read back
// with QFETCH.
Q_DECLARE_METATYPE(TMsgType)

namespace {

// Sends the key to the window's focused child, or to the window itself when nothing inside has
// focus, so the key goes where a user's keystroke would.
void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* target = frmMessage->focusWidget() ? frmMessage->focusWidget() : frmMessage;
  QTest::keyClick(target, key, modifiers);
}

// A colour number of the register: red in the low byte.
QColor Bgr(quint32 value) { return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int(value >> 16)); }

// Reads one pixel from an image the widget renders with grab, so the check sees the colour it
// actually paints rather than a palette setting.
QColor PixelOf(QWidget* widget, const QPoint& at) { return widget->grab().toImage().pixelColor(at); }

// Requests to the server's Auth service so far.
int AuthRequests() {
  // Counts every "/Auth" in the whole log, so only the difference between two calls means
  // anything; -1 comes back when the log cannot be opened.
  QFile log(QString::fromStdString(DemoServer().LogPath()));
  if (!log.open(QIODevice::ReadOnly)) return -1;
  return int(log.readAll().count("/Auth"));
}

}  // namespace

// Qt Test calls init before and cleanup after each slot and each data row of a data-driven slot.
class MessageWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // A new window per row keeps texts, the active page and a running fade from one row from leaking
  // into the next.
  void init() { CreateMessageWindow(); }
  void cleanup() { FreeMessageWindows(); }

  void faces_data();
  void faces();
  void answers_data();
  void answers();
  void aQuestionAfterAnError();
  void typingAndLayoutIndicator();
  void logins_data();
  void logins();
  void aSecondEnterDoesNotLogInTwice();
  void loginColours();
  void questionLayout();
  void laterLinesOfTheErrorTextAreCentred();
};

// Columns: the face to show, the object name of the page it must activate, its size in logical
// pixels and whether the layout indicator is visible.
void MessageWindowTest::faces_data() {
  QTest::addColumn<TMsgType>("face");
  QTest::addColumn<QString>("page");
  QTest::addColumn<QSize>("size");
  QTest::addColumn<bool>("localeShown");
  QTest::newRow("error") << msgtError << "tsError" << QSize(550, 210) << false;
  QTest::newRow("login") << msgtLogin << "tsLogin" << QSize(500, 360) << true;
  QTest::newRow("question") << msgtButton << "tsButton" << QSize(500, 280) << false;
}

// Size in device-independent pixels (the screen's scale applies once, by Qt), centred on the
// primary screen, the page and the texts of each face. Runs at scale 1 and 1.5.
void MessageWindowTest::faces() {
  QFETCH(TMsgType, face);
  QFETCH(QString, page);
  QFETCH(QSize, size);
  QFETCH(bool, localeShown);
  // The expected scale comes from QT_SCALE_FACTOR and defaults to 1; the window size stays the
  // same at 1.5 because only the device pixel ratio changes.
  const qreal scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble() : 1;
  // Filling both edits first lets the login row prove that showing the login face empties them.
  frmMessage->edtLogin->setText(QStringLiteral("СТАРЫЙ"));
  frmMessage->edtPassword->setText(QStringLiteral("СТАРЫЙ"));
  const int result = ShowMessageDriven(face, QStringLiteral("Заголовок"), QStringLiteral("Текст"), [&] {
    QCOMPARE(frmMessage->devicePixelRatioF(), scale);
    QCOMPARE(frmMessage->size(), size);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Integer centring: a 550x210 error face on a 1920x1080 screen must sit at (685, 435).
    QCOMPARE(frmMessage->pos(), QPoint((screen.width() - size.width()) / 2, (screen.height() - size.height()) / 2));
    QCOMPARE(frmMessage->pcMessage->ActivePage()->objectName(), page);
    QCOMPARE(frmMessage->lblInfo->text(), QStringLiteral("Заголовок"));
    QCOMPARE(frmMessage->lblLocale->isVisible(), localeShown);
    QVERIFY(GrayOutShown());
    if (face == msgtError) QCOMPARE(frmMessage->lblError->text(), QStringLiteral("Текст"));
    if (face == msgtButton) QCOMPARE(frmMessage->lblMessage->text(), QStringLiteral("Текст"));
    if (face == msgtLogin) {
      QVERIFY(frmMessage->edtLogin->text().isEmpty());
      QVERIFY(frmMessage->edtPassword->text().isEmpty());
      QCOMPARE(QApplication::focusWidget(), frmMessage->edtLogin);
    }
    // Escape closes every face, and the result check below expects 2 for it.
    Press(Qt::Key_Escape);
  });
  QCOMPARE(result, 2);
}

void MessageWindowTest::answers_data() {
  QTest::addColumn<TMsgType>("face");
  QTest::addColumn<QString>("answer");
  QTest::addColumn<int>("result");
  // One row per way of answering a face, with the result that way must produce; the preview face
  // gives 2 even on Enter.
  const struct {
    TMsgType face;
    const char* answer;
    int result;
  } rows[] = {
      {msgtError, "Esc", 2},          {msgtError, "Enter", 2},          {msgtError, "close button", 2},
      {msgtError, "window close", 2}, {msgtButton, "Enter", 1},         {msgtButton, "Shift+Enter", 1},
      {msgtButton, "confirm button", 1}, {msgtButton, "Esc", 2},        {msgtButton, "close button", 2},
      {msgtButton, "Esc then Enter", 2}, {msgtButton, "Enter then Esc", 1}, {msgtButton, "confirm then close", 1},
      {msgtLogin, "Esc", 2},          {msgtLogin, "close button", 2},   {msgtLogin, "window close", 2},
      {msgtPreview, "Enter", 2},
  };
  for (const auto& row : rows) {
    // The row name joins the face's integer value with the answer text, which keeps every row name
    // unique.
    QTest::addRow("%d %s", int(row.face), row.answer) << row.face << QString::fromLatin1(row.answer) << row.result;
  }
}

// Every way of answering each face; the result comes only after the fade-out, with the
// overlay gone; a second answer during the fade changes nothing.
void MessageWindowTest::answers() {
  QFETCH(TMsgType, face);
  QFETCH(QString, answer);
  QFETCH(int, result);
  const int got = ShowMessageDriven(face, QStringLiteral("Вопрос"), QStringLiteral("Удалить запись?"), [&] {
    if (answer == "Esc") Press(Qt::Key_Escape);
    if (answer == "Enter") Press(Qt::Key_Return);
    if (answer == "Shift+Enter") Press(Qt::Key_Enter, Qt::ShiftModifier);
    if (answer == "close button") Click(frmMessage->btnClose);
    if (answer == "confirm button") Click(frmMessage->btnDelete);
    if (answer == "window close") frmMessage->close();
    if (answer == "Esc then Enter") {
      Press(Qt::Key_Escape);
      // Freezing the fade a third of the way through keeps the window closing when the second key
      // arrives; ResumeTweens then lets the fade finish so the result is delivered.
      QVERIFY(HoldTweens(frmMessage, AnimationDuration / 3));
      Press(Qt::Key_Return);
      ResumeTweens(frmMessage);
    }
    if (answer == "Enter then Esc") {
      Press(Qt::Key_Return);
      QVERIFY(HoldTweens(frmMessage, AnimationDuration / 3));
      Press(Qt::Key_Escape);
      ResumeTweens(frmMessage);
    }
    if (answer == "confirm then close") {
      // Two clicks with no pause: the close click lands while the confirm's fade is already
      // running.
      Click(frmMessage->btnDelete);
      Click(frmMessage->btnClose);
    }
    // Whatever the answer, the window must already be in its closing state before the lambda
    // returns.
    QVERIFY(frmMessage->Closing());
  });
  QCOMPARE(got, result);
  // The result is only returned after the fade has reached full transparency and the overlay is
  // gone.
  QCOMPARE(AlphaBlendValue(frmMessage), quint8(0));
  QVERIFY(!GrayOutShown());
  QVERIFY(!frmMessage->isVisible());
}

// The same window shows an error and then a question, so the test checks that the second showing
// switches page and text.
void MessageWindowTest::aQuestionAfterAnError() {
  ShowMessageDriven(msgtError, QStringLiteral("Ошибка!"), QStringLiteral("Ошибка при добавления записи"),
                    [] { Press(Qt::Key_Return); });
  const int result = ShowMessageDriven(msgtButton, QStringLiteral("Удаление"), QStringLiteral("Удалить?"), [] {
    QCOMPARE(frmMessage->pcMessage->ActivePage(), frmMessage->tsButton);
    QCOMPARE(frmMessage->lblMessage->text(), QStringLiteral("Удалить?"));
    // The error label keeps the earlier text; only the page switch keeps it off screen.
    QCOMPARE(frmMessage->lblError->text(), QStringLiteral("Ошибка при добавления записи"));
    Press(Qt::Key_Return);
  });
  QCOMPARE(result, 1);
}

// Typed and pasted letters become capitals; the indicator follows the edit.
void MessageWindowTest::typingAndLayoutIndicator() {
  ShowMessageDriven(msgtLogin, QStringLiteral("Авторизация"), QString(), [] {
    // The indicator names the input layout for the focused edit: РУ for the login edit, EN for the
    // password edit.
    QCOMPARE(frmMessage->lblLocale->text(), QStringLiteral("РУ"));
    TypeText(frmMessage->edtLogin, QStringLiteral("гб1"));
    QCOMPARE(frmMessage->edtLogin->text(), QStringLiteral("ГБ1"));
    QTest::keyClick(frmMessage->edtLogin, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), frmMessage->edtPassword);
    QCOMPARE(frmMessage->lblLocale->text(), QStringLiteral("EN"));
    QGuiApplication::clipboard()->setText(QStringLiteral("gb1pass"));
    QTest::keyClick(frmMessage->edtPassword, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(frmMessage->edtPassword->text(), QStringLiteral("GB1PASS"));
    // The password edit masks every character, so seven typed characters show as seven asterisks.
    QCOMPARE(frmMessage->edtPassword->displayText(), QStringLiteral("*******"));
    QTest::keyClick(frmMessage->edtPassword, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(frmMessage->lblLocale->text(), QStringLiteral("РУ"));
    Press(Qt::Key_Escape);
  });
}

void MessageWindowTest::logins_data() {
  QTest::addColumn<QString>("login");
  QTest::addColumn<QString>("password");
  QTest::addColumn<int>("result");
  QTest::addColumn<QString>("session");  // the open session's user; empty when none
  QTest::newRow("demo user in lower case") << "гб1" << "gb1pass" << 1 << "ГБ1";
  QTest::newRow("wrong password") << "гб1" << "wrong" << 2 << QString();
  // A refused login leaves no session, not even the administrator's that looked the user up.
  QTest::newRow("refused name") << "дзо" << "dzo2024" << 2 << QString();
  QTest::newRow("unknown user") << "нет" << "x" << 2 << QString();
}

// A login typed in lower case on the real server; a refused one shakes the window, which
// comes back to its place with both texts kept, and leaves the session the login rule leaves.
void MessageWindowTest::logins() {
  QFETCH(QString, login);
  QFETCH(QString, password);
  QFETCH(int, result);
  QFETCH(QString, session);
  // Files the connection writes go into this temporary folder, which is removed when the
  // QTemporaryDir goes out of scope.
  QTemporaryDir folder;
  const QString previous = QDir::currentPath();
  QDir::setCurrent(folder.path());
  QVERIFY(ConnectTo(DemoServer()));
  const int got = ShowMessageDriven(msgtLogin, QStringLiteral("Авторизация"), QString(), [&] {
    TypeText(frmMessage->edtLogin, login);
    QTest::keyClick(frmMessage->edtLogin, Qt::Key_Tab);
    TypeText(frmMessage->edtPassword, password);
    const QPoint place = frmMessage->pos();
    Press(Qt::Key_Return);
    // An accepted login closes the window by itself, so the lambda has nothing left to do.
    if (result == 1) return;
    // A refused login leaves the window open; WaitForTweens lets the shake finish before its
    // position is compared with the one taken before Enter.
    QVERIFY(!frmMessage->Closing());
    QVERIFY(WaitForTweens());
    QCOMPARE(frmMessage->pos(), place);
    QVERIFY(frmMessage->isVisible());
    QCOMPARE(frmMessage->edtLogin->text(), login.toUpper());
    QCOMPARE(frmMessage->edtPassword->text(), password.toUpper());
    Press(Qt::Key_Escape);
  });
  QCOMPARE(got, result);
  TSQLRestClientURI& client = *Connection().RestClient;
  QCOMPARE(client.SessionOpened(), !session.isEmpty());
  if (!session.isEmpty()) QCOMPARE(client.SessionUserName(), session);
  // Freeing the client and zeroing CurrentMO leave no connection or selection behind for the next
  // row.
  FreeClientObjects();
  Settings().CurrentMO = 0;
  QDir::setCurrent(previous);
}

// Enter again while the window fades out after a login does not log in a second time.
void MessageWindowTest::aSecondEnterDoesNotLogInTwice() {
  QTemporaryDir folder;
  const QString previous = QDir::currentPath();
  QDir::setCurrent(folder.path());
  QVERIFY(ConnectTo(DemoServer()));
  // A direct LoginUser measures how many Auth requests one login costs; the server is then
  // connected again so the window starts from a fresh connection.
  int before = AuthRequests();
  QVERIFY(LoginUser(QStringLiteral("ГБ1"), QStringLiteral("GB1PASS")));
  const int perLogin = AuthRequests() - before;
  QVERIFY(perLogin > 0);
  QVERIFY(ConnectTo(DemoServer()));

  before = AuthRequests();
  const int result = ShowMessageDriven(msgtLogin, QStringLiteral("Авторизация"), QString(), [] {
    TypeText(frmMessage->edtLogin, QStringLiteral("ГБ1"));
    TypeText(frmMessage->edtPassword, QStringLiteral("GB1PASS"));
    // Two Enters and a button click all arrive while the first login's fade is running.
    Press(Qt::Key_Return);
    Press(Qt::Key_Return);
    Click(frmMessage->btnLogin);
  });
  QCOMPARE(result, 1);
  // Exactly one login's worth of Auth requests may appear, whatever the number of attempts.
  QCOMPARE(AuthRequests() - before, perLogin);
  FreeClientObjects();
  Settings().CurrentMO = 0;
  QDir::setCurrent(previous);
}

// Both edits are cream (16056319) with a frame of 15790320, silver (12632256) while focused; the
// layout indicator is clGray (128, 128, 128).
void MessageWindowTest::loginColours() {
  ShowMessageDriven(msgtLogin, QStringLiteral("Авторизация"), QString(), [] {
    QCOMPARE(PixelOf(frmMessage->lblLocale, {2, 2}), QColor(128, 128, 128));
    for (Edit* focused : {frmMessage->edtLogin, frmMessage->edtPassword}) {
      focused->setFocus();
      // QTRY_COMPARE polls until the focus change has been processed before any pixels are read.
      QTRY_COMPARE(QApplication::focusWidget(), focused);
      for (Edit* edit : {frmMessage->edtLogin, frmMessage->edtPassword}) {
        const int middle = edit->height() / 2;
        // Only the focused edit gets the silver frame; the other keeps its normal frame, and both
        // stay cream inside at a quarter of their width.
        const QColor frame = Bgr(edit == focused ? 12632256 : 15790320);
        QCOMPARE(PixelOf(edit, {0, middle}), frame);
        QCOMPARE(PixelOf(edit, {1, middle}), frame);
        QCOMPARE(PixelOf(edit, {edit->width() / 4, middle}), Bgr(16056319));
      }
    }
    Press(Qt::Key_Escape);
  });
}

// lblMessage: margins 30 left, top and right and 20 below; the holder below it: margins 30.
void MessageWindowTest::questionLayout() {
  ShowMessageDriven(msgtButton, QStringLiteral("Удаление записи"), QStringLiteral("Удалить запись?"), [] {
    const QRect page = frmMessage->tsButton->rect();
    const QRect text = frmMessage->lblMessage->geometry();
    const QRect holder = frmMessage->pnlSaveHolder->geometry();
    QCOMPARE(text.topLeft(), QPoint(30, 30));
    QCOMPARE(page.right() - text.right(), 30);
    // QRect::bottom is top + height - 1, so the +1 gives the first row below the label; the gap is
    // the label's 20 plus the holder's 30, e.g. a text bottom of 79 puts the holder top at 130.
    QCOMPARE(holder.top() - (text.bottom() + 1), 20 + 30);
    QCOMPARE(holder.height(), 62);
    QCOMPARE(holder.left(), 30);
    QCOMPARE(page.right() - holder.right(), 30);
    QCOMPARE(page.bottom() - holder.bottom(), 30);
    Press(Qt::Key_Escape);
  });
}

// The no-response text breaks its line with LF CR; its second sentence is centred as it
// stands, with nothing before it.
void MessageWindowTest::laterLinesOfTheErrorTextAreCentred() {
  ShowMessageDriven(msgtError, QStringLiteral("Ошибка!"), GetNoResponseText(), [] {
    QVERIFY(frmMessage->lblError->text().contains(QStringLiteral(" \n\rП")));
    const QImage shot = frmMessage->lblError->grab().toImage();
    // TextRows yields runs of rows that hold text, and the first run's start is the top of the
    // first line.
    const QList<Run> rows = TextRows(shot);
    QVERIFY(!rows.isEmpty());
    const int firstTop = rows.first().first;
    // The middle third of the capitals of the second line, which the first line's descenders
    // do not reach.
    const QFontMetrics metrics(frmMessage->lblError->font());
    // The second line is taken to begin one line spacing below the first line's top.
    const int top = firstTop + metrics.lineSpacing();
    int left = shot.width(), right = -1;
    // Scanning only the middle third of the cap height finds the capitals of the second line and
    // leaves out the first line's descenders.
    for (int y = top + metrics.capHeight() / 3; y <= top + metrics.capHeight() * 2 / 3; ++y) {
      for (int x = 0; x < shot.width(); ++x) {
        if (!Dark(shot, x, y)) continue;
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
    // Left and right margins may differ by at most 3 pixels: with a 400-pixel image, left 100 and
    // right 297 give margins 100 and 102, which passes.
    QVERIFY(qAbs(left - (shot.width() - 1 - right)) <= 3);
    Press(Qt::Key_Escape);
  });
}

// The .moc include that follows is needed because the Q_OBJECT test class is declared in this
// source file.
WINDOW_TEST_MAIN(MessageWindowTest)
#include "message_window_test.moc"
