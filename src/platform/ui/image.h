// Images read from files (any format Qt's image plug-ins read, ICNS among
// them) and the drawing context a cell draws into.
#pragma once

#include <memory>
#include <string>

#include "platform/names.h"

class QPainter;
class QImage;

namespace ZR_NS::platform {

struct Point {
  double x = 0, y = 0;
};

struct Size {
  double width = 0, height = 0;
};

enum class CompositingOperation { kCopy, kSourceOver };

// Where a cell draws: a painter of the view and whether the view's y axis
// runs downwards (flipped) or upwards from its bottom edge of height `height`.
class GraphicsContext {
 public:
  GraphicsContext(QPainter* painter, bool flipped, double height)
      : painter_(painter), flipped_(flipped), height_(height) {}
  QPainter* painter() const { return painter_; }
  bool isFlipped() const { return flipped_; }
  double height() const { return height_; }

 private:
  QPainter* painter_;  // not owned
  bool flipped_;
  double height_;
};

class Image {
 public:
  ~Image();
  // The image in the file, at its own size; null when it cannot be read.
  static std::shared_ptr<Image> imageWithContentsOfFile(const std::string& path);
  // An image of the pixels given (tests and generated images).
  static std::shared_ptr<Image> imageWithQImage(const QImage& pixels);

  Size size() const { return size_; }
  // The size it draws at; the pixels are scaled when drawn.
  void setSize(Size s) { size_ = s; }
  // Draws the image at its size with its lower-left corner at `point` of the
  // context's coordinates.
  void compositeToPoint(Point point, CompositingOperation op, GraphicsContext& context) const;
  const QImage& pixels() const { return *pixels_; }

 private:
  explicit Image(std::unique_ptr<QImage> pixels);
  std::unique_ptr<QImage> pixels_;
  Size size_;
};

}  // namespace ZR_NS::platform
