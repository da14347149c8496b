// IconedCell draws its image, and only that, at 16 x 16 beside the frame's
// left edge.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "dialogs/iconed_cell.h"
#include "platform/ui/image.h"
#include "support/case_names.h"
#include "support/test_env.h"

namespace ZR_NS {
namespace {

// The cell is painted on a transparent 64 by 64 image and the painted pixels are measured, so its
// size and place can be checked without a window. drawCell does the painting through a graphics
// context, and paintedBox reduces the canvas to one rectangle that each case compares with its
// expected one. Further tests cover a transparent image over a filled background and the loading
// of an icon file.
constexpr int kCanvas = 64;
const QRgb kRed = qRgba(255, 0, 0, 255);

QImage blankCanvas() {
  QImage canvas(kCanvas, kCanvas, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has undefined pixels, and paintedBox counts every pixel whose alpha is not 0, so
  // the canvas must be cleared first.
  canvas.fill(Qt::transparent);
  return canvas;
}

std::shared_ptr<platform::Image> solidImage(int width, int height) {
  QImage pixels(width, height, QImage::Format_ARGB32);
  pixels.fill(kRed);
  return platform::Image::imageWithQImage(pixels);
}

// The box of painted pixels, or a null rectangle.
QRect paintedBox(const QImage& canvas) {
  // A default QRect is null, and uniting it with a pixel gives just that pixel. With nothing
  // painted it stays null.
  QRect box;
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      if (qAlpha(canvas.pixel(x, y)) != 0) box |= QRect(x, y, 1, 1);
    }
  }
  return box;
}

QImage drawCell(IconedCell& cell, bool flipped, const platform::Rect& frame) {
  QImage canvas = blankCanvas();
  QPainter painter(&canvas);
  platform::GraphicsContext context(&painter, flipped, kCanvas);
  cell.drawInteriorWithFrame(frame, nullptr, context);
  painter.end();
  return canvas;
}

TEST(IconedCell, WithoutAnImageDrawsNothing) {
  IconedCell cell;
  cell.setTitle("never drawn");
  EXPECT_TRUE(paintedBox(drawCell(cell, true, {10, 20, 30, 16})).isNull());
}

struct DrawCase {
  // This text also becomes the test's name through caseNameOf.
  const char* why;
  int width, height;
  bool flipped;
  QRect expected;
};

class IconedCellDrawing : public testing::TestWithParam<DrawCase> {};

TEST_P(IconedCellDrawing, SixteenSquareAtTheCorner) {
  const DrawCase& c = GetParam();
  IconedCell cell;
  cell.setImage(solidImage(c.width, c.height));
  const QImage canvas = drawCell(cell, c.flipped, {10, 20, 30, 16});
  EXPECT_EQ(paintedBox(canvas), c.expected) << c.why;
  EXPECT_EQ(canvas.pixel(c.expected.center()), kRed) << c.why;
  // Drawing resizes the cell's own image as well: the 128 by 40 one ends as 16 by 16, without
  // keeping its proportions.
  EXPECT_EQ(cell.image()->size().width, 16);
  EXPECT_EQ(cell.image()->size().height, 16);
}

// The left edge is the frame's x of 10 plus 3. In the view that is not flipped, the top row is 64
// - 20 - 16 = 28.
INSTANTIATE_TEST_SUITE_P(
    Sizes, IconedCellDrawing,
    testing::Values(
        // Flipped: lower-left corner (13, 36), so the image spans y 20 to 35.
        DrawCase{"small image, flipped view", 4, 4, true, QRect(13, 20, 16, 16)},
        DrawCase{"large image, flipped view", 128, 40, true, QRect(13, 20, 16, 16)},
        // Not flipped: lower-left (13, 20) counted from the bottom edge.
        DrawCase{"not flipped", 16, 16, false, QRect(13, kCanvas - 20 - 16, 16, 16)}),
    test::caseNameOf(&DrawCase::why));

TEST(IconedCell, DrawsOverWhatIsThere) {
  IconedCell cell;
  QImage half(16, 16, QImage::Format_ARGB32);
  // The blue would show if drawing replaced the pixels instead of blending them.
  half.fill(qRgba(0, 0, 255, 0));  // fully transparent image
  cell.setImage(platform::Image::imageWithQImage(half));
  QImage canvas = blankCanvas();
  canvas.fill(kRed);
  QPainter painter(&canvas);
  platform::GraphicsContext context(&painter, true, kCanvas);
  cell.drawInteriorWithFrame({10, 20, 30, 16}, nullptr, context);
  painter.end();
  // Source-over: a transparent image leaves the background.
  EXPECT_EQ(canvas.pixel(15, 25), kRed);
}

TEST(Image, ReadsTheShippedIcon) {
  auto icon =
      platform::Image::imageWithContentsOfFile(test::sourcePath("resources/fileExistZR450-9.icns"));
  // This must be fatal, since the icon is dereferenced next. A missing file gives null, as the
  // last check shows.
  ASSERT_TRUE(icon);
  EXPECT_GE(icon->size().width, 16);
  EXPECT_FALSE(platform::Image::imageWithContentsOfFile(test::sourcePath("no-such.icns")));
}

}  // namespace
}  // namespace ZR_NS
