#pragma once
// Balloon hints of one form: the hint (tool tip) of a control of the form shows in a balloon
// whose stem points at the mouse, once the mouse has rested on the control for the pause. The
// balloon hides when the mouse leaves the control, at a click, a key or a wheel turn, when the
// form is hidden or deactivated, and after HidePause. Controls without a hint of their own keep
// their own hint handling (a grid's cell hints). Where the desktop composites, the balloon is a
// translucent window with smooth edges; elsewhere a window shaped to its painted pixels.

#include <QFont>
#include <QImage>
#include <QObject>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class BalloonWindow : public QWidget {
  Q_OBJECT

 public:
  BalloonWindow(const QFont& font, QWidget* parent);

  // Shows the text with the stem's point at `tip` (global coordinates): above it, or below it when
  // the screen has no room above.
  void ShowAt(const QPoint& tip, const QString& text);
  QString Text() const { return text_; }
  // The point the stem points at, in global coordinates.
  QPoint Tip() const { return tip_; }

  static constexpr int StemHeight = 12;
  static constexpr int Padding = 8;
  static constexpr int MaxTextWidth = 420;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPainterPath Outline() const;
  // The balloon with its text on a transparent ground, the size of the window.
  QImage Picture() const;

  QImage picture_;
  QString text_;
  QPoint tip_;
  QRect body_;
  bool stemDown_ = true;
};

class BalloonHints : public QObject {
  Q_OBJECT

 public:
  BalloonHints(QWidget* form, int pauseMs, const QFont& font);

  int Pause() const { return pause_.interval(); }
  BalloonWindow* Balloon() const { return balloon_; }

  static constexpr int HidePause = 2500;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The control whose hint the widget shows: the widget or its nearest parent with a hint, on the
  // form; none when there is none.
  QWidget* HintControl(QObject* object) const;
  void ShowHint();
  void Hide();

  QWidget* form_;
  QPointer<QWidget> control_;
  QTimer pause_;
  QTimer hidePause_;
  BalloonWindow* balloon_;
};
