// A copy of the program's start for the single-instance test:
//   single_instance_helper <name>
// prints "box: <text>" (and "centred" when the box was centred on its screen) for a message box
// it is shown, which it then closes with OK; prints "running" once it passed the check and then
// runs until its standard input closes. Prints "exit work" from an exit handler.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "utility/single_instance.h"

namespace {

void Say(const QString& line) {
  std::printf("%s\n", line.toUtf8().constData());
  std::fflush(stdout);
}

void AnswerMessageBoxes() {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (!box || !box->isVisible()) return;
  Say(QStringLiteral("box: ") + box->text());
  const QPoint offset = box->frameGeometry().center() - box->screen()->geometry().center();
  if (offset.manhattanLength() <= 2) Say(QStringLiteral("centred"));
  if (box->icon() == QMessageBox::NoIcon) Say(QStringLiteral("no icon"));
  box->button(QMessageBox::Ok)->click();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2) return 2;
  std::atexit([] { Say(QStringLiteral("exit work")); });

  QTimer boxes;
  QObject::connect(&boxes, &QTimer::timeout, &AnswerMessageBoxes);
  boxes.start(20);

  CheckSingleInstance(QString::fromLocal8Bit(argv[1]));
  boxes.stop();
  Say(QStringLiteral("running"));

  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
    char buffer[64];
    if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) app.quit();
  });
  return app.exec();
}
