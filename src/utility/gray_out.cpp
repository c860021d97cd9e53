#include "utility/gray_out.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <memory>
#include <vector>

#include "platform/widgets/background.h"
#include "platform/widgets/desktop_compositing.h"
#include "utility/animations.h"

namespace {

constexpr quint8 kGrayOutAlpha = 64;

using OverlayList = std::vector<std::unique_ptr<QWidget>>;

// The overlay windows while shown, else none. Never freed at exit: its windows can only go
// while the application object exists.
OverlayList* GrayOutForms = nullptr;

// The screen as it shows now, dimmed as black of the overlay's opacity over it would dim it;
// a null picture when the screen cannot be read.
QPixmap DimmedScreen(QScreen* screen) {
  QPixmap picture = screen->grabWindow(0);
  if (picture.isNull()) return picture;
  QPainter painter(&picture);
  painter.fillRect(QRect(QPoint(0, 0), picture.deviceIndependentSize().toSize()), QColor(0, 0, 0, kGrayOutAlpha));
  return picture;
}

std::unique_ptr<QWidget> CreateOverlay(QScreen* screen) {
  auto overlay = std::make_unique<QWidget>(
      nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
  overlay->setObjectName(QStringLiteral("GrayOutForm"));
  overlay->setAttribute(Qt::WA_ShowWithoutActivating);
  overlay->setAttribute(Qt::WA_QuitOnClose, false);
  // A desktop that does not composite draws the window opaque whatever its opacity: it then
  // shows a dimmed picture of the screen, which hides nothing.
  const QPixmap dimmed = DesktopComposites() ? QPixmap() : DimmedScreen(screen);
  if (dimmed.isNull()) {
    SetAlphaBlendValue(overlay.get(), kGrayOutAlpha);
    FillBackground(overlay.get(), Qt::black);
  } else {
    FillBackground(overlay.get(), dimmed);
  }
  overlay->setEnabled(false);
  overlay->setScreen(screen);
  overlay->setGeometry(screen->geometry());
  return overlay;
}

}  // namespace

void ShowGrayOut() {
  if (GrayOutForms) return;
  OverlayList* const forms = GrayOutForms = new OverlayList;
  for (QScreen* screen : QGuiApplication::screens()) {
    forms->push_back(CreateOverlay(screen));
    QWidget* overlay = forms->back().get();
    overlay->raise();
    overlay->show();
    QCoreApplication::processEvents();
    // A handler run by the event processing may have removed the overlay already.
    if (GrayOutForms != forms) return;
  }
}

void HideGrayOut() {
  std::unique_ptr<OverlayList> forms(GrayOutForms);
  GrayOutForms = nullptr;
}

bool IsMouseOutside(const QWidget* control) {
  const QPoint topLeft = control->mapToGlobal(QPoint(0, 0));
  const QPoint bottomRight = control->mapToGlobal(QPoint(control->width(), control->height()));
  const QPoint cursor = QCursor::pos();
  return cursor.x() < topLeft.x() || cursor.x() > bottomRight.x() || cursor.y() < topLeft.y() ||
         cursor.y() > bottomRight.y();
}
