/*
 * Checks the named PNG resources behind GetResourceStream and LoadPngResource. It covers name
 * lookup without regard to case, a separate image for every load, EResNotFound for unknown or
 * empty names, and the shape and colour of each icon. Shapes are judged by counting, row by row,
 * the pixels with any alpha, so a triangle shows up as rows whose counts grow or shrink by a
 * steady step.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include "utility/resources.h"

namespace {

// Counts every pixel in row y with nonzero alpha wherever it lies, so a row with gaps gives the
// same count as a solid run of that length.
int OpaqueWidthOfRow(const QImage& image, int y) {
  int count = 0;
  for (int x = 0; x < image.width(); ++x) {
    if (qAlpha(image.pixel(x, y)) > 0) ++count;
  }
  return count;
}

TEST(Resources, StreamHoldsAPngFile) {
  const auto stream = GetResourceStream(QStringLiteral("sort_up"));
  ASSERT_TRUE(stream->isOpen());
  // These are the eight bytes every PNG file begins with; matching them also shows that the stream
  // is positioned at its start.
  EXPECT_EQ(stream->read(8), QByteArray("\x89PNG\r\n\x1a\n", 8));
}

TEST(Resources, NamesAreFoundWithoutRegardToCase) {
  const QImage lower = LoadPngResource(QStringLiteral("sort_up"));
  const QImage upper = LoadPngResource(QStringLiteral("SORT_UP"));
  const QImage mixed = LoadPngResource(QStringLiteral("Sort_Up"));
  ASSERT_FALSE(lower.isNull());
  EXPECT_EQ(upper, lower);
  EXPECT_EQ(mixed, lower);
}

TEST(Resources, EveryLoadMakesANewImage) {
  QImage first = LoadPngResource(QStringLiteral("menu_tr"));
  const QImage second = LoadPngResource(QStringLiteral("menu_tr"));
  // Different cache keys mean the two images have separate data. Painting the first image must
  // therefore leave the second image's top-left pixel transparent.
  EXPECT_NE(first.cacheKey(), second.cacheKey());
  first.setPixelColor(0, 0, Qt::red);
  EXPECT_EQ(qAlpha(second.pixel(0, 0)), 0);
}

TEST(Resources, MissingNamesRaise) {
  EXPECT_THROW(GetResourceStream(QStringLiteral("sort_sideways")), EResNotFound);
  EXPECT_THROW(LoadPngResource(QStringLiteral("sort_sideways")), EResNotFound);
  EXPECT_THROW(LoadPngResource(QString()), EResNotFound);
}

TEST(Resources, SortUpIsABlackTrianglePointingUpWithSoftEdges) {
  const QImage image = LoadPngResource(QStringLiteral("sort_up"));
  ASSERT_EQ(image.size(), QSize(16, 16));
  EXPECT_TRUE(image.hasAlphaChannel());
  EXPECT_FALSE(image.format() == QImage::Format_Indexed8);
  // Records the first and last rows holding any visible pixel. The test then expects 7 rows with
  // the widest row, 14 pixels, at the bottom, so the triangle points up.
  int firstRow = -1;
  int lastRow = -1;
  for (int y = 0; y < 16; ++y) {
    if (OpaqueWidthOfRow(image, y) == 0) continue;
    if (firstRow < 0) firstRow = y;
    lastRow = y;
  }
  ASSERT_GE(firstRow, 0);
  EXPECT_EQ(lastRow - firstRow + 1, 7);
  EXPECT_EQ(OpaqueWidthOfRow(image, lastRow), 14);
  EXPECT_LT(OpaqueWidthOfRow(image, firstRow), OpaqueWidthOfRow(image, lastRow));
  const int middle = (firstRow + lastRow) / 2;
  // Walks right from column 0 along the middle row to the first visible pixel. A partial alpha
  // there shows smoothed edges, which the indexed icons below do not have. The loop relies on that
  // row holding a visible pixel.
  int left = 0;
  while (qAlpha(image.pixel(left, middle)) == 0) ++left;
  const QColor edge = image.pixelColor(left, middle);
  const QColor inside = image.pixelColor(8, middle);
  EXPECT_GT(edge.alpha(), 0);
  EXPECT_LT(edge.alpha(), 255);
  EXPECT_EQ(inside, QColor(0, 0, 0, 255));
  EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
}

TEST(Resources, SortDownIsADarkGreyTrianglePointingDown) {
  const QImage image = LoadPngResource(QStringLiteral("sort_down"));
  ASSERT_EQ(image.size(), QSize(16, 16));
  EXPECT_EQ(image.format(), QImage::Format_Indexed8);
  // The variables are named for the down-pointing shape: the first visible row is expected to be
  // the widest, at 14 pixels, and the last visible row narrower.
  int widest = -1;
  int narrowest = -1;
  for (int y = 0; y < 16; ++y) {
    const int width = OpaqueWidthOfRow(image, y);
    if (width == 0) continue;
    if (widest < 0) widest = y;
    narrowest = y;
  }
  ASSERT_GE(widest, 0);
  EXPECT_EQ(OpaqueWidthOfRow(image, widest), 14);
  EXPECT_LT(OpaqueWidthOfRow(image, narrowest), 14);
  EXPECT_EQ(narrowest - widest + 1, 7);
  EXPECT_EQ(image.pixelColor(8, widest), QColor(32, 32, 32));
  EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
}

TEST(Resources, SortNoneIsFullyTransparent) {
  const QImage image = LoadPngResource(QStringLiteral("sort_none"));
  ASSERT_EQ(image.size(), QSize(16, 16));
  EXPECT_EQ(image.format(), QImage::Format_Indexed8);
  for (int y = 0; y < 16; ++y) EXPECT_EQ(OpaqueWidthOfRow(image, y), 0) << y;
}

TEST(Resources, MenuPointerIsAGreyTriangleFillingTheImage) {
  const QImage image = LoadPngResource(QStringLiteral("menu_tr"));
  ASSERT_EQ(image.size(), QSize(18, 10));
  EXPECT_EQ(image.format(), QImage::Format_Indexed8);
  EXPECT_EQ(OpaqueWidthOfRow(image, 9), 18);
  EXPECT_GT(OpaqueWidthOfRow(image, 0), 0);
  // Widths never shrink going down, the bottom row is a full 18 pixels and both top corners are
  // transparent, so the triangle points up with its base across the whole width.
  for (int y = 1; y < 10; ++y) EXPECT_GE(OpaqueWidthOfRow(image, y), OpaqueWidthOfRow(image, y - 1));
  EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(image.pixel(17, 0)), 0);
  EXPECT_EQ(image.pixelColor(9, 9), QColor(128, 128, 128));
}

TEST(Resources, SortButtonHoldsTheUpTriangleOverTheDownTriangle) {
  const QImage image = LoadPngResource(QStringLiteral("sort_button"));
  ASSERT_EQ(image.size(), QSize(16, 20));
  QList<int> widths;
  for (int y = 0; y < image.height(); ++y) widths << OpaqueWidthOfRow(image, y);
  // The up triangle fills rows 2 to 8, growing by 2 pixels a row. Two empty rows follow, then the
  // down triangle fills rows 11 to 17. Its upper part is black and its lower part is the same dark
  // grey as sort_down.
  const QList<int> expected{0, 0, 2, 4, 6, 8, 10, 12, 14, 0, 0, 14, 12, 10, 8, 6, 4, 2, 0, 0};
  EXPECT_EQ(widths, expected);
  EXPECT_EQ(image.pixelColor(8, 8), QColor(0, 0, 0));
  EXPECT_EQ(image.pixelColor(8, 11), QColor(32, 32, 32));
}

}  // namespace
