#pragma once
// Short tweens of panels and windows: colour, position, shake and opacity. Every call returns at
// once; the tween runs on the event loop for AnimationDuration milliseconds. A new tween of a
// property stops the tween of the same property of that object where it got to, without its
// completion callback, and starts from there.

#include <QColor>
#include <QtGlobal>
#include <functional>

class Panel;
class QWidget;

inline constexpr quint16 AnimationDuration = 300;

// Runs once on the UI thread after the tween has set its final value; gets the animated object.
using TweenCallback = std::function<void(QWidget* sender)>;

// The panel's colour goes to toColor, each of red, green and blue on its own.
void AnimateColor(Panel* panel, const QColor& toColor, TweenCallback onComplete = {});
// vertical = 1: the top goes to newPos; any other value: the left does. The size stays.
void AnimateMove(QWidget* control, int newPos, quint8 vertical, TweenCallback onComplete = {});
// Two horizontal and two vertical swings of 5 pixels; the window ends where it started.
void AnimateShake(QWidget* form);
// The window's opacity (0 transparent to 255 opaque) goes to toAlpha.
void AnimateAlpha(QWidget* form, quint8 toAlpha, TweenCallback onComplete = {});

// A window's opacity as 0 to 255.
quint8 AlphaBlendValue(const QWidget* form);
void SetAlphaBlendValue(QWidget* form, quint8 alpha);
