/*
 * Shows a control's tool tip as a balloon. BalloonHints filters every event of the application,
 * tracks the form widget under the mouse that has a tool tip, and after the pause has
 * BalloonWindow appear at the cursor. BalloonWindow sizes itself around the wrapped text, picks
 * whether its stem points down or up, renders body and stem into an image once per show, and
 * paints only that image. pause_ delays the show and hidePause_ ends it; a click, key, wheel,
 * leaving the control, or hiding or deactivating the form hides it at once.
 */
#include "platform/widgets/balloon_hints.h"

#include <algorithm>

#include <QApplication>
#include <QBitmap>
#include <QCursor>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include "platform/widgets/desktop_compositing.h"

namespace {

const QColor kFillColor(255, 255, 225);  // clInfoBk
const QColor kFrameColor(0, 0, 0);
constexpr int kStemWidth = 16;
constexpr int kStemInset = 20;  // from the balloon's left edge to the stem's point
constexpr int kRadius = 8;

}  // namespace

BalloonWindow::BalloonWindow(const QFont& font, QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
  setObjectName(QStringLiteral("bhMainBalloon"));
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_TranslucentBackground);
  setFont(font);
}

void BalloonWindow::ShowAt(const QPoint& tip, const QString& text) {
  text_ = text;
  tip_ = tip;
  const QRect textRect = fontMetrics().boundingRect(QRect(0, 0, MaxTextWidth, 10000), Qt::TextWordWrap, text);
  const QSize bodySize(textRect.width() + 2 * Padding + 1, textRect.height() + 2 * Padding + 1);
  // The window is at least 36 pixels wide, the stem inset plus the stem, so a short text still
  // leaves room for the stem.
  const QSize windowSize(std::max(bodySize.width(), kStemInset + kStemWidth), bodySize.height() + StemHeight);
  const QScreen* screen = QGuiApplication::screenAt(tip);
  if (!screen) screen = QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->geometry() : QRect(QPoint(0, 0), windowSize);
  // The stem points down when the balloon fits above the tip on that screen. For example, tip y 50
  // with a window 60 high and screen top 0 puts the balloon below the tip, stem up.
  stemDown_ = tip.y() - windowSize.height() >= area.top();
  int left = tip.x() - kStemInset;
  // The balloon is shifted to stay on the screen; when it is wider than the screen, the left edge
  // wins.
  left = std::max(area.left(), std::min(left, area.right() + 1 - windowSize.width()));
  const int top = stemDown_ ? tip.y() - windowSize.height() : tip.y();
  body_ = QRect(QPoint(0, stemDown_ ? 0 : StemHeight), bodySize);
  setGeometry(left, top, windowSize.width(), windowSize.height());
  // Painting follows setGeometry because Outline reads the window's new position and size.
  picture_ = Picture();
  if (DesktopComposites()) {
    clearMask();
  } else {
    // Without a compositor only the window's shape shows what lies around the balloon: it is
    // the picture's every painted pixel, the whole outline included.
    setMask(QBitmap::fromImage(picture_.createAlphaMask()));
  }
  show();
  raise();
  update();
}

QPainterPath BalloonWindow::Outline() const {
  QPainterPath body;
  // Half-pixel insets put the one-pixel frame on pixel centres.
  body.addRoundedRect(QRectF(body_).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
  const qreal pointX = tip_.x() - x() + 0.5;
  // The stem's point follows the tip, while its base stays between the rounded corners.
  const qreal baseX = std::clamp(pointX, qreal(kRadius), body_.width() - qreal(kRadius) - kStemWidth);
  QPainterPath stem;
  if (stemDown_) {
    // The base lies one pixel inside the body, so the union joins stem and body without a frame
    // line between them.
    const qreal baseY = body_.bottom() - 1;
    stem.moveTo(baseX, baseY);
    stem.lineTo(pointX, height() - 0.5);
    stem.lineTo(baseX + kStemWidth, baseY);
  } else {
    const qreal baseY = body_.top() + 1;
    stem.moveTo(baseX, baseY);
    stem.lineTo(pointX, 0.5);
    stem.lineTo(baseX + kStemWidth, baseY);
  }
  stem.closeSubpath();
  return body.united(stem);
}

QImage BalloonWindow::Picture() const {
  QImage picture(size(), QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  // Smooth edges need the desktop to blend them; a shaped window keeps only whole pixels.
  painter.setRenderHint(QPainter::Antialiasing, DesktopComposites());
  painter.setFont(font());
  painter.setPen(kFrameColor);
  painter.setBrush(kFillColor);
  painter.drawPath(Outline());
  painter.drawText(body_.adjusted(Padding, Padding, -Padding, -Padding), Qt::TextWordWrap, text_);
  return picture;
}

void BalloonWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Source mode copies the image's alpha as it is, so transparent corners stay transparent instead
  // of blending.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(0, 0, picture_);
}

BalloonHints::BalloonHints(QWidget* form, int pauseMs, const QFont& font)
    : QObject(form), form_(form), balloon_(new BalloonWindow(font, form)) {
  pause_.setSingleShot(true);
  // A coarse timer may fire up to 5 % early; the pause is a promised minimum.
  pause_.setTimerType(Qt::PreciseTimer);
  pause_.setInterval(pauseMs);
  hidePause_.setSingleShot(true);
  hidePause_.setInterval(HidePause);
  connect(&pause_, &QTimer::timeout, this, &BalloonHints::ShowHint);
  connect(&hidePause_, &QTimer::timeout, this, &BalloonHints::Hide);
  // An application-wide filter sees the Enter, Leave and ToolTip events of every widget on the
  // form.
  qApp->installEventFilter(this);
}

QWidget* BalloonHints::HintControl(QObject* object) const {
  if (!object->isWidgetType()) return nullptr;
  // Walks up from the widget to the first ancestor that has a tool tip, stopping at the balloon
  // and at anything outside the form's window.
  for (auto* widget = static_cast<QWidget*>(object); widget && widget != balloon_; widget = widget->parentWidget()) {
    if (widget->window() != form_) return nullptr;
    if (!widget->toolTip().isEmpty()) return widget;
  }
  return nullptr;
}

void BalloonHints::ShowHint() {
  // The conditions are checked again when the pause ends, since the control or the form may have
  // changed meanwhile.
  if (!control_ || !control_->isVisible() || !control_->underMouse() || !form_->isActiveWindow()) return;
  balloon_->ShowAt(QCursor::pos(), control_->toolTip());
  hidePause_.start();
}

void BalloonHints::Hide() {
  pause_.stop();
  hidePause_.stop();
  balloon_->hide();
}

bool BalloonHints::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::ToolTip:
      // The balloon shows this hint, not the plain tool tip.
      return HintControl(watched) != nullptr;
    case QEvent::Enter:
      if (QWidget* control = HintControl(watched)) {
        // Entering a child of the current control resolves to the same control and does not
        // restart the pause.
        if (control != control_) {
          Hide();
          control_ = control;
          pause_.start();
        }
      }
      break;
    case QEvent::Leave:
      // Only leaving the tracked control itself hides the balloon.
      if (watched == control_) {
        Hide();
        control_ = nullptr;
      }
      break;
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::Wheel:
      Hide();
      break;
    case QEvent::Hide:
    case QEvent::WindowDeactivate:
      if (watched == form_) Hide();
      break;
    default: break;
  }
  return QObject::eventFilter(watched, event);
}
