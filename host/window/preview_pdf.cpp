// The preview's PDF pages through Poppler: a module of its own that the
// preview loads with the first PDF it shows, so that Poppler and the many
// libraries it brings (NSS, OpenJPEG, LittleCMS, libtiff...) are not linked
// at the dialog's start, before its first paint.
#include <poppler-qt6.h>

#include <memory>
#include <mutex>

#include "host/window/preview_source.h"

namespace ZR_NS::host {

namespace {

class PopplerPages final : public PdfPages {
 public:
  explicit PopplerPages(std::unique_ptr<Poppler::Document> document)
      : document_(std::move(document)) {}

  int pageCount() const override { return document_->numPages(); }

  std::optional<QSizeF> pagePoints(int index) const override {
    const std::unique_ptr<Poppler::Page> page = document_->page(index);
    if (!page) return std::nullopt;
    return page->pageSizeF();
  }

  QImage draw(int index, double dpi, const PageBound& bound) const override {
    const std::unique_ptr<Poppler::Page> page = document_->page(index);
    if (!page) return QImage();
    QImage image = page->renderToImage(
        dpi, dpi, -1, -1, -1, -1, Poppler::Page::Rotate0, nullptr, nullptr,
        [](const QVariant& payload) {
          return reinterpret_cast<const PageBound*>(payload.value<quintptr>())->reached();
        },
        QVariant::fromValue(reinterpret_cast<quintptr>(&bound)));
    // A page given up midway is not the page.
    return bound.reached() ? QImage() : image;
  }

 private:
  std::unique_ptr<Poppler::Document> document_;
};

}  // namespace

}  // namespace ZR_NS::host

extern "C" __attribute__((visibility("default"))) ZR_NS::host::PdfPages* zr_preview_open_pdf(
    const QString& path) {
  // A damaged file is told in the preview's own words, not on the terminal.
  static std::once_flag quiet;
  std::call_once(quiet, [] {
    Poppler::setDebugErrorFunction([](const QString&, const QVariant&) {}, QVariant());
  });
  std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
  if (!document || document->isLocked() || document->numPages() <= 0) return nullptr;
  document->setRenderHint(Poppler::Document::Antialiasing);
  document->setRenderHint(Poppler::Document::TextAntialiasing);
  return new ZR_NS::host::PopplerPages(std::move(document));
}
