// The program's start-up driven by a script, for the start-up tests: runs RunClient as the
// program does and answers each window as the first argument says, printing what it saw.
//   wait                 leave the first message window open
//   esc | close          Esc, or the close button, on the message window
//   login:NAME:PASSWORD  type both (a refused login is reported, then Esc)
// Output lines: "face PAGE|TITLE|TEXT", "box TEXT", "refused SESSION", "main PAGE|SESSION",
// "ended CODE".
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <cstdio>

#include "app/startup.h"
#include "platform/widgets/client_application.h"
#include "platform/widgets/edit.h"
#include "platform/widgets/page_control.h"
#include "platform/widgets/speed_button.h"
#include "records/connection.h"
#include "ui/main_window/client_app.h"
#include "ui/main_window/main_window.h"
#include "ui/message_window/message_window.h"
#include "utility/animations.h"

namespace {

// One line per report: line breaks inside a text are written as \n and \r.
void Print(QString line) {
  line.replace(u'\n', QStringLiteral("\\n")).replace(u'\r', QStringLiteral("\\r"));
  std::printf("%s\n", line.toUtf8().constData());
  std::fflush(stdout);
}

QString SessionText() {
  const TSQLRestClientURI* client = Connection().RestClient.get();
  return client && client->SessionOpened() ? client->SessionUserName() : QStringLiteral("none");
}

void Type(QWidget* widget, const QString& text) {
  for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

class Driver : public QObject {
 public:
  explicit Driver(QString script) : script_(std::move(script)) {
    connect(&poll_, &QTimer::timeout, this, [this] { Step(); });
    poll_.start(20);
  }

 private:
  void Step() {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      Print(QStringLiteral("box ") + box->text());
      box->done(QMessageBox::Ok);
      return;
    }
    if (frmMain && frmMain->isVisible()) {
      if (!mainSeen_ && QApplication::activeWindow() == frmMain) {
        mainSeen_ = true;
        Print(QStringLiteral("main %1|%2").arg(frmMain->pcMain->ActivePage()->objectName(), SessionText()));
        ClientOnClose();
      }
      return;
    }
    TfrmMessage* window = frmMessage;
    if (!window || !window->isVisible() || window->Closing() || AlphaBlendValue(window) != 255) return;
    if (window == answered_) {
      // Still open after a login: it was refused.
      if (script_.startsWith(QStringLiteral("login:"))) {
        Print(QStringLiteral("refused ") + SessionText());
        QTest::keyClick(window, Qt::Key_Escape);
      }
      return;
    }
    answered_ = window;
    const QString text = window->MsgType() == msgtError ? window->lblError->text() : window->lblMessage->text();
    Print(QStringLiteral("face %1|%2|%3")
              .arg(window->pcMessage->ActivePage()->objectName(), window->lblInfo->text(), text));
    if (script_ == QStringLiteral("esc")) {
      QTest::keyClick(window, Qt::Key_Escape);
    } else if (script_ == QStringLiteral("close")) {
      QTest::mouseClick(window->btnClose, Qt::LeftButton);
    } else if (script_.startsWith(QStringLiteral("login:")) && window->MsgType() == msgtLogin) {
      const QStringList parts = script_.split(u':');
      Type(window->edtLogin, parts.value(1));
      Type(window->edtPassword, parts.value(2));
      QTest::keyClick(window->edtPassword, Qt::Key_Return);
    } else if (script_ != QStringLiteral("wait")) {
      QTest::keyClick(window, Qt::Key_Escape);
    }
  }

  QString script_;
  QTimer poll_;
  TfrmMessage* answered_ = nullptr;
  bool mainSeen_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  ClientApplication app(argc, argv);
  Driver driver(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("esc"));
  const int code = RunClient(app);
  Print(QStringLiteral("ended %1").arg(code));
  return code;
}
