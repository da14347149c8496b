// The file to print as pictures of its pages: PDF through Poppler, PNG and
// JPEG through Qt's readers, PostScript through Ghostscript. Used on the
// preview's worker thread only; it touches no widget.
#pragma once

#include <QImage>
#include <QSize>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/names.h"

#include "host/host_texts.h"

namespace Poppler {
class Document;
}

namespace ZR_NS::host {

// Why nothing is shown, as the text's id and its %1 (a path), so that the
// worker thread never asks the translation and the main thread words it.
struct PreviewMessage {
  std::optional<HostText> text;
  std::string argument;
};

struct PreviewPage {
  QImage image;  // null when the page cannot be shown
  int page = 0;  // 1-based, 0 when nothing is shown
  int pages = 0;
  PreviewMessage message;
};

// The pages of one sheet as a pages-per-sheet print places them.
struct PreviewSheetPages {
  std::vector<QImage> images;  // in the sheet's order; empty when nothing is shown
  std::vector<int> pageNumbers;
  int sheet = 0;  // 1-based, 0 when nothing is shown
  int sheets = 0;
  int pages = 0;  // the file's
  PreviewMessage message;
};

// The message in the user's language; "" when there is none. Main thread.
std::string previewMessageText(const PreviewMessage& message);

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
  // Sheet `sheet` (clamped to the sheets there are) of the page range's
  // pages, numberUp to a sheet, each drawn to fit within box. A range that
  // holds none of the file's pages shows them all.
  PreviewSheetPages renderSheet(const std::string& path, const std::string& ranges, int sheet,
                                int numberUp, QSize box);

 private:
  struct Opened;
  bool open(const std::string& path, PreviewMessage* message);

  std::unique_ptr<Opened> opened_;
};

// The pages of a page-range list ("1-3,5"; "" for all) that the file has.
std::vector<int> pagesInRanges(const std::string& ranges, int pages);

}  // namespace ZR_NS::host
