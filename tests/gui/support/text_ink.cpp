/*
 * Finds text in a photographed widget by its dark pixels. TextRows groups adjacent inked rows into
 * runs, FirstInk scans one run column by column, and PartOf cuts a child's area out of its
 * parent's photograph.
 */
#include "text_ink.h"

#include <QWidget>

bool Dark(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 128; }

QList<Run> TextRows(const QImage& image) {
  QList<Run> rows;
  for (int y = 0; y < image.height(); ++y) {
    bool ink = false;
    for (int x = 0; x < image.width() && !ink; ++x) ink = Dark(image, x, y);
    if (!ink) continue;
    // Only a row directly after the last run extends it; any blank row between starts a new run.
    // For example, inked rows 3, 4, 5 and 8 give the runs [3,5] and [8,8].
    if (!rows.isEmpty() && rows.last().last == y - 1) {
      rows.last().last = y;
    } else {
      rows.append({y, y});
    }
  }
  return rows;
}

int FirstInk(const QImage& image, const Run& rows) {
  for (int x = 0; x < image.width(); ++x) {
    for (int y = rows.first; y <= rows.last; ++y) {
      if (Dark(image, x, y)) return x;
    }
  }
  return -1;
}

QImage PartOf(const QImage& photo, const QWidget* photographed, const QWidget* part) {
  // The photo can be larger than the widget's logical size, so the child's place is scaled by the
  // width ratio. For example, a 400-pixel photo of a 200-wide widget gives a ratio of 2.
  const qreal ratio = qreal(photo.width()) / photographed->width();
  const QRect place(part->mapTo(photographed, QPoint(0, 0)), part->size());
  return photo.copy(QRect(place.topLeft() * ratio, place.size() * ratio));
}
