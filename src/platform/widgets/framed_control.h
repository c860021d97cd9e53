#pragma once
// The visible frame and the background colours shared by the edit, the combo box, the memo and
// the date-time edit. The frame takes FrameHotColor while the mouse is over the control or it has
// the focus; the background is FocusColor while the control has the focus, kept up by a filter of
// the control's focus events.

#include <QColor>
#include <QRect>

class QObject;
class QWidget;

class FramedControl {
 public:
  virtual ~FramedControl();

  QColor FrameColor() const { return frameColor_; }
  void SetFrameColor(const QColor& color);
  QColor FrameHotColor() const { return frameHotColor_; }
  void SetFrameHotColor(const QColor& color);
  int FrameWidth() const { return frameWidth_; }
  void SetFrameWidth(int width);

  QColor Color() const { return color_; }
  void SetColor(const QColor& color);
  QColor FocusColor() const { return focusColor_; }
  void SetFocusColor(const QColor& color);

  // The frame colour drawn at the moment.
  QColor CurrentFrameColor() const;

 protected:
  explicit FramedControl(QWidget* control);

  // Draws the frame along the border of the given rectangle of the control.
  void PaintFrame(QWidget* surface, const QRect& area) const;
  // Puts the background colour of the control's state into its palette.
  void ApplyColors();
  // Called when the frame width changes, so the control can make room for it.
  virtual void FrameWidthChanged() {}

 private:
  QWidget* control_;
  QObject* focusFilter_;
  QColor frameColor_{192, 192, 192};
  QColor frameHotColor_{192, 192, 192};
  int frameWidth_ = 1;
  QColor color_{Qt::white};
  QColor focusColor_{Qt::white};
};
