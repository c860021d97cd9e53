// Draws the images of the sort menu and its button into the folder given as the only argument:
// sort_up.png, sort_down.png, sort_none.png, menu_tr.png and sort_button.png.

#include <QColor>
#include <QDir>
#include <QImage>
#include <cstdio>

namespace {

constexpr int kTriangleRows = 7;

// Row i (0 at the apex) of the sort triangles covers x = 7 - i .. 8 + i of a 16 pixel row, so
// the base row is 14 pixels wide.
int TriangleLeft(int row) { return 7 - row; }
int TriangleRight(int row) { return 8 + row; }

QImage SortUp() {
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  const int top = 4;
  for (int row = 0; row < kTriangleRows; ++row) {
    for (int x = TriangleLeft(row); x <= TriangleRight(row); ++x) {
      const bool edge = x == TriangleLeft(row) || x == TriangleRight(row);
      image.setPixelColor(x, top + row, QColor(0, 0, 0, edge ? 128 : 255));
    }
  }
  return image;
}

QImage Paletted(int width, int height, const QColor& ink) {
  QImage image(width, height, QImage::Format_Indexed8);
  image.setColorTable({qRgba(0, 0, 0, 0), ink.rgba()});
  image.fill(0);
  return image;
}

QImage SortDown() {
  QImage image = Paletted(16, 16, QColor(32, 32, 32));
  const int top = 5;
  for (int line = 0; line < kTriangleRows; ++line) {
    const int row = kTriangleRows - 1 - line;
    for (int x = TriangleLeft(row); x <= TriangleRight(row); ++x) image.setPixel(x, top + line, 1);
  }
  return image;
}

QImage SortNone() { return Paletted(16, 16, QColor(0, 0, 0)); }

// The sort button's picture: the triangle of "sort_up" over that of "sort_down", in their colours.
QImage SortButton() {
  QImage image(16, 20, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  const int upTop = 2;
  const int downTop = 11;
  for (int row = 0; row < kTriangleRows; ++row) {
    for (int x = TriangleLeft(row); x <= TriangleRight(row); ++x) {
      image.setPixelColor(x, upTop + row, QColor(0, 0, 0));
      image.setPixelColor(x, downTop + kTriangleRows - 1 - row, QColor(32, 32, 32));
    }
  }
  return image;
}

// A triangle pointing up that fills the 18 x 10 image, its base on the bottom row.
QImage MenuPointer() {
  const int width = 18;
  const int height = 10;
  QImage image = Paletted(width, height, QColor(128, 128, 128));
  const int half = width / 2;
  for (int y = 0; y < height; ++y) {
    const int reach = ((y + 1) * half + height - 1) / height;
    for (int x = half - reach; x < half + reach; ++x) image.setPixel(x, y, 1);
  }
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  const struct {
    const char* name;
    QImage image;
  } images[] = {{"sort_up.png", SortUp()},
                {"sort_down.png", SortDown()},
                {"sort_none.png", SortNone()},
                {"menu_tr.png", MenuPointer()},
                {"sort_button.png", SortButton()}};
  for (const auto& [name, image] : images) {
    const QString path = folder.filePath(QString::fromLatin1(name));
    if (!image.save(path, "PNG")) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
      return 1;
    }
  }
  return 0;
}
