#pragma once
// The program's application object. An exception that escapes an event handler ends up here and
// is shown to the user with its text; nothing else swallows it. Its creation registers the fonts.

#include <QApplication>
#include <concepts>
#include <functional>
#include <utility>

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
// Shows the exception being handled (inside a catch block).
void ShowCurrentException();

// Wraps a handler connected to a Qt signal so that an exception escaping it is shown right
// there. Qt's own frames are built without exception support: an exception that unwinds through
// them on its way to notify skips their clean-ups (memory of the event being delivered leaks).
template <typename Handler>
auto ShowingErrors(Handler handler) {
  return [handler = std::move(handler)](auto&&... args) -> void
    requires std::invocable<const Handler&, decltype(args)...>
  {
    try {
      handler(std::forward<decltype(args)>(args)...);
    } catch (...) {
      ShowCurrentException();
    }
  };
}
