#pragma once
// Moving a window with the mouse where the window system offers no move of its own: the window
// follows the cursor until the mouse button is released.

#include <QEventLoop>
#include <QObject>
#include <QPoint>
#include <QPointer>

class QWidget;

class WindowMoveLoop : public QObject {
  Q_OBJECT

 public:
  explicit WindowMoveLoop(QWidget* window);

  // Returns when the button is released; the program's events keep running meanwhile.
  void Run();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> window_;
  QPoint startCursor_;
  QPoint startPosition_;
  QEventLoop loop_;
};
