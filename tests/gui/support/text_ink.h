#pragma once
// Where the text of a photographed widget lies: its dark pixels.

#include <QImage>
#include <QList>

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
