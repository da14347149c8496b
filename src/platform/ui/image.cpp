/*
 * Wraps a QImage together with a drawing size that can differ from the pixel size, and paints it
 * into a context whose y axis may run either way. Both factories answer null for null pixels, so
 * the constructor can measure its pixels without a test.
 */
#include "platform/ui/image.h"

#include <QImage>
#include <QImageReader>
#include <QPainter>

namespace ZR_NS::platform {

Image::Image(std::unique_ptr<QImage> pixels) : pixels_(std::move(pixels)) {
  size_ = {static_cast<double>(pixels_->width()), static_cast<double>(pixels_->height())};
}

Image::~Image() = default;

std::shared_ptr<Image> Image::imageWithContentsOfFile(const std::string& path) {
  QImageReader reader(QString::fromStdString(path));
  auto pixels = std::make_unique<QImage>(reader.read());
  if (pixels->isNull()) return nullptr;
  return std::shared_ptr<Image>(new Image(std::move(pixels)));
}

std::shared_ptr<Image> Image::imageWithQImage(const QImage& pixels) {
  if (pixels.isNull()) return nullptr;
  return std::shared_ptr<Image>(new Image(std::make_unique<QImage>(pixels)));
}

// QPainter wants the top-left corner. In an unflipped context of height 100, an image 20 high at y
// 10 gets top 100 - 10 - 20 = 70; in a flipped one, y 30 gives 30 - 20 = 10. Save and restore keep
// the caller's painter settings.
void Image::compositeToPoint(Point point, CompositingOperation op, GraphicsContext& context) const {
  QPainter* painter = context.painter();
  if (!painter) return;
  // The point is the lower-left corner; in a flipped context that is the
  // largest y of the image, otherwise y counts up from the bottom edge.
  const double top =
      context.isFlipped() ? point.y - size_.height : context.height() - point.y - size_.height;
  painter->save();
  painter->setCompositionMode(op == CompositingOperation::kCopy
                                  ? QPainter::CompositionMode_Source
                                  : QPainter::CompositionMode_SourceOver);
  painter->setRenderHint(QPainter::SmoothPixmapTransform);
  painter->drawImage(QRectF(point.x, top, size_.width, size_.height), *pixels_);
  painter->restore();
}

}  // namespace ZR_NS::platform
