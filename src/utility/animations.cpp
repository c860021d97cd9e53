/*
 * Runs each tween as a QVariantAnimation child of its target, named after its kind, so a new tween
 * of that kind can find and delete the running one first. The animation sweeps from 0 to 1, and a
 * step function maps that progress onto colour, position or opacity from the value read at the
 * start. A finished tween detaches from its target, is deleted later and then calls the completion
 * callback.
 */
#include "utility/animations.h"

#include <QEasingCurve>
#include <QVariantAnimation>
#include <QWidget>
#include <cmath>
#include <numbers>

#include "platform/widgets/panel.h"

namespace {

// The kinds of tween; one tween of each kind runs per object. Shake and move both place the
// object and are one kind.
const QString kColorTween = QStringLiteral("ColorTween");
const QString kBoundsTween = QStringLiteral("BoundsTween");
const QString kAlphaTween = QStringLiteral("AlphaTween");

constexpr int kShakeSwings = 2;
constexpr int kShakeDistance = 5;

void CancelTween(QWidget* target, const QString& kind) {
  // Only a direct child of that name is deleted, so tweens of child widgets run on.
  delete target->findChild<QVariantAnimation*>(kind, Qt::FindDirectChildrenOnly);
}

// Runs step with the eased progress from 0 to 1. The tween is a child of its target, so it ends
// with it; once finished it lets go of the target before the callback runs.
void StartTween(QWidget* target, const QString& kind, QEasingCurve::Type easing,
                std::function<void(double)> step, TweenCallback onComplete) {
  CancelTween(target, kind);
  auto* tween = new QVariantAnimation(target);
  tween->setObjectName(kind);
  tween->setDuration(AnimationDuration);
  tween->setEasingCurve(easing);
  tween->setStartValue(0.0);
  tween->setEndValue(1.0);
  QObject::connect(tween, &QVariantAnimation::valueChanged, tween,
                   [step = std::move(step)](const QVariant& value) { step(value.toDouble()); });
  // The target is the connection's context, so the callback cannot run after the target is gone.
  QObject::connect(tween, &QAbstractAnimation::finished, target,
                   [tween, target, onComplete = std::move(onComplete)] {
                     // Detached first, so a CancelTween called from the callback does not delete
                     // this tween while its finished signal is still being emitted.
                     tween->setParent(nullptr);
                     tween->deleteLater();
                     if (onComplete) onComplete(target);
                   });
  tween->start();
}

int Between(int from, int to, double progress) {
  // Rounds to the nearest step. For example, from 0 to 255 at p = 0.5 gives 0 + lround(127.5) =
  // 128.
  return from + int(std::lround((to - from) * progress));
}

}  // namespace

quint8 AlphaBlendValue(const QWidget* form) {
  // For example, an opacity of 0.5 gives lround(127.5) = 128.
  return quint8(std::lround(form->windowOpacity() * 255));
}

void SetAlphaBlendValue(QWidget* form, quint8 alpha) { form->setWindowOpacity(alpha / 255.0); }

void AnimateColor(Panel* panel, const QColor& toColor, TweenCallback onComplete) {
  const QColor from = panel->Color();
  const QColor to = toColor.toRgb();
  StartTween(
      panel, kColorTween, QEasingCurve::InQuad,
      [panel, from, to](double p) {
        panel->SetColor(QColor(Between(from.red(), to.red(), p),
                               Between(from.green(), to.green(), p),
                               Between(from.blue(), to.blue(), p)));
      },
      std::move(onComplete));
}

void AnimateMove(QWidget* control, int newPos, quint8 vertical, TweenCallback onComplete) {
  const QPoint from = control->pos();
  const QSize size = control->size();
  const QPoint to = vertical == 1 ? QPoint(from.x(), newPos) : QPoint(newPos, from.y());
  StartTween(
      control, kBoundsTween, QEasingCurve::InQuad,
      [control, from, to, size](double p) {
        control->move(Between(from.x(), to.x(), p), Between(from.y(), to.y(), p));
        // Resized on each step to the size read at the start.
        control->resize(size);
      },
      std::move(onComplete));
}

void AnimateShake(QWidget* form) {
  const QPoint origin = form->pos();
  StartTween(
      form, kBoundsTween, QEasingCurve::Linear,
      [form, origin](double p) {
        // Two sine periods over the tween. For example, p = 0.125 gives sin(π/2) = 1, an offset of
        // 5 pixels right and down.
        const double swing = std::sin(p * kShakeSwings * 2 * std::numbers::pi);
        // The last step puts the window back exactly at its origin.
        const int offset = p >= 1 ? 0 : int(std::lround(kShakeDistance * swing));
        form->move(origin + QPoint(offset, offset));
      },
      {});
}

void AnimateAlpha(QWidget* form, quint8 toAlpha, TweenCallback onComplete) {
  const int from = AlphaBlendValue(form);
  StartTween(
      form, kAlphaTween, QEasingCurve::InQuad,
      [form, from, toAlpha](double p) { SetAlphaBlendValue(form, quint8(Between(from, toAlpha, p))); },
      std::move(onComplete));
}
