#pragma once
// Where the text of a photographed widget lies: its dark pixels.

#include <QImage>
#include <QList>

class QWidget;

// A run of image rows, [first, last].
struct Run {
  int first;
  int last;
};

// A pixel darker than mid grey.
bool Dark(const QImage& image, int x, int y);

// The runs of rows that hold a dark pixel: the lines of text.
QList<Run> TextRows(const QImage& image);

// The leftmost column with a dark pixel within the rows; -1 when there is none.
int FirstInk(const QImage& image, const Run& rows);

// The part of a photograph of the widget `photographed` that its child `part` covers.
QImage PartOf(const QImage& photo, const QWidget* photographed, const QWidget* part);
