// The program as it starts, with two marks printed for the benchmark: "login" when the login
// face first paints, "main MS" once the main window's list has painted after the login, MS
// counted from the Enter that logs in.
#include <QElapsedTimer>
#include <QTableView>
#include <QTest>
#include <cstdio>

#include "app/startup.h"
#include "platform/widgets/client_application.h"
#include "platform/widgets/edit.h"
#include "ui/case_list/case_list_page.h"
#include "ui/main_window/client_app.h"
#include "ui/main_window/main_window.h"
#include "ui/message_window/message_window.h"

namespace {

class Marks : public QObject {
 public:
  Marks() { qApp->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint) return false;
    if (!loginShown_ && frmMessage && watched == frmMessage) {
      loginShown_ = true;
      std::printf("login\n");
      std::fflush(stdout);
      QMetaObject::invokeMethod(this, [this] { LogIn(); }, Qt::QueuedConnection);
    } else if (loggingIn_.isValid() && !mainPainted_ && frmMain && watched == frmMain->caseList->dgList->viewport()) {
      mainPainted_ = true;
      std::printf("main %lld\n", static_cast<long long>(loggingIn_.elapsed()));
      std::fflush(stdout);
      QMetaObject::invokeMethod(qApp, [] { ClientOnClose(); }, Qt::QueuedConnection);
    }
    return false;
  }

 private:
  void LogIn() {
    for (const QChar c : QStringLiteral("ГБ1"))
      QTest::sendKeyEvent(QTest::Click, frmMessage->edtLogin, Qt::Key_unknown, QString(c), Qt::NoModifier);
    for (const QChar c : QStringLiteral("GB1PASS"))
      QTest::sendKeyEvent(QTest::Click, frmMessage->edtPassword, Qt::Key_unknown, QString(c), Qt::NoModifier);
    loggingIn_.start();
    QTest::keyClick(frmMessage->edtPassword, Qt::Key_Return);
  }

  bool loginShown_ = false;
  bool mainPainted_ = false;
  QElapsedTimer loggingIn_;
};

}  // namespace

int main(int argc, char** argv) {
  ClientApplication app(argc, argv);
  Marks marks;
  return RunClient(app);
}
