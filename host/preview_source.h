// The file to print as pictures of its pages: PDF through Poppler, PNG and
// JPEG through Qt's readers, PostScript through Ghostscript. Used on the
// preview's worker thread only; it touches no widget.
#pragma once

#include <QImage>
#include <QSize>
#include <memory>
#include <string>
#include <vector>

#include "platform/names.h"

namespace Poppler {
class Document;
}

namespace ZR_NS::host {

struct PreviewPage {
  QImage image;  // null when the page cannot be shown
  int page = 0;  // 1-based, 0 when nothing is shown
  int pages = 0;
  std::string message;  // why nothing is shown
};

// The largest file the preview opens; a bigger one gets a message.
inline constexpr qint64 kLargestPreviewFile = 256LL * 1024 * 1024;

class PreviewSource {
 public:
  PreviewSource();
  ~PreviewSource();
  PreviewSource(const PreviewSource&) = delete;
  PreviewSource& operator=(const PreviewSource&) = delete;

  // Page `page` of the file (clamped to its pages) drawn to fit within box.
  // Only that page is read and drawn, however many the file has; the file
  // stays open for the next page while it is unchanged on disk.
  PreviewPage render(const std::string& path, int page, QSize box);

 private:
  struct Opened;
  bool open(const std::string& path, std::string* message);

  std::unique_ptr<Opened> opened_;
};

// The pages of a page-range list ("1-3,5"; "" for all) that the file has.
std::vector<int> pagesInRanges(const std::string& ranges, int pages);

}  // namespace ZR_NS::host
