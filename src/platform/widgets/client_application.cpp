/*
 * Routes exceptions that escape event delivery to a replaceable error display, a modal message box
 * by default.
 */
#include "platform/widgets/client_application.h"

#include <QMessageBox>
#include <exception>

#include "platform/widgets/fonts.h"

namespace {

void ShowErrorBox(const QString& message) {
  QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), message,
                  QMessageBox::Ok);
  box.exec();
}

ErrorDisplay& CurrentErrorDisplay() {
  // A function-local static, created on first use, holds the display that SetErrorDisplay
  // replaces.
  static ErrorDisplay display = ShowErrorBox;
  return display;
}

}  // namespace

void SetErrorDisplay(ErrorDisplay display) {
  CurrentErrorDisplay() = display ? std::move(display) : ErrorDisplay(ShowErrorBox);
}

void ShowErrorMessage(const QString& message) {
  // The display is copied before the call, so a display that calls SetErrorDisplay does not
  // replace the function while it runs.
  const ErrorDisplay display = CurrentErrorDisplay();
  display(message);
}

void ShowCurrentException() {
  try {
    throw;
  } catch (const std::exception& error) {
    ShowErrorMessage(QString::fromUtf8(error.what()));
  } catch (...) {
    ShowErrorMessage(QStringLiteral("Unknown error"));
  }
}

ClientApplication::ClientApplication(int& argc, char** argv) : QApplication(argc, argv) { RegisterFonts(); }

bool ClientApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ShowCurrentException();
  }
  // After a caught exception the event counts as handled.
  return true;
}
