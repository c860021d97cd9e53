#include "utility/gray_out.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <memory>
#include <vector>

#include "platform/widgets/background.h"
#include "utility/animations.h"

namespace {

constexpr quint8 kGrayOutAlpha = 64;

using OverlayList = std::vector<std::unique_ptr<QWidget>>;

// The overlay windows while shown, else none. Never freed at exit: its windows can only go
// while the application object exists.
OverlayList* GrayOutForms = nullptr;

std::unique_ptr<QWidget> CreateOverlay(QScreen* screen) {
  auto overlay = std::make_unique<QWidget>(
      nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
  overlay->setObjectName(QStringLiteral("GrayOutForm"));
  overlay->setAttribute(Qt::WA_ShowWithoutActivating);
  overlay->setAttribute(Qt::WA_QuitOnClose, false);
  SetAlphaBlendValue(overlay.get(), kGrayOutAlpha);
  FillBackground(overlay.get(), Qt::black);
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
