#pragma once
// A widget's own background: filled with one colour.

class QColor;
class QWidget;

// The widget fills its background with the colour.
void FillBackground(QWidget* widget, const QColor& color);
