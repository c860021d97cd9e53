/*
 * Keeps a control's frame and background in step with its state. The frame setters store a colour
 * or width and repaint, while the background setters rebuild the palette. A focus filter owned by
 * the control reapplies the palette on each focus change. The deriving widget draws the frame
 * itself by calling PaintFrame after its own painting, and makes room for it in FrameWidthChanged.
 */
#include "platform/widgets/framed_control.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>
#include <functional>

namespace {

// Calls `changed` whenever the watched control gains or loses the focus.
class FocusFilter : public QObject {
 public:
  // The control is the filter's parent and gets the filter installed at once, so its focus events
  // reach the filter from construction on.
  FocusFilter(QWidget* control, std::function<void()> changed) : QObject(control), changed_(std::move(changed)) {
    control->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    // Returning false lets the control still handle its own focus events after the colours are
    // reapplied.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) changed_();
    return false;
  }

 private:
  std::function<void()> changed_;
};

}  // namespace

FramedControl::FramedControl(QWidget* control)
    : control_(control), focusFilter_(new FocusFilter(control, [this] { ApplyColors(); })) {
  // With WA_Hover the control repaints when the mouse enters or leaves, so the underMouse test in
  // CurrentFrameColor shows at once.
  control_->setAttribute(Qt::WA_Hover);
}

// The filter goes first: the control, still alive, may see focus events while it is destroyed.
FramedControl::~FramedControl() { delete focusFilter_; }

void FramedControl::SetFrameColor(const QColor& color) {
  frameColor_ = color;
  control_->update();
}

void FramedControl::SetFrameHotColor(const QColor& color) {
  frameHotColor_ = color;
  control_->update();
}

void FramedControl::SetFrameWidth(int width) {
  // A negative width is stored as 0, which PaintFrame takes as no frame at all.
  frameWidth_ = qMax(0, width);
  FrameWidthChanged();
  control_->update();
}

void FramedControl::SetColor(const QColor& color) {
  color_ = color;
  ApplyColors();
}

void FramedControl::SetFocusColor(const QColor& color) {
  focusColor_ = color;
  ApplyColors();
}

QColor FramedControl::CurrentFrameColor() const {
  return control_->underMouse() || control_->hasFocus() ? frameHotColor_ : frameColor_;
}

void FramedControl::PaintFrame(QWidget* surface, const QRect& area) const {
  if (frameWidth_ == 0) return;
  QPainter painter(surface);
  const QColor color = CurrentFrameColor();
  const int w = frameWidth_;
  // Four strips of the frame width (top, bottom, left, right) overlap at the corners. For an area
  // of 0,0 100x20 and width 2, the bottom strip covers rows 18 and 19, since QRect::bottom() is
  // 19.
  painter.fillRect(QRect(area.left(), area.top(), area.width(), w), color);
  painter.fillRect(QRect(area.left(), area.bottom() - w + 1, area.width(), w), color);
  painter.fillRect(QRect(area.left(), area.top(), w, area.height()), color);
  painter.fillRect(QRect(area.right() - w + 1, area.top(), w, area.height()), color);
}

void FramedControl::ApplyColors() {
  // Base and Button get the same colour, so text fields and button-like parts of the control share
  // one background.
  const QColor background = control_->hasFocus() ? focusColor_ : color_;
  QPalette palette = control_->palette();
  palette.setColor(QPalette::Base, background);
  palette.setColor(QPalette::Button, background);
  control_->setPalette(palette);
  control_->update();
}
