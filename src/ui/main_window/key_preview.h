#pragma once
// The main window's key preview: every key pressed in the window reaches the handler before
// the focused control sees it; the key is never consumed.

#include <QObject>
#include <QPointer>
#include <functional>

class QEvent;
class QWidget;

// The Windows virtual-key code of a Qt key (Esc 27, Enter 13, F1 112, Insert 45, Delete 46,
// letters and digits as their capitals); 0 for a key without one.
int VirtualKeyOf(int qtKey);

class KeyPreview : public QObject {
  Q_OBJECT

 public:
  using Handler = std::function<void(int& key)>;

  // Watches the application's events for key presses inside `window`.
  KeyPreview(QWidget* window, Handler handler);
  ~KeyPreview() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> window_;
  Handler handler_;
  // The press being delivered: a key the focused control ignores travels on to its parents,
  // and each step passes the filter again.
  const QEvent* pressInDelivery_ = nullptr;
  QPointer<QWidget> pressReceiver_;
};
