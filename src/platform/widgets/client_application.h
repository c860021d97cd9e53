#pragma once
// The program's application object. An exception that escapes an event handler ends up here and
// is shown to the user with its text; nothing else swallows it.

#include <QApplication>
#include <functional>

class ClientApplication : public QApplication {
  Q_OBJECT

 public:
  ClientApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;
};

// Shows the text of an error that escaped an event handler. By default a modal message box
// with the application's name as its title.
using ErrorDisplay = std::function<void(const QString& message)>;

// Replaces the display (tests observe the errors this way); an empty function restores the
// message box.
void SetErrorDisplay(ErrorDisplay display);
void ShowErrorMessage(const QString& message);
