// pde-host-page: draws one page of a PDF file into a PNG file for the
// preview, as a process of its own, so that the preview can bound a page's
// time and memory and stop it at once, whatever the page holds (one
// picture or shading can take minutes, and no drawing step comes between).
//   pde-host-page PDF INDEX DPI OUT.png
// Exits 0 with the page written, 2 when the page cannot be drawn, 64 for
// a wrong command line.
#include <QImage>
#include <QString>
#include <charconv>
#include <cstring>
#include <memory>

#include "host/window/preview_source.h"

extern "C" ZR_NS::host::PdfPages* zr_preview_open_pdf(const QString& path);

namespace {

constexpr int kDrawn = 0;
constexpr int kNotDrawn = 2;
constexpr int kUsage = 64;

template <class T>
bool number(const char* text, T* out) {
  const char* end = text + std::strlen(text);
  const auto [at, ec] = std::from_chars(text, end, *out);
  return ec == std::errc() && at == end;
}

}  // namespace

int main(int argc, char** argv) {
  int index = 0;
  double dpi = 0;
  if (argc != 5 || !number(argv[2], &index) || !number(argv[3], &dpi) || index < 0 || dpi <= 0) {
    return kUsage;
  }
  const std::unique_ptr<ZR_NS::host::PdfPages> pages(
      zr_preview_open_pdf(QString::fromLocal8Bit(argv[1])));
  if (!pages || index >= pages->pageCount()) return kNotDrawn;
  const QImage image = pages->draw(index, dpi, ZR_NS::host::PageBound{});
  if (image.isNull()) return kNotDrawn;
  return image.save(QString::fromLocal8Bit(argv[4]), "PNG") ? kDrawn : kNotDrawn;
}
