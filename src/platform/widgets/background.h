#pragma once
// A widget's own background: filled with one colour, or a picture.

class QColor;
class QPixmap;
class QWidget;

// The widget fills its background with the colour.
void FillBackground(QWidget* widget, const QColor& color);
// The widget shows the picture as its background, from its top left corner.
void FillBackground(QWidget* widget, const QPixmap& picture);
